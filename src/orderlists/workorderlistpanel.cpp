/*
 * Drives an order list inside a host window: search header, state filter, grid, pager, parts panel
 * and the actions on the selected order. open() takes over the window's controls and builds the
 * rest; search() turns the boxes into statements through buildQuery() and fillGrid() shows a page.
 * The rows as read stay in listedRows by ID, so that conversions and deletions can compare them
 * with what is stored. Grid column k shows entry k of columnList, and the last column holds the
 * order's ID. When rows leave the list, the grid, listedRows and the pager's count have to follow
 * together.
 */
#include "orderlists/workorderlistpanel.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/dialogs/balloon.h"
#include "common/oplog.h"
#include "orderlists/listactions.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/excelexchange.h"
#include "common/layouts/gridcolumnlayout.h"
#include "common/listwindow/listwindow.h"
#include "common/layouts/layoutdefaults.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/picker/fieldpicker.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/writeguard.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "platform/workbook/workbook.h"
#include "workorders/documentpictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One panel for each of the two lists, living as long as the program. Settings with listKind in
// their name are kept by kind; those without it are not told apart that way.
WorkOrderListPanel repairOrderList;
WorkOrderListPanel installationOrderList;

namespace {

// Positions in the parts grid, which must agree with the captions set up in buildSearchHeader().
constexpr int kPartsCodeColumn = 3, kPartsNameColumn = 4, kPartsQuantityColumn = 5, kPartsPriceColumn = 6;

constexpr const char* kSelectFirst = "此功能需要先选择一条信息！";
constexpr int kStripColour = 0xCDBF3F;  // RGB(63, 191, 205)
// Colours carry red in the lowest byte, so 255 is full red, and the strip's 0xCDBF3F is blue 0xCD
// = 205, green 0xBF = 191 and red 0x3F = 63.
constexpr int kMarkerRed = 255;

// A 16 x 16 picture drawn by a rule: the colour of each pixel, -1 transparent.
forms::Picture drawnIcon(const std::function<int(int x, int y)>& pixel)
{
    std::vector<int> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(pixel(x, y));
    return forms::Picture(16, 16, pixels);
}

}  // namespace

// The picture is drawn afresh on each call and comes out the same for the same icon. showsIcon()
// relies on that to tell the header buttons apart, so no two icons may look alike.
forms::Picture orderListIcon(OrderListIcon icon)
{
    constexpr int ink = 0x804000, red = 0x0000C0;
    switch (icon) {
    case OrderListIcon::Expand:  // a triangle pointing down
        // Row 5 runs from x = 2 to 14 and each row below loses one pixel at both ends, down to x =
        // 8 alone in row 11.
        return drawnIcon([](int x, int y) { return y >= 5 && y <= 11 && std::abs(x - 8) <= 11 - y ? ink : -1; });
    case OrderListIcon::Collapse:  // a triangle pointing up
        return drawnIcon([](int x, int y) { return y >= 5 && y <= 11 && std::abs(x - 8) <= y - 5 ? ink : -1; });
    case OrderListIcon::Clear:  // a cross
        // Two diagonals three pixels wide: one where x and y differ by at most 1, the other where
        // they add up to 14, 15 or 16.
        return drawnIcon([](int x, int y) { return x >= 3 && x <= 12 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1) ? red : -1; });
    case OrderListIcon::Settings:  // a ring
        return drawnIcon([](int x, int y) {
            // Squared distance from (8, 8), so 9 to 36 keeps the pixels 3 to 6 away and no root is
            // needed.
            const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            return d <= 36 && d >= 9 ? 0x606060 : -1;
        });
    case OrderListIcon::Date:  // a calendar sheet
        return drawnIcon([](int x, int y) {
            if (x < 2 || x > 13 || y < 2 || y > 13) return -1;
            if (y <= 4) return red;
            // Besides the border, ink falls on x = 5, 8 and 11 in rows 7 and 10: six dots for the
            // days.
            return x == 2 || x == 13 || y == 13 || (x % 3 == 2 && y % 3 == 1) ? ink : 0xFFFFFF;
        });
    case OrderListIcon::Edit:  // a pencil lying from bottom left to top right
        return drawnIcon([](int x, int y) {
            // d is how far the pixel is off the rising diagonal x + y = 15. Columns 2 to 4 are the
            // dark tip, 11 to 13 the other end.
            const int d = x + y - 15;
            if (std::abs(d) > 2 || x < 2 || x > 13) return -1;
            return x <= 4 ? 0x404040 : (x >= 11 ? 0x8080FF : 0x00A0E0);
        });
    case OrderListIcon::Delete:  // a bin
        return drawnIcon([](int x, int y) {
            if (y == 3 && x >= 3 && x <= 12) return red;
            // Walls at x = 4 and 11, the bottom at row 13 and ribs at x = 5, 7 and 9; row 4 stays
            // clear between lid and body.
            if (y >= 5 && y <= 13 && x >= 4 && x <= 11) return x == 4 || x == 11 || y == 13 || x % 2 == 1 ? red : -1;
            return -1;
        });
    }
    return forms::Picture();
}

void setRepairListStateMarker(const std::string& state, bool visible) { repairOrderList.setStateMarkerVisible(state, visible); }

WorkOrderListPanel::WorkOrderListPanel() = default;

// Null whenever the order grid is not there, so this test stands for the list being open at all.
forms::Window* WorkOrderListPanel::host() const { return orderGrid ? hostWindow : nullptr; }
forms::EGrid* WorkOrderListPanel::grid() const { return orderGrid.get(); }

int WorkOrderListPanel::openHeaderFieldPicker()
{
    if (forms::EditBox* editor = headerEditor.get()) openFieldPicker(headerPanel, std::string(), 0, *editor, documentStaffFilter(headerPanel, {}));
    return 0;
}

int WorkOrderListPanel::openSearchFieldPicker()
{
    if (forms::EditBox* editor = searchColumnEditor.get())
        openFieldPicker(searchColumnPanel, std::string(), 0, *editor, documentStaffFilter(searchColumnPanel, {}));
    return 0;
}

// The references are kept first because buildSearchHeader() at the end, and every later action,
// read the controls back from the members. A reference can come back null, which is why the other
// methods test get() before they work.
void WorkOrderListPanel::open(const OrderListControls& c)
{
    hostWindow = &c.window;
    headerCanvas = &c.headerCanvas;
    searchColumnCanvas = &c.searchColumnCanvas;
    panelTemplate = &c.panelTemplate;
    orderGrid = &c.orderGrid;
    stateBoxTemplate = &c.stateBoxTemplate;
    headerEditor = &c.headerEditor;
    searchColumnEditor = &c.searchColumnEditor;
    headerButton = &c.headerButton;
    searchColumnButton = &c.searchColumnButton;
    searchBoxFrame = &c.searchBoxFrame;
    searchBox = &c.searchBox;
    searchButton = &c.searchButton;
    balloonTip = &c.balloonTip;
    buttonTemplate = &c.buttonTemplate;
    pagerView = &c.pagerView;
    contextMenu = &c.contextMenu;
    listKind = c.listKind;
    partsGrid = &c.partsGrid;

    auto stripCopy = [&] {
        forms::DrawPanel& panel = c.panelTemplate.copy();
        panel.setPanelBackColour(kStripColour);
        panel.setBackColour(kStripColour);
        panel.clear();
        panel.setVisible(true);
        // Behind its siblings, so that boxes laid over the strip, such as stateBoxTemplate in
        // layout(), stay in view.
        panel.widget()->lower();
        return &panel;
    };
    stateStrip = stripCopy();
    forms::DrawPanel* parts = stripCopy();
    // Height 0 is the closed panel, for which showOrderParts() reads nothing. The tag is how
    // togglePartsPanel() knows the panel.
    parts->setHeight(0);
    parts->tag = "pj";
    c.partsGrid.placeIn(*parts);
    partsPanel = parts;

    auto headerButtonCopy = [&](bool visible, OrderListIcon icon, const std::string& tag) {
        forms::SuperBtn& b = c.buttonTemplate.copy();
        b.setVisible(visible);
        b.setCaption(std::string());
        b.setBuiltInLook(false);
        // Both states get the same picture; showsIcon() looks at the Normal one only, so a change
        // of icon has to set it.
        b.setPicture(forms::SuperBtn::Normal, orderListIcon(icon));
        b.setPicture(forms::SuperBtn::Highlighted, orderListIcon(icon));
        b.tag = tag;
        return &b;
    };
    searchToggleButton = headerButtonCopy(true, OrderListIcon::Expand, "搜索切换");
    clearSearchButton = headerButtonCopy(true, OrderListIcon::Clear, std::string());
    searchSettingsButton = headerButtonCopy(false, OrderListIcon::Settings, std::string());

    forms::CheckBox& dateBox = c.stateBoxTemplate.copy();
    dateBox.setVisible(true);
    // onStateFilterClick() knows the date box by this tag, while the state boxes carry a record ID
    // in theirs.
    dateBox.tag = "选日期";
    dateBox.setChecked(true);
    dateCheckBox = &dateBox;
    dateFieldButton = headerButtonCopy(true, OrderListIcon::Date, std::string());
    // Coloured only after the date box was copied, so that one keeps the template's former colour.
    c.stateBoxTemplate.setBackColour(kStripColour);
    buildSearchHeader();
}

// The order matters: search() at the end reads the header fields, the search fields, the state
// boxes and the date caption, so all of them have to be in place by then.
void WorkOrderListPanel::buildSearchHeader()
{
    forms::DrawPanel* canvas = headerCanvas.get();
    forms::DrawPanel* columnsCanvas = searchColumnCanvas.get();
    if (!canvas || !columnsCanvas) return;
    searchBoxFrame.get()->setVisible(false);

    headerPanel.attach(*canvas, *headerEditor.get(), loadLayoutSetting("维修搜索头1"), "H");
    headerPanel.arrange(80, 5, 24);
    // 0x201 is the Windows message for a press of the left mouse button.
    headerPanel.addMessageHook(0x201, makeMethodThunk(*this, &WorkOrderListPanel::openHeaderFieldPicker));
    // A bound of the date range typed as no date is refused in the range's own words.
    headerPanel.setDateRefusal([this](int i, const std::string&, const std::string&) {
        forms::CheckBox* dates = dateCheckBox.get();
        // Only fields 1 and 2 are bounds of the range; another field, or a missing date box, gives
        // an empty text.
        return (i == 1 || i == 2) && dates ? orderlists::dateBoundRefusal(dates->caption(), i == 2) : std::string();
    });
    // An operator who may see every store starts on all of them; any other keeps to his own.
    storeScope = operatorStoreScope();
    // The date range is the first two fields, which a new shop's two-field header holds too.
    const int days = orderlists::dateWindowDays(sysIniValue("日期", "维修日期" + listKind, "10"));
    // The days come from a setting kept for this listKind, with 10 as its default. search() writes
    // the setting again from the start date, so the range last searched shapes the next opening.
    const platform::DateTime now = getCurrentDateTime();
    if (headerPanel.getFieldCount() >= 1) headerPanel.setFieldText(1, formatDate(now - days, 0));
    if (headerPanel.getFieldCount() >= 2) headerPanel.setFieldText(2, formatDate(now, 0));
    if (headerPanel.getFieldCount() >= 3) {
        // An operator bound to his own store gets it filled in and field 3 flagged through
        // setFieldP, with the value the date fields get while their box is unticked.
        if (!storeScope.anyStore) {
            headerPanel.setFieldId(3, storeScope.ownStore);
            headerPanel.setFieldText(3, storeScope.ownStore.empty() ? std::string()
                                                                    : genericTables.lookupValue("mdxx", "MC", "ID =" + quoteSql(storeScope.ownStore)));
            headerPanel.setFieldP(3, 1);
        }
    }

    searchColumnPanel.attach(*columnsCanvas, *searchColumnEditor.get(), loadLayoutSetting("rp_search_setting"), "H");
    // From the last field down, because removing one moves the later ones forward. The keys taken
    // out are those the header already covers.
    for (int i = searchColumnPanel.getFieldCount(); i >= 1; --i) {
        if (orderlists::isHeaderCoveredKey(searchColumnPanel.getFieldKey(i))) searchColumnPanel.removeField(i);
    }
    searchColumnPanel.arrange(10, 10, 26, static_cast<int>(readNumber(sysIniValue("维修检测", "搜索区排列方式", "6"))));
    searchColumnPanel.addMessageHook(0x201, makeMethodThunk(*this, &WorkOrderListPanel::openSearchFieldPicker));

    toolbarButtons.clear();
    buildToolbar(*panelTemplate.get(), toolbarButtons, *buttonTemplate.get(), "编辑导航", toolbarIconSource());
    buildStateFilter();
    dateCheckBox.get()->setCaption(sysIniValue("查询日期", "维修查询日期名称", "接机日期"));
    setSearchAreaExpanded(sysIniValue("其它", "搜索区高度" + listKind, "真") == "真");
    // Fifteen columns: 操作, next to last, carries the link, and the last, of width 0, holds the key
    // text that showOrderParts() puts together from the part's ID and the line's ID.
    setupGridColumns(*partsGrid.get(), 22, 1, {35, 80, 100, 100, 100, 80, 80, 170, 100, 100, 70, 100, 100, 80, 0},
                     {"", "申请员", "申请时间", "专用号", "名称", "数量", "单价", "备注", "入库员", "入库时间", "备件状态",
                      "退件人", "退件时间", "操作", "ID"});
    // A quantity and a price are read as they are in every document's lines.
    for (int c : {kPartsQuantityColumn, kPartsPriceColumn}) {
        partsGrid.get()->setColumnKind(c, forms::column::Number);
        partsGrid.get()->setColumnTakesNegative(c, false);
        partsGrid.get()->setColumnDecimals(c, 2);
    }
    search();
    orderGrid.get()->setVisible(true);
}

void WorkOrderListPanel::buildStateFilter()
{
    forms::CheckBox* templateBox = stateBoxTemplate.get();
    forms::DrawPanel* strip = stateStrip.get();
    forms::ShapeBox* frame = searchBoxFrame.get();
    if (!templateBox || !strip || !frame) return;
    const RecordList rows = masterTables.listOrderStatuses(" where MC <>'' order by I1,ID ");
    // These four lists run in parallel: index i is one state's box, row, colour and marker. Add to
    // all of them in the same pass and never take out a single entry.
    stateBoxes.clear();
    stateRows.clear();
    stateColours.clear();
    stateMarkers.clear();
    int x = 40;
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        forms::CheckBox& box = templateBox->copy();
        const int w = panelTemplate.get()->textWidth(row.get("MC")) + 40;
        // A state without a colour of its own (YS 0 or empty, as a new database ships 已完工 and
        // the states after it) keeps the strip's colour and leaves its rows in the grid's own
        // colours, as the settings window treats it; painting 0 would make the rows black.
        const int ys = static_cast<int>(readNumber(row.get("YS")));
        const int colour = ys > 0 ? ys : -1;
        const int boxColour = ys > 0 ? ys : kStripColour;
        box.setCaption(row.get("MC"));
        box.setBackColour(boxColour);
        box.setChecked(row.get("XZ") == "真");
        box.tag = std::to_string(row.getId());
        box.placeIn(*strip);
        box.move(x, 4, w, templateBox->height());
        box.setVisible(true);
        // A caption 60 pixels wide makes a box of 100; starting at 40, the next one then begins at
        // 40 + 100 + 10 = 150.
        x += w + 10;
        stateBoxes.emplace_back(&box);
        stateRows.push_back(row);
        stateColours.push_back(colour);

        forms::ShapeBox& marker = frame->copy();
        marker.placeIn(*strip);
        // A red dot 12 pixels in from the right end of its box, raised so the box does not cover
        // it. It stays hidden until setStateMarkerVisible() asks for it.
        marker.move(box.left() + box.width() - 12, 4, 10, 10);
        marker.setShape(forms::ShapeBox::Circle);
        marker.setFillColour(kMarkerRed);
        marker.setBackColour(boxColour);
        marker.setVisible(false);
        marker.widget()->raise();
        stateMarkers.emplace_back(&marker);
    }
}

// The state is matched by the caption shown, not by ID, so a name without a box changes nothing.
void WorkOrderListPanel::setStateMarkerVisible(const std::string& state, bool visible)
{
    for (std::size_t i = 0; i < stateMarkers.size() && i < stateBoxes.size(); ++i) {
        forms::CheckBox* box = stateBoxes[i].get();
        forms::ShapeBox* marker = stateMarkers[i].get();
        if (box && marker && box->caption() == state) marker->setVisible(visible);
    }
}

// Places everything from the top down, each control by the position of those before it, so the
// order of the moves counts. If a control is missing nothing moves at all, except that the parts
// grid may be absent.
void WorkOrderListPanel::layout()
{
    forms::Window* window = host();
    forms::DrawPanel *strip = stateStrip.get(), *canvas = headerCanvas.get(), *columnsCanvas = searchColumnCanvas.get();
    forms::ShapeBox* frame = searchBoxFrame.get();
    forms::SuperBtn *button = searchButton.get(), *toggle = searchToggleButton.get(), *settings = searchSettingsButton.get(),
                    *clear = clearSearchButton.get(), *dateButton = dateFieldButton.get();
    forms::CheckBox *all = stateBoxTemplate.get(), *dateBox = dateCheckBox.get();
    forms::EGrid* grid = orderGrid.get();
    forms::EditBox* box = searchBox.get();
    forms::SimpleHtml* pager = pagerView.get();
    forms::DrawPanel* parts = partsPanel.get();
    if (!window || !strip || !canvas || !columnsCanvas || !frame || !button || !toggle || !settings || !clear || !dateButton ||
        !all || !dateBox || !grid || !box || !pager || !parts)
        return;
    const int W = window->clientWidth(), H = window->clientHeight();
    strip->move(0, 35, W, 24);
    all->move(W - all->width() - 10, strip->top() + 3, all->width(), all->height());
    // The strip lies at 35 with height 24, so the header canvas begins at 35 + 24 + 1 = 60.
    canvas->move(0, strip->top() + strip->height() + 1, 800, canvas->height());
    headerPanel.arrange();
    // With 1200 pixels and a button of 70 the frame is 1200 - 800 - 70 - 50 = 280 wide and starts
    // at 810.
    frame->move(canvas->left() + canvas->width() + 10, canvas->top() + 4, W - canvas->width() - button->width() - 50,
                canvas->height() - 6);
    columnsCanvas->move(0, canvas->top() + canvas->height(), W, columnsCanvas->height());
    searchColumnPanel.arrange();
    const bool expanded = columnsCanvas->visible();
    const int h2 = expanded ? columnsCanvas->height() : 0;
    // While the search fields are open the single search box is hidden, and the button moves into
    // its place: 815 instead of 810 + 280 + 5 = 1095.
    const int x = expanded ? 0 : frame->width();
    button->move(frame->left() + x + 5, frame->top(), button->width(), button->height());
    // The grid takes what the pager bar and the parts panel below it (2 pixels apart) leave: a control
    // past the page's foot would make the page scroll and hide the pager under a scroll bar.
    const int gridTop = columnsCanvas->top() + h2;
    grid->move(0, gridTop, W, std::max(0, H - gridTop - pager->height() - 2 - parts->height()));
    box->move(1, 1, frame->width() - 2, frame->height() - 2);
    toggle->move(W - 22, columnsCanvas->top() - 24, 22, 22);
    settings->move(W - 26, columnsCanvas->top() + columnsCanvas->height() - 22, 22, 22);
    clear->move(settings->left(), settings->top() - clear->height() - 5, 22, 22);
    dateBox->move(2, canvas->top() + 5, 88, 22);
    dateButton->move(dateBox->left() + dateBox->width() - 22, dateBox->top(), 22, 22);
    pager->move(0, grid->top() + grid->height(), W, pager->height());
    if (forms::EGrid* partsList = partsGrid.get()) {
        parts->move(0, pager->top() + pager->height() + 2, pager->width(), parts->height());
        // The top 20 pixels stay free for the panel itself. They are what is left when
        // togglePartsPanel() folds it to a height of 20.
        partsList->move(0, 20, parts->width(), std::max(0, parts->height() - 20));
    }
}


// Search fields and single search box take turns: after the call exactly one of them is visible.
// The button shows what the next click will do, which onToolbar() reads back from the picture.
// Nothing is moved here, so onToolbar() runs layout() afterwards.
void WorkOrderListPanel::setSearchAreaExpanded(bool expanded)
{
    forms::SuperBtn *toggle = searchToggleButton.get(), *clear = clearSearchButton.get();
    forms::DrawPanel* columnsCanvas = searchColumnCanvas.get();
    forms::ShapeBox* frame = searchBoxFrame.get();
    if (!toggle || !clear || !columnsCanvas || !frame) return;
    const forms::Picture icon = orderListIcon(expanded ? OrderListIcon::Collapse : OrderListIcon::Expand);
    toggle->setPicture(forms::SuperBtn::Normal, icon);
    toggle->setPicture(forms::SuperBtn::Highlighted, icon);
    columnsCanvas->setVisible(expanded);
    clear->setVisible(expanded);
    frame->setVisible(!expanded);
}

// Checks come first: open boxes are committed, the date range is tested, and a refusal leaves
// grid, pager and settings untouched. Only then are layout and statement built, in that order,
// since buildQuery() needs the column names that applyGridColumnLayout() returns.
void WorkOrderListPanel::search()
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return;
    // What is typed into a box of the header or the search area counts before the mouse has left
    // it, read by the boxes' one reader (a date in its stored form, never the digits as typed);
    // refused, it searches nothing.
    for (FieldPanel* panel : {&headerPanel, &searchColumnPanel})
        if (const std::string refused = panel->commitOpenField(); !refused.empty()) {
            showMessageBox(refused);
            return;
        }
    if (forms::CheckBox* dates = dateCheckBox.get(); dates && dates->checked()) {
        const std::string refusal =
            orderlists::dateRangeRefusal(headerPanel.getFieldText(1), headerPanel.getFieldText(2), dates->caption());
        if (!refusal.empty()) {
            showMessageBox(refusal);
            return;
        }
    }
    // The column layout, the statement's lookups, the page, its count and totals are one read for
    // the operator, with one 取消: once he stops one, the rest ask nothing and wait for no lock.
    const longread::Scope read;
    const platform::DateTime now = getCurrentDateTime();
    // A start date that is no date would store a window reaching back to the year 100.
    const std::string start = headerPanel.getFieldText(headerPanel.findField("RQ"));
    platform::DateTime startValue = 0;
    if (platform::parseDateTime(start, startValue)) writeSysIniValue("日期", "维修日期" + listKind, orderlists::dateWindowText(start, now));

    const std::string name = sysIniValue("列调整模板", "维修模板" + listKind);
    std::string where = " where BH = 'rp_templet_setting'";
    if (!name.empty()) where += " and MC = " + quoteSql(name);
    std::string section = "H";
    // From here on entry k of columnList belongs to grid column k; column 0 is left for the
    // processing time.
    columnList = applyGridColumnLayout(masterTables.findSystemSetting(where).get("SZ"), *grid, 1, "rp_templet_setting", 0, section);
    grid->setCellText(0, 0, "处理");

    const std::string statement = buildQuery();
    const std::string sort = orderlists::orderListSortClause(sysIniValue("其它", iniPrefix() + "排序") == "真",
                                                             sysIniValue("其它", "维修维修员排序") == "真");
    pageQuery.setPageSize(listPageSize);
    // The sort goes on the page's statement alone; countStatement, set by buildQuery(), is built
    // without it.
    pageQuery.setSql(statement + sort);
    fillGrid(0);
}

// Collects the boxes into conditions and returns the page's statement. It also has effects:
// countStatement and candidatesLead are replaced and the markers of the ticked states are hidden.
// exportAllFound() calls it too, so after an export with changed boxes the next page turn counts
// anew.
std::string WorkOrderListPanel::buildQuery()
{
    orderlists::OrderListConditions c;
    c.listKind = listKind;
    c.headerFieldCount = headerPanel.getFieldCount();
    c.store = listedStore(storeScope, c.headerFieldCount >= 3 ? headerPanel.getFieldId(3) : std::string());
    c.storeChosen = storeScope.anyStore && c.store.has_value();
    c.startDate = headerPanel.getFieldText(1);
    c.endDate = headerPanel.getFieldText(2);
    c.dateBoxTicked = dateCheckBox && dateCheckBox.get()->checked();
    c.dateColumnSetting = sysIniValue("查询日期", "维修查询日期", "RQ");
    if (c.headerFieldCount >= 3) {
        c.ownOrdersOnly = checkModuleRight("90010");
        c.operatorName = currentOperatorName;
    }
    for (std::size_t i = 0; i < stateBoxes.size(); ++i) {
        forms::CheckBox* box = stateBoxes[i].get();
        if (!box || !box->checked()) continue;
        c.tickedStates.push_back(box->caption());
        if (i < stateMarkers.size())
            if (forms::ShapeBox* marker = stateMarkers[i].get()) marker->setVisible(false);
    }
    forms::ShapeBox* frame = searchBoxFrame.get();
    c.searchBoxShown = frame && frame->visible();
    c.searchText = searchBox ? searchBox.get()->text() : std::string();
    for (int i = 1; i <= searchColumnPanel.getFieldCount(); ++i)
        c.searchFields.push_back({searchColumnPanel.getFieldKey(i), searchColumnPanel.getFieldText(i), searchColumnPanel.getFieldId(i)});
    std::vector<std::string> names;
    for (long long i = 1; i <= columnList.count(); ++i) names.push_back(columnList.at(i).get("LM"));
    orderlists::OrderListStatements statements = orderlists::orderListStatements(names, c, orderlists::isOrderColumn);
    countStatement = std::move(statements.count);
    candidatesLead = statements.candidatesLead;
    return std::move(statements.page);
}

// Column 0 gets the text only while QJRQ is empty; with a date there the cell is left as it was.
void WorkOrderListPanel::writeProcessingTime(int row, const RecordRow& order)
{
    const std::string text =
        orderlists::processingTimeText(order.get("RQ"), order.get("WGRQ"), order.get("QJRQ"), getCurrentDateTime());
    if (platform::isEmptyDate(platform::textToDateTime(order.get("QJRQ")))) orderGrid.get()->setCellText(row, 0, text);
}

// The colour comes from the box whose caption equals the state. A state without a box leaves the
// row as it is, and -1 stands for a state with no colour of its own.
void WorkOrderListPanel::colourRow(int row, const std::string& state)
{
    forms::EGrid* grid = orderGrid.get();
    for (std::size_t i = 0; i < stateBoxes.size(); ++i) {
        forms::CheckBox* box = stateBoxes[i].get();
        if (!box || box->caption() != state) continue;
        for (int col = 0; col < grid->colCount(); ++col) grid->setCellBackground(row, col, stateColours[i]);
    }
}

void WorkOrderListPanel::fillGrid(int page, bool pageTurn)
{
    forms::EGrid* grid = orderGrid.get();
    forms::SimpleHtml* pager = pagerView.get();
    if (!grid || !pager) return;
    showReadWaitWindow();
    if (!fillPage(page, pageTurn)) {
        // Stopped by the operator: no rows, count or totals of an earlier search stay under the new conditions.
        grid->setRowCount(1);
        // An empty countedStatement makes the next page turn count again and keeps
        // followRowsGone() from correcting a number that is no longer shown.
        countedStatement.clear();
        pager->setContent(pagerNoteHtml(kNothingReadText));
        pagerText.clear();
    }
    hideWaitWindow();
}

// Returns false only when the operator stopped the read, at whichever of the three steps: page,
// count or totals. fillGrid() then clears what was half shown.
bool WorkOrderListPanel::fillPage(int page, bool pageTurn)
{
    forms::EGrid* grid = orderGrid.get();
    forms::SimpleHtml* pager = pagerView.get();
    // The page, its count and its totals are one read for the operator, with one 取消.
    const longread::Scope read;
    pageQuery.setPage(page);
    // A page turn reuses the count if the statement behind it is still the same. Changed boxes
    // alone do not matter until buildQuery() has run again.
    const bool kept = pageTurn && countedStatement == countStatement;
    // The page's rows are shown before its count is read: counting a third of a big shop's orders,
    // or every order of a range of years, costs more than the page, and the grid is painted while
    // the count runs (longread.h). The pager says nothing meanwhile rather than an earlier count.
    bool counted = kept;
    Pager result = kept ? documentTables.queryPageOfTotal(pageQuery, countedTotal)
                        : documentTables.queryPageFirst(pageQuery, candidatesLead, counted);
    if (longread::Scope::stopped()) return false;
    // Cleared only after the page has come back, so a stop before that never mixes old and new
    // rows here.
    grid->setRowCount(1);
    listedRows.clear();
    const int last = grid->colCount() - 1;
    const RecordList& rows = result.rows();
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& order = rows.at(i);
        RecordRow& kept = listedRows[order.get("ID")];
        kept = order;
        const int row = grid->rowCount();
        grid->setRowCount(row + 1);
        for (long long k = 1; k <= columnList.count(); ++k) {
            const std::string key = columnList.at(k).get("LM");
            std::string text;
            // Two columns do not show their stored value: SH becomes a tick mark for 3 and blank
            // for the rest, and YGID shows the name from ygmc.
            if (key == "SH")
                text = order.get("SH") == "3" ? "√" : "";
            else if (key == "YGID")
                text = order.get("ygmc");
            else
                text = order.get(orderlists::listColumnName(key));
            grid->setCellText(row, static_cast<int>(k), text);
        }
        writeProcessingTime(row, order);
        colourRow(row, order.get("HHZT"));
        grid->setCellText(row, last, order.get("ID"));
    }
    if (!counted) {
        pager->setContent(std::string());
        pagerText.clear();
        result.setTotal(documentTables.countPage(countStatement));
        if (longread::Scope::stopped()) return false;
    }
    if (!kept) {
        // A total of 0 is not remembered, so the next page turn counts again instead of relying on
        // it.
        countedStatement = result.getTotal() > 0 ? countStatement : std::string();
        countedTotal = result.getTotal();
        totalsCounted = false;
    }
    readListedRowsWhole();
    const std::string html = showTotals(renderPagerHtml(result), kept);
    if (longread::Scope::stopped()) return false;
    pager->setContent(html);
    // This copy carries the # marks that showOrderParts() replaces with the focused row.
    pagerText = orderlists::markedPagerText(html);
    return true;
}

// The page's rows need not hold every column of an order; this fills in the rest, so that a later
// write can be compared with the whole record.
void WorkOrderListPanel::readListedRowsWhole()
{
    std::string ids;
    for (const auto& [id, row] : listedRows) ids += (ids.empty() ? "" : ",") + quoteSql(id);
    // An empty list would give in (), which is no valid SQL.
    if (ids.empty()) return;
    // By their keys, a read of their own beside the page's: the page's statement keeps its plan.
    const RecordList whole = documentTables.queryList("select * from wxsj where ID in (" + ids + ")");
    // A failed read is passed over: the rows keep the columns the page gave them.
    if (!genericTables.getLastError().empty()) return;
    for (const RecordRow& stored : whole) {
        auto at = listedRows.find(stored.get("ID"));
        if (at == listedRows.end()) continue;
        // What the grid shows stays as the page read it: a change in between is a change since it was shown.
        RecordRow row = stored;
        // If the page read a state as A and this second read finds B, A is kept and the difference
        // can still show up at the next write. Columns wxsj does not have, such as a joined name,
        // drop out here.
        for (const std::string& column : at->second.names())
            if (stored.holds(column)) row.set(column, at->second.view(column));
        at->second = std::move(row);
    }
}

// Adds the sums to the pager line if the setting asks for them, and returns the line unchanged if
// it does not or the sums cannot be read. On a page turn the sums already counted are used again.
std::string WorkOrderListPanel::showTotals(const std::string& pagerHtml, bool pageTurn)
{
    if (sysIniValue("其它", iniPrefix() + "显示金额总计") != "真") return pagerHtml;
    if (!pageTurn || !totalsCounted) {
        // Over the counting statement: the same orders, summed through the date index.
        countedTotals = documentTables.queryRow(orderlists::orderTotalsStatement(countStatement));
        const std::string error = genericTables.getLastError();
        if (!error.empty()) {
            if (error != longread::kStoppedText) showMessageBox(error, 0);
            return pagerHtml;
        }
        totalsCounted = true;
    }
    return orderlists::withTotals(pagerHtml, orderlists::orderTotalsCells(countedTotals));
}

// Reads one order again and shows it in its row, or in a new row 1 when the list does not have it.
// Cells, processing time, colour and listedRows are all renewed, so later actions compare with
// what the operator now sees.
void WorkOrderListPanel::refreshRow(const std::string& orderId)
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return;
    const RecordRow order = documentTables.getDocument(orderId);
    const int last = grid->colCount() - 1;
    int row = 0;
    for (int r = 1; r < grid->rowCount() && row == 0; ++r)
        if (grid->cellText(r, last) == orderId) row = r;
    if (row == 0) {
        insertGridRowAt(*grid, 1);
        row = 1;
    }
    for (long long k = 1; k <= columnList.count(); ++k)
        grid->setCellText(row, static_cast<int>(k), order.get(orderlists::listColumnName(columnList.at(k).get("LM"))));
    // What the row shows now is what its actions compare with: the columns the page read, or the
    // whole order for one the page never held.
    if (auto kept = listedRows.find(orderId); kept != listedRows.end()) {
        // Only columns the kept row already has are renewed; its set of columns does not grow.
        for (const std::string& column : kept->second.names())
            if (order.holds(column)) kept->second.set(column, order.view(column));
    } else if (order.getId() > 0) {
        listedRows[orderId] = order;
    }
    writeProcessingTime(row, order);
    colourRow(row, order.get("HHZT"));
    grid->setCellText(row, last, std::to_string(static_cast<long long>(readNumber(order.get("ID")))));
}

void WorkOrderListPanel::onSearchEnterKey(int key)
{
    if (key == 13) search();
}

void WorkOrderListPanel::onPageLink(const std::string& link)
{
    int page = 0;
    if (pageLinkTarget(link, page)) fillGrid(page, true);
}

int WorkOrderListPanel::onSearchKey(int key, int)
{
    // The search reads the open box as any leaving of it does.
    if (key == 13) search();
    return 1;
}

// Enter starts a search from an open field. Other keys matter only in fields of type 6 and 7,
// where selectDateTimeSegment() decides the answer; every other case returns 1.
int WorkOrderListPanel::onHeaderKey(int key)
{
    forms::EditBox* editor = headerEditor.get();
    const int field = headerPanel.getCurrentField();
    if (!editor || field < 1) return 1;
    if (key == 13) {
        search();
        return 1;
    }
    const std::string type = headerPanel.getFieldType(field);
    if (type != "6" && type != "7") return 1;
    // The box opens at the date's first digit and is typed by the date boxes' rule; a caret at its
    // end is where a date typed over the selection goes on (2026-12-16 09:30, its time dropped).
    return selectDateTimeSegment(*editor, key) ? 1 : 0;
}

// The number returned is the grid column as well, since entry k of columnList fills column k. The
// first match wins, and -1 means the layout lacks the column.
int WorkOrderListPanel::findColumn(const std::string& name) const
{
    for (long long i = 1; i <= columnList.count(); ++i)
        if (columnList.at(i).get("LM") == name) return static_cast<int>(i);
    return -1;
}

void WorkOrderListPanel::togglePartsPanel(forms::Control* source)
{
    auto* panel = dynamic_cast<forms::DrawPanel*>(source);
    if (!panel || panel->tag != "pj") return;
    // From 0 or 20 the panel opens to 150, from 150 it folds to 20. The height is stored without
    // listKind, so both lists share it.
    panel->setHeight(panel->height() == 150 ? 20 : 150);
    layout();
    writeSysIniValue("维修检测", "配件高度", std::to_string(panel->height()));
}

// Serves three kinds of box: the date box, told by its tag, flags the two date fields; 全选 sets all
// state boxes on screen without storing anything; a single state's box is stored in its ztk row.
void WorkOrderListPanel::onStateFilterClick(forms::Control* source)
{
    auto* box = dynamic_cast<forms::CheckBox*>(source);
    if (!box) return;
    if (box->tag == "选日期") {
        headerPanel.setFieldP(1, box->checked() ? 0 : 1);
        headerPanel.setFieldP(2, box->checked() ? 0 : 1);
        return;
    }
    if (box->caption() == "全选") {
        for (const auto& ref : stateBoxes)
            if (forms::CheckBox* state = ref.get()) state->setChecked(box->checked());
        for (const auto& ref : stateMarkers)
            if (forms::ShapeBox* marker = ref.get()) marker->setVisible(false);
        return;
    }
    if (readNumber(box->tag) > 0) {
        setRepairListStateMarker(box->caption(), false);
        std::size_t i = 0;
        while (i < stateBoxes.size() && stateBoxes[i].get() != box) ++i;
        if (i >= stateRows.size()) return;
        RecordRow& listed = stateRows[i];
        const std::string ticked = box->checked() ? "真" : "假";
        // The state as read: renamed, deleted or ticked otherwise elsewhere since, this click is not stored.
        ListedRow shown("ztk", listed, {}, {"MC", "XZ"}, listed.get("MC"), "数据");
        const std::string refused = writeShown(&shown, {}, [&]() -> std::string {
            masterTables.updateOrderStatusesWhere("XZ =" + quoteSql(ticked) + " where ID =" + quoteSql(box->tag));
            return genericTables.getLastError();
        });
        // An empty answer means the tick is stored. The row in stateRows then has to take the new
        // value, or the next click would look like a change made elsewhere.
        if (refused.empty()) {
            listed.set("XZ", ticked);
            return;
        }
        showMessageBox(refused);
        // The box shows the state as it stands; one deleted leaves the filter.
        const RecordList rows = masterTables.listOrderStatuses(" where ID =" + quoteSql(box->tag));
        if (rows.count() == 0 || rows.at(1).get("MC").empty()) {
            // The entry is hidden instead of removed to keep the four lists aligned, and unticked
            // so that buildQuery() passes over it.
            box->setChecked(false);
            box->setVisible(false);
            return;
        }
        listed = rows.at(1);
        box->setCaption(listed.get("MC"));
        box->setChecked(listed.get("XZ") == "真");
    }
}

void WorkOrderListPanel::sortByHeader(int row, int column)
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid || row != 0 || column == 0) return;
    sortGridByColumn(*grid, column, std::max(1, grid->columnKind(column)), false, headerSortDirection == 0, 1);
    // One direction serves all columns: it flips after every sort, so a click on another column
    // goes on with the flipped one.
    headerSortDirection = headerSortDirection == 0 ? 1 : 0;
}

// Only the setting changes; the pager follows when showTotals() next runs.
void WorkOrderListPanel::toggleTotals(forms::Menu& menu, const std::string& item)
{
    menu.setChecked(item, !menu.checked(item));
    writeSysIniValue("其它", iniPrefix() + "显示金额总计", menu.checked(item) ? "真" : "假");
}

// Takes effect with the next search, which is where the sort clause is built.
void WorkOrderListPanel::toggleSortOrder(forms::Menu& menu, const std::string& item)
{
    menu.setChecked(item, !menu.checked(item));
    writeSysIniValue("其它", iniPrefix() + "排序", menu.checked(item) ? "真" : "假");
}

// --- order actions ---

std::string WorkOrderListPanel::selectedIdText() const
{
    // Empty for the heading row and for a focus outside the grid, so callers need no check of
    // their own on the row.
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return std::string();
    const int row = grid->focusRow();
    if (row < 1 || row >= grid->rowCount()) return std::string();
    return grid->cellText(row, grid->colCount() - 1);
}

bool WorkOrderListPanel::rowSelected() const
{
    forms::EGrid* grid = orderGrid.get();
    return grid && grid->focusRow() > 0 && grid->focusRow() < grid->rowCount();
}

// Stricter than rowSelected(): the row must also carry an ID above 0.
bool WorkOrderListPanel::idSelected() const { return readNumber(selectedIdText()) > 0; }

void WorkOrderListPanel::showSelectionBalloon()
{
    if (forms::QTip* tip = balloonTip.get()) {
        const QPoint at = QCursor::pos();
        tip->showAt(at.x(), at.y(), kSelectFirst);
    }
}

void WorkOrderListPanel::openSelectedOrder()
{
    if (idSelected()) openDocument("1", selectedIdText(), 0);
}

void WorkOrderListPanel::newOrder() { openDocument("1", "", static_cast<int>(readNumber(listKind))); }

void WorkOrderListPanel::editSelectedOrder()
{
    if (!idSelected()) return showSelectionBalloon();
    openDocument("1", selectedIdText(), 0);
}

void WorkOrderListPanel::openBatchOperations()
{
    if (!checkModuleRight("21012")) return;
    openWindow("BatchOperationsForm", {WindowPlacement::Modal, nullptr, std::string()});
    readAgainAfterBatch();
}

void WorkOrderListPanel::openBatchAudit()
{
    if (!checkModuleRight("91304")) return;
    openWindow("BatchAuditForm", {WindowPlacement::Modal, nullptr, std::string()});
    readAgainAfterBatch();
}

// Stays on the page shown. Without a statement there has been no search yet, and nothing is read.
void WorkOrderListPanel::readAgainAfterBatch()
{
    // The batch window dispatched, audited or deleted orders of this list: it shows them as they stand.
    if (!pageQuery.getSql().empty() && orderGrid.get()) fillGrid(std::max(1, pageQuery.getPage()));
}

void WorkOrderListPanel::openRepeatRepair()
{
    if (!rowSelected()) return showSelectionBalloon();
    if (!checkModuleRight("2151", 1)) return;
    complaintKindId = "36";
    complaintId.clear();
    complaintOrderId = selectedIdText();
    withOwnWrites(complaintOrderId, [] { openWindow("ComplaintForm", {WindowPlacement::Modal, nullptr, std::string()}); });
}

// Lets a modal window write to the order and then takes those writes into listedRows, so that they
// do not count as changes made elsewhere. Example: listed a, before a, after b gives b. If before
// was already c, the list keeps a and the foreign change can still be noticed.
void WorkOrderListPanel::withOwnWrites(const std::string& orderId, const std::function<void()>& open)
{
    const RecordRow before = documentTables.getDocument(orderId);
    const bool read = genericTables.getLastError().empty();
    open();
    auto kept = listedRows.find(orderId);
    if (!read || before.getId() <= 0 || kept == listedRows.end()) return;
    const RecordRow after = documentTables.getDocument(orderId);
    if (!genericTables.getLastError().empty() || after.getId() <= 0) return;
    // A column that still read as listed when the window opened and was written while it was open
    // is this workstation's own: a change made elsewhere before then stays a change since listed.
    for (const std::string& column : kept->second.names())
        if (after.holds(column) && after.view(column) != before.view(column) && kept->second.view(column) == before.view(column))
            kept->second.set(column, after.view(column));
}

void WorkOrderListPanel::openContactCard()
{
    if (!rowSelected()) return showSelectionBalloon();
    if (!checkModuleRight("2201")) return;
    contactListOrderId = selectedIdText();
    withOwnWrites(contactListOrderId, [] { openWindow("ContactCardListForm", {WindowPlacement::Modal, nullptr, std::string()}); });
}

void WorkOrderListPanel::openFollowUp()
{
    const long long id = static_cast<long long>(readNumber(selectedIdText()));
    if (id <= 0) return showSelectionBalloon();
    // Read from the database, since the layout may not show WGRQ and the listed row may be out of
    // date.
    const RecordRow order = documentTables.getDocument(std::to_string(id));
    if (platform::isEmptyDate(platform::textToDateTime(order.get("WGRQ")))) {
        showMessageBox("未完工单据不能回访！", 0);
        return;
    }
    visitOrderId = std::to_string(id);
    withOwnWrites(visitOrderId, [] { openWindow("FollowUpVisitForm", {WindowPlacement::Modal, nullptr, std::string()}); });
}

void WorkOrderListPanel::openSmsSend()
{
    const long long id = static_cast<long long>(readNumber(selectedIdText()));
    if (id <= 0) return showSelectionBalloon();
    smsOrderId = std::to_string(id);
    smsMessageId.clear();
    openWindow("SmsSendForm", {WindowPlacement::Modal, nullptr, "新增"});
}

void WorkOrderListPanel::openPictures()
{
    if (!idSelected()) return showSelectionBalloon();
    pictureDocumentId = selectedIdText();
    pictureType = kWorkOrderPictureKind + static_cast<int>(readNumber(listKind));
    withOwnWrites(pictureDocumentId, [] { openWindow("OrderPicturesForm", {WindowPlacement::Modal, nullptr, std::string()}); });
}

void WorkOrderListPanel::openOrderLog()
{
    if (!rowSelected()) return;
    if (!checkModuleRight("1171", 1)) return;
    operationLogDocumentId = selectedIdText();
    openWindow("OperationLogForm", {WindowPlacement::Modal, nullptr, std::string()});
}

// Builds the order as the operator sees it: the kept row with its ID set, and BH looked for in
// three steps, first there, then in the grid, last in the database. A row outside the grid gives
// an empty record, so callers have to test the ID.
RecordRow WorkOrderListPanel::listedOrder(int row) const
{
    RecordRow listed;
    forms::EGrid* grid = orderGrid.get();
    if (!grid || row < 1 || row >= grid->rowCount()) return listed;
    const std::string id = grid->cellText(row, grid->colCount() - 1);
    if (auto kept = listedRows.find(id); kept != listedRows.end()) listed = kept->second;
    listed.set("ID", id);
    if (!listed.get("BH").empty()) return listed;
    for (long long k = 1; k <= columnList.count(); ++k)
        if (orderlists::listColumnName(columnList.at(k).get("LM")) == "BH") listed.set("BH", grid->cellText(row, static_cast<int>(k)));
    // A layout without the number: the row at the ID is the listed one or none, as an ID is never
    // handed out twice.
    if (listed.get("BH").empty()) listed.set("BH", documentTables.queryRow("select BH from wxsj where ID = " + quoteSql(id)).get("BH"));
    return listed;
}

// Target 1 asks for right 2112, any other target for 2111. The converted order belongs to the
// other list, so here it leaves listedRows, the grid and the count.
void WorkOrderListPanel::convertOrderKind(int target)
{
    if (!checkModuleRight(target == 1 ? "2112" : "2111", 1)) return;
    if (!idSelected()) return showSelectionBalloon();
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return;
    const RecordRow listed = listedOrder(grid->focusRow());
    if (showMessageBox(orderlists::convertQuestion(listed, target), 4) != kMessageYes) return;
    RowWrite fate = RowWrite::Written;
    if (const std::string error = orderlists::convertListedOrder(listed, target, &fate); !error.empty()) {
        // After a refusal the list is brought up to date before the message, so the operator reads
        // it beside the present state.
        if (fate == RowWrite::Refused) followRefusedOrder(listed.get("ID"));
        showMessageBox(error, 0);
        return;
    }
    listedRows.erase(listed.get("ID"));
    // The order moved to the other list: it leaves this one, and the pager counts one row less.
    if (const int row = listwindow::findRowById(*grid, listed.get("ID")); row > 0) grid->deleteRow(row);
    followRowsGone(1);
}

void WorkOrderListPanel::clearAppConfirmation()
{
    if (!checkModuleRight("21010", 1)) return;
    if (!rowSelected()) {
        showMessageBox("没有选择工单条目！", 0);
        return;
    }
    forms::EGrid* grid = orderGrid.get();
    const RecordRow listed = listedOrder(grid ? grid->focusRow() : 0);
    if (readNumber(listed.get("ID")) <= 0) {
        showMessageBox("没有获取工单ID！", 0);
        return;
    }
    RowWrite fate = RowWrite::Written;
    const std::string error = orderlists::clearListedAppConfirmation(listed, &fate);
    if (error.empty()) refreshRow(listed.get("ID"));
    if (fate == RowWrite::Refused) followRefusedOrder(listed.get("ID"));
    showMessageBox(error.empty() ? "清除完成" : error, 0);
}

// After a refusal the order is either still stored or gone. If stored, its row is read again; if
// gone, it leaves the list and the count. When the look-up itself fails nothing is concluded and
// the row stays.
void WorkOrderListPanel::followRefusedOrder(const std::string& orderId)
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return;
    const std::string stored = documentTables.queryRow("select ID from wxsj where ID = " + quoteSql(orderId)).get("ID");
    if (!genericTables.getLastError().empty()) return;
    if (!stored.empty()) {
        refreshRow(orderId);
        return;
    }
    listedRows.erase(orderId);
    if (const int row = listwindow::findRowById(*grid, orderId); row > 0) {
        grid->deleteRow(row);
        followRowsGone(1);
    }
}

// Corrects the pager without counting the orders again: 41 less 2 becomes 39, never below 0. The
// remaining rows are not topped up from the next page. With no counted total on show there is
// nothing to correct.
void WorkOrderListPanel::followRowsGone(int gone)
{
    forms::SimpleHtml* pager = pagerView.get();
    if (!pager || gone <= 0 || countedStatement.empty()) return;
    countedTotal = std::max(0, countedTotal - gone);
    Pager counted;
    counted.setTotal(countedTotal);
    counted.setPageSize(pageQuery.getPageSize());
    counted.setCurrentPage(std::max(1, pageQuery.getPage()));
    // The totals are summed again over what is left.
    totalsCounted = false;
    const std::string html = showTotals(renderPagerHtml(counted), false);
    pager->setContent(html);
    pagerText = orderlists::markedPagerText(html);
}

// --- toolbar, balloon commands, templates, parts lines, service progress ---

namespace {

// The header buttons are known by their picture, so the comparison is between the images and not
// between any names.
bool showsIcon(const forms::SuperBtn& button, OrderListIcon icon)
{
    return button.picture(forms::SuperBtn::Normal).image() == orderListIcon(icon).image();
}

}  // namespace

// Tests the picture first, then the tag, because several header buttons are made with an empty
// tag. A tag not listed does nothing.
void WorkOrderListPanel::onToolbar(forms::Control* source)
{
    auto* button = dynamic_cast<forms::SuperBtn*>(source);
    if (!button) return;
    if (showsIcon(*button, OrderListIcon::Expand) || showsIcon(*button, OrderListIcon::Collapse)) {
        const bool expand = showsIcon(*button, OrderListIcon::Expand);
        setSearchAreaExpanded(expand);
        writeSysIniValue("其它", "搜索区高度" + listKind, expand ? "真" : "假");
        layout();
        return;
    }
    if (showsIcon(*button, OrderListIcon::Date)) {
        if (forms::QTip* tip = balloonTip.get()) showDateFieldChooser(*tip, button, 0, 1, 0);
        return;
    }
    if (showsIcon(*button, OrderListIcon::Clear)) {
        // The open editor is emptied too, since search() would otherwise commit its text back into
        // the field.
        if (forms::EditBox* editor = searchColumnEditor.get()) editor->setText(std::string());
        for (int i = 1; i <= searchColumnPanel.getFieldCount(); ++i) searchColumnPanel.setFieldText(i, std::string());
        return;
    }
    const std::string& tag = button->tag;
    if (tag == "xz") return newOrder();
    if (tag == "edit") return editSelectedOrder();
    if (tag == "del") return deleteSelectedOrders();
    if (tag == "联系卡") return openContactCard();
    if (tag == "回访") return openFollowUp();
    if (tag == "返修") return openRepeatRepair();
    if (tag == "批量操作") return openBatchOperations();
    if (tag == "发送短信") return openSmsSend();
    if (tag == "sz") return showTemplateMenu();
    if (tag == "导出_xl2") return showExportMenu();
    forms::EGrid* grid = orderGrid.get();
    if (!grid) return;
    if (tag == "print") return listwindow::printListGrid(*grid);
    if (tag == "导出") {
        listwindow::exportListGrid(*grid);
        return;
    }
}

// Works in three passes: selected orders already deleted elsewhere are dropped from the list, the
// rest are asked about once, and the deletable ones are then deleted one at a time. Rows are
// looked up by ID at every step, since each deletion moves the rows below it.
void WorkOrderListPanel::deleteSelectedOrders()
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid || !checkModuleRight("913103", 1)) return;
    if (grid->focusRow() == 0) return;
    const int last = grid->colCount() - 1;
    std::vector<std::string> ids;
    const int first = std::max(1, grid->selectionFirstRow());
    for (int r = first; r <= grid->selectionLastRow() && r < grid->rowCount(); ++r) ids.push_back(grid->cellText(r, last));
    std::string condition = orderlists::selectedOrdersCondition(ids);
    if (condition.empty()) return showSelectionBalloon();
    // Listed orders deleted elsewhere are told by their numbers and leave the list; an order saved
    // since never has one of their IDs.
    const RecordList still = documentTables.queryList("select wxsj.ID as ID from wxsj where 1 = 1" + condition);
    if (!genericTables.getLastError().empty()) return;
    std::vector<std::string> held, goneNames;
    for (const std::string& id : ids) {
        bool found = false;
        for (long long i = 1; i <= still.count() && !found; ++i) found = still.at(i).get("ID") == id;
        if (found) {
            held.push_back(id);
        } else if (const int row = listwindow::findRowById(*grid, id); row > 0) {
            // Before the row goes, because listedOrder() reads the grid.
            const RecordRow listed = listedOrder(row);
            goneNames.push_back(listed.get("BH").empty() ? id : listed.get("BH"));
            grid->deleteRow(row);
        }
    }
    if (!goneNames.empty()) {
        followRowsGone(static_cast<int>(goneNames.size()));
        std::string names;
        for (const std::string& name : goneNames) names += (names.empty() ? "" : "、") + name;
        showMessageBox(deletedElsewhereMessage(names), 0);
        if (held.empty()) return;
        ids = held;
        condition = orderlists::selectedOrdersCondition(ids);
    }
    const RecordList deletable = documentTables.queryList(orderlists::deletableOrdersStatement(condition));
    const long long n = static_cast<long long>(ids.size()), m = deletable.count();
    if (showMessageBox(orderlists::deleteQuestion(n, deletable), 4) != kMessageYes) return;
    int gone = 0;
    std::vector<std::string> refusedIds, refusedNames;
    std::vector<bool> refusedGone;
    std::string failure;
    for (long long i = 1; i <= m; ++i) {
        const std::string id = deletable.at(i).get("ID");
        // The order as the list read it: changed since, it is refused, not deleted with the change.
        const int row = listwindow::findRowById(*grid, id);
        // The listed row is preferred because it is what the operator saw; the fresh one serves
        // only when the grid has no such row.
        const RecordRow order = row > 0 ? listedOrder(row) : deletable.at(i);
        RowWrite fate = RowWrite::Written;
        Refusal refusal = Refusal::None;
        // The order and what hangs on it go together; the log tells only of a deletion that happened.
        if (std::string error = orderlists::deleteOrderWithDependents(order, &fate, &refusal); !error.empty()) {
            // Anything but a refusal ends the loop. If the third of five orders fails this way
            // after two deletions, those two stay deleted and the last two are not tried.
            if (fate != RowWrite::Refused) {
                failure = std::move(error);
                break;
            }
            refusedIds.push_back(id);
            refusedNames.push_back(order.get("BH"));
            refusedGone.push_back(refusal == Refusal::Deleted);
            if (m == 1) failure = std::move(error);
            continue;
        }
        writeOperationLog("删除单据：单号{" + order.get("BH") + "}", id);
        ++gone;
        listedRows.erase(id);
        if (const int at = listwindow::findRowById(*grid, id); at > 0) grid->deleteRow(at);
    }
    followRowsGone(gone);
    for (const std::string& id : refusedIds) followRefusedOrder(id);
    // Back to the heading, so that the shift of the rows leaves no other order selected.
    grid->setFocusCell(0, 0);
    // One order asked about is told by its own refusal; several by what went and what did not.
    if (m > 1 && !refusedNames.empty()) {
        std::string text = "已删除 " + std::to_string(gone) + " 条数据。\r\n" + leftOutText(refusedNames, " 条", "删除", refusedGone);
        if (!failure.empty()) text += "\r\n\r\n" + failure;
        showMessageBox(text, 0);
    } else if (!failure.empty()) {
        showMessageBox(failure, 0);
    }
}

// Shows the templates in the tip; choosing, editing or deleting one comes back as a command to
// onSearchAreaMenu().
void WorkOrderListPanel::showTemplateMenu()
{
    forms::QTip* tip = balloonTip.get();
    if (!tip) return;
    const RecordList rows = masterTables.listSystemSettings(" where BH = 'rp_templet_setting'");
    const QPoint at = QCursor::pos();
    // Other pop-ups of the tip bring pictures of their own.
    forms::ImageList pictures(16, 16);
    pictures.add(orderListIcon(OrderListIcon::Edit), -1);
    pictures.add(orderListIcon(OrderListIcon::Delete), -1);
    tip->setImageList(pictures);
    tip->showAt(at.x(), at.y(), orderlists::templateMenuHtml(rows, sysIniValue("列调整模板", "维修模板" + listKind)));
}

// The text in single quotes is the command that onSearchAreaMenu() tests for, dcbb for the listed
// page and dcqb for everything found.
void WorkOrderListPanel::showExportMenu()
{
    forms::QTip* tip = balloonTip.get();
    if (!tip) return;
    // The panel template is drawn on only when copies are made at opening.
    renderIconButtonPanel(*tip, {"导出本表'dcbb'", "导出搜索全部数据'dcqb'"}, 0, 0, panelTemplate.get());
}

// Exports the columns of the current layout for the conditions now in the boxes, which may differ
// from the page on show because buildQuery() reads them afresh. The question and the file name
// come first, so a cancel costs no query.
void WorkOrderListPanel::exportAllFound()
{
    forms::Window* window = host();
    if (!window) return;
    if (showMessageBox("此功能会大量消耗系统资源，请尽量减少搜索出的数量。当前最多导出1万条数据，是否继续导出？", 4) != kMessageYes) return;
    std::string fileName;
    if (!askWorkbookPath(listwindow::exportDialog(*window), fileName)) return;
    std::vector<std::string> keys, captions;
    for (long long i = 1; i <= columnList.count(); ++i) {
        const std::string key = orderlists::listColumnName(columnList.at(i).get("LM"));
        // Skipped in keys and captions alike, so that index c means the same column in both.
        if (!orderlists::isOrderColumn(key)) continue;
        keys.push_back(key);
        captions.push_back(columnList.at(i).get("SZMC"));
    }
    const std::string statement = orderlists::exportAllStatement(keys, buildQuery(), orderlists::isOrderColumn);
    showWaitWindow(window);
    const RecordList orders = documentTables.queryList(statement);
    std::string error = genericTables.getLastError();
    bool written = false;
    if (error.empty()) {
        // The workbook replaces the chosen file only when it is complete.
        platform::WorkbookWriter book(fileName);
        for (std::size_t c = 0; c < captions.size(); ++c) book.setText(0, static_cast<int>(c), captions[c]);
        for (long long r = 1; r <= orders.count(); ++r)
            for (std::size_t c = 0; c < keys.size(); ++c)
                book.setText(static_cast<int>(r), static_cast<int>(c), cleanExportText(orders.at(r).get(keys[c])));
        written = book.finish();
    }
    hideWaitWindow();
    showMessageBox(!error.empty() ? error : (written ? "导出成功！" : "导出失败"), 0);
}

// Commands of the tip's menus arrive here. Whatever no test takes is stored as the date column for
// searches, so a new command has to be caught above the last lines.
void WorkOrderListPanel::onSearchAreaMenu(const std::string& command)
{
    if (forms::QTip* tip = balloonTip.get()) tip->hide();
    auto after = [&command](const char* prefix) { return command.substr(std::string(prefix).size()); };
    auto starts = [&command](const char* prefix) { return command.rfind(prefix, 0) == 0; };
    if (starts("lpzmb_")) return chooseTemplate(after("lpzmb_"));
    if (command == "searchcol") return editSearchColumns();
    if (starts("edit:")) return editTemplate(after("edit:"));
    if (starts("del:")) return deleteTemplate(after("del:"));
    if (command == "searchcols") return setSearchArrangement();
    if (command == "dcbb") {
        if (forms::EGrid* grid = orderGrid.get()) listwindow::exportListGrid(*grid);
        return;
    }
    if (command == "dcqb") return exportAllFound();
    // Caught so that it does not fall through and become the date column.
    if (starts("wxmx_")) return;
    writeSysIniValue("查询日期", "维修查询日期", command);
    const std::string caption = dateFieldCaption(command);
    writeSysIniValue("查询日期", "维修查询日期名称", caption);
    if (forms::CheckBox* box = dateCheckBox.get()) box->setCaption(caption);
}

// The choice is stored by name, which is how search() looks the template up, and not by ID.
void WorkOrderListPanel::chooseTemplate(const std::string& id)
{
    if (readNumber(id) <= 0) return;
    const RecordRow row = masterTables.findSystemSetting(" where ID =" + quoteSql(id));
    if (row.get("MC").empty()) return;
    writeSysIniValue("列调整模板", "维修模板" + listKind, row.get("MC"));
    search();
}

// columnLayoutKey goes both ways: it carries the kind of setting in and, if the window leaves a
// number above 0, the ID to use afterwards. Left as it was, the text is no such number and nothing
// is chosen.
void WorkOrderListPanel::editTemplate(const std::string& id)
{
    columnLayoutName.clear();
    columnLayoutArgument = id;
    columnLayoutKey = "rp_templet_setting";
    openWindow("ColumnLayoutForm", {WindowPlacement::Modal, host(), std::string()});
    const std::string result = columnLayoutKey;
    if (readNumber(result) <= 0) return;
    chooseTemplate(result);
}

void WorkOrderListPanel::deleteTemplate(const std::string& id)
{
    if (readNumber(id) <= 0) {
        showMessageBox("没有获取到删除信息ID", 0);
        return;
    }
    const std::string name = listwindow::listedName("sysinfo", id);
    if (showMessageBox(listwindow::namingRow("确定要删除当前模板信息吗？", name), 4) != kMessageYes) return;
    if (const std::string error = orderlists::deleteListTemplate(id, name); !error.empty()) showMessageBox(error, 0);
}

void WorkOrderListPanel::editSearchColumns()
{
    // As in editTemplate(), a number above 0 in columnLayoutKey is the sign to go on. The panel is
    // then filled from the stored row, and the fields the header covers are taken out as at the
    // start.
    columnLayoutName.clear();
    columnLayoutArgument.clear();
    columnLayoutKey = "rp_search_setting";
    openWindow("ColumnLayoutForm", {WindowPlacement::Modal, host(), std::string()});
    if (readNumber(columnLayoutKey) <= 0) return;
    const RecordRow row = masterTables.findSystemSetting(" where BH ='rp_search_setting'");
    if (!genericTables.getLastError().empty()) return;
    searchColumnPanel.loadLayout(row.get("SZ"), "H", 0, 1);
    for (int i = searchColumnPanel.getFieldCount(); i >= 1; --i)
        if (orderlists::isHeaderCoveredKey(searchColumnPanel.getFieldKey(i))) searchColumnPanel.removeField(i);
    layout();
}

void WorkOrderListPanel::setSearchArrangement()
{
    std::string text;
    if (!forms::inputBox("输入0：按设置的宽度值接顺序显示\r\n\r\n大于0：按输入数值平分列后显示", "单据头排列", text)) return;
    const double n = readNumber(text);
    if (n < 0) {
        showMessageBox("输入数值不能小于 0 ", 0);
        return;
    }
    writeSysIniValue("维修检测", "搜索区排列方式", text);
    // The fraction is cut off, so 2.7 counts as 2 here and again when buildSearchHeader() reads
    // the stored text.
    searchColumnPanel.setOptionMode(static_cast<int>(n));
    layout();
}

namespace {

constexpr const char* kOperation = "操作";

// SL and XSL are added and the sign dropped: -2 and 0 give 2. A whole number is written without
// decimals, others by %g, so 2.5 stays 2.5.
std::string absoluteQuantity(const RecordRow& line)
{
    const double n = std::abs(readNumber(line.get("SL")) + readNumber(line.get("XSL")));
    if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
    char text[32];
    std::snprintf(text, sizeof text, "%g", n);
    return text;
}

}  // namespace

// Fills the parts grid for the focused order and adds one empty row for a new part. A closed panel
// costs no query.
void WorkOrderListPanel::showOrderParts()
{
    forms::DrawPanel* parts = partsPanel.get();
    forms::EGrid *grid = orderGrid.get(), *lines = partsGrid.get();
    if (!parts || !grid || !lines || parts->height() <= 1) return;
    showWaitWindow(host());
    if (forms::SimpleHtml* pager = pagerView.get()) {
        std::string marked = pagerText;
        const std::string rowText = "，第[" + std::to_string(grid->focusRow()) + "]行";
        // pagerText itself keeps its #, so each order starts from the same text: row 3 puts ，第[3]行
        // in its place. The search goes on behind the inserted text.
        for (std::size_t at = marked.find('#'); at != std::string::npos; at = marked.find('#', at + rowText.size()))
            marked.replace(at, 1, rowText);
        pager->setContent(marked);
    }
    lines->setRowCount(1);
    const int keyColumn = lines->colCount() - 1, operationColumn = lines->colCount() - 2;
    if (grid->focusRow() >= 0) {
        const std::string id = grid->cellText(grid->focusRow(), grid->colCount() - 1);
        const RecordList rows = documentTables.queryList(orderlists::orderPartsStatement(id));
        for (long long i = 1; i <= rows.count(); ++i) {
            const RecordRow& line = rows.at(i);
            const int r = lines->rowCount();
            lines->setRowCount(r + 1);
            const std::string cells[] = {line.get("S1"), line.get("S2"), line.get("pjcb"), line.get("MC"), absoluteQuantity(line),
                                         line.get("DJ"), line.get("SM"), line.get("S3"), line.get("S4"),
                                         orderlists::partsStateText(line.get("TDWID")), line.get("TYGID"), line.get("TPPID")};
            for (int c = 1; c <= 12; ++c) lines->setCellText(r, c, cells[c - 1]);
            lines->setCellText(r, operationColumn, kOperation);
            // Part ID and line ID in one cell; getKeyPart() takes them apart, 1 for the part and 2
            // for the line.
            lines->setCellText(r, keyColumn, line.get("pjid") + "|" + line.get("mxid"));
        }
    }
    const int entry = lines->rowCount();
    lines->setRowCount(entry + 1);
    lines->setCellText(entry, operationColumn, kOperation);
    lines->setEditable(true);
    // Everything is locked first, then the code, quantity and price cells of the last row are
    // opened. In the other order the lock would close them again.
    lines->setReadOnly(0, 0, entry, keyColumn, true);
    lines->setReadOnly(entry, kPartsCodeColumn, entry, kPartsCodeColumn, false);
    lines->setReadOnly(entry, kPartsQuantityColumn, entry, kPartsPriceColumn, false);
    hideWaitWindow();
}

void WorkOrderListPanel::onPartsLink()
{
    forms::EGrid *grid = orderGrid.get(), *lines = partsGrid.get();
    forms::QTip* tip = balloonTip.get();
    if (!grid || !lines || !tip) return;
    const int r = lines->focusRow(), c = lines->focusCol();
    if (r <= 0 || grid->focusRow() <= 0 || lines->cellText(r, c) != kOperation) return;
    const std::string key = lines->cellText(r, lines->colCount() - 1);
    // Off the cell, so that the next click on it raises the event again.
    lines->setFocusCell(r, c - 1);
    forms::pumpEvents();
    // The entry row has no line ID in its key, so no record is found and the menu is told that
    // there is no stored line.
    const RecordRow line = documentTables.queryRow("select * from wxmx where ID = " + quoteSql(getKeyPart(key, 2)));
    if (!genericTables.getLastError().empty()) return;
    const QPoint at = QCursor::pos();
    tip->showAt(at.x(), at.y(), orderlists::partsLineMenu(line.get("TDWID"), line.getId() > 0));
}

void WorkOrderListPanel::onPartsCodeEntry()
{
    forms::EGrid* lines = partsGrid.get();
    if (!lines) return;
    const int r = lines->focusRow(), c = lines->focusCol();
    const std::string code = lines->cellText(r, c);
    if (c != kPartsCodeColumn || code.find_first_not_of(' ') == std::string::npos) return;
    // Two rows are enough to tell a single match from several.
    const RecordList parts = documentTables.queryList("select * from pjsj where PJCB = " + quoteSql(code) + " LIMIT 0,2");
    if (parts.count() == 0) {
        showMessageBox("编码不存在！", 0);
        return;
    }
    if (parts.count() > 1) {
        showMessageBox("检测到有多个相同编码的配件，请输入完整编码！", 0);
        return;
    }
    const RecordRow& part = parts.at(1);
    const int keyColumn = lines->colCount() - 1;
    for (int row = 1; row < lines->rowCount(); ++row) {
        // Part 1 of the key is the part's ID, on stored rows and on one filled in here alike. A
        // part already listed is refused and the code cell cleared.
        if (part.getId() > 0 && getKeyPart(lines->cellText(row, keyColumn), 1) == std::to_string(part.getId())) {
            showMessageBox("相同配件已存在，不能再添加！", 0);
            lines->setCellText(r, c, std::string());
            return;
        }
    }
    lines->setCellText(r, kPartsNameColumn, part.get("MC"));
    lines->setCellText(r, kPartsQuantityColumn, "1");
    lines->setCellText(r, kPartsPriceColumn, part.get("WXJ"));
    // Only the part's ID: without a second half the row counts as not stored.
    lines->setCellText(r, keyColumn, std::to_string(part.getId()));
}

void WorkOrderListPanel::openServiceProgress()
{
    forms::EGrid* grid = orderGrid.get();
    if (!grid || !rowSelected()) {
        showMessageBox("此功能需要选择一条工单！", 0);
        return;
    }
    const int row = grid->focusRow();
    serviceProgressOrderId = grid->cellText(row, grid->colCount() - 1);
    serviceProgressText.clear();
    // Reset before the window opens, so a save from an earlier visit is not taken for one of this
    // visit.
    serviceProgressSaved = 0;
    openWindow("ServiceProgressForm", {WindowPlacement::Modal, host(), std::string()});
    if (serviceProgressSaved != 1) return;
    for (long long k = 1; k <= columnList.count(); ++k)
        if (columnList.at(k).get("LM") == "KF") grid->setCellText(row, static_cast<int>(k), serviceProgressText);
    // The note this workstation saved is the order as the list now shows it.
    if (auto kept = listedRows.find(serviceProgressOrderId); kept != listedRows.end() && kept->second.holds("KF"))
        kept->second.set("KF", serviceProgressText);
}
