// The attendance sheet as a manager uses it: the flow view day by day under the ticks and the shift
// filter, the remembered ticks, leave marks and the deletion of a record with its deduction, and the
// statistics per staff member; on copies of the new database with the clock fixed.
#include "stafffixture.h"

#include "common/dates.h"
#include "data/dbconnection.h"
#include "staff/attendancesheet.h"
#include "staff/attendancesheetform.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "support/treeinput.h"

#include <cstdio>
#include <utility>

namespace {

// Works the attendance sheet through clicks, keys and menu choices, and checks it twice: by the
// cells of its grid, and by what sqliteTool reads from kqdk, the records, and ygjlcf, the
// deductions. The usual path writes records, opens the sheet with dates and ticks, queries, and
// only then reads rows or opens a row's menu, since the menu acts on the rows last listed. Answers
// and menu choices are queued before the click that needs them. The fixed clock is set and cleared
// around each test.
class AttendanceSheetTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        // Marks made from the menu take their time from here: 09:20, the 40 seconds dropped. It
        // also makes 5 February the end date of a newly loaded sheet.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 2, 5, 9, 20, 40); });
        // Member 1 is in the database from the start. Without this he would add a 未打卡 row to each
        // day, and the expected lists below would not match.
        run("update ygsj set XS = '真' where ID = 1");
        member("5", "A01", "张三");
        member("6", "A02", "李四");
        member("8", "A08", "离职", "XS = '真'");
        // Rows with LX '0' are shifts, with their times in RQ and RQ1; rows with LX '1' are leave
        // reasons, with the amount to deduct in YCSJ. So a 事假 costs 50, and a 病假, at 0, writes no
        // deduction.
        run("insert into kqsz (ID, MC, RQ, RQ1, YCSJ, LX) values (2, '晚班', '18:00', '23:00', 0, '0'), "
            "(3, '事假', 0, 0, 50, '1'), (4, '病假', 0, 0, 0, '1')");
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        StaffTest::TearDown();
    }
    // The values go into the statement as they stand, so none may contain a single quote. The
    // caller gives the id, because the last grid column shows it.
    void record(const std::string& id, const std::string& ygid, const std::string& rq, const std::string& lx,
                const std::string& sj, const std::string& bc)
    {
        run("insert into kqdk (ID, YGID, RQ, LX, SJ, BC) values (" + id + ", '" + ygid + "', '" + rq + "', '" + lx + "', '" +
            sj + "', '" + bc + "')");
    }
    // A click toggles, so calling this for a type already ticked clears it.
    static void tick(AttendanceSheetForm& w, const char* type)
    {
        for (int i = 0; i < w.超级列表框1.count(); ++i)
            if (w.超级列表框1.itemCaption(i) == type) {
                ASSERT_TRUE(testsupport::clickListCheckBox(w.超级列表框1, i));
            }
        forms::pumpEvents();
    }
    // The ticks are remembered: each is clicked only where it is not ticked yet.
    static void tickAlso(AttendanceSheetForm& w, std::initializer_list<const char*> types)
    {
        for (const char* type : types)
            for (int i = 0; i < w.超级列表框1.count(); ++i)
                if (w.超级列表框1.itemCaption(i) == type && !w.超级列表框1.itemChecked(i)) tick(w, type);
    }
    static void query(AttendanceSheetForm& w)
    {
        testsupport::click(w.刷新考勤.widget());
        forms::pumpEvents();
    }
    static void pressDelete(forms::ComboBox& box)
    {
        box.setFocus();
        forms::pumpEvents();
        testsupport::key(box.widget(), Qt::Key_Delete);
        forms::pumpEvents();
    }
    static void chooseText(forms::ComboBox& box, const std::string& text)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == text) box.choose(i);
    }
    // Each data row as "day|name|type|time|shift|id".
    static std::vector<std::string> rows(const forms::EGrid& g)
    {
        // Row 0 is the header and column 0 the running number, so both are skipped. The last field
        // is the record's ID, but on a 未打卡 row, which has no record, it is the member's ID: 张三's
        // ends in 5.
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) {
            std::string line = g.cellText(r, 1);
            for (int c = 2; c < g.colCount(); ++c) line += "|" + g.cellText(r, c);
            out.push_back(line);
        }
        return out;
    }
    // Returns 0 when nothing matches; that is the header row, so it cannot be mistaken for a
    // member's row.
    static int rowOf(const forms::EGrid& g, const std::string& day, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 1) == day && g.cellText(r, 2) == name) return r;
        return 0;
    }
    // A right click on the row, the menu answering with the item (none: nothing chosen).
    static void rowMenu(AttendanceSheetForm& w, int row, const std::string& item = std::string())
    {
        // Queued before the click, because the menu opens and takes its answer while the click is
        // being handled.
        if (!item.empty()) platform::scriptedMenuChoices().push_back(item);
        testsupport::clickCell(w.高级表格1, row, 2, Qt::RightButton);
    }
    // load comes first because it sets its own dates and the remembered ticks, which would replace
    // what is chosen here. The ticks are toggled, so a test that opens the sheet again with ticks
    // stored passes none and calls tickAlso.
    std::unique_ptr<AttendanceSheetForm> openSheet(platform::DateTime from, platform::DateTime to,
                                                   std::initializer_list<const char*> ticks)
    {
        auto w = std::make_unique<AttendanceSheetForm>();
        w->load();
        w->日期框1.choose(from);
        w->日期框2.choose(to);
        for (const char* t : ticks) tick(*w, t);
        return w;
    }
    std::string iniAsUtf8()
    {
        std::string out;
        // sys.ini is written in GBK while the tests compare UTF-8, hence iconv. Its error output
        // is joined to the text, so a failed conversion shows up in the assertion's message.
        if (FILE* pipe = popen(("iconv -f GBK -t UTF-8 '" + dir.file("sys.ini") + "' 2>&1").c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
            pclose(pipe);
        }
        return out;
    }
    static std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
    static platform::DateTime day(int y, int m, int d) { return platform::makeDateTime(y, m, d); }
};

TEST_F(AttendanceSheetTest, TheFlowViewGoesDayByDayAcrossTheMonthEndUnderTheTicksAndTheShift)
{
    record("1", "5", "2024-01-30", "上班", "08:10", "正常班");
    record("2", "5", "2024-01-30", "下班", "17:40", "正常班");
    // 事假 is not ticked, so 李四 has no row on this day. He is not listed as 未打卡 either, because he
    // does have a record.
    record("3", "6", "2024-01-30", "事假", "09:00", "正常班");
    record("4", "5", "2024-01-31", "上班", "18:01", "晚班");
    record("7", "5", "2024-02-02", "上班", "08:00", "正常班");
    record("9", "8", "2024-01-31", "上班", "08:00", "正常班");
    auto w = openSheet(day(2024, 1, 30), day(2024, 2, 1), {"上班", "下班", "未打卡"});
    EXPECT_EQ(-1, w->组合框_员工.currentIndex());
    EXPECT_EQ(-1, w->组合框_班次.currentIndex());
    query(*w);
    const std::vector<std::string> all = {
        "2024-01-30|张三|上班|08:10|正常班|1", "2024-01-30|张三|下班|17:40|正常班|2", "2024-01-31|张三|上班|18:01|晚班|4",
        "2024-01-31|李四|未打卡|||6",         "2024-02-01|张三|未打卡|||5",         "2024-02-01|李四|未打卡|||6"};
    EXPECT_EQ(all, rows(w->高级表格1));
    EXPECT_EQ("6", w->高级表格1.cellText(6, 0));
    EXPECT_EQ(0, w->高级表格1.columnWidth(6));
    w->savePng(renderingPath("attendance_sheet"));

    // The shift filter: 张三's day of the other shift gets no row at all, not even 未打卡.
    chooseText(w->组合框_班次, "晚班");
    query(*w);
    EXPECT_EQ((std::vector<std::string>{"2024-01-31|张三|上班|18:01|晚班|4", "2024-01-31|李四|未打卡|||6",
                                        "2024-02-01|张三|未打卡|||5", "2024-02-01|李四|未打卡|||6"}),
              rows(w->高级表格1));
    pressDelete(w->组合框_班次);
    EXPECT_EQ(-1, w->组合框_班次.currentIndex());
    query(*w);
    EXPECT_EQ(all, rows(w->高级表格1));

    chooseText(w->组合框_员工, "李四");
    query(*w);
    EXPECT_EQ((std::vector<std::string>{"2024-01-31|李四|未打卡|||6", "2024-02-01|李四|未打卡|||6"}), rows(w->高级表格1));
    pressDelete(w->组合框_员工);
    query(*w);
    EXPECT_EQ(all, rows(w->高级表格1));

    // The picture was saved before the filters were used. Dark pixels inside the grid's area show
    // that the rows were really drawn, which cell texts alone cannot tell.
    const QImage shot = testsupport::readRendering(renderingPath("attendance_sheet"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(w->widget(), w->高级表格1.widget())), 500);
}

TEST_F(AttendanceSheetTest, DaysRunOnAcrossMonthsYearsAndLeapDays)
{
    run("delete from ygsj where ID <> 5");
    // 28 February to 1 March takes three days in 2020, a leap year, and two in 2019. A start after
    // the end gives no rows, and the call still reports success.
    const struct {
        platform::DateTime from, to;
        std::vector<std::string> days;
    } cases[] = {
        {day(2019, 1, 31), day(2019, 2, 1), {"2019-01-31", "2019-02-01"}},
        {day(2020, 2, 28), day(2020, 3, 1), {"2020-02-28", "2020-02-29", "2020-03-01"}},
        {day(2019, 2, 28), day(2019, 3, 1), {"2019-02-28", "2019-03-01"}},
        {day(2019, 12, 31), day(2020, 1, 1), {"2019-12-31", "2020-01-01"}},
        {day(2020, 1, 2), day(2020, 1, 1), {}},
    };
    for (const auto& c : cases) {
        FlowViewFilter filter{c.from, c.to, {}, {kMissingClockText}, {}};
        std::vector<FlowViewRow> found;
        ASSERT_TRUE(buildAttendanceFlow(filter, found));
        std::vector<std::string> days;
        for (const FlowViewRow& r : found) days.push_back(r.day);
        EXPECT_EQ(c.days, days) << c.days.size();
    }
}

TEST_F(AttendanceSheetTest, NoTickIsRefusedAndTheTicksAreRememberedInSysIni)
{
    {
        auto w = openSheet(day(2024, 2, 1), day(2024, 2, 1), {});
        query(*w);
        EXPECT_EQ(kNoAttendanceTypeText, lastMessage());
        EXPECT_EQ(1, w->高级表格1.rowCount());
        EXPECT_EQ("员工", w->高级表格1.cellText(0, 2));
        tick(*w, "上班");
        tick(*w, "下班");
        tick(*w, "下班");
    }
    const std::string ini = iniAsUtf8();
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"[考勤]"))) << ini;
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"上班=1"))) << ini;
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"下班=0"))) << ini;

    AttendanceSheetForm again;
    again.load();
    std::vector<bool> ticks;
    for (int i = 0; i < again.超级列表框1.count(); ++i) ticks.push_back(again.超级列表框1.itemChecked(i));
    EXPECT_EQ((std::vector<bool>{true, false, false, false, false, false, false, false}), ticks);
    // The dates are not remembered: the first sheet ended on 1 February, while a new one runs from
    // the first of the month to the fixed today, 5 February.
    EXPECT_EQ(day(2024, 2, 1), again.日期框1.value());
    EXPECT_EQ(day(2024, 2, 5), again.日期框2.value());
}

TEST_F(AttendanceSheetTest, ALeaveMarkWritesItsRecordAndDeductionAndItsDeleteRemovesExactlyThat)
{
    // A record and deduction whose ID equals 张三's staff ID, on a day outside the range.
    record("5", "6", "2024-01-02", "上班", "08:00", "正常班");
    // 张三's 未打卡 row carries 5, his staff ID, in the ID column. If that number were taken for a
    // record ID, deleting his mark would remove this pair, and the last check would read 0 instead
    // of 1.
    run("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE) values ('5', '2024-01-02 08:00', '6', '5', -10)");
    record("20", "6", "2024-02-01", "上班", "08:40", "正常班");
    auto w = openSheet(day(2024, 2, 1), day(2024, 2, 1), {"上班", "未打卡"});
    // The mark takes over the shift chosen in this filter, 正常班; with no choice its BC stays empty,
    // as the next test shows.
    chooseText(w->组合框_班次, "正常班");
    query(*w);
    ASSERT_EQ((std::vector<std::string>{"2024-02-01|张三|未打卡|||5", "2024-02-01|李四|上班|08:40|正常班|20"}),
              rows(w->高级表格1));

    // The menu on a record row offers only 删除; on a 未打卡 row only the leave items.
    rowMenu(*w, 2);
    EXPECT_EQ(2, w->高级表格1.focusRow());
    EXPECT_TRUE(w->设置.itemEnabled("删除"));
    EXPECT_FALSE(w->设置.itemEnabled("事假"));
    rowMenu(*w, 1);
    EXPECT_EQ(1, w->高级表格1.focusRow());
    EXPECT_FALSE(w->设置.itemEnabled("删除"));
    for (const char* item : {"事假", "病假", "旷工"}) EXPECT_TRUE(w->设置.itemEnabled(item)) << item;

    answer("是");
    rowMenu(*w, 1, "事假");
    EXPECT_EQ("是否把员工： 张三 设置为[事假]吗？", lastMessage());
    const std::string markId = sqliteTool("select ID from kqdk where LX = '事假'");
    EXPECT_EQ("2024-02-01|09:20|事假|5|正常班|", sqliteTool("select RQ, SJ, LX, YGID, BC, ifnull(JE,'') from kqdk where ID = " + markId));
    // The deduction points to its record through DJID. It is dated with the moment of marking, 5
    // February, not the marked day, and the 50 of 事假 is stored as a negative amount.
    EXPECT_EQ(markId + "|5|2024-02-05 09:20|-50.0|5",
              sqliteTool("select DJID, YGID, RQ, JE, TYPE from ygjlcf where DJID = '" + markId + "'"));
    // 事假 is not ticked, yet the row stays in view: a successful mark rewrites its row in place
    // instead of applying the ticks again.
    EXPECT_EQ("2024-02-01|张三|事假|09:20|正常班|" + markId, rows(w->高级表格1)[0]);

    // A record row's 删除 removes that record.
    answer("是");
    rowMenu(*w, 2, "删除");
    EXPECT_EQ("0", sqliteTool("select count(*) from kqdk where ID = 20"));
    ASSERT_EQ(1, w->高级表格1.rowCount() - 1);
    answer("否");
    rowMenu(*w, 1, "删除");
    EXPECT_EQ(markId, sqliteTool("select ID from kqdk where ID = " + markId));

    answer("是");
    rowMenu(*w, 1, "删除");
    EXPECT_EQ(kDeleteClockRecordQuestion, lastMessage());
    // 张三 has no record for the day now, yet no 未打卡 row replaces the deleted one; a new query would
    // list him so again.
    EXPECT_EQ(1, w->高级表格1.rowCount());
    EXPECT_EQ("0|0", sqliteTool("select (select count(*) from kqdk where ID = " + markId +
                                "), (select count(*) from ygjlcf where DJID = '" + markId + "')"));
    // The record and deduction of ID 5 are untouched.
    EXPECT_EQ("1|1", sqliteTool("select (select count(*) from kqdk where ID = 5), (select count(*) from ygjlcf where DJID = '5')"));
}

TEST_F(AttendanceSheetTest, ALeaveWithoutAnAmountWritesNoDeduction)
{
    auto w = openSheet(day(2024, 2, 2), day(2024, 2, 3), {"未打卡"});
    query(*w);
    ASSERT_EQ(5, w->高级表格1.rowCount());
    answer("是");
    // The 病假 written in SetUp has the amount 0, and 旷工 is not among the reasons written there;
    // both are recorded but cost nothing.
    rowMenu(*w, rowOf(w->高级表格1, "2024-02-02", "李四"), "病假");
    answer("是");
    rowMenu(*w, rowOf(w->高级表格1, "2024-02-03", "李四"), "旷工");
    EXPECT_EQ("2024-02-02|病假|6|\n2024-02-03|旷工|6|", sqliteTool("select RQ, LX, YGID, BC from kqdk order by ID"));
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
    // A marked row offers no second mark.
    rowMenu(*w, rowOf(w->高级表格1, "2024-02-02", "李四"));
    EXPECT_FALSE(w->设置.itemEnabled("事假"));
    EXPECT_TRUE(w->设置.itemEnabled("删除"));
    // No: nothing written.
    answer("否");
    rowMenu(*w, rowOf(w->高级表格1, "2024-02-02", "张三"), "事假");
    EXPECT_EQ("2", sqliteTool("select count(*) from kqdk"));
    EXPECT_EQ("2024-02-02|张三|未打卡|||5", rows(w->高级表格1)[0]);
}

// Both workstations show 张三 未打卡 on 2024-02-02; the other marks him 事假 first, through a connection
// of its own (or he clocks in there). The 病假 marked here is refused naming him and the day, nothing
// of it is written (read by the sqlite3 program), and the sheet shows the day as stored.
TEST_F(AttendanceSheetTest, ASecondMarkOfAMemberAndDayIsRefusedNamingHimAndTheSheetReadAgain)
{
    const struct {
        const char* elsewhere;
        const char* told;
        const char* shown;
    } cases[] = {
        {"insert into kqdk (YGID, RQ, LX, SJ, BC) values ('5', '2024-02-02', '事假', '08:10', '')",
         "员工【张三】2024-02-02 的考勤已被其他工作站记为【事假】，本次没有写入任何数据。", "2024-02-02|张三|事假|08:10||"},
        {"insert into kqdk (YGID, RQ, LX, SJ, BC) values ('5', '2024-02-02', '上班', '08:55', '正常班')",
         "员工【张三】2024-02-02 的考勤已被其他工作站记为【上班】，本次没有写入任何数据。", "2024-02-02|张三|上班|08:55|正常班|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        run("delete from kqdk where ID > 0");
        auto w = openSheet(day(2024, 2, 2), day(2024, 2, 2), {});
        // The first case leaves its ticks in sys.ini, and a plain tick would turn them off in the
        // second. 上班 and 事假 are both wanted, so that whichever record the other workstation writes
        // has a row.
        tickAlso(*w, {"上班", "事假", "未打卡"});
        query(*w);
        ASSERT_EQ((std::vector<std::string>{"2024-02-02|张三|未打卡|||5", "2024-02-02|李四|未打卡|||6"}), rows(w->高级表格1));
        writeElsewhere(c.elsewhere);
        const std::string theirs = sqliteTool("select group_concat(YGID || ':' || LX) from kqdk") + "/" + sqliteTool("select count(*) from ygjlcf");
        answer("是");
        rowMenu(*w, 1, "病假");
        EXPECT_EQ(c.told, lastMessage());
        EXPECT_EQ(theirs, sqliteTool("select group_concat(YGID || ':' || LX) from kqdk") + "/" + sqliteTool("select count(*) from ygjlcf"));
        const std::string id = sqliteTool("select ID from kqdk where YGID = '5'");
        EXPECT_EQ((std::vector<std::string>{c.shown + id, "2024-02-02|李四|未打卡|||6"}), rows(w->高级表格1));
        w->close();
    }
}

// The sheet shows 张三's 事假 of 2024-02-02; the other workstation, through a connection of its own,
// changes that record or deletes it. 删除 here is refused naming him and the day, as changed or
// deleted, nothing more is deleted (read by the sqlite3 program), and the sheet shows the day as stored.
TEST_F(AttendanceSheetTest, ADeleteOfARecordChangedOrDeletedElsewhereIsRefusedNamingTheMemberAndDay)
{
    // Each update alters one field alone, LX, SJ or BC, so a difference in any of these three must
    // stop the delete. The last case removes the record itself.
    const struct {
        const char* elsewhere;
        const char* told;
        const char* shown;
    } cases[] = {
        {"update kqdk set LX = '病假' where ID = 30", "考勤记录【张三 2024-02-02】已被其他工作站修改，本次没有写入任何数据。",
         "2024-02-02|张三|病假|08:10||30"},
        {"update kqdk set SJ = '08:15' where ID = 30", "考勤记录【张三 2024-02-02】已被其他工作站修改，本次没有写入任何数据。",
         "2024-02-02|张三|事假|08:15||30"},
        {"update kqdk set BC = '晚班' where ID = 30", "考勤记录【张三 2024-02-02】已被其他工作站修改，本次没有写入任何数据。",
         "2024-02-02|张三|事假|08:10|晚班|30"},
        {"delete from kqdk where ID = 30", "考勤记录【张三 2024-02-02】已被其他工作站删除，本次没有写入任何数据。",
         "2024-02-02|张三|未打卡|||5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        run("delete from kqdk where ID > 0");
        run("delete from ygjlcf where ID > 0");
        record("30", "5", "2024-02-02", "事假", "08:10", "");
        // With a deduction in place, a delete that went through by half would lower the count from
        // 1 to 0.
        run("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE) values ('30', '2024-02-02 08:10', '5', '5', -50)");
        auto w = openSheet(day(2024, 2, 2), day(2024, 2, 2), {});
        // 病假 is ticked for the first case, which turns the record into one, and 未打卡 for the last,
        // where no record is left.
        tickAlso(*w, {"事假", "病假", "未打卡"});
        query(*w);
        ASSERT_EQ("2024-02-02|张三|事假|08:10||30", rows(w->高级表格1)[0]);
        writeElsewhere(c.elsewhere);
        // In the last case no record is left, so the text is just "/1": the deduction of the
        // deleted record must stay as well.
        const std::string theirs = sqliteTool("select group_concat(ID || ':' || LX || ':' || SJ || ':' || BC) from kqdk") + "/" +
                                   sqliteTool("select count(*) from ygjlcf");
        answer("是");
        rowMenu(*w, 1, "删除");
        EXPECT_EQ(c.told, lastMessage());
        EXPECT_EQ(theirs, sqliteTool("select group_concat(ID || ':' || LX || ':' || SJ || ':' || BC) from kqdk") + "/" +
                              sqliteTool("select count(*) from ygjlcf"));
        EXPECT_EQ(c.shown, rows(w->高级表格1)[0]);
        w->close();
    }
}

TEST_F(AttendanceSheetTest, AFailedMarkLeavesTheRowAndTheDatabaseAsTheyWere)
{
    auto w = openSheet(day(2024, 2, 2), day(2024, 2, 2), {"未打卡"});
    query(*w);
    // Without its table the deduction cannot be written. 事假 is used because it has an amount; the
    // mark's record must then be given up as well, so kqdk stays empty.
    writeElsewhere("alter table ygjlcf rename to ygjlcf_gone");
    answer("是");
    rowMenu(*w, 1, "事假");
    EXPECT_NE(std::string::npos, lastMessage().find("ygjlcf")) << lastMessage();
    EXPECT_EQ("2024-02-02|张三|未打卡|||5", rows(w->高级表格1)[0]);
    EXPECT_EQ("0", sqliteTool("select count(*) from kqdk"));
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf_gone"));
}

TEST_F(AttendanceSheetTest, StatisticsGatherEachMembersMinutesAgainstEachRecordsOwnShift)
{
    // On duty is late after 08:05 and off duty early before 17:25. Record 1 at 08:07 is 2 minutes
    // late, record 3 at 17:10 leaves 15 minutes early, and records 2 and 4 lie exactly on the
    // limits and count for nothing.
    run("insert into kqsz (ID, MC, RQ, RQ1, YCSJ, LX) values (5, '早班', '08:00', '17:30', 5, '0')");
    record("1", "5", "2024-02-01", "上班", "08:07", "早班");
    record("2", "5", "2024-02-02", "上班", "08:05", "早班");
    record("3", "5", "2024-02-01", "下班", "17:10", "早班");
    record("4", "5", "2024-02-02", "下班", "17:25", "早班");
    record("10", "5", "2024-02-03", "事假", "09:00", "");
    record("11", "5", "2024-02-04", "旷工", "09:00", "");
    // A shift that is not set up: no minutes, whatever was read before.
    record("12", "5", "2024-02-04", "上班", "12:00", "无此班");
    record("13", "6", "2024-02-05", "上班", "08:40", "正常班");
    record("14", "6", "2024-02-05", "病假", "", "");
    record("15", "8", "2024-02-05", "上班", "10:00", "正常班");
    record("16", "6", "2024-02-06", "上班", "11:00", "正常班");
    auto w = openSheet(day(2024, 2, 1), day(2024, 2, 5), {});
    w->高级选择夹1.clickItem(1);
    forms::pumpEvents();
    EXPECT_FALSE(w->超级列表框1.visible());
    EXPECT_FALSE(w->组合框_班次.visible());
    EXPECT_TRUE(w->组合框_员工.visible());
    query(*w);
    ASSERT_EQ(3, w->高级表格1.rowCount());
    EXPECT_EQ("迟到分钟", w->高级表格1.cellText(0, 3));
    // The columns are late times and minutes, early times and minutes, then the counts of 事假, 病假
    // and 旷工; a zero is left blank. 张三 has 1 and 2, 1 and 15, one 事假 and one 旷工. Record 12 adds
    // nothing, though against 早班 it would be 235 minutes late.
    EXPECT_EQ((std::vector<std::string>{"张三|1|2|1|15|1||1", "李四|1|5||||1|"}), [&] {
        std::vector<std::string> out;
        for (int r = 1; r < w->高级表格1.rowCount(); ++r) {
            std::string line = w->高级表格1.cellText(r, 1);
            for (int c = 2; c < 9; ++c) line += "|" + w->高级表格1.cellText(r, c);
            out.push_back(line);
        }
        return out;
    }());
    w->savePng(renderingPath("attendance_statistics"));
    // No row menu on the statistics.
    const std::size_t modals = platform::shownModals().size();
    testsupport::clickCell(w->高级表格1, 1, 1, Qt::RightButton);
    EXPECT_EQ(modals, platform::shownModals().size());
    // A change of tab leaves the header only.
    w->高级选择夹1.clickItem(0);
    forms::pumpEvents();
    EXPECT_EQ(1, w->高级表格1.rowCount());
    EXPECT_TRUE(w->超级列表框1.visible());
}

TEST_F(AttendanceSheetTest, TheDaysRecordsAndThePeriodsAreReadThroughTheDateIndex)
{
    const auto plan = [](const std::string& sql) {
        std::string steps;
        for (const RecordRow& row : dbConnection.query("explain query plan " + sql)) steps += row.get("detail") + "\n";
        return steps;
    };
    const std::string oneDay = plan(dayClockRecordsStatement("2024-02-01"));
    EXPECT_NE(std::string::npos, oneDay.find("USING INDEX kqdk_rq")) << oneDay;
    // The flow view runs this statement once for each day, so reading the whole table, or sorting
    // in a temporary tree, would be repeated for every day of the range.
    EXPECT_EQ(std::string::npos, oneDay.find("SCAN kqdk")) << oneDay;
    EXPECT_EQ(std::string::npos, oneDay.find("TEMP B-TREE")) << oneDay;
    const std::string period = plan(attendanceStatisticsStatement(day(2024, 2, 1), day(2024, 2, 29), {}));
    EXPECT_NE(std::string::npos, period.find("USING INDEX kqdk_rq")) << period;
}

}  // namespace

namespace {

// A mistyped year would run one read per day for a thousand years: a range of more than 366 days
// is refused with a message and lists nothing; 366 days still run.
TEST_F(AttendanceSheetTest, AFlowRangeOfMoreThanAYearIsRefused)
{
    auto w = openSheet(day(1024, 3, 1), day(2024, 3, 1), {"未打卡"});
    // Cleared before each query, so that the message checked, or its absence, belongs to that
    // query alone.
    platform::clearShownMessages();
    query(*w);
    EXPECT_EQ(kFlowRangeTooLongText, lastMessage());
    EXPECT_EQ(1, w->高级表格1.rowCount());

    // Both ends count and 29 February 2024 lies between them, which makes 367 days, one too many.
    w->日期框1.choose(day(2023, 3, 1));
    platform::clearShownMessages();
    query(*w);
    EXPECT_EQ(kFlowRangeTooLongText, lastMessage()) << "367 days";

    w->日期框1.choose(day(2023, 3, 2));
    platform::clearShownMessages();
    query(*w);
    EXPECT_TRUE(messages().empty()) << lastMessage();
    // The header, then two members without a record on each of 366 days: 733 rows.
    EXPECT_EQ(1 + 366 * 2, w->高级表格1.rowCount());
}

// A member whose XS was never written (NULL) is employed, as the staff list shows him: the flow
// view, its staff box, the statistics and the clock-in box all list him.
TEST_F(AttendanceSheetTest, AMemberWithoutAnXsIsListedAsEmployed)
{
    // In SQL a comparison with NULL is neither true nor false, so a plain test of XS against '真'
    // would drop this member, whether it asks for equal or unequal.
    member("9", "A09", "王九", "XS = NULL");
    record("20", "9", "2024-02-01", "上班", "08:50", "正常班");
    auto w = openSheet(day(2024, 2, 1), day(2024, 2, 1), {"上班", "未打卡"});
    bool inBox = false;
    for (int i = 0; i < w->组合框_员工.count(); ++i) inBox = inBox || w->组合框_员工.itemText(i) == "王九";
    EXPECT_TRUE(inBox);
    query(*w);
    EXPECT_NE(0, rowOf(w->高级表格1, "2024-02-01", "王九"));
    bool counted = false;
    for (const AttendanceTotals& t : attendanceStatistics(day(2024, 2, 1), day(2024, 2, 1), "")) counted = counted || t.name == "王九";
    EXPECT_TRUE(counted);
}

}  // namespace
