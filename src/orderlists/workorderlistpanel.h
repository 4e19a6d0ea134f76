#pragma once
// WorkOrderListPanel: the controller of the repair-order list and the installation-order list. One
// object per list lives for the whole run; each time its window is created the window hands it its
// controls, which it holds as references that expire with the window. It builds what the window
// does not carry (the state strip and its boxes, the parts panel, the header buttons, the date
// box), lays everything out, searches, fills the grid and runs the order actions.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fieldpanel/fieldpanel.h"
#include "common/listwindow/storefilter.h"
#include "common/toolbar/toolbar.h"
#include "data/paging.h"
#include "data/record.h"
#include "orderlists/orderlistquery.h"
#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {
class CheckBox;
class DrawPanel;
class EditBox;
class EGrid;
class Menu;
class QTip;
class ShapeBox;
class SimpleHtml;
class SuperBtn;
class Window;
}  // namespace forms

// The controls a list window hands its panel when it is created.
struct OrderListControls {
    forms::Window& window;
    forms::DrawPanel& headerCanvas;        // 画板头1
    forms::DrawPanel& searchColumnCanvas;  // 画板头2
    forms::DrawPanel& panelTemplate;       // 画板复制用
    forms::EGrid& orderGrid;               // 高级表格1
    forms::CheckBox& stateBoxTemplate;     // 选择框_状态 ("全选")
    forms::EditBox& headerEditor;          // 编辑框1
    forms::EditBox& searchColumnEditor;    // 编辑框2
    forms::SuperBtn& headerButton;         // 超级按钮1
    forms::SuperBtn& searchColumnButton;   // 超级按钮2
    forms::ShapeBox& searchBoxFrame;       // 外形框简搜索底
    forms::EditBox& searchBox;             // 编辑框100
    forms::SuperBtn& searchButton;         // 超级按钮_搜索
    forms::QTip& balloonTip;               // 气球提示框1
    forms::SuperBtn& buttonTemplate;       // 超级按钮复制用
    forms::SimpleHtml& pagerView;          // 简单超文本框1
    forms::Menu& contextMenu;              // 右键
    std::string listKind;                  // "" repair, "1" installation
    forms::EGrid& partsGrid;               // 高级表格配件
};

class WorkOrderListPanel {
public:
    WorkOrderListPanel();
    WorkOrderListPanel(const WorkOrderListPanel&) = delete;
    WorkOrderListPanel& operator=(const WorkOrderListPanel&) = delete;

    // Header-field clicks open the field's calendar or picker.
    int openHeaderFieldPicker();
    int openSearchFieldPicker();
    void open(const OrderListControls& controls);
    void buildSearchHeader();
    void buildStateFilter();
    void setStateMarkerVisible(const std::string& state, bool visible);
    void layout();
    // A click on any copy of the template button (the event's source): the search-area buttons are
    // told apart by their picture, the toolbar's by their tag.
    void onToolbar(forms::Control* source);
    // A link of the list's balloon: template and search-area commands, exports, parts-line
    // commands (ignored) and, for anything else, a date-field code.
    void onSearchAreaMenu(const std::string& command);
    void deleteSelectedOrders();
    void showExportMenu();
    void exportAllFound();
    // The parts lines of the order under the cursor (repair list, panel open), a line's link menu,
    // and a typed part code looked up.
    void showOrderParts();
    void onPartsLink();
    void onPartsCodeEntry();
    // 服务进度 of the order under the cursor; its KF cells take the saved note.
    void openServiceProgress();
    void showTemplateMenu();
    void setSearchAreaExpanded(bool expanded);
    void search();
    // The list statement without its order by; hides the marker of every ticked state. Also keeps
    // the statement written for counting the same orders (orderlists::StatementUse).
    std::string buildQuery();
    // A page turn (pageTurn) keeps the count and totals of the conditions counted last, when they
    // are still the list's.
    void fillGrid(int page, bool pageTurn = false);
    // The page's rows, pager bar and totals; false when the operator stopped its reads.
    bool fillPage(int page, bool pageTurn);
    std::string showTotals(const std::string& pagerHtml, bool pageTurn);
    // The page's orders taken whole, the columns the page read as it read them: the rows its actions
    // compare with the stored orders.
    void readListedRowsWhole();
    void refreshRow(const std::string& orderId);
    void onSearchEnterKey(int key);
    void onPageLink(const std::string& link);
    void openSelectedOrder();
    // A click on a state box, the select-all box or the date box (the event's source).
    void onStateFilterClick(forms::Control* source);
    void newOrder();
    void editSelectedOrder();
    void openBatchOperations();
    void openBatchAudit();
    void openRepeatRepair();
    // open runs a window of the list's own that may write to the order (its visit, contact cards,
    // pictures, repeat repair); what it wrote is taken into the order as listed.
    void withOwnWrites(const std::string& orderId, const std::function<void()>& open);
    void openContactCard();
    void openFollowUp();
    void openSmsSend();
    void openPictures();
    void openOrderLog();
    // 1 to the installation list, 0 to the repair list.
    void convertOrderKind(int target);
    // The order of the grid row as the list read it (its number always among its columns): what an
    // action on it compares with the stored order under the lock.
    RecordRow listedOrder(int row) const;
    // After an action on the order was refused: its row shows the order as stored now, or leaves the
    // list (and the pager's count) when it is gone.
    void followRefusedOrder(const std::string& orderId);
    // After rows of the page went (deleted, moved to the other list): the pager counts them no more.
    void followRowsGone(int gone);
    // After a batch window over this list's orders closed: the page read again.
    void readAgainAfterBatch();
    void toggleTotals(forms::Menu& menu, const std::string& item);
    void toggleSortOrder(forms::Menu& menu, const std::string& item);
    int onSearchKey(int key, int shift);
    // A key in the header's editor: a date box is typed over digit by digit; Enter searches.
    int onHeaderKey(int key);
    void getToolbarButtons(ToolbarButtons& out) const { out = toolbarButtons; }
    int findColumn(const std::string& name) const;
    static std::string getKeyPart(const std::string& text, int n) { return orderlists::getKeyPart(text, n); }
    // A left-button release on a copy of the panel template (the event's source).
    void togglePartsPanel(forms::Control* source);
    // The header click's sort of the order grid, alternating direction.
    void sortByHeader(int row, int column);
    // 清除APP确认日期 of the repair list.
    void clearAppConfirmation();

    // The members the list windows and their tests read.
    // The window while it is open, else null.
    forms::Window* host() const;
    forms::EGrid* grid() const;
    forms::DrawPanel* stripPanel() const { return stateStrip.get(); }
    forms::DrawPanel* parts() const { return partsPanel.get(); }
    forms::CheckBox* dateBox() const { return dateCheckBox.get(); }
    forms::SuperBtn* toggleButton() const { return searchToggleButton.get(); }
    forms::SuperBtn* settingsButton() const { return searchSettingsButton.get(); }
    forms::SuperBtn* clearButton() const { return clearSearchButton.get(); }
    forms::SuperBtn* dateButton() const { return dateFieldButton.get(); }
    const std::vector<forms::ControlRef<forms::CheckBox>>& states() const { return stateBoxes; }
    const std::vector<forms::ControlRef<forms::ShapeBox>>& markers() const { return stateMarkers; }
    const ToolbarButtons& toolbar() const { return toolbarButtons; }
    const RecordList& columns() const { return columnList; }
    PageQuery& query() { return pageQuery; }
    const std::string& pagerMarked() const { return pagerText; }
    const std::string& counting() const { return countStatement; }
    const std::string& kind() const { return listKind; }
    FieldPanel& header() { return headerPanel; }
    FieldPanel& searchColumns() { return searchColumnPanel; }

private:
    // The selected row's ID text ("" outside the data rows) and the two selection tests.
    std::string selectedIdText() const;
    bool rowSelected() const;
    bool idSelected() const;
    void showSelectionBalloon();
    void chooseTemplate(const std::string& id);
    void editTemplate(const std::string& id);
    void deleteTemplate(const std::string& id);
    void editSearchColumns();
    void setSearchArrangement();
    // Colours the row by its state's box; a state without a box leaves the row as it is.
    void colourRow(int row, const std::string& state);
    void writeProcessingTime(int row, const RecordRow& order);
    std::string iniPrefix() const { return listKind == orderlists::kInstallationKind ? "安装" : "维修"; }

    // Valid while the window's controls are: a window outlives its controls.
    forms::Window* hostWindow = nullptr;
    forms::ControlRef<forms::DrawPanel> headerCanvas;
    forms::ControlRef<forms::DrawPanel> searchColumnCanvas;
    forms::ControlRef<forms::DrawPanel> panelTemplate;
    forms::ControlRef<forms::EGrid> orderGrid;
    forms::ControlRef<forms::CheckBox> stateBoxTemplate;
    forms::ControlRef<forms::EditBox> headerEditor;
    forms::ControlRef<forms::EditBox> searchColumnEditor;
    forms::ControlRef<forms::SuperBtn> headerButton;
    forms::ControlRef<forms::SuperBtn> searchColumnButton;
    forms::ControlRef<forms::ShapeBox> searchBoxFrame;
    forms::ControlRef<forms::EditBox> searchBox;
    forms::ControlRef<forms::SuperBtn> searchButton;
    forms::ControlRef<forms::QTip> balloonTip;
    forms::ControlRef<forms::SuperBtn> buttonTemplate;
    forms::ControlRef<forms::SimpleHtml> pagerView;
    forms::ControlRef<forms::Menu> contextMenu;
    std::string listKind;
    StoreScope storeScope;
    forms::ControlRef<forms::EGrid> partsGrid;
    forms::ControlRef<forms::DrawPanel> partsPanel;
    RecordList columnList;
    std::vector<forms::ControlRef<forms::CheckBox>> stateBoxes;
    // Each box's ztk row as read (its XZ as last written from here), which a click's write relies on.
    std::vector<RecordRow> stateRows;
    std::vector<int> stateColours;
    ToolbarButtons toolbarButtons;
    forms::ControlRef<forms::DrawPanel> stateStrip;
    forms::ControlRef<forms::SuperBtn> searchToggleButton;
    forms::ControlRef<forms::SuperBtn> clearSearchButton;
    forms::ControlRef<forms::SuperBtn> searchSettingsButton;
    PageQuery pageQuery;
    std::string countStatement;
    bool candidatesLead = false;  // of the page's statement, built with it
    // The conditions counted last, with their count and totals row.
    std::string countedStatement;
    int countedTotal = 0;
    RecordRow countedTotals;
    bool totalsCounted = false;
    forms::ControlRef<forms::CheckBox> dateCheckBox;
    forms::ControlRef<forms::SuperBtn> dateFieldButton;
    std::string pagerText;
    FieldPanel headerPanel;
    FieldPanel searchColumnPanel;
    std::vector<forms::ControlRef<forms::ShapeBox>> stateMarkers;
    int headerSortDirection = 0;
    // The page's orders as the list read them (whole), by ID; a row of the panel's own write is taken again.
    std::map<std::string, RecordRow> listedRows;
};

extern WorkOrderListPanel repairOrderList;
extern WorkOrderListPanel installationOrderList;

// The repair list's state marker, whichever list asks.
void setRepairListStateMarker(const std::string& state, bool visible);

// The five distinct pictures of the header buttons.
enum class OrderListIcon { Expand, Collapse, Clear, Settings, Date, Edit, Delete };
forms::Picture orderListIcon(OrderListIcon icon);
