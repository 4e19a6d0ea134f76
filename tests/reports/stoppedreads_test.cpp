// A report whose read the operator stops from the wait sheet while another workstation holds the file. The window then shows plainly that nothing was
// read for the new conditions, with no box and none of the last search's rows, counts or figures.
#include "moneyshop.h"

#include "common/dialogs/waitform.h"
#include "common/pagerbar.h"
#include "data/longread.h"
#include "reports/cashflowforms.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/orderstatestatisticsform.h"
#include "reports/repairmanperformanceform.h"
#include "platform/forms/barchart.h"
#include "platform/waitwindow.h"
#include "support/stoppedread.h"

#include <functional>

namespace stoppedreadstest {

// Puts six report windows through one cycle: a search that fills the window, one stopped through
// the wait sheet, a look at what the window shows then, and a search that fills it again. The
// tests go through stopWhileLocked for the stop and renderStopped for a picture of the result. The
// filled state has to be checked before the stop, since a window that was empty from the start
// would pass the later checks without proving anything. The wait window installed in SetUp serves
// the whole test and is taken down in TearDown.
class StoppedReads : public MoneyReportsTest {
protected:
    void SetUp() override
    {
        MoneyReportsTest::SetUp();
        installWaitWindow();
    }
    void TearDown() override
    {
        // The watcher and the handlers are set through free functions, so they belong to the
        // process and outlive the fixture. They are cleared before the base class tears down, or
        // the next test would start with them still set.
        longread::setWatcher({});
        platform::setWaitWindowHandlers(nullptr, nullptr);
        platform::setWaitProgressHandler(nullptr);
        MoneyReportsTest::TearDown();
    }
    // The click, while another workstation holds the file; 取消 is clicked once the sheet offers it,
    // and the other workstation lets go afterwards.
    void stopWhileLocked(forms::Control& button)
    {
        // Messages from opening the form are dropped first, so that the empty list expected below
        // speaks for this click alone.
        platform::clearShownMessages();
        EXPECT_TRUE(testsupport::actStoppingTheRead(dir.file("kv_data.wdb"), [&button] { clickButton(button); }));
        EXPECT_EQ(std::vector<std::string>{}, messages()) << "a stopped read is told by the sheet alone";
        // The sheet must be gone once the click has returned, not merely hidden behind the report.
        EXPECT_EQ(nullptr, currentWaitForm());
    }
    static bool saysNothingRead(const forms::SimpleHtml& bar)
    {
        // Both halves are needed: a bar that added the notice to the old counts would still hold
        // 共[ and must fail.
        return bar.content().find(kNothingReadText) != std::string::npos && bar.content().find("共[") == std::string::npos;
    }
    void renderStopped(forms::Window& f, const std::string& name)
    {
        // A fixed size keeps the pictures alike in layout, and the pending events are handled
        // before the picture is taken. A failed save ends this helper only; the calling test goes
        // on.
        f.setOuterSize(1100, 500);
        forms::pumpEvents();
        ASSERT_TRUE(f.savePng(renderingPath(name)));
    }
};

TEST_F(StoppedReads, TheListsKeepNoRowsOrCountsOfTheLastSearch)
{
    // The accessors take and return base types, so one loop can drive four form classes. Their
    // static_casts hold only because open in the same row creates that very class; pairing
    // accessors with another row's form would be undefined behaviour.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<forms::Window>()> open;
        std::function<forms::EGrid&(forms::Window&)> grid;
        std::function<forms::SimpleHtml&(forms::Window&)> bar;
        std::function<forms::Control&(forms::Window&)> search;
    };
    const Case cases[] = {
        {"stopped_documentquery", [] { return std::unique_ptr<forms::Window>(openForm<DocumentQueryForm>().release()); },
         [](forms::Window& w) -> forms::EGrid& { return static_cast<DocumentQueryForm&>(w).高级表格1; },
         [](forms::Window& w) -> forms::SimpleHtml& { return static_cast<DocumentQueryForm&>(w).简单超文本框1; },
         [](forms::Window& w) -> forms::Control& { return static_cast<DocumentQueryForm&>(w).超级按钮_搜索; }},
        {"stopped_repairmanperformance", [] { return std::unique_ptr<forms::Window>(openForm<RepairmanPerformanceForm>().release()); },
         [](forms::Window& w) -> forms::EGrid& { return static_cast<RepairmanPerformanceForm&>(w).高级表格1; },
         [](forms::Window& w) -> forms::SimpleHtml& { return static_cast<RepairmanPerformanceForm&>(w).简单超文本框1; },
         [](forms::Window& w) -> forms::Control& { return static_cast<RepairmanPerformanceForm&>(w).超级按钮完成率统计; }},
        {"stopped_cashflow_detail", [] { return std::unique_ptr<forms::Window>(openForm<CashFlowDetailForm>().release()); },
         [](forms::Window& w) -> forms::EGrid& { return static_cast<CashFlowDetailForm&>(w).高级表格1; },
         [](forms::Window& w) -> forms::SimpleHtml& { return static_cast<CashFlowDetailForm&>(w).简单超文本框1; },
         [](forms::Window& w) -> forms::Control& { return static_cast<CashFlowDetailForm&>(w).超级按钮统计_收付帐明细; }},
        {"stopped_cashflow_summary", [] { return std::unique_ptr<forms::Window>(openForm<CashFlowSummaryForm>().release()); },
         [](forms::Window& w) -> forms::EGrid& { return static_cast<CashFlowSummaryForm&>(w).高级表格1; },
         [](forms::Window& w) -> forms::SimpleHtml& { return static_cast<CashFlowSummaryForm&>(w).简单超文本框1; },
         [](forms::Window& w) -> forms::Control& { return static_cast<CashFlowSummaryForm&>(w).超级按钮统计_收付帐汇总; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<forms::Window> f = c.open();
        // No button has been clicked yet: opening the form already runs a search, which gives the
        // stopped one something to clear.
        EXPECT_NE(std::string::npos, c.bar(*f).content().find("共[")) << "the first search counted";
        stopWhileLocked(c.search(*f));
        EXPECT_EQ(1, c.grid(*f).rowCount()) << "the header row alone";
        EXPECT_TRUE(saysNothingRead(c.bar(*f))) << c.bar(*f).content();
        // Among the four forms only this one has the opening amount in a label; for the others the
        // cast gives null and the check is skipped. The text must end after the colon, with no
        // figure behind it.
        if (auto* detail = dynamic_cast<CashFlowDetailForm*>(f.get())) {
            EXPECT_EQ("期初金额 ：", detail->标签1.text());
        }
        renderStopped(*f, c.name);
        // The next search reads as ever.
        clickButton(c.search(*f));
        // A stop must not leave the form stuck: the same button, with the file free again, brings
        // the counts back.
        EXPECT_NE(std::string::npos, c.bar(*f).content().find("共[")) << c.bar(*f).content();
        f->close();
    }
}

TEST_F(StoppedReads, BusinessStatusShowsNoFiguresOfTheLastPeriod)
{
    auto f = openForm<IncomeStatementForm>();
    ASSERT_GT(f->高级表格1.rowCount(), 10);
    stopWhileLocked(f->刷新经营状况);
    // The header and one row for the notice. This is an ASSERT because the cell checks below read
    // row 1, which has to exist.
    ASSERT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ(kNothingReadText, f->高级表格1.cellText(1, 1));
    EXPECT_EQ("", f->高级表格1.cellText(1, 2));
    renderStopped(*f, "stopped_incomestatement");
    clickButton(f->刷新经营状况);
    EXPECT_GT(f->高级表格1.rowCount(), 10);
    f->close();
}

TEST_F(StoppedReads, TheStateChartCountsNothingRatherThanATotalOfNought)
{
    auto f = openForm<OrderStateStatisticsForm>();
    ASSERT_GT(f->柱状图控件1.barCount(), 0);
    stopWhileLocked(f->状态超级按钮);
    // No bars at all is a different result from one total bar of height zero, which would claim
    // that the orders had been counted.
    EXPECT_EQ(0, f->柱状图控件1.barCount()) << "no 总数 bar";
    EXPECT_NE(std::string::npos, f->柱状图控件1.title().find(kNothingReadText));
    renderStopped(*f, "stopped_orderstates");
    clickButton(f->状态超级按钮);
    EXPECT_GT(f->柱状图控件1.barCount(), 0);
    f->close();
}

}  // namespace stoppedreadstest
