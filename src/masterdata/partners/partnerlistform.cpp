/*
 * Browses partners by category or search text, and maintains both the partner rows and the
 * category tree. Selecting a node or starting a search builds a statement from the option boxes
 * and stores it in the page query, from which the page links fill the grid. Column 0 of the grid
 * carries state: "+" or "-" marks a partner row and an empty cell a child card inserted below it.
 * Changes to the tree are made in the database and the tree is then loaded again. The columns have
 * to be applied before a page is filled, as both the fill and the row actions read the grid
 * through them.
 */
#include "masterdata/partners/partnerlistform.h"

#include <QFontMetrics>
#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/layouts/gridcolumnlayout.h"
#include "common/listwindow/categorytree.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "common/treeorder.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerrules.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

PartnerListForm* PartnerListForm::open = nullptr;

namespace {

// togglePartnerSearchOptions tells the two states apart by whether the height is below 100, so
// these two heights must stay on either side of it.
constexpr int kFoldedOptions = 26;
constexpr int kOpenOptions = 160;
constexpr int kMinSplitter = 33;

// The window's remembered settings live in the khsj section of the system ini file; a missing key
// reads as an empty string.
std::string iniValue(const char* key) { return platform::getPrivateProfileString("khsj", key, "", sysIniPath); }
void writeIni(const char* key, const std::string& value) { platform::writePrivateProfileString("khsj", key, value, sysIniPath); }

}  // namespace

PartnerListForm::PartnerListForm()
    : forms::Window("PartnerListForm", 1000, 640, "企业往来对象"),
      leftPane(add<forms::PageControl>("高级选择夹1", 0, 0, 200, 600)),
      optionsPanel(add<forms::ShapeBox>("外形框5", 0, 24, 200, 158)),
      optionsButton(add<forms::SuperBtn>("超级按钮搜索条件", 2, 2, 24, 22)),
      searchBox(add<forms::EditBox>("编辑框_搜索", 27, 2, 120, 22)),
      searchButton(add<forms::SuperBtn>("客户查找", 148, 2, 46, 22)),
      childCardsBox(add<forms::CheckBox>("选择框_子名片", 6, 32, 188, 22)),
      repairCategoryBox(add<forms::CheckBox>("选择框_维修自分类", 6, 62, 188, 22)),
      currentCategoryBox(add<forms::CheckBox>("选择框_当前类别", 6, 92, 188, 22)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 6, 122, 188, 22)),
      tree(add<forms::TreeBox>("单位树型框", 2, 60, 196, 520)),
      splitter(add<forms::SplitterBar>("分隔条1", 200, 0, 4, 600)),
      toolbar(add<forms::ToolBar>("工具条1", 204, 0, 796, 30)),
      grid(add<forms::EGrid>("高级表格1", 204, 30, 796, 540)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 204, 566, 796, listwindow::kPagerHeight)),
      gridMenu(add<forms::Menu>("右二", 0, 0, 0, 0)),
      categoryMenu(add<forms::Menu>("类别", 0, 0, 0, 0)),
      openMark(this)
{
    leftPane.addItem(" 客户浏览 ");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&optionsButton, &searchBox, &searchButton, &childCardsBox,
                                                                    &repairCategoryBox, &currentCategoryBox, &retiredBox})
        c->placeIn(optionsPanel);
    optionsPanel.setBackColour(0xF0F0F0);
    optionsButton.setCaption("条件");
    searchButton.setCaption("查找");
    childCardsBox.setCaption("包含子名片_浏览有效");
    repairCategoryBox.setCaption("包含维修自分类");
    currentCategoryBox.setCaption("在当前选中的类别中查询");
    retiredBox.setCaption("包含已停用状态");
    listwindow::addListToolbarButtons(toolbar);
    grid.setEditable(false);
    grid.setRangeSelection(true);

    gridMenu.addItem("列配置", [this](const forms::Event&) { configurePartnerListColumns(); return 0; });
    gridMenu.addSeparator();
    gridMenu.addItem("移动到...", [this](const forms::Event&) { movePartnersToCategory(); return 0; });
    // The number passed on places the new node: 1 beside the selected category, 2 below it.
    categoryMenu.addItem("新增同级分类", [this](const forms::Event&) {
        genericTables.addTreeNode("khlbsj", tree, 1, &shownCategories);
        return 0;
    });
    categoryMenu.addItem("新增下级分类", [this](const forms::Event&) {
        genericTables.addTreeNode("khlbsj", tree, 2, &shownCategories);
        return 0;
    });
    categoryMenu.addSeparator();
    categoryMenu.addItem("重命名", [this](const forms::Event&) {
        if (tree.selectedIndex() >= 0) tree.editLabel(tree.selectedIndex());
        return 0;
    });
    categoryMenu.addSeparator();
    categoryMenu.addItem("删除", [this](const forms::Event&) { deletePartnerCategory(); return 0; });
    categoryMenu.addSeparator();
    categoryMenu.addItem("刷新", [this](const forms::Event&) { loadPartnerCategoryTree(); return 0; });
    categoryMenu.addSeparator();
    categoryMenu.addItem("向上移动", [this](const forms::Event&) { movePartnerCategory(-1); return 0; });
    categoryMenu.addItem("向下移动", [this](const forms::Event&) { movePartnerCategory(1); return 0; });
    // Moving a category node elsewhere is not offered for partner categories: the item reads the
    // selection and does nothing more.
    categoryMenu.addItem("移动...", [](const forms::Event&) { return 0; });

    on(forms::ev::Created, [this](const forms::Event&) { initPartnerListForm(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutPartnerListForm(); return 0; });
    tree.on(forms::ev::SelectionChanged, [this](const forms::Event&) { queryPartnersByCategory(); return 0; });
    // A refused rename answers with RefuseLabel, so the tree does not keep a label that was not
    // stored.
    tree.on(forms::ev::LabelEditEnded, [this](const forms::Event& e) { return renamePartnerCategory(e.a, e.text) ? 1 : forms::ev::RefuseLabel; });
    tree.on(forms::ev::RightButtonDown, [this](const forms::Event&) { preparePartnerCategoryMenu(); return 0; });
    // 13 is Enter. The key is passed on in either case, so typing in the box goes on as usual.
    searchBox.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a == 13) searchPartners();
        return 1;
    });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { searchPartners(); return 0; });
    optionsButton.on(forms::ev::Clicked, [this](const forms::Event&) { togglePartnerSearchOptions(); return 0; });
    // This tick and the repair category tick are stored at once and restored at the next opening.
    // The other two options last only as long as the window.
    childCardsBox.on(forms::ev::Clicked, [this](const forms::Event&) {
        writeIni("选择子名片", childCardsBox.checked() ? "真" : "假");
        return 0;
    });
    repairCategoryBox.on(forms::ev::Clicked, [this](const forms::Event&) {
        writeIni("含维修自分类", repairCategoryBox.checked() ? "真" : "假");
        return 0;
    });
    splitter.on(forms::ev::SplitterMoved, [this](const forms::Event& e) { onPartnerSplitterMoved(e.a); return 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { handlePartnerListToolbar(e.a); return 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { handlePartnerListToolbar(listwindow::kEditButton); return 0; });
    grid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { gridMenu.popup(); return 0; });
    grid.on(forms::ev::CellClicked, [this](const forms::Event& e) { togglePartnerChildCards(e.a, e.b); return 0; });
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillPartnerList(page); });
}

void PartnerListForm::applyColumns() { partnerListColumns = applyPartnerColumns(grid); }

// Shared with the manufacturer list, so both show the same khsj layout. The returned columns have
// to be kept by the caller, since fills and row lookups need them to match the grid.
RecordList applyPartnerColumns(forms::EGrid& grid)
{
    RecordList columns = listwindow::applyListColumns(grid, "khsj");
    fitPhoneColumns(grid, columns);
    return columns;
}

// Widens the GDDH and YDDH columns to fit a full number in the grid's current font. If that takes
// 112 pixels, a column of 80 grows to 112 and one of 150 stays. A width of 0 is left alone, so a
// hidden column stays hidden.
void fitPhoneColumns(forms::EGrid& grid, const RecordList& columns)
{
    // The widest number a shop dials: a four-digit area code and eight digits.
    const int whole = grid.widget()->fontMetrics().horizontalAdvance(forms::toQ("0000-00000000")) + 12;
    // Layout entries count from 1 and match the grid columns of the same number, column 0 being
    // the marker column.
    for (long long c = 1; c <= columns.count(); ++c) {
        const std::string key = columns.at(c).get("LM");
        const int col = static_cast<int>(c);
        if ((key == "GDDH" || key == "YDDH") && grid.columnWidth(col) > 0 && grid.columnWidth(col) < whole)
            grid.setColumnWidth(col, whole);
    }
}

// Restores the remembered settings, then lays out the window and loads the tree. No query is
// started here directly; a category's partners are read when the tree reports a changed selection.
void PartnerListForm::initPartnerListForm()
{
    childCardsBox.setChecked(iniValue("选择子名片") == "真");
    applyColumns();
    // The panel is created 158 high, which counts as open, so this first toggle folds it.
    togglePartnerSearchOptions();
    // A stored width of 240 is used as it is; 90 or a missing value becomes 150. Dragging allows
    // narrower panes, but they do not survive a reopening.
    int position = static_cast<int>(readNumber(iniValue("fgt1")));
    splitter.setPosition(position > 150 ? position : 150);
    repairCategoryBox.setChecked(iniValue("含维修自分类") == "真");
    searchBox.widget()->setToolTip(forms::toQ("按下回车键开始查询"));
    layoutPartnerListForm();
    loadPartnerCategoryTree();
}

int PartnerListForm::selectedValue() const
{
    int index = tree.selectedIndex();
    // 0 stands for no selection, which is why queryPartnersByCategory also passes whether a node
    // is selected.
    return index >= 0 ? tree.itemValue(index) : 0;
}

// The values are matched by position to the members of PartnerListOptions. All four are plain
// ticks, so a changed order would compile and silently swap options.
static PartnerListOptions optionsOf(const PartnerListForm& f)
{
    return {f.repairCategoryBox.checked(), f.childCardsBox.checked(), f.currentCategoryBox.checked(), f.retiredBox.checked()};
}

void PartnerListForm::queryPartnersByCategory()
{
    // The category and the options are fixed in the statement here. Turning pages reuses it, so a
    // changed tick takes effect at the next query.
    listwindow::runListQuery(partnerListPageQuery,
                             partnerCategoryStatement(optionsOf(*this), tree.selectedIndex() >= 0, selectedValue(),
                                                      partnersHeldToOwnStore(), currentStoreId),
                             listPageSize, [this](int page) { fillPartnerList(page); });
}

void PartnerListForm::searchPartners()
{
    // The selected category is handed over in any case; the tick for the current category travels
    // with it in the options.
    listwindow::runListQuery(partnerListPageQuery,
                             partnerSearchStatement(searchBox.text(), optionsOf(*this), selectedValue(), partnersHeldToOwnStore(),
                                                    currentStoreId),
                             listPageSize, [this](int page) { fillPartnerList(page); });
}

void PartnerListForm::fillPartnerList(int page)
{
    // The fill comes first, as the markers go on the rows of the new page. Row 0 is the header, so
    // they start at row 1.
    listwindow::fillFittedPage(this, grid, pagerBar, partnerListPageQuery, page, partnerListColumns, [this] { layoutPartnerListForm(); });
    // Every partner row may have child cards: its marker opens them.
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCellText(row, 0, "+");
}

void PartnerListForm::togglePartnerSearchOptions()
{
    // Below 100 the panel is folded and opens to 160; otherwise it folds to 26. The layout
    // afterwards gives the tree the space left below it.
    optionsPanel.setHeight(optionsPanel.height() < 100 ? kOpenOptions : kFoldedOptions);
    layoutPartnerListForm();
}

// Serves the toolbar and the grid's double click. The editor takes its input from globals, so the
// id and the category are set before the window opens, and being modal it returns here when it is
// done.
void PartnerListForm::handlePartnerListToolbar(int index)
{
    listwindow::runListButton(grid, index,
                              {[this] {
                                   // A new partner starts in the selected category. With none
                                   // selected the 0 lets the editor fall back to its own default.
                                   partnerEditCategoryId = tree.selectedIndex() >= 0 ? selectedValue() : 0;
                                   partnerEditId.clear();
                                   openWindow("PartnerEditForm", {WindowPlacement::Modal, this, std::string()});
                                   listwindow::recountPagerBar(pagerBar, partnerListPageQuery, grid);
                               },
                               [this] {
                                   editListedRecord(listedPartner(), [this] {
                                       // A stored partner brings its own categories, so no
                                       // preselection is passed.
                                       partnerEditCategoryId = -1;
                                       partnerEditId = listwindow::currentIdText(grid);
                                       openWindow("PartnerEditForm", {WindowPlacement::Modal, this, std::string()});
                                   }, [this] {
                                       dropGoneRow(grid, listedPartner());
                                       listwindow::recountPagerBar(pagerBar, partnerListPageQuery, grid);
                                   });
                               },
                               [this](const std::string& id) {
                                   // Read before the question, because the name is shown in it and
                                   // the same row has to be identified if the deletion is refused.
                                   const ListedRecord row = listedPartner();
                                   Refusal refusal = Refusal::None;
                                   if (deletePartnerAsked(id, row.name, &refusal)) return true;
                                   // Changed elsewhere: the page as stored.
                                   if (refusal == Refusal::Changed) fillPartnerList(partnerListPageQuery.getPage());
                                   else dropGoneRow(grid, row);
                                   return false;
                               },
                               [this] { listwindow::recountPagerBar(pagerBar, partnerListPageQuery, grid); }});
}

ListedRecord PartnerListForm::listedPartner() const
{
    return currentListedRecord(grid, partnerListColumns, "khsj", "往来单位", "MC");
}

// Opens and closes the child cards of a partner in place. With two cards under row 3, the first
// click inserts rows 4 and 5 with an empty marker and turns row 3 to "-". The next click deletes
// row 4 twice, until the following partner's marker is met, and row 3 shows "+" again.
void PartnerListForm::togglePartnerChildCards(int row, int column)
{
    // A click on a header is used up by the sorting and must not reach the marker logic.
    if (listwindow::sortByHeader(grid, row, column, partnerListSortDirection)) return;
    if (column != 0 || row < 1 || row >= grid.rowCount()) return;
    if (grid.cellText(row, 0) == "+") {
        // Child cards are khsj rows whose ZMP holds the ID of the partner they belong to.
        RecordList children = genericTables.queryList("select * from khsj where  ZMP =" + quoteSql(listwindow::rowIdText(grid, row)));
        std::string error = genericTables.getLastError();
        if (!error.empty()) {
            showMessageBox(error, 0);
        } else {
            // Each card goes one row further down than the one before, which keeps them in query
            // order directly below their partner.
            for (long long i = 1; i <= children.count(); ++i) {
                insertGridRowAt(grid, row + static_cast<int>(i));
                grid.setCellText(row + static_cast<int>(i), 1, children.at(i).get("MC"));
                grid.setCellText(row + static_cast<int>(i), 2, children.at(i).get("GDDH"));
            }
        }
        grid.setCellText(row, 0, "-");
        return;
    }
    // A child card's row has no marker of its own and no cards below it.
    if (grid.cellText(row, 0).empty()) return;
    // Only the child cards below go: they carry no marker, while every partner row carries "+" or
    // "-" (one without child cards turned "-" when it was clicked).
    bool removed = false;
    // The index stays at row + 1 because each deletion moves the next row up into that place. The
    // bound ends the loop when the partner is the last one on the page.
    while (row + 1 < grid.rowCount() && grid.cellText(row + 1, 0).empty()) {
        grid.deleteRow(row + 1);
        removed = true;
    }
    if (removed) grid.setCellText(row, 0, "+");
}

// Moves the selected rows to another category and queries again only after a move, since moved
// partners may no longer belong to the category shown.
void PartnerListForm::movePartnersToCategory()
{
    // Child-card rows in the range have no ID of their own.
    if (listwindow::moveSelectedRows(*this, grid, partnerListColumns, "khlbsj", std::to_string(selectedValue()))) queryPartnersByCategory();
}

void PartnerListForm::configurePartnerListColumns()
{
    if (!listwindow::configureColumns(*this, "khsj")) return;
    // The new layout has to be applied before the query, so that the page is filled by the new
    // columns.
    applyColumns();
    searchPartners();
}

void PartnerListForm::onPartnerSplitterMoved(int position)
{
    // A drag to 20 is held at 33, and the held value is the one set and remembered, so the pane
    // cannot vanish.
    position = std::max(position, kMinSplitter);
    splitter.setPosition(position);
    writeIni("fgt1", std::to_string(position));
    layoutPartnerListForm();
}

// The splitter's position decides the whole split. At 200 with a client width of 1000, the toolbar
// and the grid start at 204 and are 796 wide.
void PartnerListForm::layoutPartnerListForm()
{
    const int paneWidth = splitter.position();
    leftPane.move(0, 0, paneWidth, clientHeight());
    const int pageTop = leftPane.pageTop();
    optionsPanel.move(0, pageTop, paneWidth, optionsPanel.height());
    // The box takes what the two buttons leave: in a pane of 200, with buttons of 24 and 46 and 6
    // for gaps, that is 124.
    searchBox.move(optionsButton.left() + optionsButton.width() + 1, 2,
                   paneWidth - optionsButton.width() - searchButton.width() - 6, searchBox.height());
    searchButton.move(searchBox.left() + searchBox.width() + 1, 2, searchButton.width(), searchButton.height());
    for (forms::CheckBox* box : {&childCardsBox, &repairCategoryBox, &currentCategoryBox, &retiredBox}) box->setWidth(paneWidth - 12);
    // The tree starts below the options panel, so folding the panel makes the tree taller by the
    // same amount.
    tree.move(2, optionsPanel.top() + optionsPanel.height() + 2, paneWidth - 4,
              clientHeight() - pageTop - optionsPanel.height() - 10);
    splitter.setHeight(clientHeight());
    const int right = paneWidth + splitter.width();
    toolbar.move(right, toolbar.top(), clientWidth() - paneWidth - splitter.width(), toolbar.height());
    // Uses the toolbar's new width, so the toolbar has to be moved first.
    listwindow::placeGridAndPager(grid, pagerBar, right, grid.top(), toolbar.width(), clientHeight() - toolbar.height() - pagerBar.height());
}

void PartnerListForm::loadPartnerCategoryTree()
{
    int selected = tree.selectedIndex();
    genericTables.loadTree("khlbsj", tree, {"所有分类"}, {-1}, {0, 1, 2}, &shownCategories);
    // The selection is kept by index, not by category, so after a reordering the same place is
    // selected. At the first load it is index 1, the entry after the 所有分类 root.
    tree.choose(selected >= 0 ? selected : 1);
}

// Works out which menu items apply to the selected category each time, because earlier adding,
// moving or deleting may have changed its neighbours.
void PartnerListForm::preparePartnerCategoryMenu()
{
    forms::showWaitCursor();
    const int index = tree.selectedIndex();
    const int value = selectedValue();
    // Children directly follow their parent in the tree's order, so looking at the next entry is
    // enough to know whether there are any.
    const bool hasChildren = index >= 0 && index + 1 < tree.count() && tree.parentIndex(index + 1) == index;
    // Both stay false without a selection. A category at the top level is looked up under parent
    // value 0.
    bool up = false, down = false;
    if (index >= 0) {
        int parent = tree.parentIndex(index);
        partnerCategoryMoves(value, parent >= 0 ? tree.itemValue(parent) : 0, up, down);
    }
    listwindow::enableCategoryMenu(categoryMenu, index, value, hasChildren, up, down);
    forms::restoreCursor();
    categoryMenu.popup();
}

bool PartnerListForm::renamePartnerCategory(int index, const std::string& name)
{
    // An empty name answers true without writing anything. The reload is passed on as a callback
    // for the rename routine.
    return name.empty() || listwindow::renameCategory(tree, "khlbsj", shownCategories, index, name, [this] { loadPartnerCategoryTree(); });
}

void PartnerListForm::deletePartnerCategory()
{
    const int index = listwindow::chosenCategory(tree);
    if (index < 0) return;
    // Tested on the tree as shown, before it is loaded again, and passed to the deletion along
    // with the caption.
    const bool hasChildren = index + 1 < tree.count() && tree.parentIndex(index + 1) == index;
    // Refused or not, the tree has no removal of its own: it is shown again as the categories stand
    // now, the selection kept where it was.
    deletePartnerCategoryAsked(tree.itemValue(index), hasChildren, tree.itemCaption(index));
    genericTables.loadTree("khlbsj", tree, {"所有分类"}, {-1}, {0, 1, 2}, &shownCategories);
    // After the last of five entries is deleted, index 4 no longer exists and the selection goes
    // to index 3.
    tree.setSelectedIndex(std::min(index, tree.count() - 1));
}

// A direction of -1 moves the category up and 1 moves it down, among the categories the tree was
// loaded with.
void PartnerListForm::movePartnerCategory(int direction)
{
    listwindow::moveCategory(tree, "khlbsj", shownCategories, direction, [this] { loadPartnerCategoryTree(); });
    // The list follows the selection as it always does.
    queryPartnersByCategory();
}

void refreshPartnerListRow(const std::string& editId, const RecordRow& record)
{
    // The editor can also be opened from the manufacturer list, so there may be no partner list to
    // update.
    if (!PartnerListForm::open) return;
    listwindow::showSavedRecord(PartnerListForm::open->grid, PartnerListForm::open->partnerListColumns, record,
                                readNumber(editId) <= 0);
}
