#pragma once
// StockListPanel: the controller behind the book-stock and staff-stock windows. One object per
// window lives for the whole run; each time its window is created the window hands it its
// controls, which it holds as references that expire with the window. It builds the search header,
// the button bar, the grid and the category tree, searches, fills a page with its totals and runs
// the bar's actions (price mode, distribution, ledger, export, print).
#include <string>

#include "common/fieldpanel/fieldpanel.h"
#include "common/toolbar/toolbar.h"
#include "data/paging.h"
#include "platform/forms/control.h"

namespace forms {
class ComboBox;
class DrawPanel;
class EditBox;
class EGrid;
class ListView;
class QTip;
class SimpleHtml;
class SuperBtn;
class TreeBox;
class Window;
}  // namespace forms

struct StockListControls {
    forms::Window& window;
    forms::DrawPanel& headerCanvas;     // 画板1
    forms::DrawPanel& buttonPanel;      // 画板复制用
    forms::EGrid& stockGrid;            // 高级表格1
    forms::EditBox& headerEditor;       // 编辑框1
    forms::SuperBtn& unusedButton;      // 超级按钮1
    forms::SuperBtn& searchButton;      // 超级按钮库存 / 超级按钮员工库存
    forms::QTip& balloonTip;            // 气球提示框1
    forms::SuperBtn& buttonTemplate;    // 超级按钮复制用
    forms::SimpleHtml& pagerBox;        // 简单超文本框1
    forms::TreeBox& categoryTree;       // 树型框1
    forms::ListView& distributionList;  // 超级列表框1
    forms::ComboBox& displayCombo;      // 显示组合框
    std::string storeKind;              // "0" company, "1" staff
};

class StockListPanel {
public:
    StockListPanel() = default;
    StockListPanel(const StockListPanel&) = delete;
    StockListPanel& operator=(const StockListPanel&) = delete;

    int showCategoryDropDown();
    void open(const StockListControls& controls);
    void build();
    void layout();
    void search();
    void fillList(int page);
    // A bar button was clicked (the event's source).
    void handleLink(forms::Control* source);
    void setPriceMode(const std::string& link);
    void openDetail();
    void onPageLink(const std::string& link);
    void onCategorySelect();
    // The grid was pressed: the drop-downs close.
    void hideDropDowns();

    bool bookStock() const { return storeKind == "0"; }
    FieldPanel& header() { return searchHeader; }
    PageQuery& query() { return pageQuery; }
    const ToolbarButtons& buttons() const { return barButtons; }

private:
    void showDistribution();
    // The part ID of the grid's current row; "" when it is not a number above zero.
    std::string selectedPartId() const;

    forms::Window* hostWindow = nullptr;
    forms::ControlRef<forms::DrawPanel> headerCanvas;
    forms::ControlRef<forms::DrawPanel> buttonPanel;
    forms::ControlRef<forms::EGrid> stockGrid;
    forms::ControlRef<forms::EditBox> headerEditor;
    forms::ControlRef<forms::SuperBtn> searchButton;
    forms::ControlRef<forms::QTip> balloonTip;
    forms::ControlRef<forms::SuperBtn> buttonTemplate;
    forms::ControlRef<forms::SimpleHtml> pagerBox;
    std::string storeKind;
    FieldPanel searchHeader;
    forms::ControlRef<forms::TreeBox> categoryTree;
    forms::ControlRef<forms::ListView> distributionList;
    forms::ControlRef<forms::ComboBox> displayCombo;
    ToolbarButtons barButtons;
    PageQuery pageQuery;
};

extern StockListPanel bookStockPanel;
extern StockListPanel staffStockPanel;

// sys.ini [库存显示] 价格; the stock cost "Price" while none is stored.
std::string storedPriceMode();
