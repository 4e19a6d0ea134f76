// The rewards and penalties list and the entry window as a manager uses them, on copies of the new
// database with the clock fixed.
#include "stafffixture.h"

#include "common/dates.h"
#include "common/listwindow/listwindow.h"
#include "common/picker/pickerform.h"
#include "data/tablepatterns.h"
#include "platform/forms/html.h"
#include "staff/rewardpenalties.h"
#include "staff/rewardpenaltyform.h"
#include "staff/rewardpenaltylistform.h"
#include "staff/rewardpenaltysource.h"
#include "support/closequestion.h"
#include "support/gridinput.h"
#include "support/datebox.h"
#include "support/gridtyping.h"
#include "support/pagertext.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"

#include <functional>
#include <utility>

namespace {

// Drives the rewards and penalties list window and its entry window through clicks, typing and
// scripted answers, then checks the ygjlcf table, the messages and the grids. A test usually
// writes rows, loads the list, acts on it and reads back with a separate sqlite3 query. The
// windows pass state through globals such as rewardPenaltyEditId and rewardPenaltySaved, so SetUp
// resets them before each test. Modal steps must be queued before the click that opens the window,
// because that click returns only after the window has closed. The helpers below hide this queuing
// and the grid layout, where row 0 is the heading.
class RewardPenaltyTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        // Entries made by the program carry this time to the minute, so the tests can expect
        // exactly 2024-05-20 10:15.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 5, 20, 10, 15, 30); });
        // The list takes its start date from the last clock reading, not from the clock itself.
        // Reading once here moves that to May 2024, which the tests with May rows rely on when
        // they load without searching.
        getCurrentDateTime();
        // These three are globals that outlive the windows; a query or edit id left by one test
        // would change what the next one opens on.
        rewardPenaltyListQuery = PageQuery();
        rewardPenaltyEditId.clear();
        rewardPenaltySaved = 0;
        member("5", "A01", "张三");
        // QXZID set to 假 keeps A02 out of the list's staff filter, yet the entry's picker still
        // offers him and old entries still show his name.
        member("6", "A02", "李四", "QXZID = '假'");
        member("7", "A03", "王五");
    }
    void TearDown() override
    {
        // An empty function takes the fixed clock away again, so it does not carry over into tests
        // of other fixtures.
        platform::setClockForTesting({});
        StaffTest::TearDown();
    }
    // A ygjlcf row written past the program.
    void entry(const std::string& id, const std::string& rq, const std::string& ygid, const std::string& type,
               const std::string& je, const std::string& extra = "''")
    {
        // id, je and extra go in unquoted: an amount is written as a number, and a text for extra
        // must bring its own quotes, as in "'40'". The remark is built from the id, so row 6 holds
        // bz6 and a mixed-up row shows at once.
        run("insert into ygjlcf (ID, DJID, RQ, YGID, TYPE, JE, BZ, WXID) values (" + id + ", '', '" + rq + "', '" + ygid +
            "', '" + type + "', " + je + ", 'bz" + id + "', " + extra + ")");
    }
    // Reads one grid column from row 1 down, leaving out the heading, so an empty grid gives an
    // empty vector.
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static void search(RewardPenaltyListForm& list, platform::DateTime from, platform::DateTime to)
    {
        list.日期框1.choose(from);
        list.日期框2.choose(to);
        // Changing the boxes alone does not search; the click does, and the events are pumped so
        // the grid is filled before the caller reads it.
        testsupport::click(list.按钮_奖惩搜索.widget());
        forms::pumpEvents();
    }
    // The next modal window is the entry window.
    static void whenEntryOpens(std::function<void(RewardPenaltyForm&)> step)
    {
        // The step is copied into the handler because it runs later, when the caller's own
        // argument may be gone.
        whenModal([step](forms::Window& w) {
            auto* entry = dynamic_cast<RewardPenaltyForm*>(&w);
            // A failed ASSERT only leaves this lambda, not the test; it keeps the step from
            // running on a null pointer.
            ASSERT_NE(nullptr, entry);
            step(*entry);
        });
    }
    // The next modal window is the staff picker: the members of these codes ticked, then 选择.
    static void whenPickerTicks(std::vector<std::string> codes)
    {
        whenModal([codes](forms::Window& w) {
            auto* picker = dynamic_cast<PickerForm*>(&w);
            ASSERT_NE(nullptr, picker);
            // Ticks follow the order of codes, not of the grid. A code the picker does not list is
            // passed over without a failure, which lets a test ask for everyone and see who was
            // offered.
            for (const std::string& code : codes)
                for (int r = 1; r < picker->grid.rowCount(); ++r)
                    if (picker->grid.cellText(r, 1) == code) testsupport::clickTickBox(picker->grid, r, 0);
            clickTool(picker->toolbar, "选择");
        });
    }
    static platform::DateTime day(int y, int m, int d) { return platform::makeDateTime(y, m, d); }
};

TEST(RewardPenaltySourceText, NamesTheFiveSourcesAndNothingElse)
{
    // The type is cut to its whole part before it is matched: 5.9 reads as 5 and 1.5 as 1, while
    // 0.5 becomes 0 and has no name. Blank and non-numeric types give an empty text too.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "手工建单"}, {"2", "投述"}, {"3", "返修"}, {"4", "回访"}, {"5", "考勤"}, {"5.9", "考勤"}, {"1.5", "手工建单"},
        {"0", ""},         {"0.5", ""},   {"6", ""},     {"7", ""},     {"-1", ""},   {"", ""},       {"abc", ""},
    };
    for (const auto& [type, text] : cases) EXPECT_EQ(text, rewardPenaltySourceText(type)) << type;
}

TEST_F(RewardPenaltyTest, OpensOnTheFirstOfTheMonthOfTheLastClockReading)
{
    // Overwrites the May reading made in SetUp. The start date must follow this April value while
    // the end date still comes from the fixed clock, so the two boxes land in different months.
    lastCurrentTime = platform::makeDateTime(2024, 4, 28, 23, 0, 0);
    RewardPenaltyListForm list;
    list.load();
    EXPECT_EQ(day(2024, 4, 1), list.日期框1.value());
    EXPECT_EQ(day(2024, 5, 20), list.日期框2.value());
    // The staff filter: a blank entry, then the active repairers only.
    ASSERT_EQ(3, list.组合框1.count());
    EXPECT_EQ("", list.组合框1.itemText(0));
    EXPECT_EQ(-1, list.组合框1.itemData(0));
    EXPECT_EQ("张三", list.组合框1.itemText(1));
    EXPECT_EQ("王五", list.组合框1.itemText(2));
}

TEST_F(RewardPenaltyTest, SearchesTheRangeToTheLastMinuteInDateOrderAndByRepairer)
{
    // The rows sit on the edges of May: 1 is late on the last day, 2 has a date without a time on
    // the first day, 3 is one minute too early and 4 is the first minute too late. With 5 lacking
    // its member, 2, 6 and 1 remain, in date order.
    entry("1", "2024-05-31 18:30", "5", "1", "50");
    entry("2", "2024-05-01", "6", "5", "-20");
    entry("3", "2024-04-30 23:59", "5", "1", "10");
    entry("4", "2024-06-01 00:00", "5", "1", "10");
    entry("5", "2024-05-10 08:00", "99", "1", "10");  // its member is gone
    entry("6", "2024-05-10 09:00", "7", "2", "-15");
    RewardPenaltyListForm list;
    list.load();
    search(list, day(2024, 5, 1), day(2024, 5, 31));
    EXPECT_EQ((std::vector<std::string>{"2024-05-01", "2024-05-10 09:00", "2024-05-31 18:30"}), column(list.高级表格1, 1));
    // Column 16 holds the entry's ID and is the surest way to tell which rows were found.
    EXPECT_EQ((std::vector<std::string>{"2", "6", "1"}), column(list.高级表格1, 16));
    EXPECT_EQ((std::vector<std::string>{"考勤", "投述", "手工建单"}), column(list.高级表格1, 5));
    EXPECT_EQ((std::vector<std::string>{"李四", "王五", "张三"}), column(list.高级表格1, 3));
    EXPECT_EQ((std::vector<std::string>{"A02", "A03", "A01"}), column(list.高级表格1, 2));
    // Compared as a number, so the check does not depend on how the grid writes the decimals.
    EXPECT_EQ(-20, readNumber(list.高级表格1.cellText(1, 4)));
    EXPECT_EQ("bz6", list.高级表格1.cellText(2, 6));
    EXPECT_EQ("共[3]", testsupport::pagerCountText(list.简单超文本框1.content()));

    // Index 0 is the blank entry, so 1 is the first repairer. The dates stay as they were, which
    // leaves only row 1 of the three found before.
    list.组合框1.choose(1);  // 张三
    testsupport::click(list.按钮_奖惩搜索.widget());
    EXPECT_EQ((std::vector<std::string>{"1"}), column(list.高级表格1, 16));
}

TEST_F(RewardPenaltyTest, PagesHoldAHundredRowsNumberedPerPageAndRepeatTheLastSearch)
{
    std::string values;
    // Builds one insert of 150 rows. The day is i % 28 + 1, so it runs from 1 to 28 (i = 27 gives
    // 28, i = 28 gives 01) and each row stays inside May.
    for (int i = 1; i <= 150; ++i)
        values += (i > 1 ? "," : "") + std::string("(") + std::to_string(i) + ", '2024-05-" +
                  (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1) + " 10:00', '5', '1', " + std::to_string(i) + ")";
    run("insert into ygjlcf (ID, RQ, YGID, TYPE, JE) values " + values);
    RewardPenaltyListForm list;
    list.load();
    search(list, day(2024, 5, 1), day(2024, 5, 31));
    // One heading and a full page of 100; the other 50 rows are on page 2, where the numbering
    // starts at 1 again.
    ASSERT_EQ(101, list.高级表格1.rowCount());
    EXPECT_EQ("1", list.高级表格1.cellText(1, 0));
    EXPECT_EQ("100", list.高级表格1.cellText(100, 0));
    ASSERT_TRUE(testsupport::clickLink(list.简单超文本框1.view(), "page:2"));
    forms::pumpEvents();
    ASSERT_EQ(51, list.高级表格1.rowCount());
    EXPECT_EQ("1", list.高级表格1.cellText(1, 0));
    EXPECT_EQ("50", list.高级表格1.cellText(50, 0));
    // The dates changed without 搜索: page 1 still shows the searched range.
    list.日期框1.choose(day(2024, 6, 1));
    ASSERT_TRUE(testsupport::clickLink(list.简单超文本框1.view(), "page:1"));
    forms::pumpEvents();
    EXPECT_EQ(101, list.高级表格1.rowCount());
}

TEST_F(RewardPenaltyTest, ALinkedOrderShowsItsColumnsAndAManualRowShowsNone)
{
    // The order's ID is what the entry's WXID points to; the linked columns are filled through
    // that match.
    run("insert into wxsj (ID, KID, BH, DJLX, KHXM, YZBM, GDDH, LXDZ, DQPP, DQLB, DQXH) values "
        "(40, '1', 'WX0040', '维修', '赵先生', '赵太太', '0755-1234', '幸福路1号', '美的', '空调', 'KF-35')");
    entry("1", "2024-05-03 09:00", "5", "3", "-100", "'40'");
    entry("2", "2024-05-04 09:00", "5", "1", "30");
    RewardPenaltyListForm list;
    list.load();
    ASSERT_EQ(3, list.高级表格1.rowCount());
    std::vector<std::string> linked, manual;
    // Columns 7 to 15 are the nine that come from the order; a row without one must leave them
    // blank and still be listed.
    for (int c = 7; c <= 15; ++c) {
        linked.push_back(list.高级表格1.cellText(1, c));
        manual.push_back(list.高级表格1.cellText(2, c));
    }
    EXPECT_EQ((std::vector<std::string>{"WX0040", "维修", "赵先生", "赵太太", "0755-1234", "幸福路1号", "美的", "空调", "KF-35"}),
              linked);
    EXPECT_EQ(std::vector<std::string>(9), manual);
    // The entry's own values, not the order's of the same names.
    EXPECT_EQ("2024-05-03 09:00", list.高级表格1.cellText(1, 1));
    EXPECT_EQ("bz1", list.高级表格1.cellText(1, 6));
    EXPECT_EQ("A01", list.高级表格1.cellText(1, 2));
    EXPECT_EQ("返修", list.高级表格1.cellText(1, 5));
    list.savePng(renderingPath("reward_list"));
    // The picture is read back from disk and dark pixels are counted inside the grid's area, so
    // the test also notices a grid that holds the right cells but draws nothing. 500 is a floor,
    // not an exact count.
    const QImage shot = testsupport::readRendering(renderingPath("reward_list"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(list.widget(), list.高级表格1.widget())), 500);
}

TEST_F(RewardPenaltyTest, TheExportIsReadByAnIndependentReader)
{
    entry("1", "2024-05-04 09:00", "5", "4", "-12.5");
    RewardPenaltyListForm list;
    list.load();
    // The file name has to be queued before 导出 is clicked, since the export asks for it during the
    // click.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\rewards.xlsx");
    clickTool(list.工具条_奖惩, "导出");
    std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("rewards.xlsx"));
    ASSERT_EQ(1u, book.size());
    // One heading row and one entry. The sheet's columns stand in the grid's order, so index 5 is
    // the type in both.
    ASSERT_EQ(2u, book[0].rows.size());
    EXPECT_EQ("奖惩类型", book[0].rows[0][5].text);
    EXPECT_EQ("回访", book[0].rows[1][5].text);
    EXPECT_EQ("张三", book[0].rows[1][3].text);
}

TEST_F(RewardPenaltyTest, AManualRowIsDeletedAfterTheQuestionAndASystemRowIsRefusedBeforeIt)
{
    entry("1", "2024-05-03 09:00", "5", "5", "-20");
    entry("2", "2024-05-04 09:00", "5", "1", "30");
    entry("3", "2024-05-05 09:00", "5", "", "30");
    entry("4", "2024-05-06 09:00", "7", "1", "40");
    // Written without an ID, this row gets 5. Its DJID names entry 2, and it must still be there
    // after entry 2 is deleted.
    run("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE) values ('2', '2024-05-04 09:00', '5', '5', -9)");
    RewardPenaltyListForm list;
    list.load();
    ASSERT_EQ(6, list.高级表格1.rowCount());

    // The grid is ordered by date, not by ID, so rows are looked up by ID instead of by a fixed
    // position.
    const auto rowOf = [&list](const char* id) { return listwindow::findRowById(list.高级表格1, id); };
    for (const char* id : {"1", "5", "3"}) {  // TYPE 5, and an empty TYPE
        platform::shownMessages().clear();
        testsupport::clickCell(list.高级表格1, rowOf(id), 2);
        clickTool(list.工具条_奖惩, "删除");
        // Exactly one message proves that the refusal came without the delete question being asked
        // first.
        EXPECT_EQ(std::vector<std::string>{kSystemRewardPenaltyText}, messages()) << id;
    }
    EXPECT_EQ("5", sqliteTool("select count(*) from ygjlcf"));

    platform::shownMessages().clear();
    testsupport::clickCell(list.高级表格1, rowOf("2"), 2);
    // The answer is queued ahead of the click because the question opens and closes within it.
    answer("否");
    clickTool(list.工具条_奖惩, "删除");
    EXPECT_EQ(std::vector<std::string>{std::string(kDeleteRewardPenaltyQuestion) + "（张三 2024-05-04 09:00）"}, messages());
    EXPECT_EQ("5", sqliteTool("select count(*) from ygjlcf"));

    answer("是");
    // The row is not clicked again: declining the question leaves the selection where it was.
    clickTool(list.工具条_奖惩, "删除");
    // The inner select fixes the order before the IDs are joined, as group_concat promises none by
    // itself.
    EXPECT_EQ("1|3|4|5", sqliteTool("select group_concat(ID, '|') from (select ID from ygjlcf order by ID)"));
    EXPECT_EQ((std::vector<std::string>{"1", "5", "3", "4"}), column(list.高级表格1, 16));
    EXPECT_EQ("共[5]", testsupport::pagerCountText(list.简单超文本框1.content()));
}

TEST_F(RewardPenaltyTest, ARowMadeASystemRowElsewhereAfterTheQuestionIsNotDeleted)
{
    entry("1", "2024-05-04 09:00", "5", "1", "30");
    RewardPenaltyListForm list;
    list.load();
    testsupport::clickCell(list.高级表格1, 1, 2);
    // Another workstation makes it a system row while the question is open.
    std::vector<std::string> shown;
    // A handler of its own replaces the scripted answers, because the test has to act while the
    // question is still open. It says yes to whatever is shown.
    platform::setMessageBoxHandler([&](const std::string& text, int, const std::string&) {
        shown.push_back(text);
        // rfind from position 0 matches only at the start of the text, so the change is made on
        // the question and not on the refusal that follows.
        if (text.rfind(kDeleteRewardPenaltyQuestion, 0) == 0) writeElsewhere("update ygjlcf set TYPE = '5' where ID = 1");
        return kMessageYes;
    });
    clickTool(list.工具条_奖惩, "删除");
    // The handler refers to this test's local variables, so it is removed before they go out of
    // scope.
    platform::setMessageBoxHandler(nullptr);
    // Stops the test here if the second message never came, as shown[1] would then lie outside the
    // vector.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("奖惩【张三 2024-05-04 09:00】已被其他工作站修改，本次没有写入任何数据。", shown[1]);
    EXPECT_EQ("1|5", sqliteTool("select ID, TYPE from ygjlcf"));
    EXPECT_EQ(2, list.高级表格1.rowCount());
}

// Another workstation changes or deletes a listed entry after the list read it: its delete is
// refused, naming it as listed and saying which, nothing is written, and the list shows what is stored.
TEST_F(RewardPenaltyTest, ADeleteOfARowChangedOrDeletedElsewhereIsRefusedAndTheListShowsWhatIsStored)
{
    // One change made by another workstation, the word the refusal must use for it, and the grid
    // expected once the list has reloaded.
    struct Case {
        const char* elsewhere;
        // Put into the message between 工作站 and the comma, so a changed row and a deleted one are
        // told apart.
        const char* done;
        std::vector<std::string> amounts;  // the list's amount column afterwards
        std::vector<std::string> remarks;
    };
    const std::vector<Case> cases = {
        {"update ygjlcf set JE = 99 where ID = 1", "修改", {"99.0", "40.0"}, {"bz1", "bz2"}},
        {"update ygjlcf set BZ = '改过' where ID = 1", "修改", {"30.0", "40.0"}, {"改过", "bz2"}},
        {"delete from ygjlcf where ID = 1", "删除", {"40.0"}, {"bz2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // The cases share one database; without this the second one would insert IDs that already
        // exist.
        run("delete from ygjlcf where ID > 0");
        entry("1", "2024-05-04 09:00", "5", "1", "30");
        entry("2", "2024-05-05 09:00", "7", "1", "40");
        RewardPenaltyListForm list;
        list.load();
        testsupport::clickCell(list.高级表格1, 1, 2);
        // Comes after the list has read the row, so the list holds an outdated copy when 删除 is
        // clicked.
        writeElsewhere(c.elsewhere);
        // Taken after the outside change, so an equal result later shows that the refused delete
        // wrote nothing, to the neighbouring row either.
        const std::string stored = sqliteTool("select * from ygjlcf order by ID");
        platform::shownMessages().clear();
        answer("是");
        clickTool(list.工具条_奖惩, "删除");
        EXPECT_EQ((std::vector<std::string>{std::string(kDeleteRewardPenaltyQuestion) + "（张三 2024-05-04 09:00）",
                                            "奖惩【张三 2024-05-04 09:00】已被其他工作站" + std::string(c.done) + "，本次没有写入任何数据。"}),
                  messages());
        EXPECT_EQ(stored, sqliteTool("select * from ygjlcf order by ID"));
        // The grid must show the other workstation's values, which is only possible if the refusal
        // also reads the list again.
        EXPECT_EQ(c.amounts, column(list.高级表格1, 4));
        EXPECT_EQ(c.remarks, column(list.高级表格1, 6));
    }
}

// 修改 of an entry another workstation deleted since the list read it opens no editor: it is named,
// and the list shows what is stored.
TEST_F(RewardPenaltyTest, AnEditOfARowDeletedElsewhereOpensNoEditorAndNamesIt)
{
    entry("1", "2024-05-04 09:00", "5", "1", "30");
    RewardPenaltyListForm list;
    list.load();
    writeElsewhere("delete from ygjlcf where ID = 1");
    platform::shownMessages().clear();
    testsupport::doubleClickCell(list.高级表格1, 1, 2);
    EXPECT_EQ(std::vector<std::string>{"奖惩【张三 2024-05-04 09:00】已被其他工作站删除，不能修改。"}, messages());
    EXPECT_TRUE(platform::shownModals().empty());
    // Only the heading is left: the refusal reloaded the list and the missing row is gone.
    EXPECT_EQ(1, list.高级表格1.rowCount());
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
}

TEST_F(RewardPenaltyTest, ThreeMembersPickedGiveRowsAndTheAmountsSaveTwoOfThem)
{
    RewardPenaltyListForm list;
    list.load();
    whenEntryOpens([this](RewardPenaltyForm& e) {
        // A new entry starts with a single blank row, and the first picked member takes its place:
        // three members give a rowCount of 4, not 5.
        ASSERT_EQ(2, e.高级表格1.rowCount());
        // Ticked out of order on purpose; the rows must come out in the picker's order, A01, A02,
        // A03.
        whenPickerTicks({"A03", "A01", "A02"});
        testsupport::doubleClickCell(e.高级表格1, 1, 1);
        ASSERT_EQ(4, e.高级表格1.rowCount());
        EXPECT_EQ((std::vector<std::string>{"A01", "A02", "A03"}), column(e.高级表格1, 1));
        EXPECT_EQ((std::vector<std::string>{"张三", "李四", "王五"}), column(e.高级表格1, 2));
        EXPECT_EQ((std::vector<std::string>{"5", "6", "7"}), column(e.高级表格1, 6));
        EXPECT_EQ(std::vector<std::string>(3, "2024-05-20 10:15"), column(e.高级表格1, 3));
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(0xCDFAF8, e.高级表格1.cellBackground(row, 2));
            EXPECT_EQ(0xCDFAF8, e.高级表格1.cellBackground(row, 3));
        }
        // The amount and remark columns open no picker.
        testsupport::doubleClickCell(e.高级表格1, 1, 4);
        // The two are the entry window and the picker opened before; a third would mean that the
        // amount column opens one as well.
        EXPECT_EQ(2u, platform::shownModals().size());
        testsupport::typeIntoCell(e.高级表格1, 1, 4, "50");
        testsupport::typeIntoCell(e.高级表格1, 2, 4, "-30");
        // The quote would end an SQL string if it were not escaped, so the remark has to come back
        // exactly as typed.
        testsupport::typeIntoCell(e.高级表格1, 1, 5, "it's & ok");
        // Has to be saved before 保存, which closes the window.
        e.savePng(renderingPath("reward_entry"));
        clickTool(e.工具条单据, "保存");
        EXPECT_EQ("", lastMessage());
    });
    clickTool(list.工具条_奖惩, "新增");
    // Two rows were stored but this reads 1: it tells that a save happened, not how many rows it
    // wrote.
    EXPECT_EQ(1, rewardPenaltySaved);
    // The third member has no amount and is left out. The amount test is folded into a single 1,
    // and the exact values are checked in the next query.
    EXPECT_EQ("|2024-05-20 10:15|5|1|1|it's & ok\n|2024-05-20 10:15|6|1|1|",
              sqliteTool("select DJID, RQ, YGID, TYPE, JE = 50 or JE = -30, BZ from ygjlcf order by ID"));
    // typeof shows that the amounts are stored as numbers and not as the text that was typed.
    EXPECT_EQ("50|real\n-30|real", sqliteTool("select printf('%g', JE), typeof(JE) from ygjlcf order by ID"));
    // The list searched again and shows them.
    EXPECT_EQ(3, list.高级表格1.rowCount());
    const QImage shot = testsupport::readRendering(renderingPath("reward_entry"));
    ASSERT_FALSE(shot.isNull());
    // The cell colour 0xCDFAF8 has blue in its highest byte: CD, FA and F8 are 205, 250 and 248,
    // which is qRgb(248, 250, 205) here. The 3 allows small differences in drawing.
    EXPECT_GT(testsupport::pixelsNear(shot, QRect(0, 0, shot.width(), shot.height()), qRgb(248, 250, 205), 3), 1000);
}

// A store's operator without right 5225 is offered his store's staff in the entry's picker; with the
// right, every store's.
TEST_F(RewardPenaltyTest, AStoresOperatorPicksFromHisStoresStaff)
{
    // Puts member 5 in store 2, member 7 in store 1 and member 6 in no store.
    run("update ygsj set MDID = case ID when 5 then '2' when 7 then '1' else '' end where ID in (5, 6, 7)");
    // The right is withheld by an explicit 5225=0; a list that does not mention 5225 counts as
    // having it, and all three members are offered.
    for (const auto& [rights, codes] : {std::pair<const char*, std::vector<std::string>>{"#0000=1#5225=0#", {"A01"}},
                                        std::pair<const char*, std::vector<std::string>>{"#0000=1#", {"A01", "A02", "A03"}}}) {
        SCOPED_TRACE(rights);
        operatorWithRights(rights, "2");
        RewardPenaltyListForm list;
        list.load();
        std::vector<std::string> picked;
        whenEntryOpens([&](RewardPenaltyForm& e) {
            // Asks for all three codes each time. Those the picker does not offer are skipped, so
            // the rows in the entry show the offer itself.
            whenPickerTicks({"A01", "A02", "A03"});
            testsupport::doubleClickCell(e.高级表格1, 1, 1);
            picked = column(e.高级表格1, 1);
            e.close();
        });
        clickTool(list.工具条_奖惩, "新增");
        EXPECT_EQ(codes, picked);
    }
}

TEST_F(RewardPenaltyTest, AnEditChangesTheManualRowOnly)
{
    entry("1", "2024-05-04 09:00", "5", "1", "30");
    // Gives the row a DJID and an order link, to show what an edit does to columns that the entry
    // window does not display.
    run("update ygjlcf set DJID = '77', WXID = '40' where ID = 1");
    entry("2", "2024-05-05 09:00", "7", "1", "40");
    RewardPenaltyListForm list;
    list.load();
    whenEntryOpens([](RewardPenaltyForm& e) {
        ASSERT_EQ(2, e.高级表格1.rowCount());
        EXPECT_EQ("A01", e.高级表格1.cellText(1, 1));
        EXPECT_EQ("2024-05-04 09:00", e.高级表格1.cellText(1, 3));
        EXPECT_EQ("bz1", e.高级表格1.cellText(1, 5));
        EXPECT_EQ("5", e.高级表格1.cellText(1, 6));
        EXPECT_TRUE(e.工具条单据.buttonEnabled(0));
        // An edit opens no picker.
        testsupport::doubleClickCell(e.高级表格1, 1, 1);
        // Only the entry window was opened; in a new entry the same double click would have
        // brought up the picker.
        EXPECT_EQ(1u, platform::shownModals().size());
        testsupport::typeIntoCell(e.高级表格1, 1, 4, "-0.5");
        testsupport::typeIntoCell(e.高级表格1, 1, 3, "2024-05-06 7:05");
        clickTool(e.工具条单据, "保存");
    });
    testsupport::doubleClickCell(list.高级表格1, 1, 2);
    EXPECT_EQ("1", rewardPenaltyEditId);
    EXPECT_EQ(1, rewardPenaltySaved);
    // The save empties DJID, keeps WXID 40 and the remark, and writes 7:05 as 07:05. Row 2 is
    // there to show that the update reaches only the edited ID.
    EXPECT_EQ("1||2024-05-06 07:05|5|1|-0.5|bz1|40\n2||2024-05-05 09:00|7|1|40.0|bz2|",
              sqliteTool("select ID, DJID, RQ, YGID, TYPE, JE, BZ, ifnull(WXID,'') from ygjlcf order by ID"));
}

TEST_F(RewardPenaltyTest, AnEditRefusesARowChangedElsewhereAndKeepsWhatWasTyped)
{
    entry("1", "2024-05-04 09:00", "5", "1", "30");
    RewardPenaltyListForm list;
    list.load();
    whenEntryOpens([this](RewardPenaltyForm& e) {
        // The entry has already read the row with 30, so the save must compare the stored row with
        // what it read and find 99.
        writeElsewhere("update ygjlcf set JE = 99 where ID = 1");
        testsupport::typeIntoCell(e.高级表格1, 1, 4, "45");
        clickTool(e.工具条单据, "保存");
        EXPECT_EQ("奖惩【张三 2024-05-04 09:00】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
        // A refused save leaves the window open with the typed amount, so the work is not lost.
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("45", e.高级表格1.cellText(1, 4));
        // 否 drops the typed text and lets the window close; without an answer the double click on
        // the list would not return.
        testsupport::answerMessage("否");
        clickTool(e.工具条单据, "取消");
        EXPECT_EQ(kUnsavedContentQuestion, lastMessage());
    });
    testsupport::doubleClickCell(list.高级表格1, 1, 2);
    EXPECT_EQ(0, rewardPenaltySaved);
    EXPECT_EQ("99.0", sqliteTool("select JE from ygjlcf"));
}

// Members picked and amounts typed are asked about before 取消, Esc or the close box drop them; 是
// saves them as 保存 does. Opened on a row, an amount typed over is asked about the same way.
TEST_F(RewardPenaltyTest, RowsTypedAndNotSavedAreAskedAboutBeforeTheEntryCloses)
{
    // The shared check drives any editor through these callbacks: how to open it, type in it, find
    // its close button and read what is stored.
    testsupport::EditorUnderClose fresh;
    fresh.open = [] {
        // The id decides what the window opens on, so it is set inside open, which has to give the
        // same start each time it is called.
        rewardPenaltyEditId.clear();
        return testsupport::loadedEditor<RewardPenaltyForm>();
    };
    fresh.type = [](forms::Window& w) {
        auto& e = dynamic_cast<RewardPenaltyForm&>(w);
        whenPickerTicks({"A01", "A03"});
        testsupport::doubleClickCell(e.高级表格1, 1, 1);
        // Only the second row gets an amount. After 是 the table must therefore hold member 7
        // alone, written as 7:-15.0.
        testsupport::typeIntoCell(e.高级表格1, 2, 4, "-15");
    };
    fresh.closeButton = [](forms::Window& w) {
        // The button is found by its caption, trimmed of padding. The casts give both returns the
        // same type, which the lambda needs.
        for (QToolButton* b : dynamic_cast<RewardPenaltyForm&>(w).工具条单据.widget()->findChildren<QToolButton*>())
            if (b->text().trimmed() == forms::toQ("取消")) return static_cast<QWidget*>(b);
        return static_cast<QWidget*>(nullptr);
    };
    // An empty table reads as "-", so nothing stored differs visibly from an empty result of the
    // tool.
    fresh.stored = [this] { return sqliteTool("select ifnull(group_concat(YGID || ':' || JE, ' '), '-') from ygjlcf"); };
    fresh.storedAfterSave = "7:-15.0";
    testsupport::expectAskedBeforeTypingGoes(fresh);

    run("delete from ygjlcf where ID > 0");
    entry("1", "2024-05-04 09:00", "5", "1", "30");
    // Starts as a copy, keeping the close button and the stored query; only the opening, the
    // typing and the expected result differ.
    testsupport::EditorUnderClose edit = fresh;
    edit.open = [] {
        rewardPenaltyEditId = "1";
        return testsupport::loadedEditor<RewardPenaltyForm>();
    };
    edit.type = [](forms::Window& w) { testsupport::typeIntoCell(dynamic_cast<RewardPenaltyForm&>(w).高级表格1, 1, 4, "45"); };
    edit.storedAfterSave = "5:45.0";
    testsupport::expectAskedBeforeTypingGoes(edit);
}

// A system row cannot be saved here: what is typed into it goes without a question that offers 是.
TEST_F(RewardPenaltyTest, ASystemRowClosesUnasked)
{
    entry("1", "2024-05-04 09:00", "5", "3", "-30");
    rewardPenaltyEditId = "1";
    RewardPenaltyForm e;
    e.load();
    testsupport::typeIntoCell(e.高级表格1, 1, 5, "typed");
    // Clears what came up before, so the check below sees only what 取消 shows.
    platform::clearShownMessages();
    clickTool(e.工具条单据, "取消");
    EXPECT_FALSE(e.loaded());
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
}

TEST_F(RewardPenaltyTest, ASystemRowOpensWithSaveDisabled)
{
    entry("1", "2024-05-04 09:00", "5", "3", "-30");
    rewardPenaltyEditId = "1";
    RewardPenaltyForm e;
    e.load();
    ASSERT_EQ(2, e.高级表格1.rowCount());
    EXPECT_EQ("张三", e.高级表格1.cellText(1, 2));
    // Button 0 is 保存. Its state depends on the entry's type: in the edit of a manual row it is
    // enabled.
    EXPECT_FALSE(e.工具条单据.buttonEnabled(0));
    EXPECT_EQ(0, rewardPenaltySaved);
}

TEST_F(RewardPenaltyTest, ABadDateIsRefusedInItsCellNamingItsRowAndNothingIsWritten)
{
    rewardPenaltyEditId.clear();
    RewardPenaltyForm e;
    e.load();
    whenPickerTicks({"A01", "A03"});
    testsupport::doubleClickCell(e.高级表格1, 1, 2);
    ASSERT_EQ(3, e.高级表格1.rowCount());
    testsupport::typeIntoCell(e.高级表格1, 1, 4, "10");
    testsupport::typeIntoCell(e.高级表格1, 2, 4, "20");
    const std::string held = e.高级表格1.cellText(2, 3);
    // Month 13 and February 30 do not exist, and 202612 is no full date. 9999-12-31 is a real day
    // and is refused all the same.
    for (const char* typed : {"2024-13-45 10:00", "2026-02-30", "9999-12-31", "202612"}) {
        testsupport::typeIntoCell(e.高级表格1, 2, 3, typed);
        EXPECT_NE(std::string::npos, lastMessage().find(std::string("第2行 日期：")));
        EXPECT_NE(std::string::npos, lastMessage().find(std::string("（") + typed + "），未修改")) << lastMessage();
        EXPECT_EQ(held, e.高级表格1.cellText(2, 3));
    }
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
    EXPECT_EQ(0, rewardPenaltySaved);

    // No amount anywhere: the empty batch's message, nothing written.
    testsupport::typeIntoCell(e.高级表格1, 1, 4, "-0");
    testsupport::typeIntoCell(e.高级表格1, 2, 4, "0");
    clickTool(e.工具条单据, "保存");
    EXPECT_EQ("没有sql语句", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
}

// The 日期 cell holds a date and a time: every typed form a date-and-time box takes is stored as
// that box stores it (a date alone at 00:00), and what the box refuses the cell refuses naming
// its row and 日期, keeping its date. Read back with sqlite3 after the save.
TEST_F(RewardPenaltyTest, EveryTypedFormOfTheDateIsStoredAsADateBoxStoresItOrRefusedByItsCaption)
{
    for (const testsupport::TypedDateCase& c : testsupport::typedDateCases()) {
        SCOPED_TRACE(c.typed);
        // A form that was accepted leaves a row behind, and the query at the end of the loop
        // expects a single one.
        run("delete from ygjlcf where ID > 0");
        platform::clearShownMessages();
        RewardPenaltyForm e;
        e.load();
        whenPickerTicks({"A01"});
        testsupport::doubleClickCell(e.高级表格1, 1, 2);
        ASSERT_EQ(2, e.高级表格1.rowCount());
        const std::string held = e.高级表格1.cellText(1, 3);
        ASSERT_EQ("2024-05-20 10:15", held);
        // Without an amount the row would be left out of the save, and there would be no stored
        // date to compare.
        testsupport::typeIntoCell(e.高级表格1, 1, 4, "10");
        testsupport::typeIntoCell(e.高级表格1, 1, 3, c.typed);
        // An empty result stands for a form the date box refuses; otherwise it is the exact text
        // that both the cell and the table must hold.
        const std::string want = testsupport::typedDateResult(c, true, true);
        if (want.empty()) {
            EXPECT_EQ(0u, lastMessage().find("第1行 日期：")) << lastMessage();
            EXPECT_NE(std::string::npos, lastMessage().find("），未修改")) << lastMessage();
            EXPECT_EQ(held, e.高级表格1.cellText(1, 3));
            e.close();
            // Nothing was accepted, so there is nothing to save; the window is closed and the next
            // form gets a new one.
            continue;
        }
        EXPECT_EQ(want, e.高级表格1.cellText(1, 3));
        EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
        clickTool(e.工具条单据, "保存");
        EXPECT_FALSE(e.loaded()) << lastMessage();
        EXPECT_EQ(want, sqliteTool("select RQ from ygjlcf"));
    }
}

// A remark typed on a member's row without an amount is refused naming the row, not dropped; a
// row with only the member picked is still left out.
TEST_F(RewardPenaltyTest, ARemarkWithoutAnAmountIsRefusedNamingItsRow)
{
    rewardPenaltyEditId.clear();
    RewardPenaltyForm e;
    e.load();
    whenPickerTicks({"A01", "A02", "A03"});
    testsupport::doubleClickCell(e.高级表格1, 1, 2);
    ASSERT_EQ(4, e.高级表格1.rowCount());
    testsupport::typeIntoCell(e.高级表格1, 1, 4, "10");
    testsupport::typeIntoCell(e.高级表格1, 2, 5, "late twice");
    // A blank amount and a zero must be treated alike: both mean that the remark has no amount to
    // go with it.
    for (const char* amount : {"", "0"}) {
        platform::clearShownMessages();
        testsupport::typeIntoCell(e.高级表格1, 2, 4, amount);
        clickTool(e.工具条单据, "保存");
        EXPECT_EQ("第2行有备注，但没有金额，请输入金额（正数为奖励，负数为惩罚扣款）！", lastMessage()) << amount;
        EXPECT_TRUE(e.loaded());
        // Row 1 is complete, yet it is not stored either: one bad row holds back the whole save.
        EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
        EXPECT_EQ(0, rewardPenaltySaved);
    }
    testsupport::typeIntoCell(e.高级表格1, 2, 4, "-20");
    clickTool(e.工具条单据, "保存");
    EXPECT_FALSE(e.loaded());
    // Row 3 has neither amount nor remark and is left out in silence, unlike row 2 before its
    // amount was typed.
    EXPECT_EQ("5|10.0|\n6|-20.0|late twice", sqliteTool("select YGID, JE, BZ from ygjlcf order by ID"));
}

// The amount is a signed sum of money, read as every amount is: what is no such number is refused in
// its cell as typed, naming the row and the column, and the cell keeps what it held; separators and
// full-width digits read as the number. What is taken is stored in its plain form.
TEST_F(RewardPenaltyTest, AnAmountIsReadAsEverySignedAmountIs)
{
    rewardPenaltyEditId.clear();
    RewardPenaltyForm e;
    e.load();
    whenPickerTicks({"A01", "A03"});
    testsupport::doubleClickCell(e.高级表格1, 1, 2);
    ASSERT_EQ(3, e.高级表格1.rowCount());
    testsupport::typeIntoCell(e.高级表格1, 1, 4, "100");
    const struct {
        const char* typed;
        // The text the cell must show afterwards, in plain form: 1,000 becomes 1000 and -0 becomes
        // 0.
        const char* shown;  // nullptr: refused, the cell keeping 100
    } cases[] = {{"1e308", nullptr},      {"inf", nullptr},   {"99999999999999.99", nullptr}, {"80.125", nullptr},
                 {"abc", nullptr},        {"--5", nullptr},   {"-30 yuan", nullptr},          {"1,000", "1000"},
                 {"-0", "0"},             {"-3", "-3"}};
    for (const auto& c : cases) {
        // Puts 100 back first, since an accepted case changes the cell and the next refusal is
        // checked against 100.
        testsupport::typeIntoCell(e.高级表格1, 2, 4, "100");
        platform::clearShownMessages();
        testsupport::typeIntoCell(e.高级表格1, 2, 4, c.typed);
        if (c.shown) {
            EXPECT_EQ("", lastMessage()) << c.typed;
            EXPECT_EQ(c.shown, e.高级表格1.cellText(2, 4)) << c.typed;
        } else {
            EXPECT_EQ(0u, lastMessage().find("第2行 金额：")) << c.typed << ": " << lastMessage();
            EXPECT_EQ("100", e.高级表格1.cellText(2, 4)) << c.typed;
        }
    }
    // The plus sign, the trailing zero and the spaces go: these are stored as 1000.5 and -30.0.
    testsupport::typeIntoCell(e.高级表格1, 1, 4, "+1000.50");
    testsupport::typeIntoCell(e.高级表格1, 2, 4, " -30 ");
    clickTool(e.工具条单据, "保存");
    EXPECT_FALSE(e.loaded());
    EXPECT_EQ("1000.5|real\n-30.0|real", sqliteTool("select JE, typeof(JE) from ygjlcf order by ID"));
}

// Calls the statement builder directly, so the amount is checked there as well and not only when a
// cell is typed into.
TEST(RewardPenaltyAmounts, OnlyAPlainSignedDecimalIsStoredAndAsANumber)
{
    const struct {
        const char* typed;
        const char* stored;  // "" when refused
    } cases[] = {{"-30元", ""},   {"￥20", ""},       {"1,000", "1000"}, {"1 000", ""},   {"0x10", ""},
                 {"80.125", ""},  {"1e3", ""},        {"１２３", "123"}, {"-30", "-30"},  {" 12.50 ", "12.5"},
                 {"100", "100"}};
    for (const auto& c : cases) {
        // New for each case, so the count of statements belongs to that amount alone.
        std::vector<std::string> statements;
        const std::string failure =
            rewardPenaltyStatements({{3, "2024-05-06 08:00", "5", c.typed, ""}}, std::string(), statements);
        if (*c.stored) {
            EXPECT_EQ("", failure) << c.typed;
            ASSERT_EQ(1u, statements.size()) << c.typed;
            // Looks for the plain form in quotes: 12.50 with spaces around it must appear as
            // '12.5', and full-width １２３ as '123'.
            EXPECT_NE(std::string::npos, statements[0].find(std::string("'") + c.stored + "'")) << statements[0];
        } else {
            EXPECT_EQ(0u, failure.find("第3行 金额：")) << failure;
            EXPECT_NE(std::string::npos, failure.find(std::string("（") + c.typed + "）")) << failure;
            // A refusal must leave no statement behind that a caller could still run.
            EXPECT_TRUE(statements.empty()) << c.typed;
        }
    }
}

}  // namespace
