/*
 * Shows the service items in a paged, searchable grid and edits one of them in a modal window. A
 * search builds one SQL text, the page query cuts it into pages, and each row is filled by column
 * name with the ID in a last column of width 0. The list hands the chosen ID to the editor through
 * serviceItemEditId, where an empty value means a new item. After a save the editor finds the open
 * list through openServiceItemList and has that one row read again. Callers must test that pointer
 * for null, as the list may be closed.
 */
#include "masterdata/serviceitemforms.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/pagerbar.h"
#include "data/writeguard.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "masterdata/masterrules.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

namespace {
ServiceItemListForm* serviceItemList = nullptr;

// Ends in "where ", so a condition must follow it. The left joins keep items whose brand or
// category is missing, and the aliases ppmc and lbmc are the names fillServiceItemRow reads.
const char* const kServiceItemSelect =
    "SELECT fwxm.*,dqpp.mc AS ppmc ,dqlb.mc AS lbmc FROM ((fwxm LEFT JOIN dqpp ON fwxm.ppid = dqpp.id) LEFT JOIN dqlb "
    "ON fwxm.lbid=dqlb.id) where ";
}  // namespace

ServiceItemListForm* openServiceItemList() { return serviceItemList; }

ServiceItemListForm::ServiceItemListForm()
    : forms::Window("ServiceItemListForm", 926, 571, "服务项目"),
      toolbar(add<forms::ToolBar>("工具条_员工", 0, 0, 920, 24)),
      searchBand(add<forms::ShapeBox>("外形框1", 0, 24, 704, 36)),
      codeBox(add<forms::EditBox>("编号编辑框", 50, 7, 120, 22)),
      nameBox(add<forms::EditBox>("名称编辑框", 230, 7, 160, 22)),
      withRetired(add<forms::CheckBox>("选择框1", 402, 7, 80, 22)),
      searchButton(add<forms::SuperBtn>("超级按钮_搜索服务", 490, 5, 70, 26)),
      grid(add<forms::EGrid>("高级表格1", 0, 60, 920, 460)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, 514, 920, 28))
{
    auto& codeLabel = add<forms::Label>("标签2", 8, 10, 42, 20);
    auto& nameLabel = add<forms::Label>("标签3", 188, 10, 42, 20);
    codeLabel.setText("编号：");
    nameLabel.setText("名称：");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&codeLabel, &nameLabel, &codeBox, &nameBox,
                                                                   &withRetired, &searchButton})
        c->placeIn(searchBand);
    withRetired.setCaption("含停用");
    searchButton.setCaption("搜索");
    listwindow::addListToolbarButtons(toolbar);
    grid.setEditable(false);
    serviceItemList = this;
    on(forms::ev::Created, [this](const forms::Event&) { return initServiceItemListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutServiceItemListForm(), 0; });
    // Cleared only while it still points here, so a list opened later keeps its registration. The
    // destructor repeats the test for a window that goes without this event.
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        if (serviceItemList == this) serviceItemList = nullptr;
        return 0;
    });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { return searchServiceItems(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleServiceItemToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleServiceItemToolbar(listwindow::kEditButton), 0; });
    pagerBar.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        // Links that pageLinkTarget does not recognise are ignored; a page link reloads from the
        // query the last search stored, not from what the boxes hold now.
        int page = 0;
        if (pageLinkTarget(e.text, page)) fillServiceItemList(page);
        return 0;
    });
}

ServiceItemListForm::~ServiceItemListForm()
{
    if (serviceItemList == this) serviceItemList = nullptr;
}

void ServiceItemListForm::initServiceItemListForm()
{
    serviceItemList = this;
    // The eighth column has width 0 and holds the ID, which is how a row is matched to its record;
    // fillServiceItemRow relies on this order of columns.
    setupGridColumns(grid, 0, 1, {40, 80, 280, 90, 100, 100, 280, 0}, {"", "编号", "名称", "服务费", "品牌", "类别", "备注", ""},
                     false, true);
    layoutServiceItemListForm();
    searchServiceItems();
}

// Both boxes must match, and retired items are left out unless the box is ticked. The text is kept
// in serviceItemPageQuery, so paging and the recounts after a save or delete work on the same
// search.
void ServiceItemListForm::searchServiceItems()
{
    std::string condition = "fwxm.BH like " + likeContaining(codeBox.text()) + " and fwxm.MC like " +
                            likeContaining(nameBox.text());
    if (!withRetired.checked()) condition += " and fwxm.XS <>'真'";
    grid.setRowCount(1);
    serviceItemListQuery = kServiceItemSelect;
    serviceItemListQuery += condition;
    serviceItemPageQuery.setPageSize(listPageSize);
    serviceItemPageQuery.setSql(serviceItemListQuery);
    // A new search starts again at page 0, since the page shown before belongs to another result.
    fillServiceItemList(0);
}

void ServiceItemListForm::fillServiceItemList(int page)
{
    showWaitWindow(nullptr);
    grid.setRowCount(1);
    serviceItemPageQuery.setPage(page);
    Pager pager = genericTables.loadPage(serviceItemPageQuery);
    for (const RecordRow& row : pager.rows()) {
        insertGridRowAt(grid, 0);
        fillServiceItemRow(row, grid.rowCount() - 1);
    }
    pagerBar.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void ServiceItemListForm::fillServiceItemRow(const RecordRow& record, int row)
{
    grid.setCellText(row, 1, record.get("BH"));
    grid.setCellText(row, 2, record.get("MC"));
    grid.setCellText(row, 3, record.get("JE"));
    grid.setCellText(row, 4, record.get("ppmc"));
    grid.setCellText(row, 5, record.get("lbmc"));
    grid.setCellText(row, 6, record.get("BZ"));
    grid.setCellText(row, grid.colCount() - 1, record.get("ID"));
}

// Reads the saved item again instead of using the record passed in, because the brand and category
// names come from the joins and the editor sets only their IDs. The record's ID must be set by
// then, also for a new item.
void ServiceItemListForm::refreshServiceItemRow(const std::string& editedId, const RecordRow& record)
{
    int target = -1;
    if (isAboveZero(editedId)) {
        // The row that shows the edited item, wherever the focus is now.
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, grid.colCount() - 1) == editedId) target = r;
        if (target < 0) return;
    } else {
        insertGridRowAt(grid, 1);
        target = 1;
    }
    std::string sql = kServiceItemSelect;
    sql += "fwxm.ID = " + quoteSql(std::to_string(record.getId()));
    RecordList rows = masterTables.listServiceItemsBySql(sql);
    if (rows.count() == 1) fillServiceItemRow(rows.at(1), target);
    // A new item is one more row the pager counts.
    if (!isAboveZero(editedId)) listwindow::recountPagerBar(pagerBar, serviceItemPageQuery, grid);
}

void ServiceItemListForm::handleServiceItemToolbar(int button)
{
    switch (button) {
    case listwindow::kNewButton:
        serviceItemEditId.clear();
        openWindow("ServiceItemEditForm", {WindowPlacement::Modal, this, ""});
        break;
    case listwindow::kEditButton:
        // This test also covers the double click, which reaches this case even when the toolbar
        // button is disabled.
        if (listwindow::currentIdText(grid).empty() || !toolbar.buttonEnabled(listwindow::kEditButton)) break;
        editListedRecord(currentListedRecord(grid, "fwxm", "服务项目", 2), [this] {
            serviceItemEditId = listwindow::currentIdText(grid);
            openWindow("ServiceItemEditForm", {WindowPlacement::Modal, this, ""});
        }, [this] {
            dropGoneRow(grid, currentListedRecord(grid, "fwxm", "服务项目", 2));
            listwindow::recountPagerBar(pagerBar, serviceItemPageQuery, grid);
        });
        break;
    case listwindow::kDeleteButton: {
        const ListedRecord row = reliedOnName(currentListedRecord(grid, "fwxm", "服务项目", 2));
        if (row.id.empty() || !listwindow::confirmDelete(row.name)) break;
        Refusal refusal = Refusal::None;
        // The statement passed here sets XS to '真', so the item stays in the table and can be
        // listed again with 含停用.
        const std::string error =
            deleteListedRecord(row, nullptr, {"update fwxm set xs = '真' where ID =" + quoteSql(row.id)}, &refusal);
        if (error.empty()) {
            if (const int at = listwindow::findRowById(grid, row.id); at > 0) grid.deleteRow(at);
        } else {
            showRefusedRow(grid, row, refusal, [this] { fillServiceItemList(serviceItemPageQuery.getPage()); });
            showMessageBox(error, 0);
        }
        // The pager counts the items as they stand now.
        listwindow::recountPagerBar(pagerBar, serviceItemPageQuery, grid);
        break;
    }
    default: listwindow::exportOrPrint(grid, button); break;
    }
}

void ServiceItemListForm::layoutServiceItemListForm()
{
    const int w = clientWidth(), h = clientHeight();
    searchBand.setWidth(w);
    // The grid takes what the three bars leave: with a client height of 540 and bars of 24, 36 and
    // 28 it gets 452, from 60 to 512, and the pager bar fills 512 to 540.
    grid.move(grid.left(), grid.top(), w, h - toolbar.height() - searchBand.height() - pagerBar.height());
    pagerBar.move(0, grid.top() + grid.height(), w, pagerBar.height());
}

// ---- editor ----

ServiceItemEditForm::ServiceItemEditForm()
    : forms::Window("ServiceItemEditForm", 491, 486, "服务项目编辑"),
      codeBox(add<forms::EditBox>("编辑框编号", 100, 40, 140, 22)),
      nameBox(add<forms::EditBox>("编辑框名称", 100, 74, 340, 22)),
      feeBox(add<forms::EditBox>("编辑框服务费", 100, 108, 140, 22)),
      commissionBox(add<forms::EditBox>("编辑框提成", 100, 142, 140, 22)),
      brandCombo(add<forms::ComboBox>("组合框1", 100, 176, 200, 22)),
      categoryCombo(add<forms::ComboBox>("组合框2", 100, 210, 200, 22)),
      remarkBox(add<forms::EditBox>("编辑框备注", 100, 244, 340, 80, true)),
      retired(add<forms::CheckBox>("选择框1", 100, 336, 80, 22)),
      saveNewButton(add<forms::Button>("按钮项目保存新增", 180, 410, 84, 28)),
      saveButton(add<forms::Button>("按钮项目保存", 274, 410, 84, 28)),
      cancelButton(add<forms::Button>("按钮取消", 368, 410, 84, 28))
{
    auto& page = add<forms::Label>("标签_页", 12, 8, 120, 20);
    page.setText(" 基本信息 ");
    addCaptionLabels(*this, nullptr,
                     {{"项目编号：", 24, 43}, {"项目名称：", 24, 77}, {"服务费用：", 24, 111}, {"员工提成：", 24, 145},
                      {"关联品牌：", 24, 179}, {"关联类别：", 24, 213}, {"备注：", 24, 247}},
                     76);
    holdToColumn(codeBox, "fwxm", "BH", "项目编号");
    holdToColumn(nameBox, "fwxm", "MC", "项目名称");
    holdToColumn(remarkBox, "fwxm", "BZ", "备注");
    retired.setCaption("停用");
    on(forms::ev::Created, [this](const forms::Event&) { return initServiceItemEditForm(), 0; });
    bindEditorButtons(*this, &saveNewButton, saveButton, cancelButton, [this] { onServiceItemSaveAndNew(); },
                      [this] { onServiceItemSave(); });
    // 取消, Esc and the close box alike ask before a typed item goes; the save closes the editor.
    shown_.bind(*this, [this] { return typedServiceItemContent(); }, [this] { return onServiceItemSave(), !loaded(); });
}

// The combos count by their shown text and the tick adds a last '1' or '0', so a change to a combo
// or the tick also makes the text differ from the one marked on loading.
std::string ServiceItemEditForm::typedServiceItemContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &feeBox, &commissionBox, &remarkBox}) addContent(content, box->text());
    for (const forms::ComboBox* box : {&brandCombo, &categoryCombo}) addContent(content, box->text());
    return content + (retired.checked() ? '1' : '0');
}

// Runs on opening, after a save-and-new and as the reload after a refused save, so it must leave
// nothing of the previous item behind.
void ServiceItemEditForm::initServiceItemEditForm()
{
    for (forms::EditBox* box : {&codeBox, &nameBox, &feeBox, &commissionBox, &remarkBox}) box->setText("");
    // Filled once per window, as this method runs again for each further item; it must come before
    // the combos select their records below.
    if (!listsFilled_) {
        masterTables.fillBrandList(brandCombo);
        masterTables.fillApplianceCategoryList(categoryCombo);
        listsFilled_ = true;
    }
    RecordRow record;
    if (isAboveZero(serviceItemEditId))
        record = masterTables.getServiceItem(serviceItemEditId);
    else
        record.set("BH", nextRecordCode("fwxm", "FW"));
    // Two copies: the save writes the typed values into the first, while the second stays as read
    // for writeLoadedRecord to rely on.
    serviceItemEditRecord = record;
    loadedServiceItem_ = record;
    if (!editorRowLoaded(*this, "fwxm", "服务项目", serviceItemEditId, record)) return;
    codeBox.setText(record.get("BH"));
    nameBox.setText(record.get("MC"));
    feeBox.setText(record.get("JE"));
    commissionBox.setText(record.get("FWTC"));
    remarkBox.setText(record.get("BZ"));
    retired.setChecked(record.get("XS") == "真");
    selectComboRecordById(brandCombo, record.get("PPID"), "dqpp");
    selectComboRecordById(categoryCombo, record.get("LBID"), "dqlb");
    // Must follow the last box that is set, or the loaded values would count as typed and closing
    // would ask about them.
    shown_.mark();
}

// Checks first, then copies the boxes, then writes: a refused name or figure leaves the record
// untouched. The caller gets the text and decides whether to close, clear or show it.
std::string ServiceItemEditForm::saveServiceItem()
{
    if (nameBox.text().empty()) return "名称信息不能空！";
    if (std::string refused = readFigureBox(feeBox, "服务费用", platform::moneyFigure); !refused.empty()) return refused;
    if (std::string refused = readFigureBox(commissionBox, "员工提成", platform::moneyFigure); !refused.empty()) return refused;
    RecordRow& r = serviceItemEditRecord;
    r.set("BH", codeBox.text());
    r.set("MC", nameBox.text());
    r.set("JE", feeBox.text());
    r.set("FWTC", commissionBox.text());
    r.set("BZ", remarkBox.text());
    r.set("XS", retired.checked() ? "真" : "假");
    r.set("PPID", comboReference(brandCombo));
    r.set("LBID", comboReference(categoryCombo));
    // Needs BH already set in r, as the condition is built from it; an ID above 0 means another
    // item has this code.
    RecordRow other = masterTables.findServiceItem(tablepattern::otherRowCondition("BH", r));
    if (other.getId() > 0) return "编号不能重复，请修改！";
    const std::string reply =
        isAboveZero(serviceItemEditId)
            ? writeLoadedRecord({"fwxm", serviceItemEditId, loadedServiceItem_, "服务项目“" + loadedServiceItem_.get("MC") + "”"},
                                rowBuilderColumns("fwxm"), [&] {
                                    r.set("ID", serviceItemEditId);
                                    return masterTables.updateServiceItem(r);
                                })
            : masterTables.insertServiceItem(r);
    // Only after a successful write, and while serviceItemEditId still tells a new item (row 1)
    // from an edited one (its own row).
    if (reply.empty())
        if (ServiceItemListForm* list = openServiceItemList()) list->refreshServiceItemRow(serviceItemEditId, r);
    return reply;
}

void ServiceItemEditForm::onServiceItemSave()
{
    const std::string reply = saveServiceItem();
    if (reply.empty()) {
        // Closing is also the sign of success: the constructor's binding calls this method and
        // takes !loaded() as saved.
        close();
        return;
    }
    showSaveRefusal(reply, [this] { initServiceItemEditForm(); });
}

void ServiceItemEditForm::onServiceItemSaveAndNew()
{
    const std::string reply = saveServiceItem();
    if (!reply.empty()) {
        showSaveRefusal(reply, [this] { initServiceItemEditForm(); });
        return;
    }
    // Cleared only after the save, which needs the ID to choose between update and insert; the
    // empty ID then makes the initialisation fetch the next code.
    serviceItemEditId.clear();
    initServiceItemEditForm();
}
