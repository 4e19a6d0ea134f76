// The call log page driven with real clicks and keys on copies of the new database with calls
// inserted as the web service would: the date range and the number filter, the customers of a
// call, paging, the menu of the operator with ID 1, the delete checked with the sqlite3 program,
// the recording played through a stand-in player, export and print.
#include "messaging/windows/messagingfixture.h"

#include "common/dates.h"
#include "messaging/windows/calllogform.h"
#include "platform/datetime.h"
#include "platform/forms/sound.h"
#include "support/heldclock.h"
#include "support/gridinput.h"
#include "support/htmlinput.h"
#include "support/pagertext.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace calllogtest {

// Fixture for the call log page. Calls and customers are written through writeElsewhere, the page
// is opened and driven by clicks, and the results are read from the grid, the message list, the
// player's record in played and stops, and the delete statements collected in deletes. The clock
// stands at 2026-12-31 23:59:59, so relative dates such as today - 30 give the same day on each
// run.
class CallLogTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        today = platform::datePart(getCurrentDateTime());
        // Both functions capture this, so they may stay installed only while the fixture lives;
        // TearDown puts an empty player in their place.
        forms::setSoundPlayerForTesting({[this](const std::string& path) { played.push_back(path); },
                                         [this] { ++stops; }});
    }
    void TearDown() override
    {
        forms::setSoundPlayerForTesting({});
        // The trace holds a pointer to deletes, so it is switched off (mask 0, no callback) while
        // that vector still exists. Without an open connection there is nothing to switch off.
        if (programDatabase.handle()) sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
        MessagingTest::TearDown();
    }

    // A call `daysBack` days before today at the time, incoming ("1") unless told.
    void call(int id, const std::string& number, int daysBack, const std::string& time = "10:00:00",
              const std::string& fx = "1", const std::string& file = "")
    {
        // A negative daysBack lies in the future. With the held clock, 30 gives 2026-12-01, 31
        // gives 2026-11-30 and -1 gives 2027-01-01.
        const std::string date = formatDate(today - daysBack, 0);
        // RQ takes the date and the time together, SJ the time alone. The values are pasted in as
        // SQL text, so a quote in an argument must already be doubled.
        writeElsewhere("insert into ldrz (ID, LDHM, RQ, SJ, FX, LY, LYWJ) values (" + std::to_string(id) + ", '" + number +
                       "', '" + date + " " + time + "', '" + time + "', '" + fx + "', '留言" + std::to_string(id) +
                       "', '" + file + "')");
    }
    // name as an SQL text (quotes doubled).
    void customer(int id, const std::string& name, const std::string& fixed, const std::string& mobile)
    {
        // The filing date takes its last digit from the ID, so 503 gets 2024-01-03; the IDs used
        // here end in 1 to 9 to give real dates.
        writeElsewhere("insert into khsj (ID, MC, GDDH, YDDH, LXDZ, JDRQ) values (" + std::to_string(id) + ", '" + name +
                       "', '" + fixed + "', '" + mobile + "', '地址" + std::to_string(id) + "', '2024-01-0" +
                       std::to_string(id % 10) + "')");
    }
    // A function that returns a value can't use ASSERT, so a failed opening is recorded and null
    // comes back. Each test therefore checks the form itself before using it.
    std::unique_ptr<CallLogForm> open()
    {
        auto form = openPage<CallLogForm>("CallLogForm");
        EXPECT_NE(nullptr, form);
        return form;
    }
    // Texts of one column from top to bottom without the header in row 0; a list with no calls
    // gives an empty vector. Column 11, of width 0, holds the ID of the call.
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, col));
        return out;
    }
    // Texts of one row without the tick box in column 0, so element 0 of the result is column 1.
    static std::vector<std::string> row(const forms::EGrid& grid, int r)
    {
        std::vector<std::string> out;
        for (int c = 1; c < grid.colCount(); ++c) out.push_back(grid.cellText(r, c));
        return out;
    }
    // The delete statements the program's connection runs from now on.
    void traceDeletes()
    {
        // SQLite calls back as each statement starts to run. The lambda has to convert to a plain
        // function pointer and so can't capture; the vector reaches it through the context
        // argument.
        sqlite3_trace_v2(
            programDatabase.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* text) {
                const std::string sql = static_cast<const char*>(text);
                // Matches only at the start of the text and only in lower case, so a select or an
                // insert that mentions delete further on is not collected.
                if (sql.rfind("delete", 0) == 0) static_cast<std::vector<std::string>*>(context)->push_back(sql);
                return 0;
            },
            &deletes);
    }
    // The choice is queued before the click because the menu is answered while the click is being
    // handled. Pass null where no menu is expected, so that no unused choice is left over for a
    // later one.
    void rightClickGrid(CallLogForm& form, const char* choice)
    {
        if (choice) choose(choice);
        testsupport::clickCell(form.高级表格1, 1, 3, Qt::RightButton);
    }
    // Searches all the recorded modal windows, not just the latest, so a check that no menu came
    // up has to precede the first menu of a test.
    static bool menuShown()
    {
        for (const auto& m : platform::shownModals())
            if (m.form == "右键") return true;
        return false;
    }

    // The year's last second: a call of today at 23:59 still lies within today.
    testsupport::HeldClock clock{platform::makeDateTime(2026, 12, 31, 23, 59, 59)};
    // Only the date, without the time, so that subtracting n moves by n whole days.
    platform::DateTime today;
    std::vector<std::string> played;
    int stops = 0;
    std::vector<std::string> deletes;
};

// The five calls sit on and around the edges of the range: 31 days back is one day too early, 30
// days back is the first day included, 23:59 today is still in, and tomorrow is out.
TEST_F(CallLogTest, OpeningListsTheLastThirtyDaysToTheEndOfTodayWithTheCustomersOfEachCall)
{
    // 501 has the number as its fixed line and 502 has it as its mobile, so a call from 0755-111
    // matches both and takes two rows.
    customer(501, "甲店", "0755-111", "");
    customer(502, "乙家", "", "0755-111");
    customer(503, "丙公司", "", "13900000003");
    call(1, "0755-999", 31);
    call(2, "0755-111", 30, "08:00:00", "2");
    // FX holds a word here instead of a code. The status column is expected to show it unchanged,
    // while code 2 becomes 拨出 and code 0 is left blank.
    call(3, "13900000003", 3, "09:30:00", "呼入");
    call(4, "021-555", 0, "23:59", "0");
    call(5, "021-666", -1);
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    EXPECT_EQ(formatDate(today - 30, 0), formatDate(form->日期框1.value(), 0));
    EXPECT_EQ(formatDate(today, 0), formatDate(form->日期框2.value(), 0));

    const std::vector<std::string> captions{"删", "编号", "状态", "往来号码", "日期", "时间", "单位名称", "地址",
                                            "建档日期", "留言", "录音文件", ""};
    const std::vector<int> widths{30, 40, 70, 100, 100, 80, 80, 120, 100, 150, 250, 0};
    ASSERT_EQ(12, grid.colCount());
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(captions[c], grid.cellText(0, c)) << c;
        EXPECT_EQ(widths[c], grid.columnWidth(c)) << c;
    }
    EXPECT_EQ(forms::column::CheckBox, grid.columnKind(0));

    // Newest first; the call of two customers' number twice; the one of 31 days ago and tomorrow's left out.
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "2"}), column(grid, 11));
    EXPECT_EQ((std::vector<std::string>{"1", "", "021-555", formatDate(today, 0), "23:59", "", "", "", "留言4", "", "4"}),
              row(grid, 1));
    EXPECT_EQ((std::vector<std::string>{"2", "呼入", "13900000003", formatDate(today - 3, 0), "09:30:00", "丙公司",
                                        "地址503", "2024-01-03", "留言3", "", "3"}),
              row(grid, 2));
    // Which of the two customers comes first is not part of the check, so the names are sorted
    // before they are compared.
    std::vector<std::string> shops{grid.cellText(3, 6), grid.cellText(4, 6)};
    std::sort(shops.begin(), shops.end());
    EXPECT_EQ((std::vector<std::string>{"甲店", "乙家"}), shops);  // in GBK order
    EXPECT_EQ("拨出", grid.cellText(3, 2));
    // The pager counts listed rows, not calls: three calls give 4 because one of them is listed
    // twice.
    EXPECT_EQ("共[4]", testsupport::pagerCountText(form->简单超文本框1.content()));
    EXPECT_TRUE(messages().empty());
}

// The three calls share one date and time, so their expected order, 3, 2, 1, comes from the ID
// alone.
TEST_F(CallLogTest, APartOfANumberFiltersAndAnEmptyBoxListsEveryCall)
{
    call(1, "0755-8881", 1);
    call(2, "13800001888", 1);
    call(3, "021-1234", 1);
    auto form = open();
    ASSERT_TRUE(form);
    struct Case {
        const char* typed;
        // 888 is found inside 0755-8881 and at the end of 13800001888, so a match may lie anywhere
        // in the number. The quote in 0'1 must be searched for as a character and not end the SQL
        // text.
        std::vector<std::string> ids;
    } cases[] = {{"888", {"2", "1"}}, {"021", {"3"}}, {"", {"3", "2", "1"}}, {"0'1", {}}, {"%", {}}};  // "%" typed is a character to find
    for (const Case& c : cases) {
        form->编辑框3.setText("");
        testsupport::click(form->编辑框3.widget());
        testsupport::typeGbk(form->编辑框3.widget(), c.typed);
        clickTool(form->工具条日志, "查询");
        EXPECT_EQ(c.ids, column(form->高级表格1, 11)) << c.typed;
    }
    EXPECT_TRUE(messages().empty());
    form->编辑框3.setText("");

    // The range ends with the end date's whole day.
    form->日期框1.choose(today - 1);
    form->日期框2.choose(today - 1);
    // Both dates are now 2026-12-30. If the end meant midnight at the start of that day, this call
    // and the three at 10:00 would all drop out.
    call(4, "0755-1", 1, "23:59");
    clickTool(form->工具条日志, "查询");
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), column(form->高级表格1, 11));
}

// All 230 calls have the same time, so they run from ID 230 down to 1. Row r of page p holds ID
// 230 - 100 * (p - 1) - (r - 1): row 100 of page 1 is 131, and page 3 keeps the last 30.
TEST_F(CallLogTest, PagesOfAHundredNumberedFromOneOnEveryPage)
{
    std::string values;
    for (int i = 1; i <= 230; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", '0755-" + std::to_string(i) +
                  "', '" + formatDate(today, 0) + " 09:00', '09:00', '1')";
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, SJ, FX) values " + values);
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    // A hundred calls and the header row.
    ASSERT_EQ(101, grid.rowCount());
    EXPECT_EQ("1|230", grid.cellText(1, 1) + "|" + grid.cellText(1, 11));
    EXPECT_EQ("100|131", grid.cellText(100, 1) + "|" + grid.cellText(100, 11));
    EXPECT_EQ("共[230]", testsupport::pagerCountText(form->简单超文本框1.content()));

    ASSERT_TRUE(testsupport::clickShownText(form->简单超文本框1.view(), "下一页"));
    EXPECT_EQ("1|130", grid.cellText(1, 1) + "|" + grid.cellText(1, 11));
    ASSERT_TRUE(testsupport::clickShownText(form->简单超文本框1.view(), "下一页"));
    ASSERT_EQ(31, grid.rowCount());
    EXPECT_EQ("30|1", grid.cellText(30, 1) + "|" + grid.cellText(30, 11));
}

TEST_F(CallLogTest, OnlyOperatorOneGetsTheMenuAndItsTickMarkLastsAcrossPages)
{
    std::string values;
    for (int i = 1; i <= 120; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", '0755-" + std::to_string(i) +
                  "', '" + formatDate(today, 0) + " 09:00', '09:00', '1')";
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, SJ, FX) values " + values);
    currentOperatorId = "2";
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    rightClickGrid(*form, nullptr);
    EXPECT_FALSE(menuShown());

    // The operator changes while the page stays open and the menu then appears, so the ID has to
    // be looked at on each right click, not just on opening.
    currentOperatorId = "1";
    rightClickGrid(*form, "全选");
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(form->右键.checked("全选"));
    EXPECT_TRUE(grid.cellChecked(1, 0));
    EXPECT_TRUE(grid.cellChecked(100, 0));

    // The next page comes unticked; the mark stays set, so 全选 now unticks.
    ASSERT_TRUE(testsupport::clickShownText(form->简单超文本框1.view(), "下一页"));
    EXPECT_FALSE(grid.cellChecked(1, 0));
    // One tick is set by hand; on a page with no ticks, unticking all would show no difference.
    testsupport::clickTickBox(grid, 2, 0);
    EXPECT_TRUE(grid.cellChecked(2, 0));
    rightClickGrid(*form, "全选");
    EXPECT_FALSE(form->右键.checked("全选"));
    EXPECT_FALSE(grid.cellChecked(2, 0));
    rightClickGrid(*form, "全选");
    for (int r = 1; r < grid.rowCount(); ++r) EXPECT_TRUE(grid.cellChecked(r, 0)) << r;
}

// The rows are 12, 10, 9 from the top, and the first and last get ticked. The statement names 9
// before 12, while the log entry names 0755-12 before 0755-9.
TEST_F(CallLogTest, TickedCallsAreDeletedBottomUpAndLoggedTopDown)
{
    call(9, "0755-9", 2);
    call(10, "0755-10", 1);
    call(12, "0755-12", 0);
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    ASSERT_EQ((std::vector<std::string>{"12", "10", "9"}), column(grid, 11));

    // Nothing ticked.
    rightClickGrid(*form, "删除");
    EXPECT_EQ((std::vector<std::string>{"请选择要删除的信息！"}), messages());

    testsupport::clickTickBox(grid, 1, 0);
    testsupport::clickTickBox(grid, 3, 0);
    platform::clearShownMessages();
    answer("否");
    rightClickGrid(*form, "删除");
    EXPECT_EQ("3", sqliteTool("select count(*) from ldrz"));

    // Tracing starts after the refused attempt, so deletes holds only what the confirmed one runs.
    traceDeletes();
    platform::clearShownMessages();
    answer("是");
    rightClickGrid(*form, "删除");
    EXPECT_EQ((std::vector<std::string>{"delete from ldrz where ID='9' or ID='12'"}), deletes);
    ASSERT_EQ(2u, platform::shownMessages().size());
    EXPECT_EQ("确定要删除已选择的信息条目吗？\r\n\r\n删除后不能恢复！！", platform::shownMessages()[0].text);
    EXPECT_EQ("数据已删除！", platform::shownMessages()[1].text);
    EXPECT_EQ("操作成功", platform::shownMessages()[1].title);
    EXPECT_EQ("10", sqliteTool("select group_concat(ID) from ldrz"));
    EXPECT_EQ(utf8(u8"删除【来电日志数据】电话号码为：{0755-12,0755-9}|"),
              gbkColumnByTools("select SZ, DJID from czjl order by ID desc limit 1"));
    EXPECT_EQ((std::vector<std::string>{"10"}), column(grid, 11));
}

TEST_F(CallLogTest, ACallGoneElsewhereIsNamedAndAFailedDeleteChangesNothing)
{
    call(1, "0755-1", 1);
    call(2, "0755-2", 1);
    call(3, "0755-3", 1);
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    // All three are ticked before call 2 disappears, so the page still lists it when the delete
    // starts.
    for (int r = 1; r <= 3; ++r) testsupport::clickTickBox(grid, r, 0);

    // Another workstation deleted call 2 meanwhile: the others go, and only their numbers are logged.
    writeElsewhere("delete from ldrz where ID = 2");
    answer("是");
    rightClickGrid(*form, "删除");
    EXPECT_EQ("<no row>", stored("select ID from ldrz"));
    EXPECT_EQ(utf8(u8"删除【来电日志数据】电话号码为：{0755-3,0755-1}"),
              gbkColumnByTools("select SZ from czjl order by ID desc limit 1"));
    ASSERT_EQ(3u, platform::shownMessages().size());
    EXPECT_NE(std::string::npos, platform::shownMessages()[2].text.find("0755-2")) << platform::shownMessages()[2].text;

    // A delete the database refuses: its message, no log entry, the list as it was.
    call(4, "0755-4", 1);
    call(5, "0755-5", 1);
    // The new query lists 5 above 4, so the tick in row 2 below belongs to call 4.
    clickTool(form->工具条日志, "查询");
    // The trigger aborts any delete on the table, which makes the page's own statement fail with
    // this text.
    writeElsewhere("create trigger keep_calls before delete on ldrz begin select raise(abort, '不能删除'); end");
    const std::string logRows = sqliteTool("select count(*) from czjl");
    testsupport::clickTickBox(grid, 2, 0);
    platform::clearShownMessages();
    answer("是");
    rightClickGrid(*form, "删除");
    // The inner select fixes the order, as group_concat by itself promises none.
    EXPECT_EQ("4,5", sqliteTool("select group_concat(ID) from (select ID from ldrz order by ID)"));
    EXPECT_EQ(logRows, sqliteTool("select count(*) from czjl"));
    ASSERT_EQ(2u, platform::shownMessages().size());
    EXPECT_NE(std::string::npos, platform::shownMessages()[1].text.find("不能删除")) << platform::shownMessages()[1].text;
    // The tick is still there, so the list was not loaded again after the failure and the operator
    // can retry.
    EXPECT_TRUE(grid.cellChecked(2, 0));
}

// The hours put call 3 in row 1 (file gone), call 2 in row 2 (no file name) and call 1 in row 3
// (file present).
TEST_F(CallLogTest, PlayAndStopGoThroughThePlayerOnlyForARecordingThatIsThere)
{
    const std::string wave = dir.file("2026121_1_ly.wav");
    testsupport::writeFile(wave, "RIFF");
    call(1, "0755-1", 1, "10:00:00", "1", platform::fromNativePath(wave));
    call(2, "0755-2", 1, "11:00:00", "1", "");
    call(3, "0755-3", 1, "12:00:00", "1", dir.gbkPath() + "/gone_ly.wav");
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;

    form->高级表格1.setFocusCell(0, 0);
    clickTool(form->工具条日志, "播放");
    EXPECT_TRUE(played.empty()) << "the header row is current";

    testsupport::clickCell(grid, 3, 3);
    clickTool(form->工具条日志, "播放");
    ASSERT_EQ(1u, played.size());
    // The row stores the path in the program's own text form, and the player must receive it
    // converted back to the native one.
    EXPECT_EQ(wave, played[0]);
    testsupport::clickCell(grid, 2, 3);
    clickTool(form->工具条日志, "播放");
    testsupport::clickCell(grid, 1, 3);
    clickTool(form->工具条日志, "播放");
    EXPECT_EQ(1u, played.size()) << "an empty name and a file that is gone play nothing";
    clickTool(form->工具条日志, "停止");
    // Exactly one stop also shows that neither opening the page nor the earlier 播放 clicks stopped
    // the player.
    EXPECT_EQ(1, stops);
    EXPECT_TRUE(messages().empty());

    // An empty list.
    form->编辑框3.setText("nothing");
    clickTool(form->工具条日志, "查询");
    ASSERT_EQ(1, grid.rowCount());
    clickTool(form->工具条日志, "播放");
    EXPECT_EQ(1u, played.size());
}

TEST_F(CallLogTest, ExportReadsBackAndPrintHandsTheGridOver)
{
    // The doubled quote is stored as a single one, so the sheet is expected to show 甲'店.
    customer(501, "甲''店", "0755-1", "");
    call(1, "0755-1", 1, "10:00:00", "2");
    call(2, "0755-2", 0, "11:00:00", "1");
    auto form = open();
    ASSERT_TRUE(form);
    const std::string file = dir.gbkPath() + "\\来电.xlsx";
    // Queued before the click, because the file dialog takes its answer from this list while the
    // export runs.
    platform::scriptedFileChoices().push_back(file);
    clickTool(form->工具条日志, "导出");
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(platform::toNativePath(file));
    ASSERT_EQ(1u, book.size());
    ASSERT_GE(book[0].rows.size(), 3u);
    std::vector<std::string> header, second;
    for (const auto& cell : book[0].rows[0]) header.push_back(cell.text);
    // Sheet row 0 is the header and row 1 is today's call 2, so row 2 is call 1, the outgoing one
    // with a customer.
    for (const auto& cell : book[0].rows[2]) second.push_back(cell.text);
    EXPECT_NE(header.end(), std::find(header.begin(), header.end(), "往来号码"));
    EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "0755-1"));
    EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "甲'店"));
    EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "拨出"));

    const forms::EGrid* printed = nullptr;
    registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
        // Read while the window is being created, so the page must have set gridToPrint before it
        // opens the print window.
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 200, 100, "打印");
    });
    clickTool(form->工具条日志, "打印");
    // The factory refers to the local variable printed and must not stay registered after this
    // test ends.
    registerWindow("GridPrintForm", nullptr);
    // Compares addresses: the print window gets the page's own grid, not a copy.
    EXPECT_EQ(&form->高级表格1, printed);

    form->setOuterSize(1100, 460);
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("messaging", "call_log");
    ASSERT_TRUE(form->savePng(path));
    const QImage image = testsupport::readRendering(path);
    // Lower limits only: they show that the grid and the pager drew something, without fixing the
    // exact picture.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->高级表格1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->简单超文本框1.widget())), 20);
}

}  // namespace calllogtest
