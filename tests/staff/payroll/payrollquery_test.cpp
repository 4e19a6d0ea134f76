// The payroll query window on a saved March 2024 (payroll day 25, period 2024-02-26 to
// 2024-03-25), driven with clicks and keys: the period label, the scope and view radios, both
// lists with their conditions, a selected line's orders, rewards and deductions page by page,
// the balloon of a line without its date basis, export, print and the calculation's opening.
#include "payrollfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/messageanswers.h"
#include "staff/payrollqueryform.h"
#include "staff/payrollquery.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "platform/codepage.h"
#include "platform/forms/bars.h"
#include "platform/forms/qtbridge.h"
#include "printing/gridprintform.h"
#include "printing/pdfcheck.h"
#include "printing/printpreview.h"

#include <QAction>
#include <QToolBar>

#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace {

class PayrollQueryTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        clockAt(2024, 3, 10);
        systemSettings.setPayrollDay("25");
        seedMonth();
        run("update wxsj set BH = 'WX101', KHXM = '客户甲', GDDH = '555', PGRQ = '2024-03-04 08:00' where ID = 101");
        order({"105", "1", "11", "2024-03-08 09:00", "2024-03-10 12:00", "", "", "60"});
        run("update wxsj set BH = 'WX105' where ID = 105");
        staffRow("105", "11", "10", "0");
        run("update ygsj set BZ = 'staff remark' where ID = 11");
        run("insert into wxsj (ID, KID, BH, HJJE, ZDRQ, BZ) values (500, '39', '202403', '7539.5', '2024-03-10 10:30', 'march')");
        line("11", "2800", "line remark", "WGRQ");
        line("12", "2500.5", "", "");
        line("14", "1800", "", "RQ");
    }
    void line(const std::string& ygid, const std::string& basePay, const std::string& remark, const std::string& basis)
    {
        run("insert into gzmx (DJID, YGID, YF, JBGZ, TC, QTTC, KQKK, GZBZ, JL, KC, BZ, HJ, WTCHJ, JSLX) values ('500', '" + ygid +
            "', '202403', " + basePay + ", 110, 5, 30, '', 100, 50.005, '" + remark + "', 2965, 2850, '" + basis + "')");
    }
    std::unique_ptr<PayrollQueryForm> open()
    {
        auto w = std::make_unique<PayrollQueryForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    static void clickButton(forms::Control& c)
    {
        testsupport::click(c.widget());
        forms::pumpEvents();
    }
    static int rowOf(const forms::EGrid& g, const std::string& id)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, g.colCount() - 1) == id) return r;
        return 0;
    }
    static std::vector<std::string> rowCells(const forms::EGrid& g, int row)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < g.colCount(); ++c) cells.push_back(g.cellText(row, c));
        return cells;
    }
    static std::vector<std::string> headers(const forms::EGrid& g) { return rowCells(g, 0); }
    // Searches the detail list of all staff and selects the member's line.
    void selectLine(PayrollQueryForm& w, const std::string& staffId)
    {
        clickButton(w.搜索单据);
        const int r = rowOf(w.高级表格_员工, staffId);
        ASSERT_GT(r, 0) << staffId;
        testsupport::clickCell(w.高级表格_员工, r, 2);
    }
};

TEST_F(PayrollQueryTest, OpensOnTodaysMonthInTheDetailViewOfAllStaff)
{
    auto w = open();
    EXPECT_EQ("员工工资查询", w->caption());
    EXPECT_EQ("2024", w->编辑框1.text());
    EXPECT_EQ("03", w->编辑框2.text());
    EXPECT_EQ("完工日期段： 2024-02-26 至 2024-03-25", w->标签_时间段.text());
    EXPECT_TRUE(w->全部单选框.checked());
    EXPECT_TRUE(w->明细表单选框.checked());
    EXPECT_FALSE(w->组合框1.enabled());
    EXPECT_TRUE(w->汇总单选框.enabled());
    EXPECT_EQ((std::vector<std::string>{"月份", "工号", "姓名", "基本工资", "提成", "其它提成", "考勤扣款", "补助", "奖励", "扣除", "备注",
                                        "合计", "无提成合计", ""}),
              headers(w->高级表格_员工));
    EXPECT_EQ(0, w->高级表格_员工.columnWidth(13));
    EXPECT_EQ(14, w->高级表格提成.colCount());
    EXPECT_EQ((std::vector<std::string>{"", "日期", "员工", "金额", "备注", "类型", "ID"}), headers(w->高级表格扣款));
    // Members who have not left, the administrator included.
    EXPECT_EQ(4, w->组合框1.count());
    EXPECT_EQ(-1, w->组合框1.currentIndex());
    EXPECT_EQ(3, w->高级选择夹1.itemCount());
    EXPECT_EQ("扣款列表", w->高级选择夹1.itemCaption(2));
}

// The payroll day is read at opening, the reference setting on every change of the boxes.
TEST_F(PayrollQueryTest, ThePeriodLabelFollowsTheSettingsAndTheBoxes)
{
    const struct {
        const char* day;
        const char* reference;
        const char* year;
        const char* month;
        const char* label;
        const char* field;
    } cases[] = {
        {"25", "", "2024", "1", "完工日期段： 2023-12-26 至 2024-01-25", "WGRQ"},
        {"25", "2", "2024", "6", "发件日期段： 2024-05-26 至 2024-06-25", "FJRQ"},
        {"27", "1", "2024", "5", "接机日期段： 2024-04-28 至 2024-05-27", "RQ"},
        {"28", "3", "2024", "2", "审核日期段： 2024-02-01 至 2024-02-29", "SHRQ"},
        {"", "9", "2023", "2", "完工日期段： 2023-02-01 至 2023-02-28", "WGRQ"},
        {"0", "2", "1900", "2", "发件日期段： 1900-02-01 至 1900-02-28", "FJRQ"},
    };
    for (const auto& c : cases) {
        systemSettings.setPayrollDay(c.day);
        systemSettings.setPayrollReferenceDate(c.reference);
        auto w = open();
        retype(w->编辑框1, c.year);
        retype(w->编辑框2, c.month);
        EXPECT_EQ(c.label, w->标签_时间段.text()) << c.day << "/" << c.reference;
        EXPECT_EQ(c.field, w->payrollQueryDateField) << c.label;
    }
}

TEST_F(PayrollQueryTest, TheScopeAndViewRadiosRebuildTheStaffGrid)
{
    auto w = open();
    clickButton(w->汇总单选框);
    ASSERT_TRUE(w->汇总单选框.checked());
    EXPECT_EQ((std::vector<std::string>{"月份", "合计", "制单日期", "备注", ""}), headers(w->高级表格_员工));
    EXPECT_EQ((std::vector<int>{70, 100, 100, 100, 0}), ([&] {
                  std::vector<int> widths;
                  for (int c = 0; c < 5; ++c) widths.push_back(w->高级表格_员工.columnWidth(c));
                  return widths;
              })());
    clickButton(w->搜索单据);
    ASSERT_EQ(2, w->高级表格_员工.rowCount());
    EXPECT_EQ((std::vector<std::string>{"202403", "7539.5", "2024-03-10 10:30", "march", "500"}), rowCells(w->高级表格_员工, 1));

    // One member: the summary is not offered; the detail view comes back, empty.
    clickButton(w->按员工编号单选框);
    EXPECT_TRUE(w->组合框1.enabled());
    EXPECT_FALSE(w->汇总单选框.enabled());
    EXPECT_FALSE(w->汇总单选框.checked());
    EXPECT_TRUE(w->明细表单选框.checked());
    EXPECT_EQ(14, w->高级表格_员工.colCount());
    EXPECT_EQ(1, w->高级表格_员工.rowCount());

    platform::clearShownMessages();
    clickButton(w->搜索单据);
    EXPECT_EQ((std::vector<std::string>{"请选择员工！"}), messages());
    w->组合框1.setCurrentIndex(1);
    const std::string chosen = std::to_string(w->组合框1.itemData(1));
    clickButton(w->搜索单据);
    for (int r = 1; r < w->高级表格_员工.rowCount(); ++r) EXPECT_EQ(chosen, w->高级表格_员工.cellText(r, 13));

    clickButton(w->全部单选框);
    EXPECT_FALSE(w->组合框1.enabled());
    EXPECT_TRUE(w->汇总单选框.enabled());
    // 明细表 again rebuilds and empties the grid even in the detail view.
    clickButton(w->搜索单据);
    ASSERT_EQ(4, w->高级表格_员工.rowCount());
    clickButton(w->明细表单选框);
    EXPECT_EQ(1, w->高级表格_员工.rowCount());
}

// The line's own base pay and remark, not the staff record's; amounts at two decimals.
TEST_F(PayrollQueryTest, TheDetailListShowsTheLinesOwnValues)
{
    auto w = open();
    clickButton(w->搜索单据);
    ASSERT_EQ(4, w->高级表格_员工.rowCount());
    EXPECT_EQ((std::vector<std::string>{"202403", "A01", "张三", "2800.00", "110.00", "5.00", "30.00", "0.00", "100.00", "50.01",
                                        "line remark", "2965.00", "2850.00", "11"}),
              rowCells(w->高级表格_员工, rowOf(w->高级表格_员工, "11")));
    // Another month has no payroll: an empty list and no message.
    platform::clearShownMessages();
    retype(w->编辑框2, "4");
    clickButton(w->搜索单据);
    EXPECT_EQ(1, w->高级表格_员工.rowCount());
    EXPECT_TRUE(messages().empty());
}

TEST_F(PayrollQueryTest, ASelectedLineListsItsOrdersRewardsAndDeductions)
{
    auto w = open();
    selectLine(*w, "11");
    const forms::EGrid& orders = w->高级表格提成;
    ASSERT_EQ(4, orders.rowCount());
    EXPECT_EQ((std::vector<std::string>{"WX101", "客户甲", "555", "", "50", "5", "", "2024-02-01 09:00", "2024-03-05 10:00",
                                        "26 小时", "", "", "", ""}),
              rowCells(orders, 1));
    EXPECT_EQ("WX105", orders.cellText(2, 0));
    EXPECT_EQ("", orders.cellText(2, 9)) << "no dispatch date";
    EXPECT_EQ("合计: 2 行", orders.cellText(3, 0));
    EXPECT_EQ("60", orders.cellText(3, 4));
    EXPECT_EQ("5", orders.cellText(3, 5));
    EXPECT_EQ(0xECECEC, orders.cellBackground(3, 0));

    const forms::EGrid& rewards = w->高级表格奖励;
    ASSERT_EQ(6, rewards.rowCount());
    EXPECT_EQ((std::vector<std::string>{"1", "2024-02-26 00:00", "张三", "-10", "", "考勤", ""}), rowCells(rewards, 1));
    EXPECT_EQ("考勤", rewards.cellText(2, 5));
    EXPECT_EQ("投述", rewards.cellText(4, 5));
    EXPECT_EQ("合计: 4 行 ， 奖励：100 ， 处罚：-50", rewards.cellText(5, 0));
    EXPECT_EQ(0xECECEC, rewards.cellBackground(5, 3));

    const forms::EGrid& deductions = w->高级表格扣款;
    ASSERT_EQ(4, deductions.rowCount());
    EXPECT_EQ("考勤", deductions.cellText(1, 5));
    EXPECT_EQ("-20", deductions.cellText(2, 3));
    EXPECT_EQ("合计: 2 行 ， 奖励： ， 处罚：-30", deductions.cellText(3, 0));
    EXPECT_FALSE(w->气球提示框1.shown());

    // 14's line was calculated on the intake date: his only order is a sale, not a repair order.
    selectLine(*w, "14");
    EXPECT_EQ(1, w->高级表格提成.rowCount());
    EXPECT_EQ(1, w->高级表格奖励.rowCount()) << "no rewards, no totals row";
    // The summary view selects nothing.
    clickButton(w->汇总单选框);
    clickButton(w->搜索单据);
    testsupport::clickCell(w->高级表格_员工, 1, 0);
    EXPECT_EQ(1, w->高级表格奖励.rowCount());
}

// The payroll day changed after the month was saved: a line lists the orders and rewards of the
// period the month paid (its document's bounds), not of the calendar month the setting gives now;
// bounds that are no dates fall back on the setting's period.
TEST_F(PayrollQueryTest, ASavedMonthListsThePeriodItPaidAfterThePayrollDayChanged)
{
    run("update wxsj set ZDY1 = '2024-02-26 00:00', ZDY2 = '2024-03-25 23:59' where ID = 500");
    order({"106", "1", "11", "2024-03-20 09:00", "2024-03-28 12:00", "", "", "40"});
    run("update wxsj set BH = 'WX106' where ID = 106");
    staffRow("106", "11", "7", "0");
    systemSettings.setPayrollDay("");
    auto w = open();
    EXPECT_EQ("完工日期段： 2024-03-01 至 2024-03-31", w->标签_时间段.text());
    selectLine(*w, "11");
    EXPECT_EQ("合计: 2 行", w->高级表格提成.cellText(3, 0));
    EXPECT_EQ("60", w->高级表格提成.cellText(3, 4));
    ASSERT_EQ(6, w->高级表格奖励.rowCount());
    EXPECT_EQ("2024-02-26 00:00", w->高级表格奖励.cellText(1, 1));
    EXPECT_EQ("合计: 4 行 ， 奖励：100 ， 处罚：-50", w->高级表格奖励.cellText(5, 0));
    EXPECT_EQ("合计: 2 行 ， 奖励： ， 处罚：-30", w->高级表格扣款.cellText(3, 0));

    // Bounds that are no dates: the period of the settings, 03-01 to 03-31, with 102 and 106.
    run("update wxsj set ZDY1 = '', ZDY2 = 'x' where ID = 500");
    selectLine(*w, "11");
    EXPECT_EQ("合计: 4 行", w->高级表格提成.cellText(5, 0));
    EXPECT_EQ("合计: 4 行 ， 奖励：100 ， 处罚：-110", w->高级表格奖励.cellText(5, 0));
}

TEST_F(PayrollQueryTest, ALineWithoutItsDateBasisIsReadOnTheSettingsAndSaysSo)
{
    auto w = open();
    selectLine(*w, "12");
    EXPECT_TRUE(w->气球提示框1.shown());
    EXPECT_NE(std::string::npos, w->气球提示框1.text().find("结算日期类型没有查找到，系统默认已 WGRQ 统计")) << w->气球提示框1.text();
    ASSERT_EQ(3, w->高级表格提成.rowCount());
    EXPECT_EQ("WX101", w->高级表格提成.cellText(1, 0));
    EXPECT_EQ("-30", w->高级表格提成.cellText(1, 4));
}

// A line deleted since the search: the lists stay as they were, and an empty box is not shown.
TEST_F(PayrollQueryTest, ALineGoneSinceTheSearchLeavesTheListsAsTheyWere)
{
    auto w = open();
    selectLine(*w, "11");
    ASSERT_EQ(4, w->高级表格提成.rowCount());
    run("delete from gzmx where YGID = '12'");
    platform::clearShownMessages();
    testsupport::clickCell(w->高级表格_员工, rowOf(w->高级表格_员工, "12"), 2);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("WX101", w->高级表格提成.cellText(1, 0));
    EXPECT_EQ(6, w->高级表格奖励.rowCount());
}

// 250 rewards at 100 a page: each 下一页 row adds the next page below, the totals cover every row
// loaded, and the view keeps the row where the new page joins.
TEST_F(PayrollQueryTest, RewardsArePagedWithRunningTotals)
{
    member("15", "A05", "孙七", "");
    run("insert into gzmx (DJID, YGID, YF, JSLX) values ('500', '15', '202403', 'WGRQ')");
    run("begin");  // one write of the file for the 250 rows
    for (int i = 0; i < 250; ++i) {
        char rq[32];
        std::snprintf(rq, sizeof rq, "2024-03-%02d %02d:%02d", 1 + i / 60, (i / 60) % 24, i % 60);
        reward("15", "1", i % 3 == 0 ? "-1" : "2", rq);
    }
    run("commit");
    auto w = open();
    selectLine(*w, "15");
    w->高级选择夹1.clickItem(1);
    forms::EGrid& g = w->高级表格奖励;
    ASSERT_EQ(103, g.rowCount());
    EXPECT_EQ("100", g.cellText(100, 0));
    EXPECT_EQ("合计: 100 行 ， 奖励：132 ， 处罚：-34", g.cellText(101, 0));
    EXPECT_EQ("下一页", g.cellText(102, 0));
    EXPECT_EQ("next:2", g.cellText(102, 6));
    EXPECT_EQ(0xC0C0C0, g.cellBackground(102, 0));
    // Selecting a data row or the totals row loads nothing.
    testsupport::clickCell(g, 5, 1);
    testsupport::clickCell(g, 101, 1);
    EXPECT_EQ(103, g.rowCount());

    testsupport::clickCell(g, 102, 0);
    ASSERT_EQ(203, g.rowCount());
    EXPECT_EQ("101", g.cellText(101, 0));
    EXPECT_EQ("合计: 200 行 ， 奖励：266 ， 处罚：-67", g.cellText(201, 0));
    EXPECT_EQ("next:3", g.cellText(202, 6));
    EXPECT_EQ(100, g.focusRow());

    testsupport::clickCell(g, 202, 0);
    ASSERT_EQ(252, g.rowCount());
    EXPECT_EQ("合计: 250 行 ， 奖励：332 ， 处罚：-84", g.cellText(251, 0));
    EXPECT_EQ("", g.cellText(251, 6));
    EXPECT_EQ(200, g.focusRow());
}

TEST_F(PayrollQueryTest, OrdersArePagedWithRunningCommissionSums)
{
    listPageSize = 1;
    auto w = open();
    selectLine(*w, "11");
    forms::EGrid& g = w->高级表格提成;
    ASSERT_EQ(4, g.rowCount());
    EXPECT_EQ("合计: 1 行", g.cellText(2, 0));
    EXPECT_EQ("50", g.cellText(2, 4));
    EXPECT_EQ("next:2", g.cellText(3, 13));
    testsupport::clickCell(g, 3, 0);
    ASSERT_EQ(4, g.rowCount());
    EXPECT_EQ("WX105", g.cellText(2, 0));
    EXPECT_EQ((std::vector<std::string>{"合计: 2 行", "60", "5"}), (std::vector<std::string>{g.cellText(3, 0), g.cellText(3, 4), g.cellText(3, 5)}));
    EXPECT_EQ(0xECECEC, g.cellBackground(3, 0));
}

TEST(PayrollQueryRules, SumsHoursAndAmounts)
{
    std::string rewards = addToPayrollSum(addToPayrollSum("", "50"), "30.5");
    EXPECT_EQ("80.5", rewards);
    EXPECT_EQ("-20", addToPayrollSum("", "-20"));
    EXPECT_EQ("0", addToPayrollSum("", "0"));
    EXPECT_EQ("1500", addToPayrollSum("1499.5", "0.5"));
    EXPECT_EQ("1.5 小时", payrollRepairHoursText("2024-03-01 08:00", "2024-03-01 09:30"));
    EXPECT_EQ("", payrollRepairHoursText("", "2024-03-01 09:30"));
    EXPECT_EQ("", payrollRepairHoursText("2024-03-01 08:00", "not a date"));
    EXPECT_EQ("1500.00", payrollAmountText("1500"));
    EXPECT_EQ("0.00", payrollAmountText("x"));
    EXPECT_EQ("-10", payrollShownNumber("-10.0"));
    EXPECT_EQ("30.5", payrollShownNumber("30.5"));
    EXPECT_EQ("12abc", payrollShownNumber("12abc"));
    EXPECT_EQ("", payrollShownNumber(""));
    // The date column is one of the four, whatever a stored line holds.
    EXPECT_EQ(std::string::npos, payrollCommissionStatement("RQ or 1=1", "2024-02-26", "2024-03-25", "11").find("1=1"));
    EXPECT_NE(std::string::npos, payrollLinesCondition("202403", "it's").find("'it''s'"));
}

// The printed payroll says what it is: its title, the month with its period, and a closing line
// with the sums of the amount columns, read back from the PDF by pdftotext.
TEST_F(PayrollQueryTest, ThePrintedPayrollHasItsTitleMonthAndTotals)
{
    registerPrintingWindows();
    auto w = open();
    clickButton(w->搜索单据);
    ASSERT_EQ(4, w->高级表格_员工.rowCount());
    const std::string pdf = dir.gbkPath() + "\\payroll.pdf";
    bool previewed = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        auto* preview = dynamic_cast<PrintPreviewForm*>(&window);
        ASSERT_NE(nullptr, preview);
        previewed = true;
        auto* bar = static_cast<QToolBar*>(preview->toolbar.widget());
        for (QAction* action : bar->actions())
            if (action->text() == forms::toQ("导出PDF")) {
                platform::scriptedFileChoices().push_back(pdf);
                testsupport::click(bar->widgetForAction(action));
            }
        window.close();
    });
    clickButton(w->打印);
    ASSERT_TRUE(previewed);
    const std::string text = pdfcheck::pdfText(dir.path() + "/payroll.pdf");
    for (const char* words : {"员工工资表", "2024年03月", "2024-02-26", "合计 3 人", "7100.50", "8895.00"})
        EXPECT_NE(std::string::npos, text.find(platform::gbkToUtf8(words))) << words << "\n" << text;
    // The title comes before the captions, the closing line after the last member.
    EXPECT_LT(text.find(platform::gbkToUtf8("员工工资表")), text.find(platform::gbkToUtf8("基本工资")));
    EXPECT_GT(text.find(platform::gbkToUtf8("合计 3 人")), text.find(platform::gbkToUtf8("张三")));
}

TEST_F(PayrollQueryTest, ExportPrintAndTheCalculation)
{
    auto w = open();
    selectLine(*w, "11");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\payroll.xlsx");
    clickButton(w->导出EXCEL);
    std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("payroll.xlsx"));
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("基本工资", book[0].rows[0][3].text);
    EXPECT_EQ("张三", book[0].rows[rowOf(w->高级表格_员工, "11")][2].text);

    w->高级选择夹1.clickItem(1);
    platform::scriptedMenuChoices().push_back("导出EXCEL");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\rewards.xlsx");
    testsupport::clickCell(w->高级表格奖励, 1, 1, Qt::RightButton);
    book = testsupport::readWorkbookIndependently(dir.file("rewards.xlsx"));
    ASSERT_EQ(1u, book.size());
    ASSERT_GE(book[0].rows.size(), 5u);
    EXPECT_EQ("日期", book[0].rows[0][1].text);
    EXPECT_EQ("2024-02-26 00:00", book[0].rows[1][1].text);

    forms::EGrid* printed = nullptr;
    registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
    });
    clickButton(w->打印);
    EXPECT_EQ(&w->高级表格_员工, printed);
    EXPECT_EQ("GridPrintForm", platform::shownModals().back().form);
    platform::scriptedMenuChoices().push_back("打印明细");
    testsupport::clickCell(w->高级表格奖励, 1, 1, Qt::RightButton);
    EXPECT_EQ(&w->高级表格奖励, printed);

    // 工资核算 opens the calculation modally; without its right the operator is told and nothing opens.
    std::string opened;
    whenModal([&opened](forms::Window& calc) {
        opened = calc.formName();
        calc.close();
    });
    clickButton(w->工资核算);
    EXPECT_EQ("PayrollCalcForm", opened);
    operatorWithRights("");
    platform::clearShownMessages();
    const std::size_t modals = platform::shownModals().size();
    clickButton(w->工资核算);
    EXPECT_EQ(modals, platform::shownModals().size());
    EXPECT_EQ(1u, messages().size());
}

TEST_F(PayrollQueryTest, Rendering)
{
    auto w = open();
    w->setOuterSize(1100, 600);
    forms::pumpEvents();
    selectLine(*w, "11");
    const std::string path = renderingPath("payroll_query");
    ASSERT_TRUE(w->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w->widget(), w->高级表格_员工.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w->widget(), w->高级表格提成.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w->widget(), w->标签_时间段.widget())), 50);
    // The tab control lies right of the splitter, the staff grid left of it.
    EXPECT_EQ(w->分隔条1.left(), w->高级表格_员工.width());
    EXPECT_EQ(w->分隔条1.left() + w->分隔条1.width(), w->高级选择夹1.left());
    EXPECT_EQ(w->clientWidth(), w->高级选择夹1.left() + w->高级选择夹1.width());
    w->分隔条1.dragTo(300);
    forms::pumpEvents();
    EXPECT_EQ(300, w->高级表格_员工.width());
    EXPECT_EQ(w->clientWidth(), w->高级选择夹1.left() + w->高级选择夹1.width());
}

}  // namespace
