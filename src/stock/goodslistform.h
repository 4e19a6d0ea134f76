#pragma once
// GoodsListForm "货品物料数据" (module 5171): the part category tree with its quick search and a
// search tab on the left; the toolbar, the paged part grid and its pager bar on the right.
#include <string>

#include "common/listwindow/categorytree.h"
#include "data/categorytree.h"
#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

struct ListedRecord;

class GoodsListForm : public forms::Window {
public:
    GoodsListForm();

    forms::PageControl& leftPane;      // 高级选择夹1: 配件浏览, 搜索
    forms::ShapeBox& quickStrip;       // 外形框2
    forms::PicBox& quickPicture;       // 图片框1
    forms::EditBox& quickSearchBox;    // 编辑框_搜索
    forms::SuperBtn& quickButton;      // 图形按钮1
    forms::TreeBox& tree;              // 配件树型框
    forms::ShapeBox& searchFrame;      // 外形框5
    forms::Label& keywordLabel;        // 关键字搜索:
    forms::EditBox& keywordBox;        // 编辑框2
    forms::SuperBtn& findButton;       // 配件查找
    forms::CheckBox& currentCategoryBox;  // 选择框_当前类别
    forms::CheckBox& retiredBox;       // 选择框_停用
    forms::Label& kindLabel;           // 类别:
    forms::ComboBox& kindBox;          // 组合框_查询类别
    forms::SplitterBar& splitter;      // 分隔条1
    forms::ToolBar& toolbar;           // 工具条1
    forms::EGrid& grid;                // 高级表格1
    forms::SimpleHtml& pagerBar;       // 简单超文本框1
    forms::Menu& categoryMenu;         // 类别
    forms::Menu& partMenu;             // 配件

    // The categories as the tree shows them: what a rename or a move up or down is compared with.
    ShownCategories shownCategories;
    PageQuery goodsListQuery;
    RecordList goodsListColumns;
    int goodsListSortDirection = 0;

    void initGoodsListForm();
    void layoutGoodsListForm();
    void queryGoodsByCategory();
    void searchGoods();
    void quickSearchGoods();
    void fillGoodsList(int page);
    void onGoodsListHeaderClick(int row, int column);
    void handleGoodsListToolbar(int button);
    void addPart();
    void editSelectedPart();
    void deleteSelectedPart();
    // The pager bar after a part came or went outside a page fill.
    void recountGoodsPager();
    void moveSelectedGoods();
    void configureGoodsColumns();
    void onGoodsSplitterMoved(int position);

    // The category tree and its menu.
    void loadGoodsCategoryTree();
    void onGoodsTreeRightClick();
    bool renameGoodsCategory(int index, const std::string& name);
    void deleteGoodsCategory();
    void moveGoodsCategory(int direction);
    void moveGoodsCategoryNode();

    // The value of the current tree item; 0 when none is current.
    int selectedValue() const;
    // The row's kind cell shows the kind's name.
    void showKinds(int row);

    // The open goods list, null when none is.
    static GoodsListForm* open;
    listwindow::OpenMark<GoodsListForm> openMark;

private:
    void applyColumns();
    // The current row, named by its name and code as listed.
    ListedRecord listedPart() const;
};

// After the part editor saved: the grid row whose hidden ID is the part's is written again, or a new
// part goes in as row 1. No goods list open: nothing.
void refreshGoodsListRow(const std::string& editId, const RecordRow& record);
