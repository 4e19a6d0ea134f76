// The clock-in page as staff use it, on copies of the new database with the clock fixed: the date
// label, both ways of naming the member, the shift preselected from the time of day, entries with
// their deductions typed in and read back by the sqlite3 program, and the seven-segment clock.
#include "stafffixture.h"

#include "common/dates.h"
#include "platform/datetime.h"
#include "platform/forms/keys.h"
#include "platform/ini.h"
#include "staff/clockin.h"
#include "staff/clockinform.h"
#include "staff/segmentclock.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <tuple>

namespace {

// Works the clock-in page with mouse and keys, on a database whose shifts and deduction rules each
// test writes for itself, at a clock that stands still. Shifts, members, input mode and clock are
// set before the page is opened, because it preselects shift and kind from the time when it loads.
// A code and Enter, or the button, then makes an entry in kqdk and, where a rule applies, a
// deduction in ygjlcf, both read back with sqliteTool. Further tests tick the page's timer and
// compare single pixels of the segment clock with a table of lit segments.
std::string clockUtf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

constexpr int kClockGreen = 0x00FF00;
constexpr int kClockGround = 0x1F4701;

class ClockInTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        // Shifts and rules share this table, so clearing it leaves each test with only those it
        // adds. A shift of the copied database could otherwise be preselected, or a rule charged.
        run("delete from kqsz where ID > 0");
        systemSettings.setAttendanceStaffFixed(false);
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        // The settings outlive the test, so the switch is put back for the tests that follow.
        systemSettings.setAttendanceStaffFixed(false);
        StaffTest::TearDown();
    }
    // December 2026, by default the 14th, a Monday. The moment is captured by value because the
    // function is called after this method has returned; it gives the same second each time.
    static void clockAt(int h, int m, int s, int day = 14)
    {
        const platform::DateTime at = platform::makeDateTime(2026, 12, day, h, m, s);
        platform::setClockForTesting([at] { return at; });
    }
    void shift(const std::string& name, const std::string& on, const std::string& off, const std::string& grace)
    {
        run("insert into kqsz (MC, RQ, RQ1, YCSJ, LX) values ('" + name + "', '" + on + "', '" + off + "', '" + grace + "', '0')");
    }
    // Uses the columns of a shift in another sense: RQ and RQ1 hold the first and last minute the
    // rule covers, as numbers instead of clock times, and YCSJ the amount instead of the grace. LX
    // '1' tells the two apart.
    void rule(const std::string& reason, int from, int to, const std::string& amount)
    {
        run("insert into kqsz (MC, RQ, RQ1, YCSJ, LX) values ('" + reason + "', " + std::to_string(from) + ", " + std::to_string(to) +
            ", '" + amount + "', '1')");
    }
    // The example's rules: 1-10 minutes 10 yuan, 11-30 20, 31-60 50.
    void lateRules()
    {
        rule("迟到", 1, 10, "10");
        rule("迟到", 11, 30, "20");
        rule("迟到", 31, 60, "50");
    }
    // Must run before open, since the page reads the mode from sys.ini when it loads.
    void typingMode() { platform::writePrivateProfileString("员工打卡设置", "打卡输入方式", "真", sysIniPath); }
    std::unique_ptr<ClockInForm> open()
    {
        auto w = std::make_unique<ClockInForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // The staff code typed into the box, then Enter.
    static void typeCodeAndEnter(ClockInForm& w, const std::string& code)
    {
        // The same page takes several codes in a row, so the text left from the last one is
        // selected and deleted first. An empty code leaves the box empty and still sends Enter.
        QWidget* box = w.staffBox.widget();
        testsupport::click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        testsupport::typeGbk(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        forms::pumpEvents();
    }
    // The entry chosen from the dropped list with the keys.
    static void choose(forms::ComboBox& combo, int index)
    {
        // The box must be enabled, or the click drops no list. Shift and kind are locked while a
        // shift is preselected, which is why callers look at makeUpBox first.
        testsupport::click(combo.widget());
        forms::pumpEvents();
        ASSERT_TRUE(combo.droppedDown()) << combo.name();
        auto* view = static_cast<QComboBox*>(combo.widget())->view();
        // Home puts the list on its first entry whatever was chosen before, so index is the number
        // of Down keys, starting at 0.
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        forms::pumpEvents();
    }
    static std::string chosen(const forms::ComboBox& combo) { return combo.itemText(combo.currentIndex()); }
    std::string iniMode() { return testsupport::gbkFileAsUtf8(dir.file("sys.ini")); }
};

TEST_F(ClockInTest, DateLabelShowsTheWeekDayWithSundayAsSeven)
{
    const std::tuple<int, const char*> days[] = {{13, "2026-12-13    星期七"}, {14, "2026-12-14    星期一"}, {19, "2026-12-19    星期六"}};
    for (const auto& [day, label] : days) {
        clockAt(9, 0, 0, day);
        auto w = open();
        EXPECT_EQ(label, w->dateLabel.text());
        EXPECT_EQ("员工打卡", w->caption());
    }
}

TEST_F(ClockInTest, InputModeFollowsSysIniAndIsWrittenBackEachTime)
{
    clockAt(12, 0, 0);
    member("2", "A01", "张三");
    member("3", "A02", "李四");
    member("4", "A03", "王五", "XS='真'");
    {
        auto w = open();  // no key: the list
        EXPECT_FALSE(w->inputModeBox.checked());
        EXPECT_EQ("下拉选择员工", w->inputModeBox.caption());
        EXPECT_FALSE(w->staffBox.editable());
        // Retired members are not offered; with several, none is chosen.
        std::vector<std::string> names;
        for (int i = 0; i < w->staffBox.count(); ++i) names.push_back(w->staffBox.itemText(i));
        EXPECT_EQ((std::vector<std::string>{"系统管理员", "张三", "李四"}), names);
        EXPECT_EQ(-1, w->staffBox.currentIndex());
        EXPECT_NE(std::string::npos, iniMode().find(clockUtf8(u8"打卡输入方式=假"))) << iniMode();
        testsupport::click(w->inputModeBox.widget());
        forms::pumpEvents();
        EXPECT_EQ("输入员工编号", w->inputModeBox.caption());
        EXPECT_TRUE(w->staffBox.editable());
        EXPECT_NE(std::string::npos, iniMode().find(clockUtf8(u8"[员工打卡设置]"))) << iniMode();
        EXPECT_NE(std::string::npos, iniMode().find(clockUtf8(u8"打卡输入方式=真"))) << iniMode();
    }
    auto again = open();
    EXPECT_TRUE(again->inputModeBox.checked());
    EXPECT_TRUE(again->staffBox.editable());
}

// The typed-code mode's drop-down offers the codes it takes, so a picked entry clocks its member in.
TEST_F(ClockInTest, TheCodeModeOffersTheCodesItTakes)
{
    shift("正常班", "08:30", "17:30", "5");
    member("2", "A01", "张三");
    member("3", "A02", "李四");
    member("4", "A03", "王五", "XS='真'");
    clockAt(8, 30, 0);
    auto w = open();
    testsupport::click(w->inputModeBox.widget());
    forms::pumpEvents();
    ASSERT_TRUE(w->staffBox.editable());
    std::vector<std::string> offered;
    for (int i = 0; i < w->staffBox.count(); ++i) offered.push_back(w->staffBox.itemText(i));
    // The same members as in the list, by code: 000 belongs to 系统管理员, and A03 is missing because
    // 王五 is retired.
    EXPECT_EQ((std::vector<std::string>{"000", "A01", "A02"}), offered);
    EXPECT_EQ("", w->staffBox.text());

    QWidget* box = w->staffBox.widget();
    // Six pixels from the right edge lies the arrow that drops the list; in an editable box a
    // click further left would only place the cursor.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    forms::pumpEvents();
    ASSERT_TRUE(w->staffBox.droppedDown());
    auto* view = static_cast<QComboBox*>(box)->view();
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("A02", w->staffBox.text());
    platform::shownMessages().clear();
    testsupport::click(w->clockButton.widget());
    forms::pumpEvents();
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    EXPECT_EQ("3|上班", sqliteTool("select YGID, LX from kqdk"));
}

TEST_F(ClockInTest, ListModeWithOneActiveMemberChoosesIt)
{
    clockAt(12, 0, 0);
    // Leaves 张三 as the only member in service. With several nothing is chosen, as the test of the
    // input mode shows.
    run("update ygsj set XS='真' where ID=1");
    member("2", "A01", "张三");
    auto w = open();
    EXPECT_EQ("张三", chosen(w->staffBox));
}

TEST_F(ClockInTest, StaffFixedLocksTheBoxOnTheOperator)
{
    clockAt(12, 0, 0);
    member("2", "A01", "张三");
    member("7", "A07", "赵六");
    // The stored mode is typing, so the test shows that the fixed staff member overrides it; at
    // the end sys.ini holds 假.
    typingMode();
    operatorWithRights("#0000=1#");
    systemSettings.setAttendanceStaffFixed(true);
    auto w = open();
    EXPECT_FALSE(w->staffBox.enabled());
    EXPECT_FALSE(w->inputModeBox.enabled());
    EXPECT_FALSE(w->inputModeBox.checked());
    EXPECT_EQ("赵六", chosen(w->staffBox));
    EXPECT_EQ(7, w->staffBox.itemData(w->staffBox.currentIndex()));
    EXPECT_NE(std::string::npos, iniMode().find(clockUtf8(u8"打卡输入方式=假"))) << iniMode();
}

// The worked example: 早班 07:00 to 11:00 with 10 minutes' grace.
TEST_F(ClockInTest, ShiftAndKindArePreselectedFromTheTimeOfDayToTheSecond)
{
    shift("早班", "07:00", "11:00", "10");
    // Grace opens two windows, both ends included: on duty from 07:00:00 to 07:10:00 and off duty
    // from 10:50:00 to 11:00:00. The seconds count, so 07:10:01 is already outside.
    struct Case {
        int h, m, s;
        const char* kind;  // nullptr: no window holds the time
    } cases[] = {
        {7, 0, 0, "上班"},  {7, 5, 0, "上班"}, {7, 10, 0, "上班"}, {7, 10, 1, nullptr}, {6, 55, 0, nullptr}, {7, 11, 0, nullptr},
        {10, 49, 0, nullptr}, {10, 50, 0, "下班"}, {10, 55, 0, "下班"}, {11, 0, 0, "下班"}, {11, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        clockAt(c.h, c.m, c.s);
        auto w = open();
        const std::string at = std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s);
        ASSERT_EQ(1, w->shiftList.count());
        EXPECT_EQ("07:00", w->shiftList.itemText(0, 1));
        EXPECT_EQ("10", w->shiftList.itemText(0, 3));
        if (c.kind) {
            EXPECT_EQ("早班", chosen(w->shiftBox)) << at;
            EXPECT_EQ(c.kind, chosen(w->kindBox)) << at;
            EXPECT_FALSE(w->makeUpBox.checked()) << at;
            EXPECT_FALSE(w->shiftBox.enabled()) << at;
            EXPECT_FALSE(w->kindBox.enabled()) << at;
        } else {
            // Outside both windows the page turns to make-up mode by itself: no shift is proposed,
            // and both boxes are free.
            EXPECT_EQ(-1, w->shiftBox.currentIndex()) << at;
            EXPECT_TRUE(w->makeUpBox.checked()) << at;
            EXPECT_TRUE(w->shiftBox.enabled()) << at;
            EXPECT_TRUE(w->kindBox.enabled()) << at;
        }
    }
}

TEST_F(ClockInTest, OverlappingShiftsTheLaterReadWinsWithItsKind)
{
    // The order of these two matters: where windows overlap, the shift read later replaces the
    // earlier. 早班 goes off duty from 08:50 to 09:00, 中班 comes on duty from 09:00 to 09:10, and
    // 09:00:00 falls in both.
    shift("早班", "07:00", "09:00", "10");
    shift("中班", "09:00", "17:00", "10");
    clockAt(8, 55, 0);  // 早班's off-duty window and not yet 中班's
    EXPECT_EQ("早班", chosen(open()->shiftBox));
    clockAt(9, 0, 0);  // both: 早班 off duty, 中班 on duty
    auto w = open();
    EXPECT_EQ("中班", chosen(w->shiftBox));
    EXPECT_EQ("上班", chosen(w->kindBox));
}

TEST_F(ClockInTest, MakeUpModeLetsTheOperatorChooseAndRefusesWithoutAShift)
{
    shift("早班", "07:00", "11:00", "10");
    member("2", "A01", "张三");
    typingMode();
    clockAt(13, 0, 0);
    auto w = open();
    ASSERT_TRUE(w->makeUpBox.checked());
    EXPECT_EQ("上班", chosen(w->kindBox));  // never an entry without a kind
    typeCodeAndEnter(*w, "A01");
    EXPECT_EQ("请选择班次!", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from kqdk"));
    // Unticking locks both boxes; ticking frees them again.
    testsupport::click(w->makeUpBox.widget());
    forms::pumpEvents();
    EXPECT_FALSE(w->shiftBox.enabled());
    testsupport::click(w->makeUpBox.widget());
    forms::pumpEvents();
    choose(w->kindBox, 1);
    choose(w->shiftBox, 0);
    typeCodeAndEnter(*w, "A01");
    EXPECT_EQ("2|2026-12-14|下班|13:00|早班|", sqliteTool("select YGID, RQ, LX, SJ, BC, JE from kqdk"));
}

// Part of the worked example of the deductions: 08:30 with 5 minutes' grace.
TEST_F(ClockInTest, TypedCodeAndEnterRecordTheEntryWithItsDeductionInOneBatch)
{
    shift("正常班", "08:30", "17:30", "5");
    lateRules();
    member("2", "A01", "张三");
    typingMode();
    // The limit is 08:35. 08:35:59 is no whole minute past it and costs nothing; 08:41:30 is 6
    // minutes, 10 yuan; 09:00 is 25 minutes, 20 yuan. 09:50 is 75 minutes, beyond the last rule's
    // 60, and is still charged that rule's 50.
    struct Case {
        int h, m, s;
        const char* je;
    } cases[] = {{8, 35, 59, ""}, {8, 41, 30, "-10.0"}, {9, 50, 0, "-50.0"}, {9, 0, 0, "-20.0"}};
    for (const Case& c : cases) {
        run("delete from kqdk where ID > 0");
        run("delete from ygjlcf where ID > 0");
        clockAt(c.h, c.m, c.s);
        auto w = open();
        if (w->makeUpBox.checked()) {
            choose(w->kindBox, 0);
            choose(w->shiftBox, 0);
        }
        platform::shownMessages().clear();
        typeCodeAndEnter(*w, "A01");
        EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
        const std::string sj = twoDigits(c.h) + ":" + twoDigits(c.m);
        EXPECT_EQ("2|2026-12-14|上班|" + sj + "|正常班|" + c.je, sqliteTool("select YGID, RQ, LX, SJ, BC, JE from kqdk")) << sj;
        if (*c.je) {
            // The deduction names its entry in DJID and repeats the day and time; the same amount
            // also stands in the entry's own JE.
            EXPECT_EQ(sqliteTool("select ID from kqdk") + "|2|2026-12-14 " + sj + "|" + c.je + "|5",
                      sqliteTool("select DJID, YGID, RQ, JE, TYPE from ygjlcf"))
                << sj;
        } else {
            EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf")) << sj;
        }
        ASSERT_EQ(1, w->todayList.count());
        EXPECT_EQ(sj, w->todayList.itemCaption(0));
        EXPECT_EQ("张三", w->todayList.itemText(0, 1));
    }
}

TEST_F(ClockInTest, GapsDecimalsEarlyLeaveAndMissingRules)
{
    shift("正常班", "08:30", "17:30", "5");
    rule("迟到", 1, 10, "10");
    rule("迟到", 20, 30, "20");
    // Rounded to cents as a leave deduction is: 12.505 is held as 12.50499...
    rule("早退", 1, 60, "12.505");
    member("2", "A01", "张三");
    typingMode();
    // The late limit is 08:35, the early one 17:25. 08:50 is 15 minutes late, between the rule
    // ending at 10 and the one starting at 20, and takes the lower one's 10 yuan. 17:20 is 5
    // minutes early. 17:25 opens the off-duty window, so there the kind comes preselected.
    struct Case {
        int h, m;
        int kind;
        const char* je;
    } cases[] = {
        {8, 50, 0, "-10.0"},   // 15 minutes: in the gap, the rule below it
        {17, 20, 1, "-12.51"},  // 5 minutes before 17:25
        {17, 25, 1, ""},       // at the limit
    };
    for (const Case& c : cases) {
        run("delete from kqdk where ID > 0");
        run("delete from ygjlcf where ID > 0");
        clockAt(c.h, c.m, 0);
        auto w = open();
        if (w->makeUpBox.checked()) {
            choose(w->kindBox, c.kind);
            choose(w->shiftBox, 0);
        }
        EXPECT_EQ(c.kind, w->kindBox.currentIndex());
        typeCodeAndEnter(*w, "A01");
        EXPECT_EQ(c.je, sqliteTool("select JE from kqdk")) << c.h << ":" << c.m;
        if (*c.je) {
            EXPECT_EQ(c.je, sqliteTool("select JE from ygjlcf where DJID = (select ID from kqdk)")) << c.h << ":" << c.m;
        }
    }
    // Without rules for the reason the entry is recorded without a deduction.
    run("delete from kqsz where LX='1'");
    run("delete from kqdk where ID > 0");
    run("delete from ygjlcf where ID > 0");
    clockAt(10, 0, 0);
    auto w = open();
    choose(w->kindBox, 0);
    choose(w->shiftBox, 0);
    typeCodeAndEnter(*w, "A01");
    EXPECT_EQ("上班|", sqliteTool("select LX, JE from kqdk"));
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
}

// 早班2 comes first; the shift whose window holds the time is the one chosen and charged.
TEST_F(ClockInTest, ShiftWhoseNameBeginsAnotherIsChosenByItsRow)
{
    // This name begins with 早班, so a search by the beginning of the name could stop at this row.
    // Charged by 早班2, whose limit is 06:00, 07:05 would be 65 minutes late and cost 50; by 早班 it
    // is within the grace.
    shift("早班2", "06:00", "10:00", "0");
    shift("早班", "07:00", "11:00", "10");
    lateRules();
    member("2", "A01", "张三");
    typingMode();
    clockAt(7, 5, 0);
    auto w = open();
    EXPECT_EQ("早班", chosen(w->shiftBox));
    typeCodeAndEnter(*w, "A01");
    EXPECT_EQ("早班|", sqliteTool("select BC, JE from kqdk"));
    EXPECT_EQ("0", sqliteTool("select count(*) from ygjlcf"));
}

TEST_F(ClockInTest, SecondEntryUnknownCodesAndRetiredMembers)
{
    shift("正常班", "08:30", "17:30", "5");
    member("2", "A01", "张三");
    member("3", "B01", "李四", "XS='真'");
    typingMode();
    clockAt(8, 30, 0);
    auto w = open();
    typeCodeAndEnter(*w, "A01");
    typeCodeAndEnter(*w, "A01");
    EXPECT_EQ("此员工已打卡!", lastMessage());
    typeCodeAndEnter(*w, "A'01");  // the quote is only a character of the code
    EXPECT_EQ("没有找到此编号的员工!", lastMessage());
    typeCodeAndEnter(*w, "");
    EXPECT_EQ("请输入员工编号!", lastMessage());
    // A retired member may still clock in by code.
    typeCodeAndEnter(*w, "B01");
    EXPECT_EQ("2|上班\n3|上班", sqliteTool("select YGID, LX from kqdk order by ID"));
    EXPECT_FALSE(w->kindBox.enabled());  // preselected: locked
}

// The same entry typed at another workstation while this one checks for it must wait for the
// write, so the staff member is recorded once.
TEST_F(ClockInTest, DuplicateCheckAndEntryRunUnderOneWriteLock)
{
    shift("正常班", "08:30", "17:30", "5");
    member("2", "A01", "张三");
    typingMode();
    clockAt(8, 30, 0);
    auto w = open();
    // Starts as SQLITE_OK, so the check below fails too if the hook was never called.
    int other = SQLITE_OK;
    {
        testsupport::ReadHook hook;
        // Called while the page reads kqdk to look for an earlier entry. The other connection sets
        // no busy timeout, so begin immediate fails at once with SQLITE_BUSY if the page already
        // holds the write lock; otherwise its insert would slip in between check and entry and
        // give two records.
        hook.onRead("kqdk", [&] {
            sqlite3* db = nullptr;
            sqlite3_open(dir.file("kv_data.wdb").c_str(), &db);
            other = sqlite3_exec(db,
                                 "begin immediate; insert into kqdk (YGID, RQ, LX, BC, SJ) values ('2', '2026-12-14', '上班', "
                                 "'正常班', '08:30'); commit",
                                 nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        typeCodeAndEnter(*w, "A01");
    }
    EXPECT_EQ(SQLITE_BUSY, other) << "the duplicate check reads under the write lock";
    EXPECT_EQ("1", sqliteTool("select count(*) from kqdk"));
}

TEST_F(ClockInTest, OnAndOffDutyAndTwoShiftsOnOneDayAreSeparateEntries)
{
    shift("早班", "07:00", "11:00", "10");
    shift("晚班", "13:00", "18:00", "10");
    member("2", "A01", "张三");
    typingMode();
    // Each time falls in one window: 早班 on and off duty, then 晚班 on and off. The page is opened
    // anew because it preselects when it loads. 上班 twice in one day is no repeat, as the shifts
    // differ.
    for (auto [h, m] : {std::pair{7, 0}, {11, 0}, {13, 5}, {18, 0}}) {
        clockAt(h, m, 0);
        auto w = open();
        typeCodeAndEnter(*w, "A01");
    }
    EXPECT_EQ("上班|早班\n下班|早班\n上班|晚班\n下班|晚班", sqliteTool("select LX, BC from kqdk order by ID"));
}

TEST_F(ClockInTest, ListModeWithoutAChoiceAsksForOne)
{
    shift("正常班", "08:30", "17:30", "5");
    member("2", "A01", "张三");
    clockAt(8, 30, 0);
    auto w = open();
    ASSERT_EQ(-1, w->staffBox.currentIndex());
    testsupport::click(w->clockButton.widget());
    forms::pumpEvents();
    EXPECT_EQ("请选择员工!", lastMessage());
    choose(w->staffBox, 1);
    testsupport::click(w->clockButton.widget());
    forms::pumpEvents();
    EXPECT_EQ("2|上班", sqliteTool("select YGID, LX from kqdk"));
}

TEST_F(ClockInTest, TodaysListShowsOnlyTodaysClockEntries)
{
    shift("正常班", "08:30", "17:30", "5");
    member("2", "A01", "张三");
    // Two of the four must stay out: the 事假, which is no clock entry, and the one of the day
    // before.
    run("insert into kqdk (YGID, RQ, LX, BC, SJ, JE) values ('2', '2026-12-14', '上班', '正常班', '08:29', ''),"
        "('2', '2026-12-14', '事假', '正常班', '09:00', ''), ('2', '2026-12-13', '下班', '正常班', '17:30', ''),"
        "('1', '2026-12-14', '下班', '夜班', '06:00', '')");
    clockAt(12, 0, 0);
    auto w = open();
    ASSERT_EQ(2, w->todayList.count());
    EXPECT_EQ((std::vector<std::string>{"08:29", "张三", "上班", "正常班"}),
              (std::vector<std::string>{w->todayList.itemCaption(0), w->todayList.itemText(0, 1), w->todayList.itemText(0, 2),
                                        w->todayList.itemText(0, 3)}));
    EXPECT_EQ("系统管理员", w->todayList.itemText(1, 1));
    EXPECT_EQ("时间", w->todayList.columnCaption(0));
    EXPECT_EQ("班次", w->todayList.columnCaption(3));
}

TEST_F(ClockInTest, SettingsButtonNeedsTheRightAndOpensTheSettingsOverThePage)
{
    clockAt(12, 0, 0);
    auto w = open();
    std::string opened;
    // Set before the click, which does not return while the settings window is open; closing it
    // there lets the test go on.
    whenModal([&opened](forms::Window& settings) {
        opened = settings.formName();
        settings.close();
    });
    testsupport::click(w->settingsButton.widget());
    forms::pumpEvents();
    EXPECT_EQ("AttendanceSettingsForm", opened);
    operatorWithRights("#0000=1#1141=0#");
    // The settings window opened above is still in this list, so it is emptied to show that the
    // second click opens none.
    platform::shownModals().clear();
    testsupport::click(w->settingsButton.widget());
    forms::pumpEvents();
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_TRUE(platform::shownModals().empty());
}

// Centre of each segment of the cell at x, with the designed settings (W 33, t 5, g 3, T 3).
std::array<std::pair<int, int>, 7> segmentCentres(int X)
{
    // The order is that of the strings in kLit, so one index serves both. For the first cell, X =
    // 3, the top segment is probed at (19, 5) and the upper-left one at (5, 22); halves are
    // rounded down.
    const int W = 33, t = 5, g = 3, T = 3;
    return {{{X + W / 2, T + t / 2},
             {X + t / 2, T + g + W / 2},
             {X + W - t / 2 - 1, T + g + W / 2},
             {X + t / 2, T + g + W + W / 2},
             {X + W - t / 2 - 1, T + g + W + W / 2},
             {X + W / 2, T + 2 * g + 2 * W - t / 2},
             {X + W / 2, T + g + W}}};
}

// The segments lit per digit: top, upper-left, upper-right, lower-left, lower-right, bottom, middle.
constexpr const char* kLit[10] = {"1111110", "0010100", "1011011", "1010111", "0110101",
                                  "1100111", "1101111", "1010100", "1111111", "1110111"};

// The text may hold digits and colons only. The cells start 39 pixels apart, 33 for the digit and
// 6 between, and the eighth of hh:mm:ss starts at 276.
void expectClockShows(ClockInForm& w, const std::string& text)
{
    const forms::Picture shown = w.clockPanel.picture();
    EXPECT_EQ(355, w.drawingPanel.width());
    EXPECT_EQ(101, w.drawingPanel.height());
    // The picture must have the panel's size, or the points worked out below would not meet the
    // drawn segments.
    EXPECT_EQ(w.drawingPanel.width(), shown.width());
    EXPECT_EQ(w.drawingPanel.height(), shown.height());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int X = 3 + 39 * static_cast<int>(i);
        const auto centres = segmentCentres(X);
        for (int s = 0; s < 7; ++s) {
            // A colon lights none of the seven segments. It is tested first, since ':' minus '0'
            // is 10, one past the last entry of kLit.
            const bool lit = text[i] != ':' && kLit[text[i] - '0'][s] == '1';
            EXPECT_EQ(lit ? kClockGreen : kClockGround, shown.pixel(centres[s].first, centres[s].second)) << text << " cell " << i << " segment " << s;
        }
        if (text[i] == ':') {
            // Two 6-pixel squares from x = X + 13, at y = 19 and 52.
            for (int y : {19, 52}) {
                // The first two points are opposite corners of a square; the next two lie just
                // outside it, so its size is checked to the pixel.
                EXPECT_EQ(kClockGreen, shown.pixel(X + 13, y)) << i;
                EXPECT_EQ(kClockGreen, shown.pixel(X + 18, y + 5)) << i;
                EXPECT_EQ(kClockGround, shown.pixel(X + 19, y + 5)) << i;
                EXPECT_EQ(kClockGround, shown.pixel(X + 13, y + 6)) << i;
            }
        }
    }
    EXPECT_EQ(kClockGround, shown.pixel(340, 90));
}

TEST_F(ClockInTest, SevenSegmentClockDrawsTheTimeOnEveryTick)
{
    clockAt(9, 5, 7);
    auto w = open();
    EXPECT_EQ(1000, w->clockTimer.interval());
    EXPECT_TRUE(w->clockTimer.running());
    // The tick is raised by hand, so the test need not wait for the timer. The three times contain
    // all ten digits, and each later one replaces the one before, so a segment left lit from the
    // last time would show.
    w->clockTimer.raise(forms::ev::Tick);
    forms::pumpEvents();
    expectClockShows(*w, "09:05:07");
    clockAt(0, 0, 0);
    w->clockTimer.raise(forms::ev::Tick);
    forms::pumpEvents();
    expectClockShows(*w, "00:00:00");
    clockAt(23, 48, 16);
    w->clockTimer.raise(forms::ev::Tick);
    forms::pumpEvents();
    expectClockShows(*w, "23:48:16");
}

TEST_F(ClockInTest, ClockGeometryFollowsTheCornerTable)
{
    EXPECT_EQ("09:05:07", formatClockTime(platform::makeDateTime(2026, 12, 14, 9, 5, 7)));
    // Indexed by cell, then by segment in the order of segmentCentres, the colon's cell included.
    // The second cell starts at 3 + 33 + 6 = 42, and its lower edge lies at 3 + 2 * 3 + 2 * 33 =
    // 75.
    const auto cells = layoutSegmentGlyphs("8:", 33, 6, 3, 3, 5, 3);
    ASSERT_EQ(2u, cells.size());
    using P = forms::DrawPanel::Point;
    auto same = [](const std::vector<P>& a, const std::vector<std::pair<int, int>>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].first || a[i].y != b[i].second) return false;
        return true;
    };
    // top: p0, p1, p3, p2
    EXPECT_TRUE(same(cells[0][0], {{3, 3}, {36, 3}, {31, 8}, {8, 8}}));
    // bottom of the second cell starts 39 pixels on
    EXPECT_TRUE(same(cells[1][5], {{47, 70}, {70, 70}, {75, 75}, {42, 75}}));
    // middle: a hexagon, M = 39, h = 2
    EXPECT_TRUE(same(cells[0][6], {{6, 39}, {8, 37}, {31, 37}, {33, 39}, {31, 42}, {8, 42}}));
}

TEST_F(ClockInTest, RenderingShowsThePageAsTheOperatorSeesIt)
{
    shift("早班", "07:00", "11:00", "10");
    shift("晚班", "13:00", "18:00", "10");
    member("2", "A01", "张三");
    typingMode();
    clockAt(9, 5, 7);
    run("insert into kqdk (YGID, RQ, LX, BC, SJ, JE) values ('2', '2026-12-14', '上班', '早班', '07:02', '')");
    auto w = open();
    // Raised once so that the clock is drawn with 09:05:07 before the picture is taken.
    w->clockTimer.raise(forms::ev::Tick);
    forms::pumpEvents();
    const std::string path = renderingPath("clock_in");
    ASSERT_TRUE(w->savePng(path));
    const QImage image = testsupport::readRendering(path);
    // Green is matched loosely and counted within the clock's own area, so green elsewhere on the
    // page does not count.
    EXPECT_GT(testsupport::pixelsNear(image, testsupport::areaIn(w->widget(), w->clockPanel.widget()), qRgb(0, 255, 0)), 500);
}

}  // namespace
