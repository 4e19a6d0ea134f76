// The payroll calculation window as an operator uses it, on copies of the new database with the
// clock fixed on 10 March 2024 and payroll day 25: it opens on March and calculates it, warns of a
// later month and still calculates it, refuses a month that gives no period, and recomputes the
// totals on 计算, the Delete key and a typed remark.
#include "support/datebox.h"
#include "payrollfixture.h"

#include "common/modules/windowregistry.h"
#include "staff/payrollcalcform.h"
#include "staff/payrollperiod.h"
#include "staff/payrolltotals.h"
#include "support/gridinput.h"
#include "support/gridtyping.h"
#include "support/renderingcheck.h"

#include <QLineEdit>

#include <memory>

namespace {

using namespace payrollcol;

class PayrollCalcTest : public PayrollTest {
protected:
    // The payroll day is set after the base set-up, which blanks it, and before a window is
    // opened, because the period shown on opening depends on it.
    void SetUp() override
    {
        PayrollTest::SetUp();
        clockAt(2024, 3, 10);
        systemSettings.setPayrollDay("25");
        seedMonth();
    }
    std::unique_ptr<PayrollCalcForm> open()
    {
        auto w = std::make_unique<PayrollCalcForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // The row of the staff member in the grid, 0 when none.
    static int rowOf(const PayrollCalcForm& w, const std::string& id)
    {
        for (int r = 1; r < w.grid.rowCount(); ++r)
            if (w.grid.cellText(r, StaffId) == id) return r;
        return 0;
    }
    // The click makes the cell current first, so that the key acts on the intended row.
    static void keyInGrid(PayrollCalcForm& w, int row, int col, Qt::Key k)
    {
        testsupport::clickCell(w.grid, row, col);
        testsupport::key(testsupport::gridView(w.grid), k);
        forms::pumpEvents();
    }
};

TEST_F(PayrollCalcTest, OpensOnTodaysMonthAndCalculatesIt)
{
    auto w = open();
    EXPECT_EQ("员工工资核算", w->caption());
    EXPECT_EQ("2024", w->yearBox.text());
    EXPECT_EQ("03", w->monthBox.text());
    // With payroll day 25 a month's period starts on the 26th of the month before and includes the
    // 25th of its own.
    EXPECT_EQ("完工日期段： 2024-02-26 至 2024-03-25", w->periodLabel.text());
    EXPECT_EQ("2024-02-26", payrollPeriodStart);
    EXPECT_EQ("2024-03-25", payrollPeriodEnd);
    EXPECT_EQ("WGRQ", payrollDateColumn);
    EXPECT_EQ("25", payrollDayText);
    const std::vector<std::string> captions = {"工号", "姓名", "基本工资", "提成", "其它提成", "考勤扣款", "补助",
                                               "奖励", "扣除", "备注", "合计", "无提成合计", ""};
    ASSERT_EQ(13, w->grid.colCount());
    for (int c = 0; c < 13; ++c) EXPECT_EQ(captions[static_cast<std::size_t>(c)], w->grid.cellText(0, c));
    // The staff key stays in the grid as a column of no width: rows are found by it, but the
    // operator does not see it.
    EXPECT_EQ(0, w->grid.columnWidth(StaffId));
    // The caption row, members 11, 12 and 14, and one more row that adds nothing to the sums.
    ASSERT_EQ(5, w->grid.rowCount());
    const int r = rowOf(*w, "11");
    ASSERT_GT(r, 0);
    // The deduction of 50.00 already contains the attendance 30.00: 10 and 20 on the period's
    // bounds plus the penalty of 20. The total therefore takes it off once: 3000 + 110 + 5 + 100 -
    // 50 = 3165. Without both commissions it is 3000 + 100 - 50 = 3050. The reward of 500 and the
    // penalty of 70 lie a minute outside the period and are not counted.
    const PayrollLine expected = {"A01", "张三", "3000.00", "110.00", "5.00", "30.00", "", "100.00", "50.00", "", "3165.00", "3050.00", "11"};
    for (int c = 0; c < Count; ++c) EXPECT_EQ(expected[static_cast<std::size_t>(c)], w->grid.cellText(r, c)) << c;
    // Member 13 is marked as left, so he gets no row in spite of his reward and his staff row on
    // order 101.
    EXPECT_EQ(0, rowOf(*w, "13"));
    EXPECT_EQ("7539.50", w->totalBox.text());
    // 3050.00 for member 11, 2500.50 for 12, whose reward and penalty of 100 cancel out, and
    // 1800.00 for 14.
    EXPECT_EQ("7350.50", w->plainTotalBox.text());
    // The colour number keeps red in its lowest byte: D2, FF, FF is blue 210, green 255, red 255,
    // the same pale yellow the rendering test looks for.
    EXPECT_EQ(0xD2FFFF, w->grid.cellBackground(r, Commission));
    EXPECT_EQ(-1, w->accountBox.currentIndex());
    EXPECT_TRUE(messages().empty());
}

TEST_F(PayrollCalcTest, ModuleOpensItModally)
{
    int rows = 0;
    // Registered before the window is opened, because the opening call returns only once the
    // window is closed; without the press on the close button the test would hang there. The row
    // count is carried out by reference, as the form is gone by the time it is checked.
    whenModal([&rows](forms::Window& window) {
        auto& w = dynamic_cast<PayrollCalcForm&>(window);
        rows = w.grid.rowCount();
        press(w.closeButton);
    });
    openWindow("PayrollCalcForm");
    EXPECT_EQ(5, rows);
    EXPECT_FALSE(forms::isFormLoaded("PayrollCalcForm"));
}

TEST_F(PayrollCalcTest, ALaterMonthIsWarnedAndStillCalculated)
{
    auto w = open();
    retype(w->monthBox, "4");
    // The period follows the box at once; the grid waits for 加入.
    EXPECT_EQ("完工日期段： 2024-03-26 至 2024-04-25", w->periodLabel.text());
    EXPECT_EQ("50.00", w->grid.cellText(rowOf(*w, "11"), Deduction));
    // The warning comes up during the press, so its reply is queued first.
    answer("确认");
    press(w->addButton);
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("日期设置超过现在时间！", platform::shownMessages()[0].text);
    EXPECT_EQ("日期设置错误", platform::shownMessages()[0].title);
    // April's period holds the penalty of 26 March at midnight.
    EXPECT_EQ("70.00", w->grid.cellText(rowOf(*w, "11"), Deduction));
    // The reward of 1 March falls before 26 March, and an amount with nothing in it shows as an
    // empty cell, not as 0.00.
    EXPECT_EQ("", w->grid.cellText(rowOf(*w, "11"), Reward));
}

// The month box takes a month 1 to 12 (full-width digits as their plain ones); anything else shows
// no period and is refused by 加入 naming 月份, the grid kept.
TEST_F(PayrollCalcTest, AMonthThatGivesNoPeriodIsRefusedByItsCaptionAndTheGridKept)
{
    auto w = open();
    // Whole numbers on either side of the range, a negative one, letters and a fraction; each is
    // echoed in the refusal as typed.
    for (const char* typed : {"13", "0", "-1", "ab", "1.5"}) {
        SCOPED_TRACE(typed);
        retype(w->monthBox, typed);
        const std::string refusal = std::string("月份：须为1至12的整数（") + typed + "）";
        EXPECT_EQ(refusal, w->periodLabel.text());
        // Cleared in each round so that the count of one below belongs to this press alone.
        platform::clearShownMessages();
        press(w->addButton);
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(refusal, platform::shownMessages()[0].text);
        EXPECT_EQ("日期设置错误", platform::shownMessages()[0].title);
        EXPECT_EQ(5, w->grid.rowCount());
        EXPECT_EQ("3165.00", w->grid.cellText(rowOf(*w, "11"), Total));
        EXPECT_EQ("7539.50", w->totalBox.text());
    }
    testsupport::click(w->monthBox.widget());
    testsupport::key(w->monthBox.widget(), Qt::Key_A, Qt::ControlModifier);
    testsupport::typeKeys(w->monthBox.widget(), "３");
    forms::pumpEvents();
    EXPECT_EQ("完工日期段： 2024-02-26 至 2024-03-25", w->periodLabel.text());
}

TEST_F(PayrollCalcTest, AChangedCellIsTotalledOnCalculateAndDeleteOnly)
{
    auto w = open();
    const int r = rowOf(*w, "11");
    // Setting the text from code is not typing, so it starts no recalculation and leaves the
    // totals out of date on purpose.
    w->grid.setCellText(r, Allowance, "100");
    // Right and Backspace reach the grid as well but must not recompute, which the unchanged
    // totals below show.
    keyInGrid(*w, r, Name, Qt::Key_Right);
    keyInGrid(*w, r, Name, Qt::Key_Backspace);
    EXPECT_EQ("3165.00", w->grid.cellText(r, Total));
    EXPECT_EQ("7539.50", w->totalBox.text());
    keyInGrid(*w, r, Name, Qt::Key_Delete);
    // The allowance counts in both totals, so the 100 raises each of the row's totals and each of
    // the window's sums by 100.
    EXPECT_EQ("3265.00", w->grid.cellText(r, Total));
    EXPECT_EQ("3150.00", w->grid.cellText(r, TotalWithoutCommission));
    EXPECT_EQ("7639.50", w->totalBox.text());
    EXPECT_EQ("7450.50", w->plainTotalBox.text());

    w->grid.setCellText(r, Allowance, "");
    // A marker for what 计算 works on: it adds up the cells as they stand, an empty allowance
    // counting as nothing, and does not read the members again, which would bring back A01.
    w->grid.setCellText(r, Code, "changed");
    press(w->calculateButton);
    EXPECT_EQ("3165.00", w->grid.cellText(r, Total));
    EXPECT_EQ("7539.50", w->totalBox.text());
    EXPECT_EQ("changed", w->grid.cellText(r, Code));
}

TEST_F(PayrollCalcTest, OnlyTheRemarkTakesTypingAndATypedRemarkRecomputes)
{
    auto w = open();
    const int r = rowOf(*w, "12");
    for (int c : {int(Code), int(BasePay), int(Allowance), int(Deduction), int(Total)}) {
        // Compared with the text found beforehand, so the check holds for empty cells as well as
        // for amounts.
        const std::string before = w->grid.cellText(r, c);
        testsupport::typeIntoCell(w->grid, r, c, "9");
        EXPECT_EQ(before, w->grid.cellText(r, c)) << c;
    }
    // The hidden staff key, reached with the keys.
    testsupport::clickCell(w->grid, r, TotalWithoutCommission);
    // A column of no width cannot be clicked, so the cursor is put on its left neighbour and moved
    // one step right. A key changed there would tie the row to another member.
    testsupport::key(testsupport::gridView(w->grid), Qt::Key_Right);
    testsupport::type(testsupport::gridView(w->grid), "9");
    testsupport::key(testsupport::gridView(w->grid), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("12", w->grid.cellText(r, StaffId));

    // Shows that the remark recomputes: the 7.5 is not in the totals until the remark is typed.
    // Then 2522.50 becomes 2530.00 and 7539.50 becomes 7547.00.
    w->grid.setCellText(r, Allowance, "7.5");
    testsupport::typeIntoCell(w->grid, r, Remark, "ok");
    EXPECT_EQ("ok", w->grid.cellText(r, Remark));
    EXPECT_EQ("2530.00", w->grid.cellText(r, Total));
    EXPECT_EQ("7547.00", w->totalBox.text());
}

// A typed remark is not saved yet: recalculating or closing asks before it goes.
TEST_F(PayrollCalcTest, TypedRemarksAreDroppedOnlyAfterAQuestion)
{
    auto w = open();
    const int r = rowOf(*w, "12");
    testsupport::typeIntoCell(w->grid, r, Remark, "bonus");
    // Messages are cleared only here, so the counts below run on through the test: one for the
    // refused recalculation, two after the cancelled closing, three after the accepted
    // recalculation.
    platform::clearShownMessages();
    answer("否");
    press(w->addButton);
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("表格中输入的备注还没有保存，是否放弃？", messages()[0]);
    EXPECT_EQ("bonus", w->grid.cellText(r, Remark));
    answer("取消");
    press(w->closeButton);
    EXPECT_TRUE(w->loaded());
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(kUnsavedContentQuestion, messages()[1]);
    // Agreeing lets the calculation go ahead; it fills the grid afresh, so the row is looked up
    // again and its remark is empty.
    answer("是");
    press(w->addButton);
    EXPECT_EQ("", w->grid.cellText(rowOf(*w, "12"), Remark));
    EXPECT_EQ(5, w->grid.rowCount());
    // Nothing typed: no question.
    press(w->closeButton);
    // Closing unloads the form but the test still owns the object, so it can be asked for its
    // state.
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(3u, messages().size());
}

TEST_F(PayrollCalcTest, TheFrameStaysBelowTheGridWhenResized)
{
    auto w = open();
    w->setOuterSize(1100, 700);
    forms::pumpEvents();
    EXPECT_EQ(1, w->grid.left());
    EXPECT_EQ(32, w->grid.top());
    // One unit is left free on each side of the grid, and the frame below keeps the same width.
    EXPECT_EQ(w->clientWidth() - 2, w->grid.width());
    // The frame begins exactly where the grid ends and reaches the bottom of the client area, so
    // there is neither a gap nor an overlap.
    EXPECT_EQ(w->grid.top() + w->grid.height(), w->frame.top());
    EXPECT_EQ(w->clientHeight(), w->frame.top() + w->frame.height());
    EXPECT_EQ(w->clientWidth() - 2, w->frame.width());
}

TEST_F(PayrollCalcTest, Rendering)
{
    auto w = open();
    const std::string path = renderingPath("payroll_calc");
    ASSERT_TRUE(w->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    // The picture shows the whole window, so the grid's area is converted to window coordinates
    // before pixels are counted in it.
    const QRect rows = testsupport::areaIn(w->widget(), testsupport::gridView(w->grid)->viewport());
    const int rowHeight = w->grid.rowHeight(1);
    // Starts one row height down to skip the captions, so the dark pixels counted are text in the
    // first member's row.
    EXPECT_GT(testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + rowHeight, rows.width(), rowHeight)), 40);
    EXPECT_GT(testsupport::pixelsNear(shown, rows, qRgb(255, 255, 210), 3), 500);
    // Every amount column but the base pay is coloured, the allowance too.
    QTableView* view = testsupport::gridView(w->grid);
    for (int c : {int(Commission), int(Allowance), int(Total)}) {
        // The view gives the cell relative to its viewport; moving it by the viewport's corner
        // places it in the picture.
        const QRect cell = view->visualRect(view->model()->index(1, c)).translated(rows.topLeft());
        // Two pixels are cut off each side so that grid lines and neighbouring cells do not count.
        EXPECT_GT(testsupport::pixelsNear(shown, cell.adjusted(2, 2, -2, -2), qRgb(255, 255, 210), 3), 100) << c;
    }
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w->widget(), w->totalBox.widget())), 10);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w->widget(), w->periodLabel.widget())), 50);
}

}  // namespace
