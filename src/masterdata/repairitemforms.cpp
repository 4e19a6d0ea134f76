/*
 * Lists the wxxm rows of one kind at a time and edits them in a modal window. The focused row of
 * kindGrid yields a kind code, which fillRepairItemList combines with the filter band and the
 * order stored in the ini file to refill grid. The two windows talk through shared variables: the
 * list sets repairItemKindCode and repairItemEditId before it opens the editor, and reads
 * repairItemSaved once the editor has closed. In the editor, showRepairItem loads a row or starts
 * a new one, and saveRepairItem writes the controls back.
 */
#include "masterdata/repairitemforms.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/session.h"
#include "data/writeguard.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "masterdata/masterrules.h"
#include "masterdata/repairitemrules.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/ini.h"

// Starting at 0, the first header click sorts with the ascending flag false and stores a desc
// clause.
int repairItemSortToggle = 0;

namespace {
// Indexed by grid column, 0 to 3. The texts must stay equal to the captions in kOrderColumns, or a
// sorted column is neither stored nor marked; 备注 has no entry there.
const char* const kItemCaptions[] = {"代码", "项目名称", "类别", "备注"};
}

RepairItemListForm::RepairItemListForm()
    : forms::Window("RepairItemListForm", 809, 544, "安装维修项目"),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 803, 30)),
      kindGrid(add<forms::EGrid>("高级表格_导航", 2, 32, 184, 480)),
      filterBand(add<forms::ShapeBox>("外形框2", 192, 32, 592, 40)),
      nameLabel(add<forms::Label>("标签1", 6, 11, 40, 20)),
      searchBox(add<forms::EditBox>("编辑框1", 46, 8, 120, 22)),
      brandLabel(add<forms::Label>("标签2", 176, 11, 40, 20)),
      brandCombo(add<forms::ComboBox>("组合框_品牌", 216, 8, 120, 22)),
      categoryLabel(add<forms::Label>("标签3", 346, 11, 40, 20)),
      categoryCombo(add<forms::ComboBox>("组合框_类别", 386, 8, 120, 22)),
      searchButton(add<forms::Button>("按钮1", 516, 6, 64, 26)),
      grid(add<forms::EGrid>("高级表格2", 192, 72, 541, 336))
{
    // Once inside the band these move with it, so layoutRepairItemListForm places only the band
    // itself.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&nameLabel, &searchBox, &brandLabel, &brandCombo,
                                                                   &categoryLabel, &categoryCombo, &searchButton})
        c->placeIn(filterBand);
    nameLabel.setText("名称：");
    brandLabel.setText("品牌：");
    categoryLabel.setText("类别：");
    searchButton.setCaption("搜索");
    listwindow::addListToolbarButtons(toolbar, " 编辑 ", "关闭");
    kindGrid.setEditable(false);
    grid.setEditable(false);
    on(forms::ev::Created, [this](const forms::Event&) { return initRepairItemListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutRepairItemListForm(), 0; });
    kindGrid.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) { return onRepairItemKindSelected(), 0; });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { return fillRepairItemList(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleRepairItemToolbar(e.a), 0; });
    // A double click takes the same path as the edit button, so its checks for a kind, a focused
    // row and an ID apply here too.
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleRepairItemToolbar(listwindow::kEditButton), 0; });
    grid.on(forms::ev::CellClicked, [this](const forms::Event& e) { return onRepairItemHeaderClick(e.a, e.b), 0; });
}

// The first list is filled inside buildRepairItemKindGrid, before the two filter combos have
// entries, so it is narrowed by kind only.
void RepairItemListForm::initRepairItemListForm()
{
    layoutRepairItemListForm();
    buildRepairItemKindGrid();
    genericTables.fillCombo("dqpp", brandCombo, "MC", "MC like '%%' ORDER BY SH DESC ", std::nullopt, false);
    genericTables.fillCombo("dqlb", categoryCombo, "MC", "", std::nullopt, false);
    // The blank first entry carries 0, and repairItemListCondition filters only by ids above 0, so
    // choosing it lifts that filter again.
    brandCombo.insertItem(0, "", 0);
    categoryCombo.insertItem(0, "", 0);
    brandCombo.setCurrentIndex(-1);
    categoryCombo.setCurrentIndex(-1);
}

// Row 0 holds the title and the kinds follow from row 1, in the order of repairItemKinds. The call
// at the end loads the list for the first kind.
void RepairItemListForm::buildRepairItemKindGrid()
{
    kindGrid.setColCount(2);
    kindGrid.setRowCount(1);
    kindGrid.setCellText(0, 0, " ★维修项目类别★");
    for (const RepairItemKind& kind : repairItemKinds) {
        const int r = listwindow::appendGridRow(kindGrid);
        kindGrid.setCellText(r, 0, std::string(kind.caption));
        kindGrid.setCellText(r, 1, std::string(kind.code));
    }
    // The code column has no width but is still read: currentKindCode takes the kind from it.
    kindGrid.setColumnWidth(1, 0);
    kindGrid.setColumnWidth(0, kindGrid.width() - 4);
    kindGrid.setAlignment(0, 0, kindGrid.rowCount() - 1, 0, 2);
    // The last two columns are zero wide; fillRepairItemList puts the APP tick in column 4 and the
    // row's ID in column 5.
    setupGridColumns(grid, 22, 1, {80, 180, 100, 150, 0, 0}, {"代码", "项目名称", "类别", "备注", "", ""}, false, true);
    kindGrid.setFocusCell(1, 0);
    onRepairItemKindSelected();
}

std::string RepairItemListForm::currentKindCode() const
{
    const int row = kindGrid.focusRow();
    return row > 0 && row < kindGrid.rowCount() ? kindGrid.cellText(row, 1) : std::string();
}

// On the title row the list stays as it was. Otherwise the first item gets the focus, but only
// when the kind has items, since row 1 does not exist in an empty list.
void RepairItemListForm::onRepairItemKindSelected()
{
    if (kindGrid.focusRow() <= 0) return;
    grid.setRowCount(1);
    fillRepairItemList();
    if (grid.rowCount() > 1) grid.setFocusCell(1, 1);
}

// Also the reload after a search, a saved edit or a refused delete. Without a current kind it
// returns before touching the grid, so the old rows stay.
void RepairItemListForm::fillRepairItemList()
{
    const std::string kind = currentKindCode();
    if (kind.empty()) return;
    const std::string order = storedRepairItemOrder(kind, sysIniPath);
    const std::string marker = repairItemHeaderMarker(order);
    grid.setRowCount(1);
    // Each kind has its own stored order, so the captions are rewritten on every fill: a mark left
    // by another kind goes and the column now in force gets its own. With "order by MC" the marker
    // is 项目名称△, which matches column 1 alone.
    for (int c = 0; c < 4; ++c) {
        const std::string caption = kItemCaptions[c];
        const bool marked = marker == caption + "△" || marker == caption + "▽";
        grid.setCellText(0, c, marked ? marker : caption);
    }
    const std::string condition =
        repairItemListCondition(kind, searchBox.text(), categoryCombo.itemData(categoryCombo.currentIndex()),
                                brandCombo.itemData(brandCombo.currentIndex()), order);
    RecordList rows = masterTables.listRepairItems(condition);
    for (const RecordRow& row : rows) {
        const int r = listwindow::appendGridRow(grid);
        grid.setCellText(r, 0, row.get("BH"));
        grid.setCellText(r, 1, row.get("MC"));
        // The item row holds only the category's id, so its name is looked up once for each listed
        // row.
        grid.setCellText(r, 2, genericTables.lookupValue("dqlb", "MC", "ID =" + quoteSql(row.get("LBID"))));
        grid.setCellText(r, 3, row.get("BZ"));
        grid.setCellText(r, 4, row.get("APP") == "真" ? "√" : "");
        grid.setCellText(r, 5, row.get("ID"));
    }
}

void RepairItemListForm::handleRepairItemToolbar(int button)
{
    switch (button) {
    case listwindow::kNewButton:
    case listwindow::kEditButton: {
        // An item is never stored without a kind.
        const std::string kind = currentKindCode();
        if (kind.empty()) break;
        if (button == listwindow::kEditButton && (grid.focusRow() <= 0 || listwindow::currentIdText(grid).empty())) break;
        // The editor has no field for the kind: saveRepairItem writes this value to LBBM, so it
        // must be set before the window opens.
        repairItemKindCode = kind;
        // The ID is read when the lambda runs, not when it is built. The editor sets
        // repairItemSaved to 0 when created and to 1 after a successful save, so a cancelled edit
        // leaves the list as it is.
        const auto open = [this, button] {
            repairItemEditId = button == listwindow::kEditButton ? listwindow::currentIdText(grid) : std::string();
            openWindow("RepairItemEditForm", {WindowPlacement::Modal, this, ""});
            if (repairItemSaved != 0) fillRepairItemList();
        };
        if (button == listwindow::kNewButton)
            open();
        else
            editListedRecord(currentListedRecord(grid, "wxxm", "维修项目", 1), open,
                             [this] { dropGoneRow(grid, currentListedRecord(grid, "wxxm", "维修项目", 1)); });
        break;
    }
    case listwindow::kDeleteButton: {
        // The record is taken before the question is asked, so the name confirmed, the ID in the
        // delete statement and the row removed afterwards all belong to the same item.
        const ListedRecord row = reliedOnName(currentListedRecord(grid, "wxxm", "维修项目", 1));
        if (row.id.empty() || showMessageBox(listwindow::namingRow("确定删除吗?", row.name), 1) != kMessageOk) break;
        Refusal refusal = Refusal::None;
        const std::string error = deleteListedRecord(row, nullptr, {"delete from wxxm where ID =" + quoteSql(row.id)}, &refusal);
        if (error.empty()) {
            // The row is found again by its ID instead of by the focus; when the grid no longer
            // holds it, nothing is removed.
            if (const int at = listwindow::findRowById(grid, row.id); at > 0) grid.deleteRow(at);
            break;
        }
        showRefusedRow(grid, row, refusal, [this] { fillRepairItemList(); });
        showMessageBox(error, 0);
        break;
    }
    default: listwindow::exportPrintOrClose(*this, grid, button); break;
    }
}

// Sorts the rows already shown and stores the order under the current kind's code, where the next
// fill picks it up. With the toggle at 0, a click on 代码 sorts with the ascending flag false, the
// toggle becomes 1 and "order by BH desc " is stored; the next click sorts ascending and stores
// "order by BH".
void RepairItemListForm::onRepairItemHeaderClick(int row, int column)
{
    if (row != 0 || column < 0) return;
    int kind = grid.columnKind(column);
    sortGridByColumn(grid, column, kind > 0 ? kind : 1, false, repairItemSortToggle == 1, 1);
    // The flip must come between the sort and the write: the sort reads 1 as ascending, while the
    // stored clause reads the flipped 1 as descending, so both mean the same direction.
    repairItemSortToggle = 1 - repairItemSortToggle;
    grid.setFocus();
    std::string caption = grid.cellText(0, column);
    // The header cell may carry a sort mark, and repairItemOrderClause matches bare captions only.
    // With the mark left on, the clause would come out empty and the stored order would be lost.
    for (const char* mark : {kSortAscendingMark, kSortDescendingMark}) {
        const std::string m(mark);
        if (caption.size() >= m.size() && caption.compare(caption.size() - m.size(), m.size(), m) == 0)
            caption.resize(caption.size() - m.size());
    }
    const std::string kindCode = currentKindCode();
    if (kindCode.empty()) return;
    // For a column without a clause, such as 备注, an empty text is written, and the next fill of
    // this kind goes back to ordering by ID.
    platform::writePrivateProfileString("排序", kindCode, repairItemOrderClause(caption, repairItemSortToggle == 1),
                                        sysIniPath);
}

void RepairItemListForm::layoutRepairItemListForm()
{
    const int w = clientWidth(), h = clientHeight();
    toolbar.setWidth(w);
    kindGrid.setHeight(h - toolbar.height() - 4);
    // The band and the grid share the left edge and width that kindGrid leaves over: at a client
    // width of 800 and a kindGrid width of 184, they start at 188 and are 612 wide.
    filterBand.move(kindGrid.width() + 4, filterBand.top(), w - kindGrid.width() - 4, filterBand.height());
    grid.move(kindGrid.width() + 4, filterBand.top() + filterBand.height(), w - kindGrid.width() - 4,
              h - filterBand.height() - toolbar.height());
}

// ---- editor ----

RepairItemEditForm::RepairItemEditForm()
    : forms::Window("RepairItemEditForm", 469, 225, "安装维修项目编辑"),
      frame(add<forms::GroupBox>("外形框1", 6, 4, 451, 180)),
      brandCombo(add<forms::ComboBox>("品牌组合框", 76, 16, 140, 22)),
      categoryCombo(add<forms::ComboBox>("类别组合框", 296, 16, 140, 22)),
      codeBox(add<forms::EditBox>("编号编辑框", 76, 48, 140, 22)),
      nameBox(add<forms::EditBox>("项目名编辑框", 296, 48, 140, 22)),
      remarkBox(add<forms::EditBox>("备注编辑框", 76, 80, 364, 36, true)),
      appFlag(add<forms::CheckBox>("选择框1", 10, 140, 90, 22)),
      saveNewButton(add<forms::Button>("项目保存新增按钮", 180, 138, 80, 26)),
      saveButton(add<forms::Button>("项目保存按钮", 266, 138, 80, 26)),
      cancelButton(add<forms::Button>("取消按钮", 352, 138, 80, 26))
{
    addCaptionLabels(*this, &frame,
                     {{"品牌厂家：", 6, 19}, {"类别名称：", 226, 19}, {"代    码：", 6, 51}, {"项目名称：", 226, 51},
                      {"备    注：", 6, 83}});
    holdToColumn(codeBox, "wxxm", "BH", "代码");
    holdToColumn(nameBox, "wxxm", "MC", "项目名称");
    holdToColumn(remarkBox, "wxxm", "BZ", "备注");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&brandCombo, &categoryCombo, &codeBox, &nameBox,
                                                                   &remarkBox, &appFlag, &saveNewButton, &saveButton,
                                                                   &cancelButton})
        c->placeIn(frame);
    appFlag.setCaption("APP标志");
    on(forms::ev::Created, [this](const forms::Event&) { return initRepairItemEditForm(), 0; });
    bindEditorButtons(*this, &saveNewButton, saveButton, cancelButton, [this] { saveAndNewRepairItem(); },
                      [this] { saveAndCloseRepairItem(); });
    // 取消, Esc and the close box alike ask before a typed item goes.
    shown_.bind(*this, [this] { return typedRepairItemContent(); }, [this] { return saveRepairItem(); });
}

// Every control the operator can change must be added here, or a change made in it alone would not
// show in the compared text.
std::string RepairItemEditForm::typedRepairItemContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &remarkBox}) addContent(content, box->text());
    for (const forms::ComboBox* box : {&brandCombo, &categoryCombo}) addContent(content, box->text());
    return content + (appFlag.checked() ? '1' : '0');
}

void RepairItemEditForm::initRepairItemEditForm()
{
    // Cleared here and not in showRepairItem, so after 保存新增 the flag stays 1 and the list is
    // refilled even when the next new item is abandoned.
    repairItemSaved = 0;
    brandCombo.clear();
    categoryCombo.clear();
    masterTables.fillBrandList(brandCombo, " where MC like '%%' ORDER BY SH DESC ");
    masterTables.fillApplianceCategoryList(categoryCombo);
    // Comes after both combos are filled, because showRepairItem selects their entries by record
    // id.
    showRepairItem();
}

void RepairItemEditForm::showRepairItem()
{
    // An empty or zero repairItemEditId means a new item: it starts from a blank record with only
    // the next code filled in, so the other fields are cleared too.
    if (isAboveZero(repairItemEditId)) {
        repairItemRecord = masterTables.getRepairItem(repairItemEditId);
        loadedRepairItem_ = repairItemRecord;
        // When the row cannot be used the controls stay unfilled and no new content is marked as
        // shown.
        if (!editorRowLoaded(*this, "wxxm", "维修项目", repairItemEditId, loadedRepairItem_)) return;
    } else {
        repairItemRecord = RecordRow();
        repairItemRecord.set("BH", nextRecordCode("wxxm", "XM"));
    }
    codeBox.setText(repairItemRecord.get("BH"));
    nameBox.setText(repairItemRecord.get("MC"));
    remarkBox.setText(repairItemRecord.get("BZ"));
    selectComboRecordById(categoryCombo, repairItemRecord.get("LBID"), "dqlb");
    selectComboRecordById(brandCombo, repairItemRecord.get("PPID"), "dqpp");
    appFlag.setChecked(repairItemRecord.get("APP") == "真");
    // Must stay last: it takes the content as shown, and a control set after it would count as
    // typed by the operator.
    shown_.mark();
}

// Returns true only when the reply is empty. On any other reply the refusal is shown, with
// showRepairItem handed over to show the record again, and false keeps both callers from going on.
bool RepairItemEditForm::saveRepairItem()
{
    repairItemRecord.set("BH", codeBox.text());
    repairItemRecord.set("LBBM", repairItemKindCode);
    repairItemRecord.set("MC", nameBox.text());
    repairItemRecord.set("BZ", remarkBox.text());
    repairItemRecord.set("PPID", comboReference(brandCombo));
    repairItemRecord.set("LBID", comboReference(categoryCombo));
    repairItemRecord.set("APP", appFlag.checked() ? "真" : "假");
    const std::string reply = saveMasterRecord(
        "wxxm", repairItemRecord, repairItemEditId, [](RecordRow& r) { return masterTables.createRepairItem(r); },
        [](const RecordRow& r) { return masterTables.updateRepairItem(r); }, loadedRepairItem_,
        "维修项目“" + loadedRepairItem_.get("MC") + "”");
    if (!reply.empty()) {
        showSaveRefusal(reply, [this] { showRepairItem(); });
        return false;
    }
    repairItemSaved = 1;
    return true;
}

void RepairItemEditForm::saveAndNewRepairItem()
{
    if (!saveRepairItem()) return;
    // Without this, showRepairItem would load the item just saved instead of starting a new one.
    // The kind in repairItemKindCode stays, so the next item falls under the same kind.
    repairItemEditId.clear();
    showRepairItem();
}

void RepairItemEditForm::saveAndCloseRepairItem()
{
    if (saveRepairItem()) close();
}
