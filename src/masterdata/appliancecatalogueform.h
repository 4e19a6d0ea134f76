#pragma once
// ApplianceCatalogueForm: brands, appliance categories and models in one paged grid, a list on
// the left choosing which; search by name, header sort remembered per tab in sys.ini, the
// editors of the current list, delete, export and print, and a new subject for a brand.
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>
#include <vector>

// The direction of the next header click, for every tab and column while the program runs: 0
// descending, 1 ascending.
struct ListedRecord;

extern int catalogueSortToggle;

class ApplianceCatalogueForm : public forms::Window {
public:
    ApplianceCatalogueForm();

    forms::PicBox& leftPanel;     // 画板左
    forms::ListView& tabBar;      // 卷帘式菜单左: 品牌 1, 类别 2, 型号 3
    forms::ToolBar& toolbar;      // 工具条1
    forms::ShapeBox& searchBand;  // 外形框2
    forms::Label& searchLabel;    // 标签4
    forms::EditBox& searchBox;    // 编辑框1
    forms::SuperBtn& searchButton;  // 超级按钮1
    forms::EGrid& grid;           // 高级表格2
    forms::SimpleHtml& pagerBar;  // 简单超文本框1
    forms::Menu& menu;            // 右键

    // The fields of the grid's columns for the tab shown, and the list's paged statement.
    std::vector<std::string> catalogueColumnFields;
    PageQuery cataloguePageQuery;

    void initApplianceCatalogueForm();
    // index from 0; with flag 0 the current tab is queried instead.
    void queryApplianceCatalogue(int index, int flag);
    void fillApplianceCatalogueList(int page);
    void editApplianceCatalogueEntry(const std::string& id);
    void deleteApplianceCatalogueEntry();
    void sortCatalogueByHeader(int row, int column);
    void openBrandSubjectEditor();
    void layoutApplianceCatalogueForm();
    void onToolbar(int button);
    void onGridRightButton();
    // The number (1 to 3) of the tab shown; 0 before any.
    int currentTabNumber() const;

private:
    // The current row of the tab shown, named by its name column.
    ListedRecord listedEntry() const;
    int shownTab_ = 0;
};
