/*
 * Lists staff members page by page and starts adding, editing, deleting and setting permissions. A
 * search turns the filter row into a statement held by staffListQuery, and loadStaffListPage fills
 * the grid from it and swaps store and scheme IDs for names from two cached lists. Toolbar clicks
 * and double-clicks both go through staffListAction, which checks the right first. The chosen
 * member reaches the other windows through the shared staffEditId and permissionsEmployeeId, and
 * after a save the editor calls refreshStaffListRow to update the open list.
 */
#include "staff/stafflistform.h"

#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "platform/forms/app.h"
#include "staff/staffrules.h"

#include <QCursor>

#include <initializer_list>
#include <string>

StaffListForm* StaffListForm::open = nullptr;

namespace {
// Toolbar positions count separators: the one between 权限 and 关闭 takes 9. Inserting a button
// earlier shifts these numbers and the ones in staffButtonRight.
constexpr int kPermissionsButton = 8;
constexpr int kStaffCloseButton = 10;
}  // namespace

StaffListForm::StaffListForm()
    : forms::Window("StaffListForm", 960, 600, "员工信息"),
      toolbar(add<forms::ToolBar>("工具条_员工", 0, 0, 960, 30)),
      filterRow(add<forms::ShapeBox>("外形框1", 0, 30, 960, 34)),
      codeLabel(add<forms::Label>("标签1", 8, 38, 44, 20)),
      codeBox(add<forms::EditBox>("编号编辑框", 52, 36, 110, 22)),
      nameLabel(add<forms::Label>("标签2", 172, 38, 44, 20)),
      nameBox(add<forms::EditBox>("名称编辑框", 216, 36, 130, 22)),
      storeLabel(add<forms::Label>("标签11", 356, 38, 36, 20)),
      storeBox(add<forms::ComboBox>("门店组合框", 392, 36, 150, 24)),
      resignedBox(add<forms::CheckBox>("选择框_离职", 554, 36, 120, 22)),
      searchButton(add<forms::Button>("按钮_搜索", 684, 35, 70, 24)),
      grid(add<forms::EGrid>("高级表格1", 0, 64, 960, 506)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, 570, 960, listwindow::kPagerHeight)),
      balloon(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      gridMenu(add<forms::Menu>("右键", 0, 0, 0, 0)),
      openMark(this)
{
    listwindow::addListToolbarButtons(toolbar);
    toolbar.addSeparator();
    toolbar.addButton("权限");
    toolbar.addSeparator();
    toolbar.addButton("关闭");
    filterRow.setBackColour(0xF0F0F0);
    codeLabel.setText("编号：");
    nameLabel.setText("名称：");
    storeLabel.setText("门店");
    resignedBox.setCaption("显示离职人员");
    searchButton.setCaption("搜索");
    grid.setEditable(false);
    gridMenu.addItem("列配置", [this](const forms::Event&) { configureStaffListColumns(); return 0; });

    on(forms::ev::Created, [this](const forms::Event&) { initStaffListForm(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutStaffListForm(); return 0; });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { searchStaff(); return 0; });
    resignedBox.on(forms::ev::Clicked, [this](const forms::Event&) { searchStaff(); return 0; });
    for (forms::EditBox* box : {&codeBox, &nameBox})
        box->on(forms::ev::KeyDown, [this](const forms::Event& e) {
            if (e.a == 13) searchStaff();
            return 1;
        });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { staffListAction(e.a); return 0; });
    // Sent through staffListAction as the edit button, so a double-click passes the same right
    // check as the toolbar.
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { staffListAction(listwindow::kEditButton); return 0; });
    grid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { gridMenu.popup(); return 0; });
    listwindow::bindPageLinks(pagerBar, [this](int page) { loadStaffListPage(page); });
}

void StaffListForm::initStaffListForm()
{
    // The columns, both name caches and the store scope have to be ready before searchStaff at the
    // end, which uses the scope for the filter and the rest to fill the first page.
    staffListColumns = listwindow::applyListColumns(grid, "ygsj");
    staffSchemeCache = documentTables.listCommissionFormulas("");
    staffStoreCache = masterTables.listStores("");
    storeScope_ = operatorStoreScope();
    fillStoreFilterBox(storeBox, storeLabel, storeScope_);
    layoutStaffListForm();
    searchStaff();
}

void StaffListForm::searchStaff()
{
    // The filter is read from the boxes at the time of the search. Turning pages reuses the stored
    // query, so text typed since then has no effect until the next search.
    StaffFilter filter{codeBox.text(), nameBox.text(), resignedBox.checked(), listedStore(storeScope_, storeBox)};
    listwindow::runListQuery(staffListQuery, staffSearchStatement(filter), listPageSize, [this](int page) { loadStaffListPage(page); });
}

RecordRow StaffListForm::shownRecord(const RecordRow& record) const
{
    RecordRow shown = record;
    // An ID that is empty, zero or not in the cache becomes an empty name, so the grid shows a
    // blank cell and not a bare number.
    shown.set("MDID", findNameInList(staffStoreCache, record.get("MDID")));
    shown.set("TCID", findNameInList(staffSchemeCache, record.get("TCID")));
    return shown;
}

void StaffListForm::loadStaffListPage(int page)
{
    // Fills the cells with the stored IDs first; the loop below depends on that, since it reads
    // the ID back from the cell it overwrites.
    listwindow::fillListPage(this, grid, pagerBar, staffListQuery, page, staffListColumns);
    // The page's store and scheme cells get their names.
    for (long long c = 1; c <= staffListColumns.count(); ++c) {
        const std::string key = staffListColumns.at(c).get("LM");
        const RecordList* names = key == "MDID" ? &staffStoreCache : key == "TCID" ? &staffSchemeCache : nullptr;
        if (!names) continue;
        // Data rows start at 1, so with a rowCount of 11 this covers rows 1 to 10.
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.setCellText(row, static_cast<int>(c), findNameInList(*names, grid.cellText(row, static_cast<int>(c))));
    }
}

void StaffListForm::staffListAction(int button)
{
    // An empty string means the button needs no right here. That holds for closing and for
    // permissions, which checks its own right below once a member is selected.
    if (const char* right = staffButtonRight(button); *right && !checkModuleRight(right, 1)) return;
    if (button == kPermissionsButton) {
        if (listwindow::currentIdNumber(grid) > 0) {
            if (!checkModuleRight("5111", 1)) return;
            // Set before the window opens, as the call itself passes no member.
            permissionsEmployeeId = listwindow::currentIdText(grid);
            openWindow("PermissionsForm", {WindowPlacement::Modal, this, std::string()});
        } else {
            const QPoint at = QCursor::pos();
            balloon.showAt(at.x(), at.y(), "请先选择需修改员工！");
        }
    } else if (button == kStaffCloseButton) {
        close();
    } else {
        listwindow::runListButton(grid, button,
                                  {[this] {
                                       // An empty ID makes the editor start a new member; a
                                       // leftover one would open the member edited last.
                                       staffEditId.clear();
                                       openWindow("StaffEditForm", {WindowPlacement::Modal, this, std::string()});
                                   },
                                   [this] {
                                       // A double-click arrives here without the toolbar, so a
                                       // disabled edit button has to be honoured explicitly.
                                       if (!toolbar.buttonEnabled(listwindow::kEditButton)) return;
                                       editListedRecord(listedMember(), [this] {
                                           staffEditId = listwindow::currentIdText(grid);
                                           openWindow("StaffEditForm", {WindowPlacement::Modal, this, std::string()});
                                       }, [this] {
                                           dropGoneRow(grid, listedMember());
                                           listwindow::recountPagerBar(pagerBar, staffListQuery);
                                       });
                                   },
                                   [this](const std::string& id) {
                                       // Taken before the deletion is asked for, so that the row
                                       // handled afterwards is the one the operator chose.
                                       const ListedRecord row = listedMember();
                                       Refusal refusal = Refusal::None;
                                       // refusal keeps None when the operator declines or an early
                                       // check fails, so those cases also take the dropGoneRow
                                       // branch. Only Changed reloads the current page.
                                       if (deleteStaffAsked(id, row.name, &refusal)) return true;
                                       // Changed elsewhere: the page as stored.
                                       if (refusal == Refusal::Changed) loadStaffListPage(staffListQuery.getPage());
                                       else dropGoneRow(grid, row);
                                       return false;
                                   },
                                   [this] { listwindow::recountPagerBar(pagerBar, staffListQuery); }});
    }
}

ListedRecord StaffListForm::listedMember() const
{
    return currentListedRecord(grid, staffListColumns, "ygsj", "员工", "MC");
}

void StaffListForm::configureStaffListColumns()
{
    // Without a confirmed change the grid stays as it is. Otherwise the columns are applied again
    // before the search, because pages are filled by staffListColumns.
    if (!listwindow::configureColumns(*this, "ygsj")) return;
    staffListColumns = listwindow::applyListColumns(grid, "ygsj");
    searchStaff();
}

void StaffListForm::layoutStaffListForm()
{
    toolbar.setWidth(clientWidth());
    filterRow.setWidth(clientWidth());
    const int top = toolbar.height() + filterRow.height();
    // The grid gets what the bars leave: in a client height of 600, with 64 for toolbar and filter
    // row and 30 for the pager, that is 506.
    listwindow::placeGridAndPager(grid, pagerBar, 0, top, clientWidth(), clientHeight() - top - pagerBar.height());
}

void refreshStaffListRow(const std::string& editId, const RecordRow& record)
{
    StaffListForm* list = StaffListForm::open;
    // The editor can also save while no staff list is open; then there is nothing to refresh.
    if (!list) return;
    const bool isNew = readNumber(editId) <= 0;
    // Goes through shownRecord so that the rewritten row shows names like the rest of the page,
    // not the IDs held in the saved record.
    listwindow::showSavedRecord(list->grid, list->staffListColumns, list->shownRecord(record), isNew);
    // Only a new member changes the number of rows, so an edit leaves the pager alone.
    if (isNew) listwindow::recountPagerBar(list->pagerBar, list->staffListQuery);
}
