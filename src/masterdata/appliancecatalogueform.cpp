/*
 * Turns the chosen tab into a paged query and fills the grid from it; shownTab_ then decides which
 * table, editor and saved flag an action uses. queryApplianceCatalogue builds the statement and
 * the columns and asks for page 1; fillApplianceCatalogueList reads one page, and page links go
 * straight to it. Editors get their record id through shared variables set before the window opens
 * and answer through a saved flag, which makes the list query again. A successful delete only
 * takes the row out of the grid and recounts the pager, without loading the page anew.
 */
#include "masterdata/appliancecatalogueform.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/systemsettings.h"
#include "masterdata/cataloguequery.h"
#include "masterdata/masterrules.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/keys.h"

int catalogueSortToggle = 0;

ApplianceCatalogueForm::ApplianceCatalogueForm()
    : forms::Window("ApplianceCatalogueForm", 917, 573, "电器分类"),
      leftPanel(add<forms::PicBox>("画板左", 0, 31, 153, 500)),
      tabBar(add<forms::ListView>("卷帘式菜单左", 0, 0, 153, 90)),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 911, 30)),
      searchBand(add<forms::ShapeBox>("外形框2", 155, 31, 756, 34)),
      searchLabel(add<forms::Label>("标签4", 8, 8, 76, 20)),
      searchBox(add<forms::EditBox>("编辑框1", 86, 5, 200, 22)),
      searchButton(add<forms::SuperBtn>("超级按钮1", 296, 4, 70, 24)),
      grid(add<forms::EGrid>("高级表格2", 155, 64, 756, 450)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 155, 508, 756, 28)),
      menu(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    tabBar.placeIn(leftPanel);
    // The layout moves only searchBand, so these three keep the places given above, counted from
    // the band's corner.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&searchLabel, &searchBox, &searchButton})
        c->placeIn(searchBand);
    searchButton.setCaption("搜索");
    listwindow::addListToolbarButtons(toolbar, " 修改 ", "退出");
    grid.setEditable(false);
    menu.addItem("科目设置", [this](const forms::Event&) { return openBrandSubjectEditor(), 0; });
    menu.addSeparator();
    menu.addItem("列配置");

    on(forms::ev::Created, [this](const forms::Event&) { return initApplianceCatalogueForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutApplianceCatalogueForm(), 0; });
    // Flag 1 uses the index the event brings; the search button and Return pass flag 0, which
    // takes the list's current index instead.
    tabBar.on(forms::ev::SelectionChanged, [this](const forms::Event& e) { return queryApplianceCatalogue(e.a, 1), 0; });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { return queryApplianceCatalogue(0, 0), 0; });
    searchBox.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a == forms::vk::Return) queryApplianceCatalogue(0, 0);
        return 1;
    });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return onToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onToolbar(listwindow::kEditButton), 0; });
    grid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return onGridRightButton(), 0; });
    grid.on(forms::ev::CellClicked, [this](const forms::Event& e) { return sortCatalogueByHeader(e.a, e.b), 0; });
    pagerBar.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        int page = 0;
        // A page link reuses the statement already held, so text typed into the search box since
        // the last query does not affect paging.
        if (pageLinkTarget(e.text, page)) fillApplianceCatalogueList(page);
        return 0;
    });
}

int ApplianceCatalogueForm::currentTabNumber() const { return shownTab_; }

void ApplianceCatalogueForm::initApplianceCatalogueForm()
{
    tabBar.clear();
    tabBar.addItem("品牌", 1);
    tabBar.addItem("类别", 2);
    tabBar.addItem("型号", 3);
    layoutApplianceCatalogueForm();
    // applianceCatalogueTab counts from 1 and the list from 0: 2 selects index 1, whose item value
    // is 2 again. Outside 1 to 3 nothing is queried here.
    if (applianceCatalogueTab >= 1 && applianceCatalogueTab <= 3) {
        tabBar.setCurrentIndex(applianceCatalogueTab - 1);
        queryApplianceCatalogue(applianceCatalogueTab - 1, 1);
    }
}

void ApplianceCatalogueForm::queryApplianceCatalogue(int index, int flag)
{
    if (flag == 0) index = tabBar.currentIndex();
    const int number = tabBar.itemValue(index);
    // An index without a known tab leaves the grid, the statement and shownTab_ as they were.
    if (number < 1 || number > 3) return;
    shownTab_ = number;
    const CatalogueTab& tab = catalogueTab(number);
    const CatalogueQuery query = buildCatalogueQuery(number, searchBox.text(), sysIniPath);

    searchLabel.setText(tab.label);
    std::vector<int> widths;
    std::vector<std::string> captions;
    // Has to stay in step with the grid's columns: the page fill, the search for the name column
    // and the header sort all index it by grid column.
    catalogueColumnFields.clear();
    for (std::size_t i = 0; i < tab.columns.size(); ++i) {
        widths.push_back(tab.columns[i].width);
        std::string caption = tab.columns[i].caption;
        // The mark goes on the caption whose index equals sortColumn; a sortColumn that is no
        // column index marks none.
        if (static_cast<int>(i) == query.sortColumn) caption += query.descending ? kSortDescendingMark : kSortAscendingMark;
        captions.push_back(caption);
        catalogueColumnFields.push_back(tab.columns[i].field);
    }
    setupGridColumns(grid, 22, 1, widths, captions);
    cataloguePageQuery.setPageSize(listPageSize);
    cataloguePageQuery.setSql(query.sql);
    // Back to page 1, since the new result may have fewer pages than the one shown before.
    fillApplianceCatalogueList(1);
}

void ApplianceCatalogueForm::fillApplianceCatalogueList(int page)
{
    showWaitWindow(this);
    // One row is left, the header at row 0; data rows are appended below it.
    grid.setRowCount(1);
    cataloguePageQuery.setPage(page);
    Pager pager = genericTables.loadPage(cataloguePageQuery);
    const RecordList& rows = pager.rows();
    const int columns = static_cast<int>(catalogueColumnFields.size());
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        const int r = listwindow::appendGridRow(grid);
        // Column 0 is the position within the page, so it starts at 1 again on each page; the
        // record's fields begin at column 1.
        grid.setCellText(r, 0, std::to_string(i));
        for (int c = 1; c < columns; ++c) {
            const std::string& field = catalogueColumnFields[c];
            if (field.empty()) continue;
            std::string value = row.get(field);
            if (field == "SH") value = value == "1" ? "√" : "";
            grid.setCellText(r, c, value);
        }
    }
    pagerBar.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void ApplianceCatalogueForm::onToolbar(int button)
{
    switch (button) {
    case listwindow::kNewButton: editApplianceCatalogueEntry(""); break;
    case listwindow::kEditButton:
        // An empty id would open the editor for a new entry, so edit, and the double click that
        // shares this path, does nothing without a current record.
        if (!listwindow::currentIdText(grid).empty()) editApplianceCatalogueEntry(listwindow::currentIdText(grid));
        break;
    case listwindow::kDeleteButton: deleteApplianceCatalogueEntry(); break;
    case listwindow::kExportButton: listwindow::exportListGrid(grid); break;
    case listwindow::kPrintButton: listwindow::printListGrid(grid); break;
    case listwindow::kCloseButton: close(); break;
    default: break;
    }
}

void ApplianceCatalogueForm::editApplianceCatalogueEntry(const std::string& id)
{
    const int number = shownTab_;
    const char* form = number == 1 ? "BrandEditForm" : number == 2 ? "ApplianceCategoryEditForm" : "ModelEditForm";
    if (number < 1 || number > 3) return;
    // Holds number, form and id by reference, so it may run only while this method does. The id
    // has to be stored before the window opens, because the editor reads it when it is created;
    // the saved flag is read once the modal window has returned.
    const auto open = [&] {
        (number == 1 ? brandEditId : number == 2 ? categoryEditId : modelEditId) = id;
        openWindow(form, {WindowPlacement::Modal, this, ""});
        const int saved = number == 1 ? brandSaved : number == 2 ? categorySaved : modelSaved;
        // Queries with flag 0, so the list returns to page 1 under the search text now in the box.
        if (saved != 0) queryApplianceCatalogue(0, 0);
    };
    if (id.empty()) return open();
    const ListedRecord row = listedEntry();
    // For a listed record the editor opens through editListedRecord; the second action takes a row
    // that is gone out of the grid and corrects the pager. It copies row, unlike open.
    editListedRecord(row, open, [this, row] {
        dropGoneRow(grid, row);
        listwindow::recountPagerBar(pagerBar, cataloguePageQuery);
    });
}

// Tab 0 would fall through to the model table, so callers check shownTab_ first. The name column
// is found by its field MC, with column 1 as the fallback.
ListedRecord ApplianceCatalogueForm::listedEntry() const
{
    const char* table = shownTab_ == 1 ? "dqpp" : shownTab_ == 2 ? "dqlb" : "dqxh";
    const char* kind = shownTab_ == 1 ? "品牌" : shownTab_ == 2 ? "类别" : "型号";
    int nameColumn = 1;
    for (std::size_t c = 1; c < catalogueColumnFields.size(); ++c)
        if (catalogueColumnFields[c] == "MC") nameColumn = static_cast<int>(c);
    return currentListedRecord(grid, table, kind, nameColumn);
}

void ApplianceCatalogueForm::deleteApplianceCatalogueEntry()
{
    if (listwindow::currentIdText(grid).empty() || shownTab_ < 1) return;
    const ListedRecord row = reliedOnName(listedEntry());
    if (showMessageBox(listwindow::namingRow("确定删除吗?", row.name), 1) != kMessageOk) return;
    Refusal refusal = Refusal::None;
    // An empty text means the entry was deleted; otherwise it is the message to show, and refusal
    // tells showRefusedRow what kind of refusal it was.
    const std::string error = deleteCatalogueEntry(row, &refusal);
    if (error.empty()) {
        // The row is looked up by id, not by the focus; the test above 0 keeps the header from
        // being deleted.
        if (const int at = listwindow::findRowById(grid, row.id); at > 0) grid.deleteRow(at);
        listwindow::recountPagerBar(pagerBar, cataloguePageQuery);
        return;
    }
    // The grid and the pager are brought up to date before the message, so the list behind the
    // message box is already current.
    showRefusedRow(grid, row, refusal, [this] { fillApplianceCatalogueList(cataloguePageQuery.getPage()); });
    listwindow::recountPagerBar(pagerBar, cataloguePageQuery);
    showMessageBox(error, 0);
}

void ApplianceCatalogueForm::sortCatalogueByHeader(int row, int column)
{
    // Only a click on the header row sorts, and only on a column that has an entry in
    // catalogueColumnFields.
    if (row != 0 || column < 0 || column >= static_cast<int>(catalogueColumnFields.size())) return;
    int kind = grid.columnKind(column);
    // A column without a positive kind is sorted as kind 1.
    sortGridByColumn(grid, column, kind > 0 ? kind : 1, false, catalogueSortToggle == 1, 1);
    catalogueSortToggle = 1 - catalogueSortToggle;
    grid.setFocus();
    // The toggle has been flipped by now, so the stored flag is the opposite of the one the sort
    // got: from 0 the sort gets false and the store gets true, which stands for descending.
    storeCatalogueSort(shownTab_, catalogueColumnFields[column], catalogueSortToggle == 1, sysIniPath);
}

void ApplianceCatalogueForm::onGridRightButton()
{
    menu.setItemEnabled("科目设置", shownTab_ == 1 && !listwindow::currentIdText(grid).empty());
    menu.popup();
}

void ApplianceCatalogueForm::openBrandSubjectEditor()
{
    const std::string id = listwindow::currentIdText(grid);
    if (id.empty() || shownTab_ != 1) return;
    // The editor's inputs are set before it opens: brand 12 goes in as "<12>", and the emptied
    // subject id asks for a new subject.
    subjectBrandLink = "<" + id + ">";
    subjectEditParent = "-219";
    subjectEditId.clear();
    openWindow("SubjectEditForm", {WindowPlacement::Modal, this, ""});
}

void ApplianceCatalogueForm::layoutApplianceCatalogueForm()
{
    const int w = clientWidth(), h = clientHeight();
    const int left = leftPanel.width();
    leftPanel.move(0, toolbar.height() + 1, left, h - toolbar.height() - 3);
    tabBar.move(0, 0, left, 3 * 30);
    toolbar.setWidth(w);
    searchBand.move(left + 2, toolbar.height() + 1, w - left - 2, searchBand.height());
    // The band has to be moved first, as its position gives the grid's, and the grid's gives the
    // pager's. With a toolbar of 30, a band of 34, a pager of 28 and a client height of 540, the
    // grid starts at 64 and is 445 high, and the pager runs from 509 to 537.
    const int gridTop = searchBand.top() + searchBand.height() - 1;
    grid.move(left + 2, gridTop, w - left - 2, h - toolbar.height() - searchBand.height() - pagerBar.height() - 3);
    pagerBar.move(grid.left(), grid.top() + grid.height(), grid.width(), pagerBar.height());
}
