/*
 * Lists the warehouses and edits one of them. The list turns its search boxes into a stored filter
 * and fills the grid from it; for the editor it sets warehouseEditId and, for a new warehouse,
 * warehouseEditMode, and then opens the window by name. The editor reads these when it is created,
 * fills its boxes, and on saving copies them into warehouseEditRow and hands that to
 * storeWarehouse together with the row as it was loaded. After a successful save it refreshes the
 * list through WarehouseListForm::open. The ID and the mode must therefore be set before the
 * editor opens.
 */
#include "stock/warehouseforms.h"

#include "data/longread.h"

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/text.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "stock/warehouserules.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A box's chosen row as a reference column stores it: `none` for no row chosen.
std::string chosenReference(const forms::ComboBox& box, const char* none = "-1")
{
    // The items carry their row ID as item data, so anything not above zero counts as no choice.
    const int itemData = box.itemData(box.currentIndex());
    return itemData > 0 ? std::to_string(itemData) : std::string(none);
}

// The refusal told before the question, or the question's answer.
bool warehouseDeleteAsked(const ListedRecord& row)
{
    std::string refused;
    {
        // The block ends the quiet reads before a message is shown. The read failure is asked for
        // last, so that a check which found nothing because its read failed is not taken for
        // permission.
        QuietReads reads;
        refused = listedRecordGone(row);
        if (refused.empty()) refused = warehouseDeleteRefusal(row.id);
        if (refused.empty()) refused = reads.failure();
    }
    if (!refused.empty()) {
        // Stopped by the operator: the sheet said so.
        if (refused != longread::kStoppedText) showMessageBox(refused, 0);
        return false;
    }
    return listwindow::confirmDelete();
}

}  // namespace

// The list that the editor refreshes after a save; null while no list exists.
WarehouseListForm* WarehouseListForm::open = nullptr;

WarehouseListForm::WarehouseListForm()
    : forms::Window("WarehouseListForm", 800, 520, "仓库"),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 800, 30)),
      nameLabel(add<forms::Label>("标签名称", 6, 38, 34, 20)),
      nameBox(add<forms::EditBox>("名称编辑框", 40, 35, 130, 22)),
      kindLabel(add<forms::Label>("标签属性1", 180, 38, 40, 20)),
      kindBox(add<forms::ComboBox>("组合框属性1", 222, 35, 80, 22)),
      conditionLabel(add<forms::Label>("标签属性2", 312, 38, 40, 20)),
      conditionBox(add<forms::ComboBox>("组合框属性2", 354, 35, 80, 22)),
      retiredBox(add<forms::CheckBox>("选择框停用", 446, 35, 70, 22)),
      queryButton(add<forms::SuperBtn>("刷新仓库列表", 524, 33, 70, 26)),
      grid(add<forms::EGrid>("高级表格1", 1, 62, 798, 450)),
      newMenu(add<forms::Menu>("新增", 0, 0, 0, 0))
{
    listwindow::addListToolbarButtons(toolbar, " 修改 ", "关闭");
    nameLabel.setText("名称");
    kindLabel.setText("属性1");
    conditionLabel.setText("属性2");
    for (const char* item : {"", "公司库", "员工库"}) kindBox.addItem(item);
    for (const char* item : {"", "新件", "旧件"}) conditionBox.addItem(item);
    kindBox.setCurrentIndex(0);
    conditionBox.setCurrentIndex(0);
    retiredBox.setCaption("含停用");
    queryButton.setCaption("查询");
    grid.setEditable(false);
    // The numbers are the modes that initWarehouseEditForm translates into the two property boxes,
    // so both places must change together. The comma gives the handler its result 0 after the
    // call.
    newMenu.addItem("公司新件库", [this](const forms::Event&) { return openWarehouseEditor(1), 0; });
    newMenu.addItem("员工新件库", [this](const forms::Event&) { return openWarehouseEditor(2), 0; });
    newMenu.addItem("公司旧件库", [this](const forms::Event&) { return openWarehouseEditor(3), 0; });
    open = this;
    on(forms::ev::Created, [this](const forms::Event&) { return initWarehouseListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutWarehouseListForm(), 0; });
    queryButton.on(forms::ev::Clicked, [this](const forms::Event&) { return queryWarehouses(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleWarehouseListToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleWarehouseListToolbar(listwindow::kEditButton), 0; });
}

WarehouseListForm::~WarehouseListForm()
{
    // Cleared only when it still points here, so that closing an older list does not unhook a
    // newer one.
    if (open == this) open = nullptr;
}

void WarehouseListForm::initWarehouseListForm()
{
    open = this;
    // The eighth column has width 0 and carries the warehouse ID unseen. The column order must
    // match the cells that fillWarehouseList appends.
    setupGridColumns(grid, 22, 1, {80, 130, 60, 60, 80, 90, 180, 0},
                     {"编号", "仓库名称", "属性1", "属性2", "关联员工", "电话", "地址", "ID"});
    layoutWarehouseListForm();
    queryWarehouses();
}

void WarehouseListForm::queryWarehouses()
{
    // The condition is kept apart from the boxes so that fillWarehouseList can repeat the last
    // query even when the operator has since typed something else into them.
    warehouseListFilter = warehouseListCondition(nameBox.text(), retiredBox.checked(), kindBox.currentIndex(),
                                                 conditionBox.currentIndex());
    fillWarehouseList();
}

void WarehouseListForm::fillWarehouseList()
{
    // Drops the rows of the former query first, since the loop below appends.
    grid.setRowCount(1);
    for (const RecordRow& row : documentTables.queryList(warehouseListStatement(warehouseListFilter))) {
        listwindow::appendRowCells(grid, {row.get("BH"), row.get("MC"), warehouseKindCaption(row.get("SX1")),
                                          warehouseConditionCaption(row.get("SX2")), row.get("ygmc"), row.get("DH"), row.get("KFDZ"),
                                          row.get("kfid")});
    }
}

// A double click on the grid arrives here too, as the edit button.
void WarehouseListForm::handleWarehouseListToolbar(int button)
{
    switch (button) {
    case listwindow::kNewButton: newMenu.popup(); break;
    case listwindow::kEditButton:
        if (listwindow::currentIdNumber(grid) <= 0) {
            showMessageBox("请选择需要编辑的条目！", 0);
            break;
        }
        editListedRecord(currentListedRecord(grid, "kfsj", "仓库", 1), [this] {
            // The request passes an empty text, so the shared ID is the editor's only word on
            // which warehouse to load. It is set just before opening, inside the callback.
            warehouseEditId = listwindow::currentIdText(grid);
            openWindow("WarehouseEditForm", {WindowPlacement::Modal, this, ""});
        }, [this] { dropGoneRow(grid, currentListedRecord(grid, "kfsj", "仓库", 1)); });
        break;
    case listwindow::kDeleteButton: {
        // Deleted only as listed: a warehouse renamed or given another code elsewhere since is not the
        // one the operator chose.
        ListedRecord row = reliedOnName(currentListedRecord(grid, "kfsj", "仓库", 1));
        // The checks run again under the lock with the delete; asking first spares the question on
        // a warehouse that cannot go.
        if (row.id.empty()) break;
        // The record was built on column 1, the name; the code from column 0 is added so that a
        // changed code counts as a change too.
        row.shown.set("BH", grid.cellText(grid.focusRow(), 0));
        if (!warehouseDeleteAsked(row)) {
            // Reached after a refusal and equally after the operator answered no, as
            // warehouseDeleteAsked returns false for both.
            dropGoneRow(grid, row);
            break;
        }
        Refusal refusal = Refusal::None;
        const std::string error = deleteWarehouse(row, &refusal);
        if (error.empty()) {
            // This takes the search boxes as they read now, unlike the refill after a refusal
            // below, which keeps the last filter.
            queryWarehouses();
            break;
        }
        showMessageBox(error, 0);
        // The list as stored: a changed row shown as it reads now, a gone one left out.
        if (refusal == Refusal::Changed || refusal == Refusal::Deleted) fillWarehouseList();
        break;
    }
    default: listwindow::exportPrintOrClose(*this, grid, button); break;
    }
}

void WarehouseListForm::openWarehouseEditor(int mode)
{
    // An empty ID is what makes the editor start a new warehouse; an ID left from an earlier edit
    // would load that one instead.
    warehouseEditId.clear();
    warehouseEditMode = mode;
    openWindow("WarehouseEditForm", {WindowPlacement::Modal, this, "新增"});
}

void WarehouseListForm::layoutWarehouseListForm()
{
    toolbar.setWidth(clientWidth());
    // Everything hangs from the toolbar's height, which is not assumed fixed: at 30 the boxes sit
    // at 33, the labels three lower at 36, and the grid starts at 61.
    const int bandTop = toolbar.height() + 3;
    nameLabel.setTop(bandTop + 3);
    nameBox.setTop(bandTop);
    kindLabel.setTop(bandTop + 3);
    kindBox.setTop(bandTop);
    conditionLabel.setTop(bandTop + 3);
    conditionBox.setTop(bandTop);
    retiredBox.setTop(bandTop);
    queryButton.setTop(bandTop - 2);
    const int gridTop = bandTop + 26 + 2;
    grid.move(1, gridTop, clientWidth() - 2, clientHeight() - gridTop - 6);
}

WarehouseEditForm::WarehouseEditForm()
    : forms::Window("WarehouseEditForm", 520, 300, "仓库编辑"),
      codeBox(add<forms::EditBox>("编号编辑框", 86, 12, 150, 22)),
      nameBox(add<forms::EditBox>("名称编辑框", 342, 12, 160, 22)),
      initialsBox(add<forms::EditBox>("编辑框拼音首码", 86, 44, 150, 22)),
      keeperBox(add<forms::ComboBox>("管理员组合框", 342, 44, 160, 22)),
      phoneBox(add<forms::EditBox>("电话编辑框", 86, 76, 150, 22)),
      kindBox(add<forms::ComboBox>("属性1组合框", 342, 76, 68, 22)),
      conditionBox(add<forms::ComboBox>("属性2组合框", 448, 76, 54, 22)),
      employeeLabel(add<forms::Label>("标签员工", 256, 111, 80, 20)),
      employeeBox(add<forms::ComboBox>("员工组合框", 342, 108, 160, 22)),
      storeLabel(add<forms::Label>("标签门店", 10, 111, 76, 20)),
      storeBox(add<forms::ComboBox>("门店组合框", 86, 108, 150, 22)),
      addressBox(add<forms::EditBox>("地址编辑框", 86, 140, 416, 22)),
      remarkBox(add<forms::EditBox>("备注编辑框", 86, 172, 416, 22)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 86, 204, 80, 22)),
      saveNewButton(add<forms::Button>("保存新增按钮", 244, 250, 80, 28)),
      saveButton(add<forms::Button>("保存按钮", 332, 250, 80, 28)),
      cancelButton(add<forms::Button>("取消按钮", 420, 250, 80, 28))
{
    addCaptionLabels(*this, nullptr,
                     {{"编    号：", 10, 15}, {"仓库名称：", 256, 15}, {"拼音编码：", 10, 47}, {"管 理 员：", 256, 47},
                      {"电话：", 10, 79}, {"属性1：", 256, 79}, {"所在地址：", 10, 143}, {"备注：", 10, 175}});
    addCaptionLabels(*this, nullptr, {{"属性2：", 412, 79}}, 36);
    employeeLabel.setText("员工：");
    storeLabel.setText("门    店：");
    for (const char* item : {"公司库", "员工库"}) kindBox.addItem(item);
    for (const char* item : {"良品", "废品"}) conditionBox.addItem(item);
    retiredBox.setCaption("停用");
    // The initials are derived from the name on each change, so the box is not open to typing.
    initialsBox.setEnabled(false);
    holdToColumn(codeBox, "kfsj", "BH", "编号");
    holdToColumn(nameBox, "kfsj", "MC", "仓库名称");
    holdToColumn(phoneBox, "kfsj", "DH", "电话");
    holdToColumn(addressBox, "kfsj", "KFDZ", "所在地址");
    holdToColumn(remarkBox, "kfsj", "BZ", "备注");
    // Hidden until initWarehouseEditForm finds a staff warehouse, the kind that belongs to an
    // employee.
    employeeLabel.setVisible(false);
    employeeBox.setVisible(false);
    on(forms::ev::Created, [this](const forms::Event&) { return initWarehouseEditForm(), 0; });
    nameBox.on(forms::ev::TextChanged, [this](const forms::Event&) { return onWarehouseNameChanged(), 0; });
    bindEditorButtons(*this, &saveNewButton, saveButton, cancelButton, [this] { onWarehouseSaveNewButton(); },
                      [this] { onWarehouseSaveButton(); });
    // 取消, Esc and the close box alike ask before a typed warehouse goes; the save closes the editor.
    shown_.bind(*this, [this] { return typedWarehouseContent(); }, [this] { return onWarehouseSaveButton(), !loaded(); });
}

// Joins what the operator can alter into one text, to be compared with the text at the last mark.
std::string WarehouseEditForm::typedWarehouseContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &phoneBox, &addressBox, &remarkBox}) addContent(content, box->text());
    for (const forms::ComboBox* box : {&keeperBox, &kindBox, &conditionBox, &employeeBox, &storeBox}) {
        // Both the text and the index go in, because two rows of the same name differ only by
        // their index.
        addContent(content, box->text());
        addContent(content, std::to_string(box->currentIndex()));
    }
    return content + (retiredBox.checked() ? '1' : '0');
}

// Runs on opening and again after a save that goes on to a new warehouse, so it has to reset the
// boxes and not rely on their being empty.
void WarehouseEditForm::initWarehouseEditForm()
{
    genericTables.fillCombo("ygsj", keeperBox, "MC", "XS<>'真' and YWY='真'");
    keeperBox.setCurrentIndex(-1);
    for (forms::EditBox* box : {&codeBox, &nameBox, &phoneBox, &remarkBox, &addressBox}) box->setText("");
    // Kind and condition come from the menu choice or the stored row and cannot be changed here.
    kindBox.setEnabled(false);
    conditionBox.setEnabled(false);
    employeeBox.setEnabled(false);
    employeeBox.clear();
    // Offers active employees that no warehouse names yet, which keeps an employee from being
    // chosen for a second one. The "is not null" is needed: NOT IN over a list containing a null
    // is never true in SQL, and the box would stay empty.
    for (const RecordRow& row :
         masterTables.listEmployeesBySql(" SELECT ID,MC FROM ygsj WHERE ID NOT IN (SELECT sxygid FROM kfsj where sxygid is not null) and XS<>'真'"))
        employeeBox.addItem(row.get("MC"), static_cast<int>(row.getId()));
    employeeBox.setCurrentIndex(-1);
    if (isAboveZero(warehouseEditId)) {
        warehouseEditRow = masterTables.getWarehouse(warehouseEditId);
        // A second copy as read, because saveWarehouse overwrites warehouseEditRow with the boxes
        // while storeWarehouse needs the loaded state beside it.
        loadedWarehouse_ = warehouseEditRow;
        if (!editorRowLoaded(*this, "kfsj", "仓库", warehouseEditId, loadedWarehouse_)) return;
        codeBox.setText(warehouseEditRow.get("BH"));
        nameBox.setText(warehouseEditRow.get("MC"));
        phoneBox.setText(warehouseEditRow.get("DH"));
        addressBox.setText(warehouseEditRow.get("KFDZ"));
        remarkBox.setText(warehouseEditRow.get("BZ"));
        retiredBox.setChecked(warehouseEditRow.get("XS") == "真");
        selectComboRecordById(keeperBox, warehouseEditRow.get("YGID"), "ygsj");
        // The stored value is the item's index: SX1 "0" selects 公司库 and "1" 员工库. Reordering the
        // items in the constructor would change the meaning of stored rows.
        kindBox.setCurrentIndex(static_cast<int>(readNumber(warehouseEditRow.get("SX1"))));
        conditionBox.setCurrentIndex(static_cast<int>(readNumber(warehouseEditRow.get("SX2"))));
        selectComboRecordById(employeeBox, warehouseEditRow.get("SXYGID"), "ygsj");
        employeeBox.setEnabled(false);
        fillStoreBox(currentWarehouseStore(warehouseEditId));
    } else {
        // Removes the columns of the warehouse edited before, which would otherwise be saved into
        // the new one.
        warehouseEditRow.clear();
        retiredBox.setChecked(false);
        codeBox.setText(nextRecordCode("kfsj", "KF"));
        // Mode 2, for example, gives 员工库 and 良品, stored later as SX1 "1" and SX2 "0".
        switch (warehouseEditMode) {
        case 1: kindBox.setCurrentIndex(0), conditionBox.setCurrentIndex(0); break;
        case 2: kindBox.setCurrentIndex(1), conditionBox.setCurrentIndex(0); break;
        case 3: kindBox.setCurrentIndex(0), conditionBox.setCurrentIndex(1); break;
        default: break;
        }
        employeeBox.setEnabled(true);
        fillStoreBox(newWarehouseStore());
    }
    // Index 1 is 员工库.
    if (kindBox.currentIndex() == 1) {
        employeeLabel.setVisible(true);
        employeeBox.setVisible(true);
    }
    // Comes last, so that the values filled in above count as the starting state and not as
    // typing.
    shown_.mark();
}

// Selects the item whose ID, written as text, equals the given store; with no match and no store
// ID above zero, nothing is selected.
void WarehouseEditForm::fillStoreBox(const std::string& store)
{
    genericTables.fillCombo("mdxx", storeBox, "MC", warehouseStoreChoices());
    storeBox.setCurrentIndex(-1);
    for (int i = 0; i < storeBox.count(); ++i)
        if (std::to_string(storeBox.itemData(i)) == store) storeBox.setCurrentIndex(i);
    // A warehouse of a store the operator may not choose shows that store, and keeps it.
    if (storeBox.currentIndex() < 0 && isAboveZero(store)) {
        storeBox.addItem(genericTables.lookupValue("mdxx", "MC", "ID = " + quoteSql(store)), static_cast<int>(readNumber(store)));
        storeBox.setCurrentIndex(storeBox.count() - 1);
    }
    // Hiding the box does not drop its choice: saveWarehouse reads the store from it whether it is
    // visible or not.
    const bool shown = warehouseStoreShown();
    storeLabel.setVisible(shown);
    storeBox.setVisible(shown);
}

void WarehouseEditForm::onWarehouseNameChanged() { initialsBox.setText(makePinyinInitials(nameBox.text())); }

// Returns "" on success, else the text that storeWarehouse gave, and in that case the list is left
// as it is.
std::string WarehouseEditForm::saveWarehouse()
{
    RecordRow& r = warehouseEditRow;
    r.set("BH", codeBox.text());
    r.set("MC", nameBox.text());
    r.set("LXR", "");
    // No keeper stays none: "" as the row holds it, not a row ID of -1.
    r.set("YGID", chosenReference(keeperBox, ""));
    r.set("KFDZ", addressBox.text());
    r.set("DH", phoneBox.text());
    r.set("BZ", remarkBox.text());
    r.set("XS", retiredBox.checked() ? "真" : "假");
    // A box without a selection has index -1; max turns that into 0, the first item, so that no
    // negative kind is stored.
    r.set("SX1", std::to_string(std::max(kindBox.currentIndex(), 0)));
    r.set("SX2", std::to_string(std::max(conditionBox.currentIndex(), 0)));
    // No employee is stored as "-1" here, unlike the keeper above, whose column stays empty.
    r.set("SXYGID", chosenReference(employeeBox));
    r.set("MDID", storeBox.currentIndex() >= 0 ? std::to_string(storeBox.itemData(storeBox.currentIndex())) : std::string());
    const std::string reply = storeWarehouse(r, warehouseEditId, loadedWarehouse_);
    // The editor can be used without a list open, hence the test.
    if (reply.empty() && WarehouseListForm::open) WarehouseListForm::open->queryWarehouses();
    return reply;
}

void WarehouseEditForm::onWarehouseSaveButton()
{
    // The window closes only when runEditorSave returns true; otherwise it stays open with its
    // contents. The second callback lets the helper fill the editor afresh.
    if (runEditorSave({&saveNewButton, &saveButton, &cancelButton}, [this] { return saveWarehouse(); },
                      [this] { initWarehouseEditForm(); })) close();
}

void WarehouseEditForm::onWarehouseSaveNewButton()
{
    if (!runEditorSave({&saveNewButton, &saveButton, &cancelButton}, [this] { return saveWarehouse(); },
                      [this] { initWarehouseEditForm(); })) return;
    // With the ID cleared, the refill takes the branch for a new warehouse and fetches the next
    // code. The mode is left alone, so after a new staff warehouse the next one starts as a staff
    // warehouse too.
    warehouseEditId.clear();
    initWarehouseEditForm();
}
