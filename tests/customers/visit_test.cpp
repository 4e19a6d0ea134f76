// A follow-up visit as an operator makes it: points ticked under two groups, saved with the
// staff's rewards, read back by the sqlite3 program, reopened as 删除 and deleted; and the saves
// that must write nothing.
#include "customersfixture.h"

#include "customers/followupvisit.h"
#include "customers/followupvisitform.h"
#include "data/documenttables.h"
#include "support/datebox.h"
#include "support/messageanswers.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <algorithm>

namespace visittest {

class VisitTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        writeElsewhere("insert into wxsj (ID, KID, BH, KHXM, WGRQ, MDID) values (5, '1', 'WX-5', '张三', '2026-03-01 10:00', '1')");
        writeElsewhere("insert into wxyg (DJID, YGID) values ('5', '1'), ('5', '8')");
        catalogueRow("12", "7", true, "服务");
        catalogueRow("31", "7.12", false, "态度好", "5");
        catalogueRow("32", "7.12", false, "准时", "2.5");
        catalogueRow("20", "7", true, "质量");
        catalogueRow("41", "7.20", false, "返修", "-0.5");
        catalogueRow("50", "7", false, "无关", "0");
        visitOrderId = "5";
    }
    // Rows: 0 root, 1 服务, 2 质量, 3 无关 before any group is opened.
    static void fillVisit(FollowUpVisitForm& w, int resultIndex)
    {
        w.回访结果组合框1.choose(resultIndex);
        typeInto(w.被回访人编辑框, "O'Neil & 张");
        typeInto(w.回访说明编辑框, "说明'&");
    }
    std::string stored(const char* sql) { return sqliteTool(sql); }
};

TEST_F(VisitTest, TicksUnderTwoGroupsBecomeAnswersAndTheStaffsRewardsThenTheVisitIsDeleted)
{
    whenModal([](forms::Window& window) {
        auto& w = dynamic_cast<FollowUpVisitForm&>(window);
        forms::ListView& list = w.超级列表框员工;
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">质量", ">无关"}), rows(list));
        EXPECT_EQ("2026-03-09 14:05", w.回访时间编辑框.text());
        EXPECT_EQ("保存", w.保存按钮1.caption());
        clickRow(list, 1);
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好", ">>准时", ">质量", ">无关"}), rows(list));
        ASSERT_TRUE(testsupport::clickListCheckBox(list, 2));
        ASSERT_TRUE(testsupport::clickListCheckBox(list, 3));
        // Ticking 准时 clears its sibling; ticking a group row changes nothing else.
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好", ">>准时*", ">质量", ">无关"}), rows(list));
        ASSERT_TRUE(testsupport::clickListCheckBox(list, 4));
        EXPECT_TRUE(list.itemChecked(3));
        clickRow(list, 4);
        ASSERT_TRUE(testsupport::clickListCheckBox(list, 5));
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好", ">>准时*", ">质量*", ">>返修*", ">无关"}), rows(list));
        w.回访形式组合框.choose(4);
        EXPECT_TRUE(w.超级按钮发短信.visible());
        w.回访形式组合框.choose(0);
        EXPECT_FALSE(w.超级按钮发短信.visible());
        fillVisit(w, 1);
        const std::string png = renderingPath("followup_visit");
        ASSERT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), list.widget())), 100);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.保存按钮1.widget())), 10);
        testsupport::click(w.保存按钮1.widget());
        EXPECT_EQ("数据已保存", messages().back());
    });
    openWindow("FollowUpVisitForm");
    EXPECT_EQ("5|32|2026-03-09\n5|41|2026-03-09", stored("select DJID, HFID, RQ from hfmx order by ID"));
    EXPECT_EQ("5|2026-03-09 14:05|1|4|2.00|real||5\n5|2026-03-09 14:05|8|4|2.00|real||5",
              stored("select DJID, RQ, YGID, TYPE, printf('%.2f', JE), typeof(JE), BZ, WXID from ygjlcf order by ID"));
    EXPECT_EQ("满意|电话回访|2026-03-09 14:05|O'Neil & 张|说明'&|",
              stored("select HFJG, HFXS, HFSJ, BFHR, HFSM, HFNR from wxsj where ID = 5"));

    // Reopened: only 删除 is offered, the recorded points show ticked as their groups open.
    whenModal([](forms::Window& window) {
        auto& w = dynamic_cast<FollowUpVisitForm&>(window);
        EXPECT_EQ("删除", w.保存按钮1.caption());
        EXPECT_EQ("满意", w.回访结果组合框1.text());
        clickRow(w.超级列表框员工, 1);
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好", ">>准时*", ">质量", ">无关"}), rows(w.超级列表框员工));
        answer("否");
        testsupport::click(w.保存按钮1.widget());
        EXPECT_EQ("确认要删除回访信息吗？", messages().back());
        EXPECT_TRUE(w.loaded());
        answer("是");
        testsupport::click(w.保存按钮1.widget());
    });
    openWindow("FollowUpVisitForm");
    EXPECT_EQ("0|0", stored("select (select count(*) from hfmx), (select count(*) from ygjlcf)"));
    EXPECT_EQ("|电话回访|O'Neil & 张", stored("select HFJG, HFXS, BFHR from wxsj where ID = 5"));
    whenModal([](forms::Window& window) {
        auto& w = dynamic_cast<FollowUpVisitForm&>(window);
        EXPECT_EQ("保存", w.保存按钮1.caption());
        EXPECT_EQ("", w.回访结果组合框1.text());
        EXPECT_EQ("O'Neil & 张", w.被回访人编辑框.text());
        w.close();
    });
    openWindow("FollowUpVisitForm");
}

TEST_F(VisitTest, AZeroTotalWritesAnswersButNoRewards)
{
    FollowUpVisitForm w;
    w.load();
    ASSERT_TRUE(testsupport::clickListCheckBox(w.超级列表框员工, 3));
    w.回访结果组合框1.choose(0);
    w.回访时间编辑框.setText("2026-03-08");  // a date without a time is stored as typed
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ("数据已保存", messages().back());
    EXPECT_EQ("5|50", stored("select DJID, HFID from hfmx"));
    EXPECT_EQ("0", stored("select count(*) from ygjlcf"));
    EXPECT_EQ("2026-03-08|非常满意", stored("select HFSJ, HFJG from wxsj where ID = 5"));
}

TEST_F(VisitTest, RefusedSavesWriteNothingAndKeepTheWindowAsTyped)
{
    FollowUpVisitForm w;
    w.load();
    clickRow(w.超级列表框员工, 1);
    ASSERT_TRUE(testsupport::clickListCheckBox(w.超级列表框员工, 2));
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ("请选择回访结果！", messages().back());
    fillVisit(w, 2);
    w.回访时间编辑框.setText("2026-13-40");
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ("回访日期不正确，请修改！", messages().back());
    w.回访时间编辑框.setText("2026-03-09 14:05");
    // Typed or pasted by the operator, such a date is refused by the box's caption and the box
    // keeps its date.
    for (const auto& [typed, named] : {std::pair{"20261301", "2026-13-01 14:05"}, {"2026", "2026"}, {"9999-12-31", "9999-12-31"}}) {
        testsupport::putDate(w.回访时间编辑框.widget(), typed);
        testsupport::click(w.保存按钮1.widget());
        forms::pumpEvents();
        EXPECT_EQ(0u, messages().back().rfind("回访日期：", 0)) << messages().back();
        EXPECT_NE(std::string::npos, messages().back().find(std::string("（") + named + "），未修改")) << messages().back();
        EXPECT_EQ("2026-03-09 14:05", w.回访时间编辑框.text());
    }
    EXPECT_EQ("", stored("select ifnull(HFSJ, '') from wxsj where ID = 5"));

    // The last statement of the batch fails: the order's fields and the answers go back with it.
    writeElsewhere("create trigger no_reward before insert on ygjlcf when new.YGID = '8' begin select raise(abort, 'reward refused'); end");
    testsupport::click(w.保存按钮1.widget());
    EXPECT_NE(std::string::npos, messages().back().find("reward refused")) << messages().back();
    EXPECT_TRUE(w.loaded());
    EXPECT_EQ("O'Neil & 张", w.被回访人编辑框.text());
    EXPECT_TRUE(w.超级列表框员工.itemChecked(2));
    writeElsewhere("drop trigger no_reward");

    // A failed read of the staff rows stops the save with its message, before anything is written.
    {
        testsupport::ReadHook hook;
        hook.failNextReadOf("wxyg");
        const std::size_t before = messages().size();
        testsupport::click(w.保存按钮1.widget());
        // One box, after the rollback: the read's own message.
        ASSERT_EQ(before + 1, messages().size());
        EXPECT_NE(std::string::npos, messages().back().find("wxyg")) << messages().back();
    }
    EXPECT_EQ("0|0|", stored("select (select count(*) from hfmx), (select count(*) from ygjlcf), ifnull(HFJG,'') from wxsj where ID = 5"));

    // Another workstation recorded a visit meanwhile: no second set of rewards.
    writeElsewhere("update wxsj set HFJG = '满意' where ID = 5");
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ(kVisitRecordedText, messages().back());
    EXPECT_EQ("0|0|满意", stored("select (select count(*) from hfmx), (select count(*) from ygjlcf), HFJG from wxsj where ID = 5"));
}

// 回访日期 is typed as every date box: the day typed after the caret is put at its first digit,
// then a time written as people write it over the whole box; sqlite3 reads it as typed.
TEST_F(VisitTest, TheVisitDateTakesTheDayAndATimeTypedByKeys)
{
    FollowUpVisitForm w;
    w.load();
    fillVisit(w, 1);
    QWidget* box = w.回访时间编辑框.widget();
    w.回访时间编辑框.setText("2026-12-10 08:04");
    testsupport::click(box);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < 8; ++i) QTest::keyClick(box, Qt::Key_Right);
    testsupport::typeKeys(box, "16");
    EXPECT_EQ("2026-12-16 08:04", w.回访时间编辑框.text());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeKeys(box, "2026/12/17 15:30");
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ("数据已保存", messages().back());
    EXPECT_EQ("2026-12-17 15:30", stored("select HFSJ from wxsj where ID = 5"));
}

// A visit typed and not saved is asked about before Esc or 取消 drops it: 取消 keeps it as typed,
// 否 lets it go unsaved, 是 saves it first. A visit only looked at closes unasked.
TEST_F(VisitTest, ATypedVisitIsAskedAboutBeforeItIsDropped)
{
    for (const char* answer : {"取消", "否", "", "是"}) {
        SCOPED_TRACE(answer);
        FollowUpVisitForm w;
        w.load();
        if (*answer) {
            fillVisit(w, 1);
            testsupport::answerMessage(answer);
        }
        const std::size_t told = messages().size();
        if (std::string(answer) == "否")
            testsupport::click(w.取消按钮2.widget());
        else
            testsupport::key(w.被回访人编辑框.widget(), Qt::Key_Escape);
        forms::pumpEvents();
        if (*answer) {
            ASSERT_LT(told, messages().size());
            EXPECT_EQ(kUnsavedContentQuestion, messages()[told]);
        } else {
            EXPECT_EQ(told, messages().size());
        }
        EXPECT_EQ(std::string(answer) == "取消", w.loaded());
        if (w.loaded()) {
            EXPECT_EQ("O'Neil & 张", w.被回访人编辑框.text());
        }
        EXPECT_EQ(std::string(answer) == "是" ? "满意" : "", stored("select ifnull(HFJG, '') from wxsj where ID = 5"));
        w.close();
    }
}

TEST_F(VisitTest, AFailedDeleteLeavesTheWholeVisit)
{
    RecordList answers;
    answers.add(followUpAnswer("5", "31"));
    FollowUpVisitFields fields{"2026-03-09 14:05", "王五", "电话回访", "", "", "满意"};
    ASSERT_EQ("", saveFollowUpResult(followUpAssignments(fields, "5"), answers, "5"));
    EXPECT_EQ("1|2|5.00", stored("select (select count(*) from hfmx), count(*), printf('%.2f', max(JE)) from ygjlcf"));
    writeElsewhere("create trigger keep_result before update of HFJG on wxsj begin select raise(abort, 'result kept'); end");
    EXPECT_NE(std::string::npos, deleteFollowUpVisit(documentTables.getDocument("5")).find("result kept"));
    EXPECT_EQ("1|2|满意", stored("select (select count(*) from hfmx), (select count(*) from ygjlcf), HFJG from wxsj where ID = 5"));
}

// The window shows a recorded visit; another workstation then changes what it shows before 删除.
TEST_F(VisitTest, ADeleteLeavesAVisitChangedElsewhereSinceTheWindowShowedIt)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* left;  // answers, rewards and HFJG stored afterwards
    };
    const Case cases[] = {
        {"deleted and visited anew",
         "delete from hfmx; delete from ygjlcf; update wxsj set HFJG = '不满意', HFSJ = '2026-03-09 15:00' where ID = 5;"
         " insert into hfmx (DJID, HFID, RQ) values ('5', '41', '2026-03-09');"
         " insert into ygjlcf (DJID, YGID, TYPE, JE, WXID) values ('5', '1', '4', -0.5, '5')",
         "1|1|不满意"},
        {"only the visitor changed", "update wxsj set HFRY = '赵六' where ID = 5", "1|2|满意"},
        {"order deleted", "delete from wxsj where ID = 5", "1|2|<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere("delete from hfmx; delete from ygjlcf; delete from wxsj;"
                       " insert into wxsj (ID, KID, BH, KHXM, WGRQ, MDID) values (5, '1', 'WX-5', '张三', '2026-03-01 10:00', '1')");
        RecordList answers;
        answers.add(followUpAnswer("5", "31"));
        FollowUpVisitFields fields{"2026-03-09 14:05", "王五", "电话回访", "", "", "满意"};
        ASSERT_EQ("", saveFollowUpResult(followUpAssignments(fields, "5"), answers, "5"));
        platform::clearShownMessages();
        whenModal([&](forms::Window& window) {
            auto& w = dynamic_cast<FollowUpVisitForm&>(window);
            ASSERT_EQ("删除", w.保存按钮1.caption());
            writeElsewhere(c.elsewhere);
            answer("是");
            testsupport::click(w.保存按钮1.widget());
        });
        openWindow("FollowUpVisitForm");
        const std::string done = std::string(c.name) == "order deleted" ? "删除" : "修改";
        EXPECT_EQ((std::vector<std::string>{"确认要删除回访信息吗？", "单据【WX-5】已被其他工作站" + done + "，本次没有写入任何数据。"}), messages());
        EXPECT_EQ(c.left, stored("select (select count(*) from hfmx), (select count(*) from ygjlcf),"
                                 " ifnull((select HFJG from wxsj where ID = 5), '<none>')"));
    }
}

// Without right 5225 回访人员 offers the operators of the order's store: staff of another store and
// staff of no store are not offered, a visitor stored from another store still shows, and the one
// a branch operator chooses is what sqlite3 finds stored. With 5225 every store's.
TEST_F(VisitTest, TheVisitorBoxOffersTheOperatorsOfTheOrdersStore)
{
    writeElsewhere("insert into ygsj (ID, BH, MC, CZY, XS, MDID) values (20, 'G20', '总店客服', '真', '假', '1'),"
                   " (21, 'G21', '分店客服', '真', '假', '2'), (22, 'G22', '无店客服', '真', '假', ''),"
                   " (23, 'G23', '分店离职', '真', '真', '2'), (24, 'G24', '分店师傅', '假', '假', '2')");
    writeElsewhere("insert into wxsj (ID, KID, BH, KHXM, WGRQ, MDID, HFJG, HFRY) values"
                   " (6, '1', 'WX-6', '李四', '2026-03-01 10:00', '2', '满意', '总店客服'),"
                   " (7, '1', 'WX-7', '王五', '2026-03-01 10:00', '2', '', '')");
    struct Case {
        const char* who;
        const char* rights;
        const char* store;
        const char* order;
        std::vector<std::string> offered;
        const char* shown;
    };
    const Case cases[] = {
        {"branch operator, head office's order", "#0000=1#5225=0#", "2", "5", {"", "总店客服", "系统管理员"}, ""},
        {"head office, the branch's visited order", "#0000=1#5225=0#", "1", "6", {"", "分店客服"}, "总店客服"},
        {"shared base information", "#0000=1#", "2", "5", {"", "分店客服", "无店客服", "总店客服", "系统管理员"}, ""},
    };
    const auto names = [](const forms::ComboBox& box) {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        operatorWithRights(c.rights, c.store);
        visitOrderId = c.order;
        FollowUpVisitForm w;
        w.load();
        std::vector<std::string> offered = c.offered;
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, names(w.回访人员组合框));
        EXPECT_EQ(c.shown, w.回访人员组合框.text());
        w.close();
    }
    // The branch operator records a visit of his store's order with the visitor offered.
    operatorWithRights("#0000=1#5225=0#", "2");
    visitOrderId = "7";
    FollowUpVisitForm w;
    w.load();
    ASSERT_EQ((std::vector<std::string>{"", "分店客服"}), names(w.回访人员组合框));
    w.回访人员组合框.choose(1);
    w.回访结果组合框1.choose(1);
    testsupport::click(w.保存按钮1.widget());
    EXPECT_EQ("数据已保存", messages().back());
    EXPECT_EQ("分店客服|满意", stored("select HFRY, HFJG from wxsj where ID = 7"));
}

TEST_F(VisitTest, AWindowWithoutAnOrderSaysSoAndCloses)
{
    visitOrderId = "abc";
    whenModal([](forms::Window&) {});
    openWindow("FollowUpVisitForm");
    EXPECT_EQ("传递ID错误", messages().back());
}

TEST(VisitParts, AmountsHaveTwoDecimals)
{
    EXPECT_EQ("5.00", followUpAmountText(5));
    EXPECT_EQ("-2.50", followUpAmountText(-2.5));
    EXPECT_EQ("1500.00", followUpAmountText(1500));
    EXPECT_EQ("-3.00", followUpAmountText(-3));
    EXPECT_EQ("7.50", followUpAmountText(7.5));
}

}  // namespace visittest
