// Saving a calculated month from the payroll window, with the clock on 10 March 2024 10:30 and
// payroll day 25 (period 2024-02-26 to 2024-03-25): the refusals, the questions, the document as
// the sqlite3 program reads it, a month saved again, a failed batch and a month deleted elsewhere
// meanwhile, and the lock a month saved on the audit date puts on its orders.
#include "payrollfixture.h"

#include "data/documenttables.h"
#include "documents/documentengine.h"
#include "platform/messageanswers.h"
#include "staff/payrollcalcform.h"
#include "staff/payrollsave.h"
#include "support/gridtyping.h"
#include "support/lockprobe.h"
#include "support/savepointtrace.h"

#include <QComboBox>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace payrollcol;

class PayrollSaveTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        clockAt(2024, 3, 10);
        systemSettings.setPayrollDay("25");
        currentOperatorName = "管理员";
        currentStoreId = "1";
        seedMonth();
        // 104 was counted by an older payroll and is completed in this period too.
        order({"104", "1", "12", "2024-03-02 09:00", "2024-03-20 16:00", "", "", "80"});
        run("update wxsj set JSID = '999' where ID = 104");
    }
    void TearDown() override
    {
        currentOperatorName.clear();
        currentStoreId.clear();
        PayrollTest::TearDown();
    }
    std::unique_ptr<PayrollCalcForm> open()
    {
        auto w = std::make_unique<PayrollCalcForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // The month saved, then the window saved again while another workstation runs sql just as the
    // operator answers 是 to recalculating; answers the second window, its messages in messages().
    std::unique_ptr<PayrollCalcForm> saveAgainWhileAsked(const std::string& sql)
    {
        {
            auto first = open();
            chooseCash(*first);
            answer("是");
            press(first->saveButton);
        }
        EXPECT_FALSE(payrollId().empty());
        auto w = open();
        chooseCash(*w);
        platform::setMessageBoxHandler([&](const std::string& text, int, const std::string&) {
            platform::shownMessages().push_back({text, 0, ""});
            if (text == "本月工资已核算，是否需要重新核算？") writeElsewhere(sql);
            return kMessageYes;
        });
        platform::clearShownMessages();
        press(w->saveButton);
        platform::setMessageBoxHandler({});
        return w;
    }
    // Chooses the cash account (ID 2) with the Down key, as the operator does.
    static void chooseCash(PayrollCalcForm& w)
    {
        auto* combo = static_cast<QComboBox*>(w.accountBox.widget());
        combo->setFocus();
        for (int i = 0; i < 10 && w.accountBox.itemData(w.accountBox.currentIndex()) != 2; ++i)
            testsupport::key(combo, Qt::Key_Down);
        forms::pumpEvents();
        ASSERT_EQ(2, w.accountBox.itemData(w.accountBox.currentIndex()));
    }
    static int rowOf(const PayrollCalcForm& w, const std::string& id)
    {
        for (int r = 1; r < w.grid.rowCount(); ++r)
            if (w.grid.cellText(r, StaffId) == id) return r;
        return 0;
    }
    // Everything a save writes, as the sqlite3 program reads it.
    std::string savedState()
    {
        return sqliteTool("select ID, BH, HJJE, BZ, JSFS from wxsj where KID = '39'") + "#" +
               sqliteTool("select YGID, HJ, BZ, JSLX from gzmx order by ID") + "#" + sqliteTool("select ZHID, JE from djfygl order by ID") +
               "#" + sqliteTool("select ZHID, JE from sfkmx order by ID") + "#" + sqliteTool("select ID, JSID from wxsj where KID = '1' order by ID");
    }
    std::string payrollId() { return scalar("select ifnull(max(ID), '') from wxsj where KID = '39'"); }
};

TEST(PayrollSaveRules, InputsMonthCodeAndQuestion)
{
    const struct {
        const char* account;
        const char* year;
        const char* month;
        PayrollInputFault fault;
    } cases[] = {
        {"现金", "2024", "3", PayrollInputFault::None},
        {" 　 ", "2024", "3", PayrollInputFault::Account},
        {"现金", "1998", "3", PayrollInputFault::Year},
        {"现金", "1999", "3", PayrollInputFault::None},
        {"现金", "y2024", "3", PayrollInputFault::None},
        {"现金", "abcd", "3", PayrollInputFault::Year},
        {"现金", "2024", "0", PayrollInputFault::Month},
        {"现金", "2024", "13", PayrollInputFault::Month},
        {"现金", "2024", "12", PayrollInputFault::None},
        {"现金", "2024", "07", PayrollInputFault::None},
        {"现金", "2024", "", PayrollInputFault::Month},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fault, checkPayrollInputs(c.account, c.year, c.month)) << c.account << c.year << "/" << c.month;
    EXPECT_STREQ("请选择帐户！", payrollInputFaultText(PayrollInputFault::Account));
    EXPECT_STREQ("年份错误！", payrollInputFaultText(PayrollInputFault::Year));
    EXPECT_STREQ("月份错误！", payrollInputFaultText(PayrollInputFault::Month));
    EXPECT_EQ("201907", payrollMonthCode(" 2019 ", "7"));
    EXPECT_EQ("201907", payrollMonthCode("2019", "07"));
    EXPECT_EQ("工资保存后相关维修工单将不能再修改[审核日期],是否继续保存？", payrollSaveQuestion("审核日期段： 2024-02-01 至 2024-02-29"));
}

// Saved on the 31st for a month of 30 days: the date keeps the day of saving as it is.
TEST(PayrollSaveRules, TheHeaderCarriesTheDayOfSavingAndThePeriodsBounds)
{
    PayrollSaveInputs in;
    in.yearText = "2019";
    in.monthText = "6";
    in.basis = {"201906", "2019-05-26", "2019-06-25", "SHRQ"};
    in.total = "100.00";
    in.savedAt = "2019-07-31 08:05";
    const RecordRow h = payrollHeader(in);
    EXPECT_EQ("201906", h.get("BH"));
    EXPECT_EQ("2019-06-31", h.get("RQ"));
    EXPECT_EQ("2019-05-26 00:00", h.get("ZDY1"));
    EXPECT_EQ("2019-06-25 23:59", h.get("ZDY2"));
    EXPECT_EQ("SHRQ", h.get("JSFS"));
    EXPECT_EQ("100.00", h.get("BCJS"));
}

// The statements of a first save and of a save over a stored month, in the order they run.
TEST(PayrollWriterStatements, RunInTheirOrder)
{
    RecordRow header;
    header.set("BH", "202403");
    header.set("KID", "39");
    header.set("JSFS", "WGRQ");
    header.set("ZDY1", "2024-02-26 00:00");
    header.set("ZDY2", "2024-03-25 23:59");
    header.set("HJJE", "3500.50");
    header.set("ZHID", "2");
    const std::vector<std::vector<std::string>> rows = {
        {"A01", "张三", "1", "2", "3", "4", "5", "6", "7", "it's", "8", "9", "11"},
        {"A02", "李四", "", "", "", "", "", "", "", "", "", "", "12"},
    };
    const std::vector<std::string> first = documentTables.payrollStatements(header, rows, "", "2024-03-10 10:30", "1");
    const std::vector<std::string> heads = {"_invoiceid_ insert into wxsj ", "insert into gzmx ", "insert into gzmx ",
                                            "update wxsj set JSID = '_invoiceid_' where WGRQ>='2024-02-26 00:00' and WGRQ<='2024-03-25 23:59' AND +KID='1'",
                                            "insert into djfygl  ", "insert into djfygl ", "insert into sfkmx "};
    ASSERT_EQ(heads.size(), first.size());
    for (std::size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(0u, first[i].find(heads[i])) << first[i];
    EXPECT_NE(std::string::npos, first[1].find("'it''s'"));
    EXPECT_NE(std::string::npos, first[4].find("'-3500.5'"));
    EXPECT_NE(std::string::npos, first[5].find("'3500.50'"));

    const std::vector<std::string> again = documentTables.payrollStatements(header, rows, "7", "2024-03-10 10:30", "1");
    ASSERT_EQ(11u, again.size());
    EXPECT_EQ("delete from gzmx where DJID ='7'", again[0]);
    EXPECT_EQ("delete from djfygl where DJID ='7'", again[1]);
    EXPECT_EQ("delete from sfkmx where DJID ='7'", again[2]);
    EXPECT_EQ("update wxsj set JSID = '' where JSID = '7' and (WGRQ>='2024-02-26 00:00' and WGRQ<='2024-03-25 23:59' AND +KID='1') is not 1",
              again[3]);
    EXPECT_EQ("update wxsj set JSID = '7' where WGRQ>='2024-02-26 00:00' and WGRQ<='2024-03-25 23:59' AND +KID='1' and JSID is not '7'",
              again[7]);
    EXPECT_EQ(0u, again[4].find("update wxsj set ")) << again[4];
    EXPECT_NE(std::string::npos, again[4].find(" where ID ='7'"));

    // A period that is no date, or a basis that is none of the four, links no order.
    for (auto [name, value] : {std::pair{"ZDY1", "2024-13-26 00:00"}, std::pair{"JSFS", "WGRQ or 1=1"}}) {
        RecordRow odd = header;
        odd.set(name, value);
        const std::vector<std::string> batch = documentTables.payrollStatements(odd, rows, "", "2024-03-10 10:30", "1");
        EXPECT_EQ(6u, batch.size()) << name;
        for (const std::string& s : batch) EXPECT_EQ(std::string::npos, s.find("set JSID")) << s;
        // Saved again, such a month releases every order it counted.
        const std::vector<std::string> over = documentTables.payrollStatements(odd, rows, "7", "2024-03-10 10:30", "1");
        EXPECT_EQ("update wxsj set JSID = '' where JSID = '7'", over[3]) << name;
    }
}

// The order links of a month saved again, on the whole of the repair-order table: the orders
// counted are found through their link, the period's through its date column, and neither
// statement reads every order, under every basis.
TEST_F(PayrollSaveTest, TheOrderLinksSearchAnIndex)
{
    for (const std::string basis : {"RQ", "FJRQ", "SHRQ", "WGRQ"}) {
        RecordRow header;
        header.set("BH", "202403");
        header.set("KID", "39");
        header.set("JSFS", basis);
        header.set("ZDY1", "2024-02-26 00:00");
        header.set("ZDY2", "2024-03-25 23:59");
        const std::vector<std::string> batch = documentTables.payrollStatements(header, {}, "7", "2024-03-10 10:30", "1");
        std::vector<std::string> links;
        for (const std::string& sql : batch)
            if (sql.find("set JSID") != std::string::npos) links.push_back(sql);
        ASSERT_EQ(2u, links.size()) << basis;
        const std::string steps[] = {sqliteTool("explain query plan " + links[0]), sqliteTool("explain query plan " + links[1])};
        for (const std::string& plan : steps) EXPECT_EQ(std::string::npos, plan.find("SCAN")) << basis << "\n" << plan;
        EXPECT_NE(std::string::npos, steps[0].find("SEARCH wxsj USING INDEX wxsj_jsid (JSID=?)")) << links[0] << "\n" << steps[0];
        EXPECT_NE(std::string::npos, steps[1].find(basis + ">?")) << links[1] << "\n" << steps[1];
    }
}

// Saved again, the month releases the orders it counted that are no longer repair orders of its
// period (one without the date among them) and takes those that joined it, even from another
// payroll; the orders that stay are not written at all.
TEST_F(PayrollSaveTest, SavingAgainRewritesOnlyTheOrdersThatLeftOrJoined)
{
    order({"105", "1", "11", "2024-03-01 09:00", "2024-03-15 10:00", "", "", "50"});
    order({"106", "1", "11", "2024-03-01 09:00", "2024-03-15 10:00", "", "", "50"});
    order({"107", "3", "14", "2024-03-12 11:00", "2024-03-12 11:00", "", "", "70"});
    PayrollSaveInputs in;
    in.yearText = "2024";
    in.monthText = "3";
    in.basis = {"202403", "2024-02-26", "2024-03-25", "WGRQ"};
    in.total = "10.00";
    in.accountId = "2";
    in.operatorId = "1";
    in.storeId = "1";
    in.savedAt = "2024-03-10 10:30";
    const std::vector<std::vector<std::string>> rows = {{"A01", "张三", "1", "2", "3", "4", "5", "6", "7", "", "8", "9", "11"}};
    RecordRow header = payrollHeader(in);
    ASSERT_EQ("", documentTables.writePayroll(header, rows, in.savedAt, "1"));
    const std::string id = payrollId();
    ASSERT_FALSE(id.empty());
    const std::string linked = sqliteTool("select ID, ifnull(JSID, '') from wxsj where KID <> '39' order by ID");
    EXPECT_EQ("101|" + id + "\n102|\n103|\n104|" + id + "\n105|" + id + "\n106|" + id + "\n107|", linked);

    // Meanwhile 102 and the sale 107 were linked by hand, 106 lost its completion date and 105
    // went to another payroll.
    run("update wxsj set JSID = '" + id + "' where ID in (102, 107)");
    run("update wxsj set WGRQ = NULL where ID = 106");
    run("update wxsj set JSID = '999' where ID = 105");
    run("create table jsid_written (ID)");
    run("create trigger jsid_log after update of JSID on wxsj begin insert into jsid_written values (new.ID); end");

    answer("是");
    RecordRow again = payrollHeader(in);
    ASSERT_EQ("", documentTables.writePayroll(again, rows, in.savedAt, "1"));
    EXPECT_EQ(id, again.get("ID"));
    EXPECT_EQ("101|" + id + "\n102|\n103|\n104|" + id + "\n105|" + id + "\n106|\n107|",
              sqliteTool("select ID, ifnull(JSID, '') from wxsj where KID <> '39' order by ID"));
    EXPECT_EQ("102\n105\n106\n107", sqliteTool("select ID from jsid_written where ID <> " + id + " order by ID"));
}

// Each input refusal shows its balloon at its box and writes nothing; so does a grid without lines.
TEST_F(PayrollSaveTest, RefusalsWriteNothing)
{
    const struct {
        bool account;
        const char* year;
        const char* month;
        const char* text;
    } cases[] = {
        {false, nullptr, nullptr, "请选择帐户！"},
        {true, "1998", nullptr, "年份错误！"},
        {true, nullptr, "0", "月份错误！"},
        {true, nullptr, "13", "月份错误！"},
    };
    for (const auto& c : cases) {
        auto w = open();
        if (c.account) chooseCash(*w);
        if (c.year) retype(w->yearBox, c.year);
        if (c.month) retype(w->monthBox, c.month);
        platform::clearShownMessages();
        press(w->saveButton);
        EXPECT_TRUE(w->balloon.shown()) << c.text;
        EXPECT_NE(std::string::npos, w->balloon.text().find(c.text)) << c.text;
        EXPECT_TRUE(messages().empty()) << c.text;
        EXPECT_TRUE(w->loaded());
    }
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));

    run("update ygsj set XS = '真' where ID > 0");
    auto w = open();
    chooseCash(*w);
    ASSERT_EQ(1, w->grid.rowCount());
    platform::clearShownMessages();
    press(w->saveButton);
    EXPECT_EQ((std::vector<std::string>{"无保存工资信息！"}), messages());
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));
}

// The lines belong to the month they were calculated for: another month in the boxes, or another
// basis, is refused until 加入 calculates it.
TEST_F(PayrollSaveTest, AnotherMonthThanCalculatedIsRefused)
{
    auto w = open();
    chooseCash(*w);
    retype(w->monthBox, "2");
    platform::clearShownMessages();
    press(w->saveButton);
    EXPECT_EQ((std::vector<std::string>{kPayrollRecalculateText}), messages());
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));

    retype(w->monthBox, "03");
    systemSettings.setPayrollReferenceDate("3");
    retype(w->yearBox, "2024");
    platform::clearShownMessages();
    press(w->saveButton);
    EXPECT_EQ((std::vector<std::string>{kPayrollRecalculateText}), messages());
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));
}

TEST_F(PayrollSaveTest, NoToTheQuestionWritesNothing)
{
    auto w = open();
    chooseCash(*w);
    platform::clearShownMessages();
    answer("否");
    press(w->saveButton);
    EXPECT_EQ((std::vector<std::string>{"工资保存后相关维修工单将不能再修改[完工日期],是否继续保存？"}), messages());
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));
    EXPECT_TRUE(w->loaded());
}

TEST_F(PayrollSaveTest, ASavedMonthAsTheSqlite3ProgramReadsIt)
{
    auto w = open();
    chooseCash(*w);
    testsupport::typeIntoCell(w->grid, rowOf(*w, "12"), Remark, "it's ok");
    retype(w->remarkBox, "march");
    platform::clearShownMessages();
    answer("是");
    {
        // The month's statements run in the lock's own transaction: a savepoint inside it would
        // copy every page they change first (a failed save is taken back whole, tested below).
        testsupport::SavepointTrace trace;
        press(w->saveButton);
        EXPECT_EQ(0, trace.opened());
    }
    EXPECT_EQ((std::vector<std::string>{"工资保存后相关维修工单将不能再修改[完工日期],是否继续保存？", "保存成功！"}), messages());
    EXPECT_FALSE(w->loaded());

    const std::string id = payrollId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ("202403|39|7539.5|7539.5|7350.5|march|2|1|WGRQ|2024-03-10|1|管理员|2024-03-10 10:30|3|管理员|2024-03-10 10:30|F|F|"
              "2024-02-26 00:00|2024-03-25 23:59|",
              sqliteTool("select BH, KID, HJJE, BCJS, WXF, BZ, ZHID, YGID, JSFS, RQ, MDID, ZDYG, ZDRQ, SH, SHYG, SHRQ, BY1, BY2, "
                         "ZDY1, ZDY2, JSID from wxsj where KID = '39'"));
    // One line per grid row with the grid's values; names are joined from ygsj, not stored.
    EXPECT_EQ("1|202403|0.0|0.0|0.0|0.0|||||0.0|0.0|WGRQ|||1\n"
              "11|202403|3000.0|110.0|5.0|30.0||100.0|50.0||3165.0|3050.0|WGRQ|||1\n"
              "12|202403|2500.5|30.0|-8.0|0.0||100.0|100.0|it's ok|2522.5|2500.5|WGRQ|||1\n"
              "14|202403|1800.0|52.0|0.0|0.0|||||1852.0|1800.0|WGRQ|||1",
              sqliteTool("select YGID, YF, JBGZ, TC, QTTC, KQKK, GZBZ, JL, KC, BZ, HJ, WTCHJ, JSLX, GH, XM, DJID = " + id +
                         " from gzmx order by cast(YGID as integer)"));
    EXPECT_EQ("real", sqliteTool("select typeof(HJ) from gzmx where YGID = '11'"));
    // The period's repair orders by completion date, 104 taken over from the older payroll.
    EXPECT_EQ("101|" + id + "\n102|\n103|\n104|" + id, sqliteTool("select ID, JSID from wxsj where KID <> '39' order by ID"));
    EXPECT_EQ("2|-7539.5||1||39|2024-03-10 10:30|1\n257|7539.5||1||39|2024-03-10 10:30|1",
              sqliteTool("select ZHID, JE, DWID, YGID, KFID, KID, RQ, MDID from djfygl where DJID = '" + id + "' order by ID"));
    EXPECT_EQ("2|-7539.5|39|" + id + "|39|出|1||",
              sqliteTool("select ZHID, JE, KID, SFKDID, SFKDKID, TYPE, MDID, BZ, JSLB from sfkmx where DJID = '" + id + "'"));
}

// A month saved again, answered Yes twice, keeps its header and replaces lines, postings and
// links; saved on the audit date, its orders refuse the audit cancellation.
TEST_F(PayrollSaveTest, SavingAMonthAgainReplacesItInPlace)
{
    {
        auto w = open();
        chooseCash(*w);
        answer("是");
        press(w->saveButton);
        ASSERT_FALSE(w->loaded());
    }
    const std::string id = payrollId();
    ASSERT_FALSE(id.empty());
    run("update wxsj set SH = '3' where ID in (101, 102)");

    systemSettings.setPayrollReferenceDate("3");
    auto w = open();
    EXPECT_EQ("审核日期段： 2024-02-26 至 2024-03-25", w->periodLabel.text());
    chooseCash(*w);
    testsupport::typeIntoCell(w->grid, rowOf(*w, "11"), Remark, "again");
    platform::clearShownMessages();
    testsupport::LockProbe probe(dir.file("kv_data.wdb"));
    answer("是");
    answer("是");
    press(w->saveButton);
    EXPECT_TRUE(probe.shownWithLockFree("本月工资已核算"));
    EXPECT_TRUE(probe.shownWithLockFree("保存成功"));
    EXPECT_EQ((std::vector<std::string>{"工资保存后相关维修工单将不能再修改[审核日期],是否继续保存？", "本月工资已核算，是否需要重新核算？",
                                        "保存成功！"}),
              messages());
    EXPECT_EQ(id, payrollId());
    EXPECT_EQ("1", scalar("select count(*) from wxsj where KID = '39'"));
    EXPECT_EQ("4|4|SHRQ", sqliteTool("select count(*), sum(DJID = '" + id + "'), min(JSLX) from gzmx"));
    EXPECT_EQ("again", sqliteTool("select BZ from gzmx where YGID = '11'"));
    EXPECT_EQ("2|1", sqliteTool("select (select count(*) from djfygl), (select count(*) from sfkmx)"));
    EXPECT_EQ("SHRQ", sqliteTool("select JSFS from wxsj where KID = '39'"));
    // 102 was audited on the period's first minute; 101 and 104 are no longer in it.
    EXPECT_EQ("101|\n102|" + id + "\n103|\n104|", sqliteTool("select ID, JSID from wxsj where KID <> '39' order by ID"));

    EXPECT_EQ("此单员工工资已结算过，需要先删除 单号【202403】的工资单才能取消审核！", documentEngine.unauditDocument("102", true));
    EXPECT_EQ("3", scalar("select SH from wxsj where ID = 102"));
}

// The head office's month saved again by a branch operator stays the head office's: its header,
// postings and money line, so that neither store's cash moves.
TEST_F(PayrollSaveTest, AMonthSavedAgainAtAnotherStoreKeepsItsStore)
{
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '分店', '假')");
    {
        auto w = open();
        chooseCash(*w);
        answer("是");
        press(w->saveButton);
        ASSERT_FALSE(w->loaded());
    }
    const std::string stores = "select (select group_concat(DISTINCT MDID) from wxsj where KID = '39'), "
                               "(select group_concat(DISTINCT MDID) from djfygl), (select group_concat(DISTINCT MDID) from sfkmx)";
    ASSERT_EQ("1|1|1", sqliteTool(stores));
    const std::string cash = sqliteTool("select MDID, total(JE) from sfkmx group by MDID");

    currentStoreId = "2";
    auto w = open();
    chooseCash(*w);
    answer("是");
    answer("是");
    press(w->saveButton);
    EXPECT_EQ("保存成功！", messages().back());
    EXPECT_EQ("1|1|1", sqliteTool(stores));
    EXPECT_EQ(cash, sqliteTool("select MDID, total(JE) from sfkmx group by MDID"));
}

// No to the re-calculation, and a batch that fails, leave the saved month as it was; the window
// stays open with its lines.
TEST_F(PayrollSaveTest, ADeclinedOrFailedSaveLeavesTheMonthAsItWas)
{
    {
        auto w = open();
        chooseCash(*w);
        answer("是");
        press(w->saveButton);
    }
    const std::string before = savedState();
    ASSERT_NE(std::string::npos, before.find("202403"));

    systemSettings.setPayrollReferenceDate("3");
    auto w = open();
    chooseCash(*w);
    // No to the first question asks nothing more; No to the re-calculation writes nothing either.
    platform::clearShownMessages();
    answer("否");
    press(w->saveButton);
    EXPECT_EQ(1u, messages().size());
    EXPECT_EQ(before, savedState());
    platform::clearShownMessages();
    testsupport::answerMessages({"是", "否"});
    press(w->saveButton);
    EXPECT_EQ(2u, messages().size());
    EXPECT_EQ(before, savedState());
    EXPECT_TRUE(w->loaded());

    writeElsewhere("create trigger payroll_refused before insert on sfkmx begin select raise(abort, 'sfkmx refused'); end");
    platform::clearShownMessages();
    testsupport::answerMessages({"是", "是"});
    press(w->saveButton);
    ASSERT_EQ(3u, messages().size());
    EXPECT_NE(std::string::npos, messages()[2].find("sfkmx refused")) << messages()[2];
    EXPECT_EQ(before, savedState());
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(5, w->grid.rowCount());
    // The month is not stored: closing asks, and 取消 keeps the window with its lines.
    platform::clearShownMessages();
    answer("取消");
    EXPECT_FALSE(w->askToClose());
    EXPECT_EQ(std::vector<std::string>{kUnsavedContentQuestion}, messages());
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(5, w->grid.rowCount());
}

// The month deleted on another workstation while the operator answered: nothing is written, he
// is told, and no box was up while the lock was held.
TEST_F(PayrollSaveTest, AMonthThatWentSinceTheQuestionIsNotWritten)
{
    auto w = saveAgainWhileAsked("delete from wxsj where KID = '39'; delete from gzmx;");
    ASSERT_EQ(3u, messages().size());
    EXPECT_EQ("本月工资已被其他工作站保存或删除，请重新保存！", messages()[2]);
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '39'"));
    EXPECT_EQ("0", scalar("select count(*) from gzmx"));
    EXPECT_TRUE(w->loaded());
}

// Saved again on another workstation while the operator answered (the month keeps its ID): the
// later save does not put its own lines over the other's.
TEST_F(PayrollSaveTest, AMonthSavedAgainSinceTheQuestionIsNotOverwritten)
{
    auto w = saveAgainWhileAsked("update wxsj set BZ = '分店重算' where KID = '39'; update gzmx set BZ = '分店重算';");
    ASSERT_EQ(3u, messages().size());
    EXPECT_EQ("本月工资已被其他工作站保存或删除，请重新保存！", messages()[2]);
    EXPECT_EQ("分店重算", scalar("select BZ from wxsj where KID = '39'"));
    EXPECT_EQ("0", scalar("select count(*) from gzmx where ifnull(BZ, '') <> '分店重算'"));
    EXPECT_TRUE(w->loaded());
}

}  // namespace

namespace {

// Another workstation gives a repairer 15 of commission on an order of the month and audits it
// while the payroll stands open here: the save writes nothing, names him, and the next 加入 shows
// the commission with the remarks typed kept; that save pays what it links.
TEST_F(PayrollSaveTest, AnAmountEnteredElsewhereAfterTheCalculationStopsTheSave)
{
    auto w = open();
    chooseCash(*w);
    const int row12 = rowOf(*w, "12");
    ASSERT_EQ("30.00", w->grid.cellText(row12, Commission));
    testsupport::typeIntoCell(w->grid, rowOf(*w, "11"), Remark, "kept");

    writeElsewhere("insert into wxsj (ID, KID, YGID, RQ, WGRQ, SH, HJJE) values (105, '1', '12', '2024-03-04 09:00', "
                   "'2024-03-06 10:00', '3', '60'); insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('105', '12', '15', '0')");
    platform::clearShownMessages();
    answer("是");
    press(w->saveButton);
    ASSERT_EQ(2u, messages().size());
    EXPECT_NE(std::string::npos, messages()[1].find("李四")) << messages()[1];
    EXPECT_EQ(std::string::npos, messages()[1].find("张三")) << messages()[1];
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID = '39'"));
    EXPECT_EQ("", sqliteTool("select JSID from wxsj where ID = 105"));
    EXPECT_EQ("101|\n102|\n104|999\n105|", sqliteTool("select ID, JSID from wxsj where KID = '1' order by ID"));
    EXPECT_EQ("0|0|0", sqliteTool("select (select count(*) from gzmx), (select count(*) from djfygl), (select count(*) from sfkmx)"));

    // 加入 again: no question about the remarks, which stay on their member.
    platform::clearShownMessages();
    press(w->addButton);
    EXPECT_TRUE(messages().empty()) << messages().front();
    // The commissions are summed before their sign goes: -30 and 15 give 15.
    EXPECT_EQ("15.00", w->grid.cellText(rowOf(*w, "12"), Commission));
    EXPECT_EQ("kept", w->grid.cellText(rowOf(*w, "11"), Remark));

    answer("是");
    press(w->saveButton);
    EXPECT_EQ("保存成功！", lastMessage());
    const std::string id = payrollId();
    EXPECT_EQ("15.0|kept", sqliteTool("select (select TC from gzmx where YGID = '12'), (select BZ from gzmx where YGID = '11')"));
    EXPECT_EQ(id, sqliteTool("select JSID from wxsj where ID = 105"));
}

// The month is worked again before the lock; an amount another workstation enters after that, as the
// save takes the lock, is found under it all the same.
TEST_F(PayrollSaveTest, AnAmountEnteredElsewhereAsTheSaveTakesTheLockStopsTheSave)
{
    auto w = open();
    chooseCash(*w);
    ASSERT_EQ("30.00", w->grid.cellText(rowOf(*w, "12"), Commission));
    struct Elsewhere {
        std::function<void()> write;
        bool written = false;
    } elsewhere{[this] {
        writeElsewhere("insert into wxsj (ID, KID, YGID, RQ, WGRQ, SH, HJJE) values (105, '1', '12', '2024-03-04 09:00', "
                       "'2024-03-06 10:00', '3', '60'); insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('105', '12', '15', '0')");
    }};
    sqlite3_trace_v2(
        programDatabase.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* st, void*) {
            auto* e = static_cast<Elsewhere*>(context);
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (!e->written && sql && std::string_view(sql).starts_with("BEGIN IMMEDIATE")) {
                e->written = true;
                e->write();
            }
            return 0;
        },
        &elsewhere);
    platform::clearShownMessages();
    answer("是");
    press(w->saveButton);
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(elsewhere.written);
    ASSERT_EQ(2u, messages().size());
    EXPECT_NE(std::string::npos, messages()[1].find("李四")) << messages()[1];
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID = '39'"));
    EXPECT_EQ("", sqliteTool("select JSID from wxsj where ID = 105"));
}

// A remark typed into the window, or into a line, is not stored until the month is saved: 关闭
// and the close box ask. 取消 keeps the window, 否 lets it go with nothing written, 是 saves the
// month with the remark (asking as 保存 does) and closes. Calculated and recalculated with nothing
// typed, the window closes unasked.
TEST_F(PayrollSaveTest, ATypedRemarkIsAskedAboutBeforeTheWindowCloses)
{
    const std::string before = savedState();
    const struct {
        const char* what;
        bool remark;      // 备注 typed into the window
        bool lineRemark;  // a line's 备注 typed
        bool closeBox;    // the title bar's close, else 关闭
        std::vector<std::string> answers;
        bool open;   // the window afterwards
        bool saved;  // the month with the remark stored
    } cases[] = {
        {"nothing typed", false, false, false, {}, false, false},
        {"a remark, 取消", true, false, false, {"取消"}, true, false},
        {"a remark, 否", true, false, true, {"否"}, false, false},
        {"a line's remark, 取消", false, true, true, {"取消"}, true, false},
        {"a remark, 是", true, false, true, {"是", "是"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open();
        chooseCash(*w);
        press(w->calculateButton);
        if (c.remark) {
            testsupport::click(w->remarkBox.widget());
            testsupport::typeGbk(w->remarkBox.widget(), "三月工资");
        }
        if (c.lineRemark) testsupport::typeIntoCell(w->grid, rowOf(*w, "12"), Remark, "ok");
        press(w->calculateButton);
        platform::clearShownMessages();
        for (const std::string& a : c.answers) testsupport::answerMessage(a);
        if (c.closeBox) {
            w->widget()->close();
            forms::pumpEvents();
        } else {
            press(w->closeButton);
        }
        EXPECT_EQ(c.open, w->loaded());
        if (c.answers.empty()) {
            EXPECT_TRUE(messages().empty());
        } else {
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(kUnsavedContentQuestion, messages().front());
        }
        if (c.saved) {
            EXPECT_EQ("三月工资", sqliteTool("select BZ from wxsj where KID = '39'"));
            EXPECT_EQ("保存成功！", messages().back());
        } else {
            EXPECT_EQ(before, savedState());
        }
    }
}

}  // namespace
