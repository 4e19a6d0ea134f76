// The rules of a work-order save without the window: the log text, the number check, the duplicate
// check by the business settings, the header values taken from the window, the push request and
// the refresh of the open order lists.
#include "data/tables/freshdb.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "workorders/orderlistrefresh.h"
#include "workorders/workordermodel.h"
#include "workorders/workordersave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RecordRow row(std::initializer_list<std::pair<const char*, std::string>> values)
{
    RecordRow r;
    for (const auto& [name, value] : values) r.set(name, value);
    return r;
}

// The first argument tells a stored order from a new one and chooses between 修改 and 新增. Without
// changes there is no text in either case, so a save that altered nothing has nothing to log.
TEST(WorkOrderSaveLog, ANewOrStoredOrderWithChangesOnly)
{
    EXPECT_EQ("新增：{[自动]}客户:{>>李四}", workOrderLogText(false, "[自动]", "客户:{>>李四}"));
    EXPECT_EQ("修改：{WX-0040}备注:{a>>b}", workOrderLogText(true, "WX-0040", "备注:{a>>b}"));
    EXPECT_EQ("", workOrderLogText(true, "WX-0040", ""));
    EXPECT_EQ("", workOrderLogText(false, "[自动]", ""));
}

TEST(WorkOrderSaveNumbers, AStoredOrderNeedsARealNumber)
{
    // An id that is empty or "0" marks a new order, which may still carry the [自动] placeholder.
    // Once there is an id, the placeholder is refused, and so is a NO that is zero, empty or not a
    // number, such as "abc".
    struct Case {
        const char* id;
        const char* bh;
        const char* no;
        const char* result;
    } cases[] = {
        {"", "[自动]", "0", ""},  // a new order is numbered by the engine
        {"0", "[自动]", "", ""},
        {"40", "WX-0040", "40", ""},
        {"40", "[自动]", "40", "修改单据时，维修单号不能为 [自动] ！"},
        {"40", "WX-0040", "0", "修改单据时，检测到错误数据，NO不能为零 ！"},
        {"40", "WX-0040", "", "修改单据时，检测到错误数据，NO不能为零 ！"},
        {"40", "WX-0040", "abc", "修改单据时，检测到错误数据，NO不能为零 ！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, checkStoredOrderNumber(row({{"ID", c.id}, {"BH", c.bh}, {"NO", c.no}}))) << c.id << c.bh << c.no;
}

// A completion typed as a day alone on the intake's day is completed at the intake's time; any other
// completion is stored as typed (one before the intake is refused by the check beside it).
TEST(WorkOrderCompletion, ADayAloneOnTheIntakesDayKeepsTheIntakesTime)
{
    struct Case {
        const char* intake;
        const char* completion;
        const char* kept;
    };
    // A bare day, or one at 00:00, would sort before an intake at 09:30 on the same day and be
    // refused. That is why it takes over the intake's time. A midnight on the next day is already
    // later and stays. An unset date on either side, or an impossible one such as 2026-12-32, is
    // returned unchanged.
    const Case cases[] = {
        {"2026-12-16 09:30", "2026-12-16 00:00", "2026-12-16 09:30"},
        {"2026-12-16 09:30", "2026-12-16", "2026-12-16 09:30"},
        {"2026-12-16 09:30", "2026-12-16 10:00", "2026-12-16 10:00"},
        {"2026-12-16 09:30", "2026-12-17 00:00", "2026-12-17 00:00"},
        {"2026-12-16 00:00", "2026-12-16 00:00", "2026-12-16 00:00"},
        {"2026-12-16 09:30", "0000-00-00 00:00", "0000-00-00 00:00"},
        {"0000-00-00 00:00", "2026-12-16 00:00", "2026-12-16 00:00"},
        {"2026-12-16 09:30", "2026-12-32", "2026-12-32"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept, completionKeptAfterIntake(c.intake, c.completion)) << c.completion;
}

TEST(WorkOrderDuplicateCondition, ByTheRuleOnlyWhenEveryComparedValueIsFilled)
{
    const RecordRow full = row({{"JH1", "J1"}, {"XXLY", "电话"}, {"DJLX", "维修"}, {"CPBH", "CP-9"}});
    struct Case {
        // Rule 1 compares JH1, XXLY and DJLX. Rule 0 compares JH1 and CPBH, and an unknown rule
        // such as 7 is treated like it. One empty value is enough to give no condition, since
        // orders that merely lack the same value would otherwise count as duplicates.
        int rule;
        RecordRow header;
        const char* condition;
    } cases[] = {
        {1, full, " where JH1 = 'J1' AND XXLY = '电话'  AND DJLX = '维修'"},
        {0, full, " where JH1 = 'J1' AND CPBH = 'CP-9'"},
        {7, full, " where JH1 = 'J1' AND CPBH = 'CP-9'"},
        {1, row({{"JH1", "J1"}, {"XXLY", "电话"}, {"CPBH", "CP-9"}}), ""},
        {0, row({{"JH1", "J1"}, {"XXLY", "电话"}, {"DJLX", "维修"}}), ""},
        {0, row({{"CPBH", "CP-9"}}), ""},
        // A quote typed into a value stays inside its literal.
        {0, row({{"JH1", "J'1"}, {"CPBH", "x' or '1'='1"}}), " where JH1 = 'J''1' AND CPBH = 'x'' or ''1''=''1'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.condition, duplicateOrderCondition(c.rule, c.header)) << c.rule;
}

TEST(WorkOrderDispatchPush, TheRequestAsTheServiceReadsIt)
{
    EXPECT_EQ("{\"DJID\":\"41\",\"NR\":\"【李四】北京路1号\"}", dispatchPushContent("41", "李四", "北京路1号"));
    // Quotes within the name and address become double quotes as well.
    EXPECT_EQ("{\"DJID\":\"41\",\"NR\":\"【O\"Neil】\"A\" St\"}", dispatchPushContent("41", "O'Neil", "'A' St"));
    // The list of ids begins with a comma, the form in which the assembled rows report new
    // repairers.
    EXPECT_EQ("dep=,12,15&type=app&content={}", dispatchPushArguments(",12,15", "{}"));
}

TEST(WorkOrderListRefresh, TheSavedOrderReachesTheOpenListOfItsMode)
{
    std::vector<std::string> repair, installation;
    // Mode "1" belongs to the installation list, "0" and an empty mode to the repair list. If the
    // list of that mode is closed, the saved order is dropped and not passed to the other one.
    struct Case {
        bool repairOpen, installationOpen;
        const char* mode;
        std::vector<std::string> repairCalls, installationCalls;
    } cases[] = {
        {true, true, "0", {"41"}, {}},
        {true, true, "", {"41"}, {}},
        {true, true, "1", {}, {"41"}},
        {true, false, "1", {}, {}},  // an installation order never goes to the repair list
        {false, true, "0", {}, {}},
        {false, false, "0", {}, {}},
    };
    for (const Case& c : cases) {
        repair.clear();
        installation.clear();
        // A null refresher stands for a closed list. Both lists are set anew for each case, so
        // nothing carries over from the case before.
        setOrderListRefresher(OrderList::Repair,
                              c.repairOpen ? OrderRowRefresher([&](const std::string& id) { repair.push_back(id); }) : nullptr);
        setOrderListRefresher(OrderList::Installation, c.installationOpen ? OrderRowRefresher([&](const std::string& id) {
            installation.push_back(id);
        })
                                                                          : nullptr);
        refreshSavedOrderRow(c.mode, "41");
        EXPECT_EQ(c.repairCalls, repair) << c.mode << c.repairOpen << c.installationOpen;
        EXPECT_EQ(c.installationCalls, installation) << c.mode << c.repairOpen << c.installationOpen;
    }
    // The refreshers hold references to the local vectors above, while their registration outlives
    // this test. Left in place, a later refresh would write to vectors that no longer exist.
    setOrderListRefresher(OrderList::Repair, nullptr);
    setOrderListRefresher(OrderList::Installation, nullptr);
    EXPECT_FALSE(isOrderListOpen(OrderList::Repair));
}

// Two stored orders to compare with: WX-0040 of kind 1 and AZ-0045 of kind 5, whose CPBH holds a
// quote. The clock, the operator and the kind are fixed because completing a header writes them
// into it.
class WorkOrderSaveRules : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 30, 0); });
        resetWorkOrderState();
        workOrderKind.set("ID", "1");
        currentOperatorName = "张三";
        run("insert into wxsj (ID, BH, NO, KID, JH1, CPBH, XXLY, DJLX) values"
            " (40, 'WX-0040', 40, '1', 'J1', 'CP-9', '电话', '维修'), (45, 'AZ-0045', 45, '5', 'J2', 'CP''7', '网络', '安装')");
    }
    void TearDown() override
    {
        resetWorkOrderState();
        // Cleared by a statement of its own after the reset, so that the mode set by the header
        // test does not reach a later test.
        workOrderOpenMode.clear();
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }
    // An order as typed for the first time: it has no ID, and that is what lets the duplicate
    // check run.
    static RecordRow newOrder(const std::string& jh1, const std::string& serial, const std::string& source = "电话",
                              const std::string& kind = "维修")
    {
        return row({{"BH", "[自动]"}, {"JH1", jh1}, {"CPBH", serial}, {"XXLY", source}, {"DJLX", kind}});
    }
};

TEST_F(WorkOrderSaveRules, DuplicatesAreFoundInEveryKindAndHandledByTheAction)
{
    // The action decides what a match leads to: 0 and 3 let it pass, 2 returns the refusal text
    // without showing a message, and 1 asks. Answer 5 continues with an empty result, and 6
    // returns 取消. An empty result means the save may go on.
    struct Case {
        int rule, action;
        RecordRow header;
        std::vector<int> answers;  // the operator's answers to the question
        const char* result;
        std::size_t questions;
    } cases[] = {
        {0, 0, newOrder("J1", "CP-9"), {}, "", 0},
        {0, 3, newOrder("J1", "CP-9"), {}, "", 0},
        {0, 2, newOrder("J1", "CP-9"), {}, "重复单据智能判断：\r\n\r\n您保存的数据和 [WX-0040] 重复，请修改！", 0},
        {0, 1, newOrder("J1", "CP-9"), {5}, "", 1},
        {0, 1, newOrder("J1", "CP-9"), {6}, "取消", 1},
        // Another kind counts too, and a quote in a value finds its like.
        {0, 2, newOrder("J2", "CP'7"), {}, "重复单据智能判断：\r\n\r\n您保存的数据和 [AZ-0045] 重复，请修改！", 0},
        {0, 2, newOrder("J1", "CP-8"), {}, "", 0},
        {0, 2, newOrder("J1", ""), {}, "", 0},
        {1, 2, newOrder("J1", "", "电话", "维修"), {}, "重复单据智能判断：\r\n\r\n您保存的数据和 [WX-0040] 重复，请修改！", 0},
        {1, 2, newOrder("J1", "CP-9", "网络", "维修"), {}, "", 0},
        {1, 1, newOrder("J1", "CP-9", "电话", ""), {}, "", 0},
    };
    for (const Case& c : cases) {
        // Shown messages and scripted answers are shared by the whole program. They are set afresh
        // for each case, so the count below covers one check only.
        platform::shownMessages().clear();
        platform::scriptedMessageAnswers().assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.result, checkDuplicateOrder(c.header, c.rule, c.action)) << c.rule << c.action << c.header.get("JH1");
        ASSERT_EQ(c.questions, platform::shownMessages().size());
        if (c.questions) {
            EXPECT_EQ("重复单据智能判断：\r\n\r\n您保存的工单和 [WX-0040] 重复，你是否继续保存？", lastMessage());
        }
    }
}

// The values equal those of order 40, and rule 0 with action 2 refuses them for a new order. The
// ID alone ends the check.
TEST_F(WorkOrderSaveRules, AStoredOrderIsNeverChecked)
{
    RecordRow stored = newOrder("J1", "CP-9");
    stored.set("ID", "41");
    EXPECT_EQ("", checkDuplicateOrder(stored, 0, 2));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(WorkOrderSaveRules, AFailingQueryRefusesTheSaveWithTheEnginesMessage)
{
    // The rule 0 condition names CPBH, so with the column renamed the query itself fails. That
    // must not pass for "no duplicate found": the error text is returned, and any text that is not
    // empty stops the save.
    run("alter table wxsj rename column CPBH to CPBH_OLD");
    const std::string result = checkDuplicateOrder(newOrder("J1", "CP-9"), 0, 1);
    EXPECT_NE("", result);
    EXPECT_NE(std::string::npos, result.find("CPBH")) << result;
    // The connection showed the failure; no question was asked.
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ(result, lastMessage());
}

TEST_F(WorkOrderSaveRules, TheHeaderTakesTheWindowsValues)
{
    // The window's values reach the header by three routes: named fields such as the remark, the
    // switches, stored as 真 or 假, and the feedback and finance lists, whose entries name their own
    // columns.
    WorkOrderFormValues values;
    values.oldPartsWarehouseId = "-1";
    values.inspectionFeeByManufacturer = true;
    values.remark = "It's a \\ \"remark\"";
    values.sendTime = "2024-03-06 09:00";
    values.warranty = "保修";
    values.deliveryMode = "自取";
    values.deliveryNote = "前台";
    values.feedback = {{"CLJG", "已修好"}, {"WGRQ", "2024-03-05 10:00"}};
    values.finance = {{"ZHID", "2"}, {"JSDWID", "7"}, {"YHJS", "100"}};
    workOrderOpenMode = "0";
    // QJRQ takes the day of the clock's last reading (the main window's clock keeps it) and the
    // time of now.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 4, 23, 59, 0); });
    // Called only for the reading it leaves behind. With the clock then moved to the next day, the
    // two sources can be told apart: the day comes out as the 4th and the time as 11:45.
    getCurrentDateTime();
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 11, 45, 0); });

    // The state 取消 makes this order receive a QJRQ, and the missing ID makes it a new one. The
    // KFID of 3 is there to be replaced.
    RecordRow header = row({{"BH", "[自动]"}, {"HHZT", "取消"}, {"KFID", "3"}});
    // The return value is the completion time found in the feedback. When the feedback has no
    // WGRQ, as in the second call below, it is empty.
    EXPECT_EQ("2024-03-05 10:00", completeWorkOrderHeader(header, values));
    const std::pair<const char*, const char*> expected[] = {
        {"KFID", "1"}, {"FPKFID", "-1"}, {"JCFJSLX", "真"}, {"QJRQ", "2024-03-04 11:45"}, {"ZH", "0"},
        {"ZDYG", "张三"}, {"ZDRQ", "2024-03-05 11:45"}, {"KID", "1"}, {"BZ", "It's a \\ \"remark\""},
        {"FJRQ", "2024-03-06 09:00"}, {"WXBX", "保修"}, {"JFFS", "自取"}, {"JFSM", "前台"}, {"ZDSX", "假"},
        {"CLJG", "已修好"}, {"WGRQ", "2024-03-05 10:00"}, {"ZHID", "2"}, {"JSDWID", "7"}, {"YHJS", "100"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(value, header.get(name)) << name;

    // A stored order keeps who made it, when and as what; a state other than 取消 has no QJRQ.
    RecordRow stored = row({{"ID", "40"}, {"HHZT", "在修"}, {"ZH", "1"}, {"ZDYG", "李四"}, {"ZDRQ", "2024-01-01 08:00"},
                            {"KID", "1"}, {"QJRQ", "2024-02-01 08:00"}});
    // The same values are used again with three changes, so the differences below come from these
    // and from the stored row.
    values.feedback.clear();
    values.oldPartsWarehouseId = "6";
    values.autoCommission = true;
    EXPECT_EQ("", completeWorkOrderHeader(stored, values));
    // The open mode is still "0", yet ZH keeps its 1: mode, operator, time and kind are written
    // only when the order is new.
    EXPECT_EQ("1", stored.get("ZH"));
    EXPECT_EQ("李四", stored.get("ZDYG"));
    EXPECT_EQ("2024-01-01 08:00", stored.get("ZDRQ"));
    // The time left from an earlier 取消 is emptied, not kept, because the state is now 在修.
    EXPECT_EQ("", stored.get("QJRQ"));
    EXPECT_EQ("6", stored.get("FPKFID"));
    EXPECT_EQ("真", stored.get("ZDSX"));
}

}  // namespace
