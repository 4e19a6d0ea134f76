/*
 * Shows the stores in one unpaged grid and edits one of them in a modal window. The list puts the
 * chosen ID in storeEditId, empty for a new store, before it opens the editor, and the editor
 * loads that row, keeps a copy as read and writes through saveMasterRecord. A successful save
 * fills the whole list again if it is open, then closes the editor. Deleting takes two passes: a
 * check that the operator can stop, and then the delete itself.
 */
#include "masterdata/storeforms.h"

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/dialogs/waitform.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "masterdata/masterrules.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

namespace {
StoreListForm* storeList = nullptr;
}

StoreListForm* openStoreList() { return storeList; }

StoreListForm::StoreListForm()
    : forms::Window("StoreListForm", 510, 538, "门店"),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 504, 30)),
      grid(add<forms::EGrid>("高级表格1", 0, 31, 504, 448)),
      showRetired(add<forms::CheckBox>("选择框_显示停用", 8, 484, 160, 22))
{
    listwindow::addListToolbarButtons(toolbar, " 修改 ", "关闭");
    showRetired.setCaption("显示已停用数据");
    grid.setEditable(false);
    storeList = this;
    on(forms::ev::Created, [this](const forms::Event&) { return initStoreListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutStoreListForm(), 0; });
    // Only the list that is registered clears the pointer, so the end of an older window does not
    // hide a newer one.
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        if (storeList == this) storeList = nullptr;
        return 0;
    });
    showRetired.on(forms::ev::Clicked, [this](const forms::Event&) { return fillStoreList(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleStoreListToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleStoreListToolbar(listwindow::kEditButton), 0; });
}

StoreListForm::~StoreListForm()
{
    if (storeList == this) storeList = nullptr;
}

void StoreListForm::initStoreListForm()
{
    storeList = this;
    // The fourth column is 0 wide and carries the ID; the name is column 1, the number handed to
    // currentListedRecord below.
    setupGridColumns(grid, 22, 1, {80, 130, 130, 0}, {"编号", "名称", "备注", "ID"});
    layoutStoreListForm();
    fillStoreList();
}

void StoreListForm::fillStoreList()
{
    // Both parts begin with a blank because they continue a statement: unticked gives " where XS
    // <> '真' order by ID", ticked just " order by ID".
    const std::string condition = showRetired.checked() ? std::string() : std::string(" where XS <> '真'");
    grid.setRowCount(1);
    RecordList rows = masterTables.listStores(condition + " order by ID");
    for (const RecordRow& row : rows) {
        listwindow::appendRowCells(grid, {row.get("BH"), row.get("MC"), row.get("BZ"), row.get("ID")});
    }
}

void StoreListForm::handleStoreListToolbar(int button)
{
    switch (button) {
    case listwindow::kNewButton:
        storeEditId.clear();
        openWindow("StoreEditForm", {WindowPlacement::Modal, this, ""});
        break;
    case listwindow::kEditButton:
        editListedRecord(currentListedRecord(grid, "mdxx", "门店", 1), [this] {
            storeEditId = listwindow::currentIdText(grid);
            openWindow("StoreEditForm", {WindowPlacement::Modal, this, ""});
        }, [this] { dropGoneRow(grid, currentListedRecord(grid, "mdxx", "门店", 1)); });
        break;
    case listwindow::kDeleteButton: {
        const ListedRecord row = reliedOnName(currentListedRecord(grid, "mdxx", "门店", 1));
        if (row.id.empty() || !listwindow::confirmDelete(row.name)) break;
        // Every table's store column is read through: first with the reads watched (the sheet with
        // its 取消), then again with the delete under the lock and the sheet.
        std::string error = storeDeleteRefusal(row.id);
        // The operator stopped the reading, so nothing is deleted and no message follows.
        if (error == longread::kStoppedText) break;
        Refusal refusal = Refusal::None;
        // The delete runs only when the first reading found no reason against it; its own answer
        // then replaces the empty error.
        if (error.empty()) {
            showWaitWindow(this);
            error = deleteStore(row, &refusal);
            hideWaitWindow();
        }
        if (error.empty()) {
            fillStoreList();
            break;
        }
        // refusal is still None when the first reading refused, as deleteStore never ran; the row
        // may be gone by then, which dropGoneRow deals with.
        if (refusal == Refusal::None) dropGoneRow(grid, row);
        showRefusedRow(grid, row, refusal, [this] { fillStoreList(); });
        showMessageBox(error, 0);
        break;
    }
    default: listwindow::exportPrintOrClose(*this, grid, button); break;
    }
}

void StoreListForm::layoutStoreListForm()
{
    toolbar.setWidth(clientWidth());
    // With a client height of 509 and a toolbar of 30, the grid starts at 31 and is 445 high,
    // ending at 476; the tick box stands at 481 to 503, which leaves 6 below it.
    grid.move(0, toolbar.height() + 1, clientWidth(), clientHeight() - toolbar.height() - 34);
    showRetired.move(8, grid.top() + grid.height() + 5, 160, 22);
}

StoreEditForm::StoreEditForm()
    : forms::Window("StoreEditForm", 528, 205, "门店编辑"),
      frame(add<forms::GroupBox>("外形框1", 8, 4, 498, 120)),
      codeBox(add<forms::EditBox>("编号编辑框", 80, 18, 150, 22)),
      nameBox(add<forms::EditBox>("门店名称编辑框", 320, 18, 160, 22)),
      remarkBox(add<forms::EditBox>("备注编辑框", 80, 52, 400, 22)),
      retired(add<forms::CheckBox>("选择框_停用", 80, 86, 80, 22)),
      saveButton(add<forms::Button>("项目保存按钮", 330, 134, 80, 26)),
      cancelButton(add<forms::Button>("取消按钮", 420, 134, 80, 26))
{
    addCaptionLabels(*this, &frame, {{"编    号：", 10, 21}, {"门店名称：", 250, 21}, {"备    注：", 10, 55}});
    for (forms::Control* c : std::initializer_list<forms::Control*>{&codeBox, &nameBox, &remarkBox, &retired})
        c->placeIn(frame);
    holdToColumn(codeBox, "mdxx", "BH", "编号");
    holdToColumn(nameBox, "mdxx", "MC", "门店名称");
    holdToColumn(remarkBox, "mdxx", "BZ", "备注");
    retired.setCaption("停用");
    on(forms::ev::Created, [this](const forms::Event&) { return initStoreEditForm(), 0; });
    // No save-and-new button here, hence the null and the empty handler.
    bindEditorButtons(*this, nullptr, saveButton, cancelButton, {}, [this] { saveStore(); });
    // 取消, Esc and the close box alike ask before a typed store goes; the save closes the editor.
    shown_.bind(*this, [this] { return typedStoreContent(); }, [this] { return saveStore(), !loaded(); });
}

// The tick adds '1' or '0' at the end, so ticking alone already counts as a change.
std::string StoreEditForm::typedStoreContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &remarkBox}) addContent(content, box->text());
    return content + (retired.checked() ? '1' : '0');
}

void StoreEditForm::initStoreEditForm()
{
    RecordRow record;
    if (isAboveZero(storeEditId))
        record = masterTables.getStore(storeEditId);
    else
        record.set("BH", nextRecordCode("mdxx", "MD"));
    // Tested before anything is taken over, so a row that cannot be loaded leaves the boxes and
    // both records as they were.
    if (!editorRowLoaded(*this, "mdxx", "门店", storeEditId, record)) return;
    storeEditRecord = record;
    loadedStore_ = record;
    codeBox.setText(record.get("BH"));
    nameBox.setText(record.get("MC"));
    remarkBox.setText(record.get("BZ"));
    retired.setChecked(record.get("XS") == "真");
    shown_.mark();
}

// Writes the boxes over the record loaded before, so its other columns keep their values. A
// refusal returns before close(), and the constructor's binding sees from loaded() that the save
// failed.
void StoreEditForm::saveStore()
{
    storeEditRecord.set("BH", codeBox.text());
    storeEditRecord.set("MC", nameBox.text());
    storeEditRecord.set("BZ", remarkBox.text());
    storeEditRecord.set("XS", retired.checked() ? "真" : "假");
    // loadedStore_ is the row as read, and the text passed last names the store by its loaded name
    // even when a new one was typed.
    const std::string reply = saveMasterRecord(
        "mdxx", storeEditRecord, storeEditId, [](RecordRow& r) { return masterTables.createStore(r); },
        [](const RecordRow& r) { return masterTables.updateStore(r); }, loadedStore_,
        "门店“" + loadedStore_.get("MC") + "”");
    if (!reply.empty()) {
        showSaveRefusal(reply, [this] { initStoreEditForm(); }, "错误");
        return;
    }
    if (StoreListForm* list = openStoreList()) list->fillStoreList();
    close();
}
