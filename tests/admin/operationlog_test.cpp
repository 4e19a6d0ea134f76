// The operation log window driven with real clicks and keys on copies of the new database: the
// search from the menu and from one document, paging, typed quotes, the row that opens for a long
// text, the export read back independently, and the purge checked with the sqlite3 program.
#include "adminfixture.h"
#include "admin/operationlog.h"
#include "admin/operationlogform.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "support/heldclock.h"
#include "support/gridinput.h"
#include "support/htmlinput.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/pagertext.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/toolclick.h"

#include <QTest>
#include <QToolButton>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace operationlogtest {

// Fixture for the log window. The clock is held, so the default search range and the dates of the
// rows are the same on every run. Rows are written to czjl directly, and the window is then driven
// inside a queued modal step.
class OperationLogTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // The document to search for is a global, so it is cleared before and after each test; a
        // leftover ID would narrow the next search.
        operationLogDocumentId.clear();
        registerOperationLogForm();
        today = platform::datePart(getCurrentDateTime());
    }
    void TearDown() override
    {
        registerWindow("OperationLogForm", nullptr);
        AdminDbTest::TearDown();
        operationLogDocumentId.clear();
    }

    // A log row `daysBack` days before today at the time given.
    void logRow(int id, int daysBack, const std::string& time, const std::string& who, const std::string& text,
                const std::string& documentId = "")
    {
        // Dates are counted back from the held day, 2027-02-28: 31 days back is 2027-01-28. The
        // texts go into the statement as given, so a caller has to double the quotes.
        elsewhere("insert into czjl (ID, MC, RQ, SZ, DJID) values (" + std::to_string(id) + ", '" + who + "', '" +
                  formatDate(today - daysBack, 0) + " " + time + "', '" + text + "', '" + documentId + "')");
    }
    // Row 0 holds the headings, so the reading starts at row 1, and a grid without results gives
    // an empty list.
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, col));
        return out;
    }
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), gbk);
    }
    // Opens the window as its openers do; the step sees it while it is open.
    void openAndRun(const std::function<void(OperationLogForm&)>& step)
    {
        // Queued before openWindow, which returns only after the modal window has closed; the step
        // is the place where the window can be checked.
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* form = dynamic_cast<OperationLogForm*>(&w);
            ASSERT_NE(form, nullptr);
            step(*form);
        });
        openWindow("OperationLogForm");
    }

    // A month's last minute: the thirty days back reach into the month before.
    testsupport::HeldClock clock{platform::makeDateTime(2027, 2, 28, 23, 59, 0)};
    // The held day without its time, set in SetUp, so that whole days can be subtracted from it.
    platform::DateTime today;
};

TEST_F(OperationLogTest, FromTheMenuTheLastThirtyDaysInPagesOfAHundredNumberedFromOne)
{
    // Row 1 lies 29 days back at 08:00. Row 230 has 229 / 8 = 28, so it lies one day back, at
    // minute 229 % 8 = 5. All 230 therefore fall within the thirty days.
    std::string rows;
    // Oldest first by ID, eight a day.
    for (int i = 1; i <= 230; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(i) + ", '甲(10.0.0.1)', '" +
                formatDate(today - (29 - (i - 1) / 8), 0) + " 08:" + twoDigits((i - 1) % 8) + "', '第" +
                std::to_string(i) + "条', '')";
    elsewhere("insert into czjl (ID, MC, RQ, SZ, DJID) values " + rows);
    // One day too old for the range, so it must not be counted. The next row, in the last minute
    // of today, must be: 230 + 1 gives the 231 of the pager.
    logRow(300, 31, "23:59", "乙", "太早");
    logRow(301, 0, "23:59", "乙", "今天最后");
    openAndRun([&](OperationLogForm& w) {
        EXPECT_EQ(formatDate(w.日期框1.value(), 0), formatDate(today - 30, 0));
        EXPECT_EQ(formatDate(w.日期框2.value(), 0), formatDate(today, 0));
        EXPECT_FALSE(w.价格外形框3.visible());
        // A hundred rows and the heading.
        ASSERT_EQ(w.高级表格1.rowCount(), 101);
        EXPECT_EQ((std::vector<std::string>{"NO", "日期", "员工", "登录日志", "ID"}),
                  (std::vector<std::string>{w.高级表格1.cellText(0, 0), w.高级表格1.cellText(0, 1), w.高级表格1.cellText(0, 2),
                                            w.高级表格1.cellText(0, 3), w.高级表格1.cellText(0, 4)}));
        // The ID column has no width, so the user does not see it, but its text can be read, and
        // the tests identify rows by it.
        EXPECT_EQ(w.高级表格1.columnWidth(4), 0);
        EXPECT_EQ(w.高级表格1.cellText(1, 0) + "|" + w.高级表格1.cellText(100, 0), "1|100");
        EXPECT_EQ(w.高级表格1.cellText(1, 3), "第1条");
        EXPECT_EQ(testsupport::pagerCountText(w.简单超文本框1.content()), "共[231]");

        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "下一页"));
        // The numbering starts at 1 again on the second page, while the ID goes on with 101.
        EXPECT_EQ(w.高级表格1.cellText(1, 0) + "|" + w.高级表格1.cellText(1, 4), "1|101");
        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "下一页"));
        // 231 rows less two pages of a hundred leave 31, and the heading makes 32.
        ASSERT_EQ(w.高级表格1.rowCount(), 32);
        EXPECT_EQ(w.高级表格1.cellText(31, 0) + "|" + w.高级表格1.cellText(31, 3), "31|今天最后");
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(OperationLogTest, FromADocumentOnlyItsRowsAndTheNextOpeningShowsAllAgain)
{
    // Four rows for two conditions. The ID 555 contains 55 and must not match it, and row 4
    // belongs to 55 but is 40 days old, outside the default range.
    logRow(1, 1, "09:00", "甲", "单据55的", "55");
    logRow(2, 1, "09:05", "甲", "没有单据");
    logRow(3, 2, "09:00", "甲", "单据555的", "555");
    logRow(4, 40, "09:00", "甲", "单据55的旧行", "55");
    operationLogDocumentId = "55";
    openAndRun([](OperationLogForm& w) { EXPECT_EQ(column(w.高级表格1, 4), std::vector<std::string>{"1"}); });
    // The window empties the global when it takes the ID over, which is why the second opening is
    // not narrowed.
    EXPECT_EQ(operationLogDocumentId, "");
    // In order of time and not of ID: row 3 is from two days ago, rows 1 and 2 from yesterday. Row
    // 4 is still too old.
    openAndRun([](OperationLogForm& w) { EXPECT_EQ(column(w.高级表格1, 4), (std::vector<std::string>{"3", "1", "2"})); });
}

TEST_F(OperationLogTest, TypedTextsAreSoughtAsTypedAndBackwardDatesFindNothing)
{
    // The quotes are doubled for the insert statement; the table then holds O'Brien and 改价 '50'.
    logRow(1, 0, "09:00", "O''Brien(10.0.0.2)", "改价 ''50''");
    logRow(2, 0, "09:10", "张三(10.0.0.3)", "改价 60");
    logRow(3, 0, "09:20", "张三(10.0.0.3)", "删除");
    openAndRun([](OperationLogForm& w) {
        typeInto(w.名称编辑框, "O'B");
        clickTool(w.工具条_日志, " 搜 索 ");
        EXPECT_EQ(column(w.高级表格1, 4), std::vector<std::string>{"1"});
        testsupport::click(w.清除条件.widget());
        EXPECT_EQ(w.名称编辑框.text(), "");
        EXPECT_EQ(column(w.高级表格1, 4), std::vector<std::string>{"1"}) << "清除条件 does not search";

        // A piece from the middle of the stored text, with its space and its quote, has to be
        // found as it stands.
        typeInto(w.备注编辑框, "价 '5");
        clickTool(w.工具条_日志, " 搜 索 ");
        EXPECT_EQ(column(w.高级表格1, 4), std::vector<std::string>{"1"});
        testsupport::click(w.清除条件.widget());
        // Both boxes must match: row 3 has the name without the text, and row 1 has the text
        // without the name.
        typeInto(w.名称编辑框, "张三");
        typeInto(w.备注编辑框, "改价");
        clickTool(w.工具条_日志, " 搜 索 ");
        EXPECT_EQ(column(w.高级表格1, 4), std::vector<std::string>{"2"});

        testsupport::click(w.清除条件.widget());
        // The start becomes 2027-03-01, one day after the end. The result is the heading alone,
        // without a message.
        w.日期框1.choose(w.日期框2.value() + 1);
        clickTool(w.工具条_日志, " 搜 索 ");
        EXPECT_EQ(w.高级表格1.rowCount(), 1);
    });
    EXPECT_TRUE(messages().empty()) << messages().front();
}

TEST_F(OperationLogTest, ALongTextOpensItsRowWhenSelectedAndTheExportReadsBack)
{
    std::string longText;
    // Sixty repetitions of a clause of sixteen characters, far more than fits on one line of the
    // grid.
    for (int i = 0; i < 60; ++i) longText += "修改了工单的维修记录和配件明细，";
    logRow(1, 0, "09:00", "甲", "短");
    logRow(2, 0, "09:10", "乙", longText);
    logRow(3, 0, "09:20", "丙", "短");
    const std::string file = dir.gbkPath() + "\\日志.xlsx";
    openAndRun([&](OperationLogForm& w) {
        ASSERT_EQ(w.高级表格1.rowCount(), 4);
        EXPECT_EQ(w.高级表格1.rowHeight(2), 22);
        // Selecting the row is what makes it grow, here to at least three lines; its neighbours
        // must keep their height.
        testsupport::clickCell(w.高级表格1, 2, 1);
        EXPECT_GE(w.高级表格1.rowHeight(2), 22 * 3);
        EXPECT_EQ(w.高级表格1.rowHeight(1), 22);
        EXPECT_EQ(w.高级表格1.rowHeight(3), 22);
        testsupport::clickCell(w.高级表格1, 1, 1);
        EXPECT_EQ(w.高级表格1.rowHeight(1), 24) << "a short text keeps one line";

        // The export asks for a file name, so the answer is queued before the click.
        platform::scriptedFileChoices().push_back(file);
        clickTool(w.工具条_日志, "导出");

        // 打印 hands the grid shown to the print window.
        const forms::EGrid* printed = nullptr;
        // A small window takes the place of the print window. Its factory notes which grid is set
        // at the moment of opening, because that is when the print window would receive it.
        registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
            printed = gridToPrint;
            return std::make_unique<forms::Window>("GridPrintForm", 200, 100, "打印");
        });
        clickTool(w.工具条_日志, "打印");
        // The factory refers to a local variable of this step, so it must leave the registry
        // before the step ends.
        registerWindow("GridPrintForm", nullptr);
        EXPECT_EQ(printed, &w.高级表格1);
    });
    // Read after the window has closed, with a reader that is not the one the program writes with.
    const auto book = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("日志.xlsx")));
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 4u);
    EXPECT_EQ(book[0].rows[0][3].text, "登录日志");
    EXPECT_EQ(book[0].rows[2][2].text, "乙");
    // Thirty-two bytes are the sixteen two-byte characters of one clause, so the comparison does
    // not cut a character in half.
    EXPECT_EQ(book[0].rows[2][3].text.substr(0, 32), longText.substr(0, 32));
    EXPECT_EQ(book[0].rows[3][0].text, "3");
}

TEST_F(OperationLogTest, ThePurgeButtonShowsOnlyForTheSystemOperator)
{
    // Employee 7 is an operator, but XT is empty, so the purge button has to be hidden for this
    // login.
    elsewhere("insert into ygsj (ID, BH, MC, XT, CZY) values (7, '007', '店员', '', '真')");
    openAndRun([](OperationLogForm& w) { EXPECT_TRUE(w.超级按钮1.visible()); });
    // Changed between two openings: the window decides on the button when it opens.
    currentOperatorId = "7";
    openAndRun([](OperationLogForm& w) { EXPECT_FALSE(w.超级按钮1.visible()); });
}

TEST_F(OperationLogTest, ThePurgeDeletesTheDaysRowsWithOrWithoutTheDocumentsAndNoKeepsEverything)
{
    // The rows sit on the edges of the range 2019-06-01 to 2019-06-18: the minute before it, its
    // first and its last minute, and the minute after it. Row 3 lies inside and belongs to
    // document 88.
    const auto seed = [this] {
        elsewhere("delete from czjl where ID > 0");
        elsewhere("insert into czjl (ID, MC, RQ, SZ, DJID) values "
                  "(1, '甲', '2019-05-31 23:59', '前一天', ''), (2, '甲', '2019-06-01 00:00', '第一天', ''),"
                  "(3, '甲', '2019-06-10 12:00', '单据', '88'), (4, '甲', '2019-06-18 23:59', '最后一分', ''),"
                  "(5, '甲', '2019-06-19 00:00', '后一天', '')");
        // Two rows of the held day, so the list shows something under its default range while the
        // rows of 2019 stay out of sight.
        logRow(10, 0, "09:00", "系统管理员(192.168.1.20)", "工单WX-0001保存");
        logRow(11, 0, "09:30", "系统管理员(192.168.1.20)", "系统重建：<删除单据>");
    };
    struct Case {
        bool includeDocuments;
        const char* answer;
        const char* kept;
    };
    // Without documents rows 2 and 4 go and row 3 stays because of its document; with documents
    // row 3 goes too. Rows 1 and 5 lie just outside the range, and the answer 否 keeps all seven.
    const std::vector<Case> cases = {{false, "是", "1,3,5,10,11"}, {true, "是", "1,5,10,11"}, {false, "否", "1,2,3,4,5,10,11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.includeDocuments ? " with documents" : ""));
        // Every case starts from the same seven rows, since the one before may have deleted some.
        seed();
        platform::clearShownMessages();
        openAndRun([&](OperationLogForm& w) {
            testsupport::click(w.超级按钮1.widget());
            ASSERT_TRUE(w.价格外形框3.visible());
            // The panel must end level with the bottom edge of the grid.
            EXPECT_EQ(w.价格外形框3.top() + w.价格外形框3.height(), w.高级表格1.top() + w.高级表格1.height());
            w.日期框3.choose(platform::makeDateTime(2019, 6, 1));
            // The end day counts in full: row 4 at 23:59 on this day is deleted, row 5 at 00:00 on
            // the next day is not.
            w.日期框4.choose(platform::makeDateTime(2019, 6, 18));
            if (c.includeDocuments) testsupport::click(w.选择框1.widget());
            if (c.includeDocuments) {
                const std::string png = testsupport::renderingPath("admin", "operation_log");
                ASSERT_TRUE(w.savePng(png));
                const QImage image = testsupport::readRendering(png);
                EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.价格外形框3.widget())), 200);
            }
            const int rowsBefore = w.高级表格1.rowCount();
            // The question is modal, so its answer has to be waiting before the button is clicked.
            testsupport::answerMessage(c.answer);
            testsupport::click(w.按钮确定.widget());
            EXPECT_FALSE(w.价格外形框3.visible());
            // The purged rows lie outside the range shown, so an unchanged count also shows that
            // the typed purge dates were not taken over into the search.
            EXPECT_EQ(w.高级表格1.rowCount(), rowsBefore) << "the list is not searched again";
        });
        EXPECT_EQ(said("select group_concat(ID) from czjl where ID > 0"), c.kept);
        // The message that the purge is done may follow only the answer 是; after 否 the question
        // stands alone.
        const std::vector<std::string> expected =
            std::string(c.answer) == "是" ? std::vector<std::string>{kPurgeQuestionText, kPurgeDoneText}
                                          : std::vector<std::string>{kPurgeQuestionText};
        EXPECT_EQ(messages(), expected);
    }
}

TEST_F(OperationLogTest, TheCancelButtonAndAPressInTheGridHideThePanel)
{
    logRow(1, 0, "09:00", "甲", "一");
    openAndRun([](OperationLogForm& w) {
        testsupport::click(w.超级按钮1.widget());
        EXPECT_TRUE(w.价格外形框3.visible());
        testsupport::click(w.按钮取消.widget());
        EXPECT_FALSE(w.价格外形框3.visible());
        // Opened again so that the press in the grid has a panel to hide.
        testsupport::click(w.超级按钮1.widget());
        testsupport::clickCell(w.高级表格1, 1, 2);
        EXPECT_FALSE(w.价格外形框3.visible());
        // The same button shows and hides the panel: the first click opens it, the second closes
        // it.
        testsupport::click(w.超级按钮1.widget());
        testsupport::click(w.超级按钮1.widget());
        EXPECT_FALSE(w.价格外形框3.visible());
    });
    // None of the ways of leaving the panel may delete anything.
    EXPECT_EQ(said("select count(*) from czjl"), "1");
}

TEST_F(OperationLogTest, TheStatementQuotesTypedTextsAndLeavesEmptyBoxesOut)
{
    // The values are the first day, the last day, the name, the text and the document. The three
    // empty ones must add no condition.
    OperationLogSearch s{platform::makeDateTime(2019, 6, 1), platform::makeDateTime(2019, 6, 18), "", "", ""};
    // Dates are stored as text with minutes. Adding 23:59 to the last day includes all of it;
    // without the time every row later than midnight would compare greater and be left out.
    EXPECT_EQ(operationLogStatement(s), "select * from czjl  where RQ>='2019-06-01' and RQ<='2019-06-18 23:59'");
    s.who = "O'B";
    s.text = "x";
    s.documentId = "5'";
    // The name and the text are sought anywhere in their column, so they stand between percent
    // signs with an escape character declared. The document is compared as a whole, and its quote
    // is doubled like that of the name.
    EXPECT_EQ(operationLogStatement(s), "select * from czjl  where RQ>='2019-06-01' and RQ<='2019-06-18 23:59' and MC like "
                                        "'%O''B%' escape '\\' and SZ like '%x%' escape '\\' and DJID='5'''");
}

TEST_F(OperationLogTest, EscapeClosesTheWindow)
{
    // Starts as true, so the test fails if the step is not reached at all.
    bool openAfter = true;
    openAndRun([&](OperationLogForm& w) {
        QTest::keyClick(w.widget(), Qt::Key_Escape);
        // The key may close the window through queued events, so these run before the state is
        // read.
        forms::pumpEvents();
        openAfter = w.loaded();
    });
    EXPECT_FALSE(openAfter);
}

}  // namespace operationlogtest
