#pragma once
// PartnerListForm "企业往来对象" (module 5181): the partner category tree with its search row and
// search options on the left; the toolbar, the paged customer grid and its pager bar on the right.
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

class PartnerListForm : public forms::Window {
public:
    PartnerListForm();

    forms::PageControl& leftPane;        // 高级选择夹1
    forms::ShapeBox& optionsPanel;       // 外形框5
    forms::SuperBtn& optionsButton;      // 超级按钮搜索条件
    forms::EditBox& searchBox;           // 编辑框_搜索
    forms::SuperBtn& searchButton;       // 客户查找
    forms::CheckBox& childCardsBox;      // 选择框_子名片
    forms::CheckBox& repairCategoryBox;  // 选择框_维修自分类
    forms::CheckBox& currentCategoryBox; // 选择框_当前类别
    forms::CheckBox& retiredBox;         // 选择框_停用
    forms::TreeBox& tree;                // 单位树型框
    forms::SplitterBar& splitter;        // 分隔条1
    forms::ToolBar& toolbar;             // 工具条1
    forms::EGrid& grid;                  // 高级表格1
    forms::SimpleHtml& pagerBar;         // 简单超文本框1
    forms::Menu& gridMenu;               // 右二
    forms::Menu& categoryMenu;           // 类别

    // The categories as the tree shows them: what a rename or a move up or down is compared with.
    ShownCategories shownCategories;
    PageQuery partnerListPageQuery;
    RecordList partnerListColumns;
    int partnerListSortDirection = 0;

    void initPartnerListForm();
    void layoutPartnerListForm();
    void queryPartnersByCategory();
    void searchPartners();
    void fillPartnerList(int page);
    void togglePartnerSearchOptions();
    void handlePartnerListToolbar(int index);
    void togglePartnerChildCards(int row, int column);
    void movePartnersToCategory();
    void configurePartnerListColumns();
    void onPartnerSplitterMoved(int position);

    // The category tree's menu and its routines.
    void loadPartnerCategoryTree();
    void preparePartnerCategoryMenu();
    bool renamePartnerCategory(int index, const std::string& name);
    void deletePartnerCategory();
    void movePartnerCategory(int direction);

    // The open partner list, null when none is.
    static PartnerListForm* open;
    listwindow::OpenMark<PartnerListForm> openMark;

private:
    // The current row, named by its name and code as listed.
    ListedRecord listedPartner() const;
    std::string childCardsIniValue() const;
    void applyColumns();
    int selectedValue() const;
};

// The partner grid's columns from the partner layout (khsj), the phone columns widened; answers
// the column map.
RecordList applyPartnerColumns(forms::EGrid& grid);
// Widens the phone columns (GDDH, YDDH) of a partner grid that are too narrow for a whole number;
// columns is the grid's column map.
void fitPhoneColumns(forms::EGrid& grid, const RecordList& columns);
