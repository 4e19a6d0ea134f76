/*
 * Shows parts in a paged grid, chosen by a category tree, a quick search or a search tab. The
 * three ways each build a statement in goodsrules, store it in goodsListQuery through runListQuery
 * and end in fillGoodsList, so the pager works on whichever ran last. goodsListColumns must match
 * the grid's columns, since cells are found by their position in it. Part and category edits go to
 * modal windows that read what to edit from shared variables such as partEditId and moveToIds,
 * which have to be set before openWindow. After a save, refreshGoodsListRow reaches the open list
 * through the static pointer and rewrites one row.
 */
#include "stock/goodslistform.h"

#include "common/listwindow/categorytree.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/text.h"
#include "common/treeorder.h"
#include "data/generictables.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "stock/goodsrules.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

GoodsListForm* GoodsListForm::open = nullptr;

namespace {

// Narrowest left pane a drag can leave: a bar dropped at 10 goes back to 33, one dropped at 250
// stays there.
constexpr int kMinSplitter = 33;
// Both searches page by this size, while browsing by category uses listPageSize.
constexpr int kSearchPageSize = 200;
// Compared with the button number of the toolbar event, so it must agree with the place 设置 takes
// after the shared list buttons; a button added before it moves that place.
constexpr int kSettingsButton = 7;
const char* const kRootCaption = "配件资料中心";

}  // namespace

// Controls are first added to the window and only then hung into their pane or strip by placeIn.
// The coordinates given here are starting values: layoutGoodsListForm computes most of them again
// from the splitter and the window size.
GoodsListForm::GoodsListForm()
    : forms::Window("GoodsListForm", 1000, 640, "货品物料数据"),
      leftPane(add<forms::PageControl>("高级选择夹1", 0, 0, 200, 638)),
      quickStrip(add<forms::ShapeBox>("外形框2", 2, 24, 196, 26)),
      quickPicture(add<forms::PicBox>("图片框1", 0, 2, 22, 22)),
      quickSearchBox(add<forms::EditBox>("编辑框_搜索", 24, 2, 130, 22)),
      quickButton(add<forms::SuperBtn>("图形按钮1", 154, 2, 40, 22)),
      tree(add<forms::TreeBox>("配件树型框", 2, 52, 196, 560)),
      searchFrame(add<forms::ShapeBox>("外形框5", 2, 24, 196, 200)),
      keywordLabel(add<forms::Label>("标签1", 6, 8, 180, 20)),
      keywordBox(add<forms::EditBox>("编辑框2", 6, 30, 130, 22)),
      findButton(add<forms::SuperBtn>("配件查找", 140, 30, 50, 22)),
      currentCategoryBox(add<forms::CheckBox>("选择框_当前类别", 6, 60, 186, 22)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 6, 88, 186, 22)),
      kindLabel(add<forms::Label>("标签2", 6, 120, 40, 20)),
      kindBox(add<forms::ComboBox>("组合框_查询类别", 48, 116, 120, 24)),
      splitter(add<forms::SplitterBar>("分隔条1", 200, 0, 4, 640)),
      toolbar(add<forms::ToolBar>("工具条1", 204, 0, 796, 30)),
      grid(add<forms::EGrid>("高级表格1", 204, 30, 796, 576)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 204, 606, 796, listwindow::kPagerHeight)),
      categoryMenu(add<forms::Menu>("类别", 0, 0, 0, 0)),
      partMenu(add<forms::Menu>("配件", 0, 0, 0, 0)),
      openMark(this)
{
    // The order of these two calls fixes the page numbers used by placeIn below: 0 for browsing, 1
    // for the search tab.
    leftPane.addItem("配件浏览");
    leftPane.addItem("搜索");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&quickStrip, &tree}) c->placeIn(leftPane, 0);
    searchFrame.placeIn(leftPane, 1);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&quickPicture, &quickSearchBox, &quickButton})
        c->placeIn(quickStrip);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&keywordLabel, &keywordBox, &findButton, &currentCategoryBox,
                                                                    &retiredBox, &kindLabel, &kindBox})
        c->placeIn(searchFrame);
    quickStrip.setBackColour(0xFFFFFF);
    quickButton.setCaption("搜索");
    keywordLabel.setText("关键字搜索:");
    findButton.setCaption("查找");
    currentCategoryBox.setCaption("在当前选中的类别中查询");
    retiredBox.setCaption("包含已停用状态");
    kindLabel.setText("类别:");
    // The shared buttons go in first and 设置 after them, as kSettingsButton expects.
    listwindow::addListToolbarButtons(toolbar);
    toolbar.addButton("设置");
    grid.setEditable(false);
    grid.setRangeSelection(true);

    // The comma expression drops whatever the called method returns and answers the event with 0.
    // The 1 adds the new category beside the current one, the 2 in the next entry adds it below.
    categoryMenu.addItem("新增同级分类", [this](const forms::Event&) { return genericTables.addTreeNode("pjlbsj", tree, 1, &shownCategories), 0; });
    categoryMenu.addItem("新增下级分类", [this](const forms::Event&) { return genericTables.addTreeNode("pjlbsj", tree, 2, &shownCategories), 0; });
    categoryMenu.addItem("重命名", [this](const forms::Event&) {
        if (tree.selectedIndex() >= 0) tree.editLabel(tree.selectedIndex());
        return 0;
    });
    categoryMenu.addSeparator();
    categoryMenu.addItem("删除", [this](const forms::Event&) { return deleteGoodsCategory(), 0; });
    categoryMenu.addSeparator();
    categoryMenu.addItem("刷新", [this](const forms::Event&) { return loadGoodsCategoryTree(), 0; });
    categoryMenu.addSeparator();
    categoryMenu.addItem("向上移动", [this](const forms::Event&) { return moveGoodsCategory(-1), 0; });
    categoryMenu.addItem("向下移动", [this](const forms::Event&) { return moveGoodsCategory(1), 0; });
    categoryMenu.addItem("移动...", [this](const forms::Event&) { return moveGoodsCategoryNode(), 0; });

    partMenu.addItem("添加配件", [this](const forms::Event&) { return addPart(), 0; });
    partMenu.addItem("修改属性", [this](const forms::Event&) { return editSelectedPart(), 0; });
    partMenu.addItem("删除配件", [this](const forms::Event&) { return deleteSelectedPart(), 0; });
    partMenu.addSeparator();
    partMenu.addItem("列配置", [this](const forms::Event&) { return configureGoodsColumns(), 0; });
    partMenu.addItem("移动到...", [this](const forms::Event&) { return moveSelectedGoods(), 0; });
    partMenu.addSeparator();
    // Export and print go through the toolbar handler with the button's own number, so menu and
    // toolbar cannot drift apart.
    partMenu.addItem("导出", [this](const forms::Event&) { return handleGoodsListToolbar(listwindow::kExportButton), 0; });
    partMenu.addItem("打印", [this](const forms::Event&) { return handleGoodsListToolbar(listwindow::kPrintButton), 0; });

    on(forms::ev::Created, [this](const forms::Event&) { return initGoodsListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutGoodsListForm(), 0; });
    tree.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return queryGoodsByCategory(), 0; });
    // The method's answer decides what the tree shows: 1 accepts the typed caption, RefuseLabel
    // rejects it.
    tree.on(forms::ev::LabelEditEnded,
            [this](const forms::Event& e) { return renameGoodsCategory(e.a, e.text) ? 1 : forms::ev::RefuseLabel; });
    tree.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return onGoodsTreeRightClick(), 0; });
    // 13 is the Enter key. Every key, Enter included, is answered with 1.
    quickSearchBox.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a == 13) quickSearchGoods();
        return 1;
    });
    quickButton.on(forms::ev::Clicked, [this](const forms::Event&) { return quickSearchGoods(), 0; });
    keywordBox.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a == 13) searchGoods();
        return 1;
    });
    findButton.on(forms::ev::Clicked, [this](const forms::Event&) { return searchGoods(), 0; });
    splitter.on(forms::ev::SplitterMoved, [this](const forms::Event& e) { return onGoodsSplitterMoved(e.a), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleGoodsListToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return editSelectedPart(), 0; });
    grid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return partMenu.popup(), 0; });
    grid.on(forms::ev::CellClicked, [this](const forms::Event& e) { return onGoodsListHeaderClick(e.a, e.b), 0; });
    // A page link only fetches another page of the stored query; the search fields are not read
    // again, so text typed since the search has no effect on paging.
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillGoodsList(page); });
}

// The statement builders filter by category only for a value above 0, so the 0 returned without a
// current item lists the parts of all categories.
int GoodsListForm::selectedValue() const
{
    const int index = tree.selectedIndex();
    return index >= 0 ? tree.itemValue(index) : 0;
}

// The grid's columns and goodsListColumns change together here. showKinds, listedPart and
// refreshGoodsListRow go by that list, so setting up the grid alone would make them address the
// wrong cells.
void GoodsListForm::applyColumns() { goodsListColumns = listwindow::applyListColumns(grid, "pjsj"); }

// The columns are set up before the tree is loaded, because a selection change in the tree runs
// the category query, and its fill needs the columns in place.
void GoodsListForm::initGoodsListForm()
{
    genericTables.fillCombo("sysinfo", kindBox, "MC", "BH='9998'");
    applyColumns();
    grid.setColumnWidth(0, 36);
    layoutGoodsListForm();
    loadGoodsCategoryTree();
}

void GoodsListForm::queryGoodsByCategory()
{
    listwindow::runListQuery(goodsListQuery, goodsCategoryStatement(selectedValue()), listPageSize, [this](int page) { fillGoodsList(page); });
}

// Without a chosen kind the index is negative and an empty name is passed, which adds no kind
// condition. The current category counts only while its box is ticked.
void GoodsListForm::searchGoods()
{
    const int kind = kindBox.currentIndex();
    listwindow::runListQuery(goodsListQuery,
                             goodsSearchStatement(keywordBox.text(), currentCategoryBox.checked(), selectedValue(), retiredBox.checked(),
                                                  kind >= 0 ? kindBox.itemText(kind) : std::string()),
                             kSearchPageSize, [this](int page) { fillGoodsList(page); });
}

void GoodsListForm::quickSearchGoods()
{
    listwindow::runListQuery(goodsListQuery, goodsQuickSearchStatement(quickSearchBox.text()), kSearchPageSize,
                             [this](int page) { fillGoodsList(page); });
    // Puts the cursor back in the box, so the next search can be typed at once.
    quickSearchBox.setFocus();
}

// Column c of goodsListColumns is grid column c, counted from 1. If PJFL is not among the
// configured columns, nothing is changed. It has to run after each write of stored values into a
// row, as they may be numbers or older names.
void GoodsListForm::showKinds(int row)
{
    for (long long c = 1; c <= goodsListColumns.count(); ++c)
        if (goodsListColumns.at(c).get("LM") == "PJFL")
            grid.setCellText(row, static_cast<int>(c), normalizeGoodsKind(grid.cellText(row, static_cast<int>(c))));
}

void GoodsListForm::fillGoodsList(int page)
{
    // The layout is handed over as a callback because the space for the grid depends on the height
    // of the pager bar.
    listwindow::fillFittedPage(this, grid, pagerBar, goodsListQuery, page, goodsListColumns, [this] { layoutGoodsListForm(); });
    listwindow::numberRows(grid);
    // Row 0 is the header, so the data rows start at 1.
    for (int row = 1; row < grid.rowCount(); ++row) showKinds(row);
}

void GoodsListForm::onGoodsListHeaderClick(int row, int column)
{
    listwindow::sortByHeader(grid, row, column, goodsListSortDirection);
}

// Only the settings button is handled here; the others go to the shared runListButton with this
// form's add, edit, delete and recount steps.
void GoodsListForm::handleGoodsListToolbar(int button)
{
    if (button == kSettingsButton) {
        configureGoodsColumns();
        return;
    }
    listwindow::runListButton(grid, button,
                              {[this] { addPart(); }, [this] { editSelectedPart(); },
                               [this](const std::string& id) {
                                   // Read before the delete starts: its name is what the operator
                                   // saw and is compared with the stored one, and the same record
                                   // is needed afterwards for dropGoneRow.
                                   const ListedRecord row = listedPart();
                                   Refusal refusal = Refusal::None;
                                   // A cancelled question and an ordinary refusal also come back
                                   // false, with refusal still None or set to something other than
                                   // Changed; they take the dropGoneRow branch. Only Changed loads
                                   // the current page again.
                                   if (deletePartAsked(id, row.name, &refusal)) return true;
                                   // Changed elsewhere: the page as stored.
                                   if (refusal == Refusal::Changed) fillGoodsList(goodsListQuery.getPage());
                                   else dropGoneRow(grid, row);
                                   return false;
                               },
                               [this] { recountGoodsPager(); }});
}

// selectedValue gives 0 when no tree item is current, so that case is tested separately and handed
// to the editor as -1. The cleared partEditId marks a new part; an ID left from an earlier edit
// would open that part instead.
void GoodsListForm::addPart()
{
    partEditCategoryId = tree.selectedIndex() >= 0 ? selectedValue() : -1;
    partEditId.clear();
    openWindow("PartEditForm", {WindowPlacement::Modal, this, std::string()});
}

void GoodsListForm::editSelectedPart()
{
    // Row 0 is the header and lower values mean no row, so there is nothing to edit.
    if (grid.focusRow() < 1) return;
    // The first callback opens the editor on the row's hidden ID. The second is for a part that is
    // gone: its row is dropped and the pager counted again, since the list has one part fewer.
    editListedRecord(listedPart(), [this] {
        partEditCategoryId = -1;
        partEditId = listwindow::currentIdText(grid);
        openWindow("PartEditForm", {WindowPlacement::Modal, this, std::string()});
    }, [this] {
        dropGoneRow(grid, listedPart());
        recountGoodsPager();
    });
}

ListedRecord GoodsListForm::listedPart() const
{
    return currentListedRecord(grid, goodsListColumns, "pjsj", "货品", "MC");
}

// Takes the toolbar's way, so the menu gets the same checks, question and row handling.
void GoodsListForm::deleteSelectedPart() { handleGoodsListToolbar(listwindow::kDeleteButton); }

void GoodsListForm::recountGoodsPager()
{
    listwindow::recountPagerBar(pagerBar, goodsListQuery);
    listwindow::fitPagerBar(pagerBar, listwindow::kPagerHeight);
}

// After a move the list is queried by the current category, even if a search had filled it before,
// so moved parts show under where they now belong.
void GoodsListForm::moveSelectedGoods()
{
    if (listwindow::moveSelectedRows(*this, grid, goodsListColumns, "pjlbsj", "格", {"PJFL"})) queryGoodsByCategory();
}

void GoodsListForm::configureGoodsColumns()
{
    // A cancelled dialog leaves columns and list alone. Otherwise the new columns go in before the
    // query runs, because fillGoodsList writes the cells by them.
    if (!listwindow::configureColumns(*this, "pjsj")) return;
    applyColumns();
    searchGoods();
}

void GoodsListForm::onGoodsSplitterMoved(int position)
{
    splitter.setPosition(std::max(position, kMinSplitter));
    layoutGoodsListForm();
}

// Works from the outside in: each width is derived from a container placed just before, so the
// order matters. With the splitter at 200 the quick strip is 196 wide, its search box 196 - 22 -
// 40 - 3 = 131 from left 24, and the button starts at 155 and ends at 195.
void GoodsListForm::layoutGoodsListForm()
{
    const int paneWidth = splitter.position();
    splitter.setHeight(clientHeight());
    leftPane.move(0, 0, paneWidth, clientHeight() - 2);
    const int pageTop = leftPane.pageTop();
    const int pageHeight = leftPane.height() - pageTop;
    quickStrip.move(2, pageTop + 2, paneWidth - 4, quickStrip.height());
    quickSearchBox.move(quickPicture.width() + 2, quickSearchBox.top(),
                        quickStrip.width() - quickPicture.width() - quickButton.width() - 3, quickSearchBox.height());
    quickButton.setLeft(quickSearchBox.left() + quickSearchBox.width());
    // The 32 is the strip's 2 above and 26 high, a gap of 2 and 2 left free at the bottom; another
    // strip height needs another number here.
    tree.move(2, quickStrip.top() + quickStrip.height() + 2, paneWidth - 4, pageHeight - 32);
    searchFrame.move(2, pageTop + 2, paneWidth - 4, pageHeight - 7);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&currentCategoryBox, &retiredBox})
        c->setWidth(searchFrame.width() - 12);
    // The lower limit of 60 keeps the inputs usable, and their widths positive, when the pane is
    // dragged narrow.
    kindBox.setWidth(std::max(60, searchFrame.width() - kindBox.left() - 8));
    keywordBox.setWidth(std::max(60, searchFrame.width() - findButton.width() - 16));
    findButton.setLeft(keywordBox.left() + keywordBox.width() + 4);

    // With the splitter at 200 and 4 wide, the right side starts at 204 and gets 796 of a client
    // width of 1000.
    const int right = paneWidth + splitter.width();
    const int rightWidth = clientWidth() - right;
    toolbar.move(right, 0, rightWidth, toolbar.height());
    listwindow::placeGridAndPager(grid, pagerBar, right, toolbar.height(), rightWidth, clientHeight() - toolbar.height() - pagerBar.height());
}

void GoodsListForm::loadGoodsCategoryTree()
{
    const int selected = tree.selectedIndex();
    genericTables.loadTree("pjlbsj", tree, {kRootCaption}, {-1}, {0, 1, 2}, &shownCategories);
    // The selection is kept by position, not by category: with item 5 current and only 4 items
    // after the reload, item 3 is chosen. On the first load nothing is current and item 1 is
    // taken, the one after the root.
    tree.choose(selected >= 0 ? std::min(selected, tree.count() - 1) : 1);
}

void GoodsListForm::onGoodsTreeRightClick()
{
    const int index = tree.selectedIndex();
    // -1 stands for no sibling on that side, which disables moving in that direction. Without a
    // current item the search for siblings is skipped and both stay -1.
    int previous = -1, next = -1;
    if (index >= 0) findSiblingTreeItem(tree, previous, next);
    listwindow::enableCategoryMenu(categoryMenu, index, selectedValue(), index >= 0 && tree.childCount(index) > 0, previous >= 0,
                                   next >= 0);
    categoryMenu.popup();
}

bool GoodsListForm::renameGoodsCategory(int index, const std::string& name)
{
    // An emptied caption stores nothing and shows the stored name again.
    return !name.empty() && listwindow::renameCategory(tree, "pjlbsj", shownCategories, index, name, [this] { loadGoodsCategoryTree(); });
}

void GoodsListForm::deleteGoodsCategory()
{
    const int index = listwindow::chosenCategory(tree);
    if (index < 0) return;
    // On success only the one item is removed and the tree is not loaded again. The child test
    // uses the tree as shown, so the database may know of newer subcategories.
    if (deleteGoodsCategoryAsked(tree.itemValue(index), tree.childCount(index) > 0, tree.itemCaption(index)))
        tree.removeItem(index);
    else
        // Refused, the tree shows the categories as they stand now.
        loadGoodsCategoryTree();
}

void GoodsListForm::moveGoodsCategory(int direction)
{
    listwindow::moveCategory(tree, "pjlbsj", shownCategories, direction, [this] { loadGoodsCategoryTree(); });
    // The list follows the moved category.
    queryGoodsByCategory();
}

// The move window takes its task from the moveTo variables, so all of them are set before it
// opens. A node without a parent item hands over 0. The tree is loaded again whatever the window's
// outcome was.
void GoodsListForm::moveGoodsCategoryNode()
{
    const int index = tree.selectedIndex();
    if (index < 0) return;
    moveToMode = "树";
    moveToIds = {std::to_string(tree.itemValue(index))};
    moveToNodeName = tree.itemCaption(index);
    const int parent = tree.parentIndex(index);
    moveToNodeParent = parent >= 0 ? tree.itemValue(parent) : 0;
    moveToTable = "pjlbsj";
    openWindow("MoveToCategoryForm", {WindowPlacement::Modal, this, std::string()});
    loadGoodsCategoryTree();
}

// An editId that reads as 0 or less means a new part, whose real ID is then taken from the saved
// record. Only a new part changes the count, so only then is the pager updated. An edited part
// that is not on the shown page is not found and its kind cell needs no rewriting.
void refreshGoodsListRow(const std::string& editId, const RecordRow& record)
{
    GoodsListForm* list = GoodsListForm::open;
    if (!list) return;
    const bool isNew = readNumber(editId) <= 0;
    listwindow::showSavedRecord(list->grid, list->goodsListColumns, record, isNew);
    if (isNew) list->recountGoodsPager();
    if (const int row = listwindow::findRowById(list->grid, std::to_string(record.getId())); row > 0) list->showKinds(row);
}
