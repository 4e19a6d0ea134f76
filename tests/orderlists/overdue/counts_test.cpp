// The navigation of the overdue page: one counted entry per state with a name and a limit, the
// overdue follow-ups, the due appointments and the stock alarm, and the entry restored from sys.ini.
#include "overduefixture.h"

#include <algorithm>

namespace overduecounts {

using Counts = OverdueTest;

TEST_F(Counts, StatesAreCountedAgainstTheLocalClockWithQuotedNamesAndNeverAudited)
{
    addOrder(1, "待修", "0", hoursAgo(74));   // 74 hours local, 66 by the engine's UTC 'now'
    addOrder(2, "待修", "0", hoursAgo(70));   // within the 3 days
    addOrder(3, "待修", "3", hoursAgo(200));  // audited
    addOrder(4, "在修", "0", hoursAgo(40));   // over 1.5 days
    addOrder(5, "O'待", "0", hoursAgo(60));   // a quote in the state's name
    addOrder(6, "检测", "0", hoursAgo(30));
    addOrder(7, "已完工", "0", hoursAgo(900));
    OverdueReminderForm& f = openPage();
    EXPECT_EQ((std::vector<std::string>{"待修_1#1", "在修_1#2", "O'待_1#5", "检测_0#9", "已超期回访单_0#101",
                                        "未完成预约单_0#201", "库存报警#301", "内部消息_0#401"}),
              entries(f));
    EXPECT_TRUE(shownTexts().empty());
    // The navigation is as tall as its entries.
    EXPECT_EQ(8 * f.卷帘式菜单1.entryHeight(), f.卷帘式菜单1.height());
}

TEST_F(Counts, FollowUpsCountFromTheCutOffOfTheLimit)
{
    struct Case {
        const char* limit;
        int expected;
    };
    addOrder(11, "已完工", "0", hoursAgo(0), dayText(-8, " 09:00"), "未回访");
    addOrder(12, "已完工", "0", hoursAgo(0), dayText(-6, " 09:00"), "");
    addOrder(13, "已完工", "0", hoursAgo(0), dayText(-1, " 09:00"), "未回访");
    addOrder(14, "已完工", "0", hoursAgo(0), dayText(0, " 00:01"), "未回访");  // today with a time: after the cut-off
    addOrder(15, "已完工", "0", hoursAgo(0), dayText(0, ""), "");               // today without a time: counted at 0
    addOrder(16, "已完工", "0", hoursAgo(0), dayText(-30, " 09:00"), "满意");    // followed up
    addOrder(17, "已完工", "0", hoursAgo(0), "", "");                           // never completed
    for (const Case& c : {Case{"0", 4}, Case{"", 4}, Case{"7", 1}, Case{"5天", 2}, Case{"6", 1}}) {
        systemSettings.setVisitOverdueLimit(c.limit);
        OverdueReminderForm& f = openPage();
        EXPECT_EQ("已超期回访单_" + std::to_string(c.expected), f.卷帘式菜单1.entryText(entryOf(f, overdue::kFollowUps)))
            << c.limit;
    }
}

TEST_F(Counts, AppointmentsUpToTheEndOfTodayStillWaitingAndNotAudited)
{
    addOrder(21, "待修", "0", hoursAgo(0), "", "", dayText(0, " 23:59"));
    addOrder(22, "待修", "0", hoursAgo(0), "", "", dayText(1, " 00:00"));
    addOrder(23, "待修", "3", hoursAgo(0), "", "", dayText(-2, " 10:00"));
    addOrder(24, "在修", "0", hoursAgo(0), "", "", dayText(-2, " 10:00"));
    addOrder(25, "待修", "0", hoursAgo(0), "", "", dayText(-40, " 10:00"));
    OverdueReminderForm& f = openPage();
    EXPECT_EQ("未完成预约单_2", f.卷帘式菜单1.entryText(entryOf(f, overdue::kAppointments)));
    EXPECT_EQ("库存报警", f.卷帘式菜单1.entryText(entryOf(f, overdue::kStockAlarm)));
}

TEST_F(Counts, TheStoredEntryBecomesCurrentAndTheListStaysEmptyUntilAClick)
{
    struct Case {
        const char* stored;  // nullptr: no key
        int current;
        const char* box;  // [其它设置] 超期弹出
        bool ticked;
    };
    addOrder(1, "待修", "0", hoursAgo(100));
    for (const Case& c : {Case{nullptr, 2, nullptr, false}, Case{"4", 4, "真", true}, Case{"x", 0, "假", false},
                          Case{"99", 0, "1", false}}) {
        platform::writePrivateProfileString("超期信息", "导航选中项", c.stored ? c.stored : "", sysIniPath);
        if (!c.stored) platform::deletePrivateProfileEntry("超期信息", "导航选中项", sysIniPath);
        if (c.box) platform::writePrivateProfileString("其它设置", "超期弹出", c.box, sysIniPath);
        OverdueReminderForm& f = openPage();
        EXPECT_EQ(c.current, f.卷帘式菜单1.currentEntry()) << (c.stored ? c.stored : "none");
        EXPECT_EQ(c.ticked, f.选择框1.checked());
        EXPECT_EQ(0, f.超级列表框1.count());
        EXPECT_EQ(0, f.超级列表框1.captionedColumnCount());
    }
    OverdueReminderForm& f = openPage();
    clickEntry(f, 0);
    EXPECT_EQ((std::vector<int>{1}), values(f));
    EXPECT_EQ("0", platform::getPrivateProfileString("超期信息", "导航选中项", "", sysIniPath));
    // Clicking the current entry again reads its list again from page 1.
    addOrder(2, "待修", "0", hoursAgo(90));
    clickEntry(f, 0);
    EXPECT_EQ((std::vector<int>{1, 2}), values(f));
}

// Each count and each list behind it seeks its orders through an index: a state's kind by kind in the
// states' index, the due appointments in the work orders' index of the date (the other kinds' in the
// states' index), the follow-ups in the completion dates' (counted there alone, listed newest
// completion first without sorting every one). Documents of every kind still count.
TEST_F(Counts, EachCountAndListSeeksItsOrdersThroughAnIndexOfEveryKind)
{
    const platform::DateTime now = lastCurrentTime;
    const std::string stores = " and wxsj.MDID='2'";
    const struct {
        std::string what, sql, index;
    } statements[] = {
        {"state count", "select count(*) from wxsj where " + overdue::stateCountCondition("待修", "3", stores), "wxsj_kid_hhzt (KID=? AND HHZT=?)"},
        {"follow-up count", "select count(*) from wxsj where " + overdue::followUpCondition(overdue::followUpCutoff(now, "3"), stores),
         "COVERING INDEX wxsj_wgrq (WGRQ>? AND WGRQ<?)"},
        {"appointment count", "select count(*) from wxsj where " + overdue::appointmentCondition(now, stores), "wxsj_kid_yyrq (KID=? AND YYRQ>? AND YYRQ<?)"},
        {"other kinds' appointments", "select count(*) from wxsj where " + overdue::appointmentCondition(now, stores), "wxsj_kid_hhzt (KID=? AND HHZT=?)"},
        {"state list", overdue::stateListStatement("待修_1", stores), "wxsj_kid_hhzt (KID=? AND HHZT=?)"},
        {"follow-up list", overdue::followUpListStatement(now, "3", stores) + " limit 0,100", "wxsj_wgrq (WGRQ>? AND WGRQ<?)"},
        {"appointment list", overdue::appointmentListStatement(now, stores) + " limit 0,100", "wxsj_kid_yyrq (KID=? AND YYRQ>? AND YYRQ<?)"},
    };
    for (const auto& s : statements) {
        const std::string plan = sqliteTool("explain query plan " + s.sql);
        EXPECT_NE(std::string::npos, plan.find(s.index)) << s.what << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << s.what << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE FOR ORDER BY")) << s.what << "\n" << plan;
    }
    addOrder(1, "待修", "0", hoursAgo(100), "", "", dayText(-1, " 10:00"));
    addOrder(2, "待修", "0", hoursAgo(100), dayText(-30, " 09:00"), "", dayText(-1, " 10:00"));
    addOrder(3, "待修", "0", hoursAgo(100), dayText(-30, " 09:00"), "", dayText(-1, " 10:00"));
    run("update wxsj set KID = '3' where ID = 2");
    run("update wxsj set KID = '14' where ID = 3");
    OverdueReminderForm& f = openPage();
    EXPECT_EQ("待修_3", f.卷帘式菜单1.entryText(0));
    EXPECT_EQ("已超期回访单_2", f.卷帘式菜单1.entryText(entryOf(f, overdue::kFollowUps)));
    EXPECT_EQ("未完成预约单_3", f.卷帘式菜单1.entryText(entryOf(f, overdue::kAppointments)));
    clickEntry(f, 0);
    EXPECT_EQ(3, f.超级列表框1.count());
}

TEST_F(Counts, CountRowsWhereAnswersZeroForAFailingQueryAndReportsIt)
{
    addOrder(1, "待修", "0", hoursAgo(100));
    EXPECT_EQ(1, overdue::countRowsWhere("wxsj", "HHZT='待修'"));
    EXPECT_EQ(0, overdue::countRowsWhere("wxsj", "NOSUCH=1"));
    ASSERT_EQ(1u, shownTexts().size());
    EXPECT_NE(std::string::npos, shownTexts()[0].find("NOSUCH"));
}

// A store's clerk without right 90012 is reminded of his store's orders only, in the counts and in
// the lists behind them; with the right, of every store's.
TEST_F(Counts, AClerkHeldToHisStoreCountsAndListsHisStoresOrders)
{
    run("insert or replace into mdxx (ID, BH, MC) values (1, '001', '总店'), (2, '002', '分店')");
    addOrder(1, "待修", "0", hoursAgo(100), "", "", dayText(-1, " 10:00"));
    addOrder(2, "待修", "0", hoursAgo(100), "", "", dayText(-1, " 10:00"));
    addOrder(3, "已完工", "0", hoursAgo(0), dayText(-30, " 09:00"), "未回访");
    addOrder(4, "已完工", "0", hoursAgo(0), dayText(-30, " 09:00"), "未回访");
    run("update wxsj set MDID = case when ID in (1, 3) then '1' else '2' end where ID > 0");
    const std::string keptStore = currentStoreId;
    currentStoreId = "2";
    struct Case {
        const char* rights;
        std::vector<std::string> counts;  // the state's, the follow-ups', the appointments'
        std::vector<int> waiting;         // the orders listed under 待修
    };
    for (const Case& c : {Case{"#0000=1#90012=0#", {"待修_1", "已超期回访单_1", "未完成预约单_1"}, {2}},
                          Case{"#0000=1#", {"待修_2", "已超期回访单_2", "未完成预约单_2"}, {1, 2}}}) {
        SCOPED_TRACE(c.rights);
        OverdueReminderForm& f = openPageAsClerk(c.rights);
        EXPECT_EQ(c.counts, (std::vector<std::string>{f.卷帘式菜单1.entryText(0),
                                                      f.卷帘式菜单1.entryText(entryOf(f, overdue::kFollowUps)),
                                                      f.卷帘式菜单1.entryText(entryOf(f, overdue::kAppointments))}));
        clickEntry(f, 0);
        std::vector<int> listed = values(f);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(c.waiting, listed);
        clickEntry(f, entryOf(f, overdue::kFollowUps));
        EXPECT_EQ(c.waiting.size(), static_cast<std::size_t>(f.超级列表框1.count()));
        clickEntry(f, entryOf(f, overdue::kAppointments));
        EXPECT_EQ(c.waiting.size(), static_cast<std::size_t>(f.超级列表框1.count()));
    }
    currentStoreId = keptStore;
}

}  // namespace overduecounts
