/*
 * Runs the window that the staff assessments share: a strip with period, store and buttons, a
 * result grid, a pager bar, and a floating panel for one pair of thresholds. runAssessment() takes
 * a finished statement, keeps it in assessmentQuery and shows page 0; the pager's links come back
 * to showAssessmentPage(), which queries one page and turns its records into grid cells through
 * resultCells(). The thresholds record is shared by the panel's display and its save, and the
 * store scope read at creation decides what assessmentScope() later returns.
 */
#include "staff/assessmentform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/pagerbar.h"
#include "common/repairmanhelp.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/gbktext.h"
#include "platform/forms/placing.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kPagerHeight = listwindow::kPagerHeight;
constexpr int kGap = 10;
constexpr int kPanelWidth = 230;
constexpr int kPanelHeight = 104;


forms::SuperBtn& button(forms::Window& w, const char* name, int l, int t, int width, const char* caption, const char* tip)
{
    auto& b = w.add<forms::SuperBtn>(name, l, t, width, 26);
    b.setCaption(caption);
    if (*tip) b.setTip(tip);
    return b;
}

// Moves a control just created on the window into the panel and returns the same control, so a
// reference member can be bound to it inside the initializer list.
template <class C>
C& inPanel(C& control, forms::Control& panel)
{
    control.placeIn(panel);
    return control;
}

}  // namespace

// Members are initialised in the order of their declaration, not of this list. 外形框设置 must
// therefore stay declared before the labels, boxes and buttons that inPanel() puts into it, and
// 高级选择夹1 must exist before placeOnStrip() runs.
AssessmentForm::AssessmentForm(const AssessmentFormNames& n)
    : forms::Window(n.formName, 1000, 600, n.caption),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, 998, n.stripHeight)),
      标签_标题(forms::addLabel(*this, "标签_标题", 780, 4, 200, n.caption)),
      外形框1(add<forms::ShapeBox>("外形框1", 1, n.stripHeight - 5, 998, 2)),
      标签_日期(forms::addLabel(*this, "标签_日期", 8, 10, 84, "")),
      超级按钮_日期选择(button(*this, "超级按钮_日期选择", 92, 8, 20, "▼", "日期选择")),
      日期框1(add<forms::DatePicker>("日期框1", 116, 8, 110, 22)),
      标签_完工日期(forms::addLabel(*this, "标签_完工日期", 234, 10, 56, "完工日期")),
      日期框2(add<forms::DatePicker>("日期框2", 292, 8, 110, 22)),
      标签_门店(forms::addLabel(*this, "标签_门店", 414, 10, 30, "门店")),
      门店组合框(add<forms::ComboBox>("门店组合框", 446, 8, 130, 22)),
      statsButton(button(*this, n.statsButton, 590, 6, 60, "统计", "点击统计数据")),
      printButton(button(*this, n.printButton, 654, 6, 60, "打印", "打印数据")),
      exportButton(button(*this, n.exportButton, 718, 6, 60, "导出", "导出为Excel文档")),
      超级按钮打印_信息员考核1(button(*this, "超级按钮打印_信息员考核1", 782, 6, 60, "设置", "设置")),
      超级按钮2(button(*this, "超级按钮2", 846, 6, 26, "?", "帮助")),
      高级表格1(add<forms::EGrid>("高级表格1", 1, n.stripHeight + kGap, 998, 400)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 1, 560, 998, kPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      气球提示框2(add<forms::QTip>("气球提示框2", 0, 0, 0, 0)),
      外形框设置(add<forms::ShapeBox>("外形框设置", 640, n.stripHeight - 5, kPanelWidth, kPanelHeight)),
      firstBoxLabel(inPanel(forms::addLabel(*this, "标签_设置1", 10, 12, 100, n.firstCaption), 外形框设置)),
      firstBox(inPanel(add<forms::EditBox>(n.firstBox, 112, 10, 100, 22), 外形框设置)),
      secondBoxLabel(inPanel(forms::addLabel(*this, "标签_设置2", 10, 42, 100, n.secondCaption), 外形框设置)),
      secondBox(inPanel(add<forms::EditBox>(n.secondBox, 112, 40, 100, 22), 外形框设置)),
      按钮确定(inPanel(add<forms::Button>("按钮确定", 40, 72, 70, 24), 外形框设置)),
      按钮取消(inPanel(add<forms::Button>("按钮取消", 124, 72, 70, 24), 外形框设置)),
      firstThreshold_(n.firstThreshold)
{
    高级选择夹1.addItem(n.caption);
    placeOnStrip({&标签_日期, &超级按钮_日期选择, &日期框1, &标签_完工日期, &日期框2, &标签_门店, &门店组合框, &statsButton,
                  &printButton, &exportButton, &超级按钮打印_信息员考核1, &超级按钮2});
    标签_标题.setAlignment(3);
    标签_标题.setFont("", 16, true);
    外形框1.setBackColour(0xC0C0C0);
    外形框设置.setBackColour(0xE4E4E4);
    外形框设置.setVisible(false);
    按钮确定.setCaption("确定");
    按钮取消.setCaption("取消");
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    // The comma expressions call the method and then yield 0 as the handler's result.
    on(ev::Created, [this](const Event&) { return initAssessmentForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutAssessmentForm(), 0; });
    on(ev::Destroyed, [this](const Event&) {
        气球提示框1.hide();
        气球提示框2.hide();
        return 0;
    });
    statsButton.on(ev::Clicked, [this](const Event&) { return computeAssessment(), 0; });
    超级按钮_日期选择.on(ev::Clicked, [this](const Event&) { return showDateChooser(), 0; });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        chooseAssessmentDateField(e.text);
        return 0;
    });
    高级表格1.on(ev::CellClicked, [this](const Event& e) { return onGridCellClick(e.a, e.b), 0; });
    printButton.on(ev::Clicked, [this](const Event&) { return listwindow::printListGrid(高级表格1), 0; });
    exportButton.on(ev::Clicked, [this](const Event&) { return listwindow::exportListGrid(高级表格1), 0; });
    超级按钮打印_信息员考核1.on(ev::Clicked, [this](const Event&) { return showThresholdPanel(), 0; });
    超级按钮2.on(ev::Clicked, [this](const Event&) { return showAssessmentHelp(), 0; });
    按钮确定.on(ev::Clicked, [this](const Event&) { return saveThresholdPanel(), 0; });
    按钮取消.on(ev::Clicked, [this](const Event&) { return hideThresholdPanel(), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { showAssessmentPage(page); });
}

void AssessmentForm::placeOnStrip(std::initializer_list<forms::Control*> controls)
{
    for (forms::Control* c : controls) {
        c->placeIn(高级选择夹1, 0);
        // The tops given in the constructor, such as 8, leave out the page's own offset, so it is
        // added here.
        c->setTop(c->top() + 高级选择夹1.pageTop());
    }
}

void AssessmentForm::initAssessmentForm()
{
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    // The period starts out as the 30 days up to the current date: 31 March gives 1 March as its
    // start.
    日期框1.setValue(日期框2.value() - 30);
    storeScope_ = operatorStoreScope();
    // nullopt when the operator has no store of their own; the choice below then falls on 所有门店.
    const std::optional<int> own =
        storeScope_.ownStore.empty() ? std::nullopt : std::optional<int>(static_cast<int>(readNumber(storeScope_.ownStore)));
    genericTables.fillCombo("mdxx", 门店组合框, "MC", "", own, false);
    // The selection is read before 所有门店 is inserted, because that moves each store down by one: an
    // own store found at index 2 is selected at 3. If the selected entry is not the own store,
    // index 0 is taken.
    const int current = 门店组合框.currentIndex();
    const bool ownListed = own && current >= 0 && 门店组合框.itemData(current) == *own;
    门店组合框.insertItem(0, "所有门店", 0);
    门店组合框.setCurrentIndex(ownListed ? current + 1 : 0);
    // Without the right to see every store the figures stay with the operator's own.
    门店组合框.setEnabled(storeScope_.anyStore);
    // Runs after the dates and the store have their defaults and before the layout, so that sizes
    // it changes are taken into account at once.
    onAssessmentFormCreated();
    layoutAssessmentForm();
}

// firstNumber and lastNumber are grid columns, both included in the numeric range.
void AssessmentForm::setUpGrid(const std::vector<int>& widths, const std::vector<std::string>& captions, int firstNumber,
                               int lastNumber)
{
    setupGridColumns(高级表格1, 22, 1, widths, captions);
    // Counts sort as numbers: 10 after 9.
    for (int c = firstNumber; c <= lastNumber; ++c) {
        高级表格1.setColumnKind(c, forms::column::Number);
        高级表格1.setColumnDecimals(c, -1);
    }
}

// Works from the outside in: the strip at the top, the pager bar at the bottom, the grid in what
// remains. It runs at creation, on each resize and after each page, as the pager bar may have
// changed its height. Sizes are held at 0 or above for very small windows.
void AssessmentForm::layoutAssessmentForm()
{
    高级选择夹1.move(1, 1, std::max(0, clientWidth() - 2), 高级选择夹1.height());
    const int stripBottom = 高级选择夹1.top() + 高级选择夹1.height();
    标签_标题.move(std::max(0, 高级选择夹1.width() - 标签_标题.width() - 10), 4, 标签_标题.width(), 标签_标题.height());
    // The title belongs to the window, not to the strip it lies over, so it has to be raised to
    // stay visible.
    标签_标题.widget()->raise();
    外形框1.move(高级选择夹1.left(), stripBottom - 5, 高级选择夹1.width(), 外形框1.height());
    // A pager bar that has grown beyond kPagerHeight keeps its height here, and the grid gives up
    // the space.
    const int pagerHeight = std::max(kPagerHeight, 简单超文本框1.height());
    简单超文本框1.move(高级选择夹1.left(), std::max(0, clientHeight() - pagerHeight), 高级选择夹1.width(), pagerHeight);
    const int gridTop = stripBottom + kGap;
    // With the strip ending at 61 and the pager bar starting at 560, the grid begins at 71 and is
    // 560 - 10 - 71 = 479 high.
    高级表格1.move(高级选择夹1.left(), gridTop, 高级选择夹1.width(), std::max(0, 简单超文本框1.top() - kGap - gridTop));
    // Under the 设置 button, as far right as the window allows.
    const int panelLeft = std::min(高级选择夹1.left() + 超级按钮打印_信息员考核1.left(), clientWidth() - kPanelWidth);
    // In a client area 1000 wide, a button at 1 + 782 = 783 would push the panel past the edge, so
    // it goes to 1000 - 230 = 770. A window narrower than the panel puts it at 0.
    外形框设置.move(std::max(0, panelLeft), stripBottom - 5, kPanelWidth, kPanelHeight);
    外形框设置.widget()->raise();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&高级表格1, &printButton, &exportButton}) c->setVisible(true);
}

void AssessmentForm::showThresholdPanel()
{
    // The boxes are filled from the record at each opening, so text typed and then cancelled does
    // not come back. A first threshold of 3 shows csl3 and csl4.
    const int own = firstThreshold_;
    firstBox.setText(thresholds.get("csl" + std::to_string(own)));
    secondBox.setText(thresholds.get("csl" + std::to_string(own + 1)));
    外形框设置.setVisible(true);
    外形框设置.widget()->raise();
}

void AssessmentForm::saveThresholdPanel()
{
    // On a refusal the panel stays open with the typed text. If another workstation had changed
    // the pair, the record now holds the newer values while the boxes keep the typed ones, so a
    // second 确定 writes the typed pair.
    const std::string failure = saveThresholdPair(thresholds, firstThreshold_, firstBox.text(), secondBox.text());
    if (!failure.empty()) {
        showMessageBox(failure);
        return;
    }
    hideThresholdPanel();
}

void AssessmentForm::hideThresholdPanel() { 外形框设置.setVisible(false); }

void AssessmentForm::showAssessmentHelp()
{
    const QPoint at = QCursor::pos();
    气球提示框2.showAt(at.x(), at.y(), kRepairmanHelpText);
}

void AssessmentForm::chooseDateField(const std::string& code, std::string& field)
{
    // An unknown code leaves both the label and the field as they were. A known one is kept in
    // upper case whatever its spelling: wgrq becomes WGRQ.
    if (!isAssessmentDateField(code)) return;
    标签_日期.setText(dateFieldCaption(platform::lowerAsciiGbk(code)));
    field = platform::upperAsciiGbk(code);
}

void AssessmentForm::sortOnHeaderClick(int row, int column, int& toggle) { listwindow::sortByHeader(高级表格1, row, column, toggle); }

AssessmentScope AssessmentForm::assessmentScope() const
{
    AssessmentScope scope;
    // This right narrows the view: its holder gets only their own orders. The chosen store is then
    // left out, since the statements test the store only when ownOrdersOnly is false.
    if (checkModuleRight("90010")) {
        scope.ownOrdersOnly = true;
        scope.operatorId = currentOperatorId;
        return scope;
    }
    scope.store = listedStore(storeScope_, 门店组合框);
    return scope;
}

std::string AssessmentForm::periodStart() const { return formatDate(日期框1.value(), 0); }
std::string AssessmentForm::periodEnd() const { return formatDate(日期框2.value(), 1); }

// Both texts must be valid, or the message is shown and a and b stay untouched, so a caller may
// use them only after true. "5" and "2.5" pass; an empty text or "-1" does not.
bool AssessmentForm::thresholdNumbers(const std::string& first, const std::string& second, double& a, double& b) const
{
    const std::optional<double> x = thresholdValue(first), y = thresholdValue(second);
    if (!x || !y) {
        showMessageBox(kThresholdsUnsetText);
        return false;
    }
    a = *x;
    b = *y;
    return true;
}

void AssessmentForm::runAssessment(const std::string& sql)
{
    // The statement is kept so that page links can fetch further pages of the same result; filters
    // changed since then have no effect until a new statement is set.
    assessmentQuery.setSql(sql);
    assessmentQuery.setPageSize(100);
    showAssessmentPage(0);
}

void AssessmentForm::showAssessmentPage(int page)
{
    // Before the first run there is no statement, and a page link does nothing.
    if (assessmentQuery.getSql().empty()) return;
    forms::showWaitCursor();
    高级表格1.setRowCount(1);
    // Hidden while it is filled, so that the rows are not painted one by one; the events are
    // pumped to let this show before the query blocks the window.
    高级表格1.setVisible(false);
    forms::pumpEvents();
    assessmentQuery.setPage(page);
    Pager pager = documentTables.queryPage(assessmentQuery);
    // A failed query is reported through genericTables, although documentTables ran it. The grid
    // then stays without results, but the steps after the branch still restore the cursor and the
    // grid.
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
    } else {
        for (const RecordRow& row : pager.rows()) {
            const int r = listwindow::appendGridRow(高级表格1);
            const std::vector<std::string> cells = resultCells(row);
            // Cell 0 goes to column 1, since column 0 is not part of the result: six cells fill
            // columns 1 to 6.
            for (std::size_t c = 0; c < cells.size(); ++c) 高级表格1.setCellText(r, static_cast<int>(c) + 1, cells[c]);
        }
    }
    forms::restoreCursor();
    高级表格1.setVisible(true);
    简单超文本框1.setContent(renderPagerHtml(pager));
    listwindow::fitPagerBar(简单超文本框1, kPagerHeight);
    // Must follow the fitting of the pager bar, whose new height decides where the grid ends.
    layoutAssessmentForm();
}
