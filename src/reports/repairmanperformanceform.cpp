/*
 * Shows the repairers' order statistics a page at a time. A search takes the date column, the
 * range and the conditions from the controls and keeps them; computeRepairmanPerformance works
 * from these kept values alone, so the page links stay with the last search even when the pickers
 * have changed since. Each page turn reads all repairers anew and cuts the page out of them. A
 * link in the date chooser changes the column for the next search only.
 */
#include "reports/reportparts.h"
#include "reports/repairmanperformanceform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/pagerbar.h"
#include "common/repairmanhelp.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "platform/gbktext.h"
#include "reports/repairmanperformance.h"
#include "staff/assessment.h"

#include <QCursor>

#include <initializer_list>
#include <vector>

std::string repairmanPerformanceDateField = "RQ";
std::string repairmanPerformanceFilter;
PageQuery repairmanPerformanceQuery;

namespace {

constexpr int kPerformanceWidth = 1000, kPerformanceHeight = 600, kPerformanceStripHeight = 64;
constexpr int kLoadingWidth = 200, kLoadingHeight = 60;

}  // namespace

RepairmanPerformanceForm::RepairmanPerformanceForm()
    : forms::Window("RepairmanPerformanceForm", kPerformanceWidth, kPerformanceHeight, "维修员业务统计"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kPerformanceWidth - 2, kPerformanceStripHeight)),
      标签_日期(forms::addLabel(*this, "标签_日期", 8, 10, 70, "接机日期")),
      超级按钮_日期选择(reports::addStripButton(*this, "超级按钮_日期选择", 78, 6, 20, "▼", "日期选择")),
      日期框1(add<forms::DatePicker>("日期框1", 102, 8, 110, 22)),
      标签_至(forms::addLabel(*this, "标签_至", 216, 10, 24, "---")),
      日期框2(add<forms::DatePicker>("日期框2", 242, 8, 110, 22)),
      标签_门店(forms::addLabel(*this, "标签_门店", 366, 10, 56, "门店信息")),
      门店组合框(add<forms::ComboBox>("门店组合框", 422, 8, 130, 22)),
      超级按钮完成率统计(reports::addStripButton(*this, "超级按钮完成率统计", 566, 6, 60, "统计", "点击统计数据")),
      超级按钮完成率导出(reports::addStripButton(*this, "超级按钮完成率导出", 630, 6, 60, "导出", "导出为Excel文档")),
      超级按钮完成率打印(reports::addStripButton(*this, "超级按钮完成率打印", 694, 6, 60, "打印", "打印数据")),
      超级按钮2(reports::addStripButton(*this, "超级按钮2", 758, 6, 26, "?", "帮助")),
      画板1(add<forms::DrawPanel>("画板1", (kPerformanceWidth - kLoadingWidth) / 2, (kPerformanceHeight - kLoadingHeight) / 2,
                                  kLoadingWidth, kLoadingHeight)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kPerformanceStripHeight + 1, kPerformanceWidth - 2, 490)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 1, kPerformanceHeight - listwindow::kPagerHeight, kPerformanceWidth - 2,
                                           listwindow::kPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      气球提示框2(add<forms::QTip>("气球提示框2", 0, 0, 0, 0))
{
    高级选择夹1.addItem("员工业务统计");
    reports::placeOnStrip(高级选择夹1, {&标签_日期, &超级按钮_日期选择, &日期框1, &标签_至, &日期框2, &标签_门店, &门店组合框,
                                     &超级按钮完成率统计, &超级按钮完成率导出, &超级按钮完成率打印, &超级按钮2});
    const std::string loading = "努力加载中....";
    // Centres the text by halving what it leaves free: a text 80 wide in the panel of 200 begins
    // at 60.
    画板1.drawText((kLoadingWidth - 画板1.textWidth(loading)) / 2, (kLoadingHeight - 画板1.textHeight(loading)) / 2, loading);
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onRepairmanPerformanceCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onRepairmanPerformanceResized(), 0; });
    // Closes both balloons with the window, so that neither stays open after it.
    on(ev::Destroyed, [this](const Event&) {
        气球提示框1.hide();
        气球提示框2.hide();
        return 0;
    });
    超级按钮完成率统计.on(ev::Clicked, [this](const Event&) { return queryRepairmanPerformance(), 0; });
    // A page link goes straight to computeRepairmanPerformance, past queryRepairmanPerformance,
    // which would take the controls anew and return to page 0.
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { computeRepairmanPerformance(page); });
    超级按钮_日期选择.on(ev::Clicked, [this](const Event&) {
        showDateFieldChooser(气球提示框1, &超级按钮_日期选择, 1, 1, 1);
        return 0;
    });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        onRepairmanDateFieldLink(e.text);
        return 0;
    });
    超级按钮完成率打印.on(ev::Clicked, [this](const Event&) { return listwindow::printListGrid(高级表格1), 0; });
    超级按钮完成率导出.on(ev::Clicked, [this](const Event&) { return listwindow::exportListGrid(高级表格1), 0; });
    超级按钮2.on(ev::Clicked, [this](const Event&) { return showRepairmanPerformanceHelp(), 0; });
}

void RepairmanPerformanceForm::onRepairmanPerformanceCreated()
{
    // Behind the grid the loading panel is covered; it comes into sight while
    // computeRepairmanPerformance hides the grid.
    画板1.sendToBack();
    repairmanPerformanceDateField = "RQ";
    store_.fill(门店组合框);
    // An operator who is tied to one store has nothing to choose, so the box goes together with
    // its label.
    const bool anyStore = store_.scope().anyStore;
    门店组合框.setVisible(anyStore);
    标签_门店.setVisible(anyStore);
    // The twelve columns follow the cells of repairmanperf::rowCells. The last one has width 0 and
    // carries the employee ID out of sight.
    setupGridColumns(高级表格1, 22, 1, {170, 100, 100, 100, 90, 100, 100, 100, 100, 100, 100, 0},
                     {"员工姓名", "提成", "维修总数", "在修数量", "修复数量", "12小时内修复数", "24小时内修复数", "48小时内修复数",
                      "72小时内修复数", "72小时以上", "完成率", ""});
    // Placed before the search, because the search lets pending events through while the loading
    // panel is in view.
    onRepairmanPerformanceResized();
    queryRepairmanPerformance();
}

void RepairmanPerformanceForm::onRepairmanPerformanceResized()
{
    const int cw = clientWidth(), ch = clientHeight();
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    const int gridTop = 高级选择夹1.top() + 高级选择夹1.height();
    // In a window too low for the strip, the pager bar and the 3 left over, the difference would
    // be negative; the grid then gets height 0.
    高级表格1.move(高级选择夹1.left(), gridTop, 高级选择夹1.width(),
                   std::max(0, ch - 高级选择夹1.height() - 简单超文本框1.height() - 3));
    // The bar hangs on the grid's lower edge, so it moves after the grid.
    简单超文本框1.move(1, 高级表格1.top() + 高级表格1.height(), cw - 2, 简单超文本框1.height());
    画板1.move((cw - 画板1.width()) / 2, (ch - 画板1.height()) / 2, 画板1.width(), 画板1.height());
}

void RepairmanPerformanceForm::queryRepairmanPerformance()
{
    // A range that is not taken ends the search before anything has changed: the rows shown and
    // the values kept for the page links still belong together.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 标签_日期.text())) return;
    forms::showWaitCursor();
    高级表格1.setRowCount(1);
    // The own-rows restriction of a repairer stands in place of any store.
    repairmanPerformanceFilter =
        repairmanperf::filter(checkModuleRight("90010"), currentOperatorId, store_.condition("wxsj.MDID", 门店组合框));
    // Kept apart from repairmanPerformanceDateField, which a chooser link may change before the
    // next page is asked for.
    searchedDateField_ = repairmanPerformanceDateField;
    searchedFrom_ = formatDate(日期框1.value(), 0);
    searchedTo_ = formatDate(日期框2.value(), 1);
    repairmanPerformanceQuery.setSql(repairmanperf::statement(searchedDateField_, searchedFrom_, searchedTo_, repairmanPerformanceFilter));
    computeRepairmanPerformance(0);
}

void RepairmanPerformanceForm::computeRepairmanPerformance(int page)
{
    // An empty statement means that no search has been made yet, so there is nothing to page
    // through.
    if (repairmanPerformanceQuery.getSql().empty()) return;
    // Hiding the grid uncovers the loading panel, and the pumped events let it be painted before
    // the read keeps the thread busy.
    高级表格1.setVisible(false);
    forms::pumpEvents();
    高级表格1.setRowCount(1);
    // Set before pageOf, which gets the query along with all the rows and cuts the page from them.
    repairmanPerformanceQuery.setPage(page);
    // Every repairer's row, month by month; the page is a part of them.
    const RecordList all = repairmanperf::readAll(searchedDateField_, searchedFrom_, searchedTo_, repairmanPerformanceFilter);
    Pager pager = reports::pageOf(repairmanPerformanceQuery, all);
    // The parts' read is checked first; when it has failed, the page check is not run at all.
    const bool failed = reports::failedPartsRead(高级表格1, &简单超文本框1) ||
                        reports::failedPageRead(pager, repairmanPerformanceQuery, 高级表格1, &简单超文本框1);
    // After a failure no row is appended and the bar's content is not replaced below, but the
    // cursor and the grid come back either way.
    if (!failed) {
        for (const RecordRow& r : pager.rows()) {
            const std::vector<std::string> cells = repairmanperf::rowCells(r);
            const int row = listwindow::appendGridRow(高级表格1);
            for (std::size_t c = 0; c < cells.size(); ++c) 高级表格1.setCellText(row, static_cast<int>(c), cells[c]);
        }
    }
    forms::restoreCursor();
    高级表格1.setVisible(true);
    if (!failed) 简单超文本框1.setContent(renderPagerHtml(pager));
    // The bar as tall as its line, so that it shows without a scroll bar.
    listwindow::fitPagerBar(简单超文本框1, listwindow::kPagerHeight);
    // fitPagerBar may have changed the bar's height, so the grid and the bar are placed again to
    // fill the window.
    onRepairmanPerformanceResized();
}

void RepairmanPerformanceForm::onRepairmanDateFieldLink(const std::string& code)
{
    // Only the chooser's nine columns reach the statement.
    if (!isAssessmentDateField(code)) return;
    标签_日期.setText(dateFieldCaption(code));
    // Upper case gives one spelling of the column whatever the link's was. The rows on show and
    // their page links keep searchedDateField_ until the next search.
    repairmanPerformanceDateField = platform::upperAsciiGbk(code);
}

void RepairmanPerformanceForm::showRepairmanPerformanceHelp()
{
    // The pointer's place on the screen, not one inside the window, so the help opens where the
    // button was clicked.
    const QPoint at = QCursor::pos();
    气球提示框2.showAt(at.x(), at.y(), kRepairmanHelpText);
}
