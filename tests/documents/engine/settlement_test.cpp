#include "enginefixture.h"

#include "data/tablepatterns.h"

// Settlements of kind 8 ("cjjs") with manufacturer 5 over repair orders 101, 102 and 103. Order
// 101 used two parts at cost 30 (and moved them through a second warehouse), 102 one at cost 10.
class SettlementTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("insert into wxsj (ID,BH,KID,SH,JSBH,JSLB,JSDWID,HHZT) values "
            "(101,'WX-101','1','1','','','','已修'),(102,'WX-102','1','1','','','','已修'),(103,'WX-103','1','1','','','','已修')");
        run("insert into wxmx (DJID,PJID,SL,CBDJ,ZT) values ('101','7',-2,30,'厂家结算'),('101','7',2,30,'DB'),"
            "('102','8',-1,10,'用户结算')");
    }
    static RecordRow header(const std::string& total = "120", const std::string& settled = "60", const std::string& discount = "20",
                            const std::string& account = "12")
    {
        return row({{"BH", "[自动]"}, {"KID", "8"}, {"DWID", "5"}, {"YGID", "3"}, {"ZHID", account}, {"HJJE", total},
                    {"BCJS", settled}, {"YHJE", discount}, {"RQ", "2024-03-05 09:00"}, {"ZDRQ", "2024-03-05 09:00"},
                    {"ZDYG", "张三"}, {"MDID", "2"}});
    }
    // A stored settlement of the orders, as the window saves it before the audit.
    RecordRow saved(const std::vector<std::string>& orders, RecordRow h = header())
    {
        EXPECT_EQ("", documentEngine.writeSettlementDocument(h, orders));
        return h;
    }
    // The window's settlement lines: one per order, with the amount of it settled.
    static RecordList lines(const std::string& id, std::initializer_list<std::pair<const char*, const char*>> orders,
                            const std::string& account = "12")
    {
        RecordList l;
        for (const auto& [order, settled] : orders)
            l.add(row({{"DJID", id}, {"RQ", "2024-03-05 10:00"}, {"JE", "0"}, {"XJE", settled}, {"SFKDID", order}, {"SFKDKID", "1"},
                       {"MDID", "2"}, {"TYPE", "进"}, {"DWID", "5"}, {"KID", "8"}, {"ZHID", account}, {"JSLB", "1"}}));
        return l;
    }
    std::string links() { return committed("select ID,JSBH,JSLB,JSDWID,HHZT from wxsj where KID='1' order by ID"); }
    std::string marks() { return committed("select ID,SH,SHYG,SHRQ from wxsj order by ID"); }
    std::string postings(const std::string& id)
    {
        return committed("select ZHID,DWID,YGID,KFID,KID,JE,MDID from djfygl where DJID='" + id + "' order by ID");
    }
    std::string everything()
    {
        return committed("select count(*) from sfkmx") + "/" + committed("select count(*) from djfygl") + "/" + balance("5") + "/" +
               marks();
    }
};

TEST_F(SettlementTest, ANewSettlementIsNumberedAndLinksItsOrdersByItsId)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeSettlementDocument(h, {"101", "102"}));
    const std::string id = h.get("ID");
    ASSERT_TRUE(isAboveZero(id));
    EXPECT_EQ("JS20240305-0001|0|8|5", committed("select BH,NO-1,KID,DWID from wxsj where ID=" + id));
    EXPECT_EQ("101|" + id + "|厂家结算|5|已修\n102|" + id + "|厂家结算|5|已修\n103||||已修", links());
}

TEST_F(SettlementTest, SavingAgainReplacesTheOrdersAndMovesThemToTheTargetState)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    RecordRow again = stored(id);
    again.set("BZ", "第二次");
    // An order that no longer exists links nothing and stops nothing.
    ASSERT_EQ("", documentEngine.writeSettlementDocument(again, {"102", "103", "999"}, "已结算"));
    EXPECT_EQ(id, again.get("ID"));
    EXPECT_EQ("101||||已修\n102|" + id + "|厂家结算|5|已结算\n103|" + id + "|厂家结算|5|已结算", links());
    EXPECT_EQ("第二次", committed("select BZ from wxsj where ID=" + id));
}

TEST_F(SettlementTest, WhatIsRefusedWritesNothing)
{
    RecordRow empty = header();
    EXPECT_EQ("没有可保存的明细数据", documentEngine.writeSettlementDocument(empty, {}));
    EXPECT_EQ("0", count("wxsj", "KID='8'"));

    RecordRow h = saved({"101"});
    RecordRow gone = stored(h.get("ID"));
    run("delete from wxsj where ID=" + h.get("ID"));
    EXPECT_EQ("更新数据时获取原数据失败！", documentEngine.writeSettlementDocument(gone, {"102"}));
    EXPECT_EQ("0", count("wxsj", "KID='8'"));
    EXPECT_EQ("0", count("wxsj", "ID=102 and JSBH<>''"));
}

TEST_F(SettlementTest, WithTheLoadedHeaderOnlyChangedColumnsAreWrittenAndAnAuditMeanwhileIsKept)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    const RecordRow loaded = stored(id);
    // Another workstation writes a column this window does not change.
    run("update wxsj set FJ='附件' where ID=" + id);
    RecordRow again = loaded;
    again.set("BZ", "改");
    ASSERT_EQ("", documentEngine.writeSettlementDocument(again, {"102"}, {}, &loaded));
    EXPECT_EQ("改|附件", committed("select BZ,FJ from wxsj where ID=" + id));
    EXPECT_EQ("101||||已修\n102|" + id + "|厂家结算|5|已修\n103||||已修", links());

    const RecordRow shown = stored(id);
    run("update wxsj set SH='3',SHYG='李会计' where ID=" + id);
    RecordRow late = shown;
    late.set("BZ", "晚了");
    EXPECT_EQ("此单已由【李会计】审核，只能修改备注，请重新打开此单！", documentEngine.writeSettlementDocument(late, {"103"}, {}, &shown));
    EXPECT_EQ("3|改", committed("select SH,BZ from wxsj where ID=" + id));
    EXPECT_EQ("101||||已修\n102|" + id + "|厂家结算|5|已修\n103||||已修", links());
}

TEST_F(SettlementTest, ADuplicateNumberLeavesNeitherHeaderNorLinks)
{
    RecordRow first = header();
    first.set("BH", "JS-1");
    ASSERT_EQ("", documentEngine.writeSettlementDocument(first, {"101"}));
    RecordRow second = header();
    second.set("BH", "JS-1");
    EXPECT_NE("", documentEngine.writeSettlementDocument(second, {"102", "103"}));
    EXPECT_FALSE(isAboveZero(second.get("ID")));
    EXPECT_EQ("1", count("wxsj", "KID='8'"));
    EXPECT_EQ("101|" + first.get("ID") + "|厂家结算|5|已修\n102||||已修\n103||||已修", links());
}

TEST_F(SettlementTest, AnOrderSettledOrAuditedElsewhereSincePickedIsNotTakenOver)
{
    // Another workstation settled 102 and audited 103 after this settlement listed them.
    RecordRow other = saved({"102"});
    run("update wxsj set SH='3' where ID=103");
    const std::string before = links();
    RecordRow h = header();
    EXPECT_EQ("工单 WX-102、WX-103 已被其他结算单结算或已审核，请重新收集工单！", documentEngine.writeSettlementDocument(h, {"101", "102", "103"}));
    EXPECT_EQ(before, links());
    EXPECT_EQ("1", committed("select count(*) from wxsj where KID='8'"));

    // Its own orders stay its own when it is saved again, even once one of them is audited.
    run("update wxsj set SH='3' where ID=102");
    RecordRow again = other;
    EXPECT_EQ("", documentEngine.writeSettlementDocument(again, {"102", "101"}));
    const std::string id = other.get("ID");
    EXPECT_EQ("101|" + id + "|厂家结算|5|已修\n102|" + id + "|厂家结算|5|已修\n103||||已修", links());
}

TEST_F(SettlementTest, AnOrderIdIsAValueNeverACondition)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeSettlementDocument(h, {"101' or '1'='1"}));
    EXPECT_EQ("0", count("wxsj", "JSBH<>''"));
}

TEST_F(SettlementTest, AuditPostsTheOrdersTheMoneyTheCostAndTheBalanceAndMarksThemAll)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    ASSERT_EQ("", documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "80"}, {"102", "40"}}), rulesOf("cjjs")));
    // The orders' lines come first, then the settlement's own receipt; read by the sqlite3 program.
    EXPECT_EQ("101|1|0.0|80.0|进|12\n"
              "102|1|0.0|40.0|进|12\n" +
                  id + "|1|60.0||进|12",
              sqliteTool("select SFKDID,SFKDKID,JE,XJE,TYPE,ZHID from sfkmx where DJID='" + id + "' order by ID"));
    // Cost: two parts at 30 and one at 10; the mirror line carries no cost. The parts leave the
    // inventory account at that cost.
    EXPECT_EQ("12|5|3||8|60.0|2\n"
              "231|5|3||8|20.0|2\n"
              "212|5|3||8|120.0|2\n"
              "228|5|3||8|70.0|2\n"
              "39|5|3||8|-70.0|2\n"
              "19|5|3||8|40.0|2",
              postings(id));
    EXPECT_EQ("40.0", sqliteTool("select YE from khsj where ID=5"));
    EXPECT_EQ("101|3|张三|2024-03-05\n102|3|张三|2024-03-05\n103|1||\n" + id + "|3|张三|2024-03-05", marks());
    EXPECT_EQ("101|" + id + "|厂家结算|5|已修\n102|" + id + "|厂家结算|5|已修\n103||||已修", links());

    // Cancelling it takes everything back, its orders' audit included.
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    EXPECT_EQ("0/0/0.0/101|1||\n102|1||\n103|1||\n" + id + "|1||", everything());
}

// The cost is the store's whose order used the parts, whoever settles; the parts leave the
// inventory account of the store of the warehouse they left, in that warehouse: each store's 39
// follows its own warehouses' stock. 东城仓库 (3) is the branch's by its keeper; a branch order
// that took a part from head office's 总仓库 takes it off head office's 39.
TEST_F(SettlementTest, TheCostLeavesEachOrdersStoreAndWarehouse)
{
    run("insert into ygsj (ID, BH, MC, MDID) values (8, 'YG-08', '赵管', '2')");
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID) values (3, '00003', '东城仓库', '假', '0', '0', '8')");
    run("update wxsj set MDID = '1' where ID = 101");
    run("update wxsj set MDID = '2' where ID in (102, 103)");
    run("insert into wxmx (DJID, PJID, SL, CBDJ, ZT) values ('103', '9', -1, 25, '厂家结算')");
    run("update wxmx set KFID = '1' where DJID in ('101', '103')");
    run("update wxmx set KFID = '3' where DJID = '102'");
    RecordRow h = saved({"101", "102", "103"});
    const std::string id = h.get("ID");
    ASSERT_EQ("", documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "80"}, {"102", "40"}, {"103", "0"}}),
                                                         rulesOf("cjjs")));
    EXPECT_EQ("228|1|1|60.0\n39|1|1|-60.0\n228|2|1|25.0\n39|1|1|-25.0\n228|2|3|10.0\n39|2|3|-10.0",
              sqliteTool("select ZHID, MDID, KFID, JE from djfygl where DJID = '" + id + "' and ZHID in ('228', '39') order by ID"));
    // The settlement's money stays its own store's.
    EXPECT_EQ("2", sqliteTool("select group_concat(distinct MDID) from djfygl where DJID = '" + id + "' and ZHID not in ('228', '39')"));
}

// An order a saved settlement links is audited by the settlement's audit: its own audit is refused,
// naming the settlement, so that its parts leave the inventory account once. Cancelling the
// settlement's audit leaves exactly what was there before it.
TEST_F(SettlementTest, ALinkedOrdersOwnAuditIsRefusedSoThePartsLeaveTheInventoryAccountOnce)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    const std::string number = committed("select BH from wxsj where ID=" + id);
    // The postings, the money lines, the manufacturer's balance and the orders' marks.
    auto books = [&] {
        return committed("select count(*) from sfkmx") + "/" + committed("select count(*) from djfygl") + "/" + balance("5") + "/" +
               committed("select ID,SH,SHYG,SHRQ from wxsj where KID='1' order by ID");
    };
    const std::string before = books();
    const RecordList orderLines = documentTables.listDocumentLinesBySql(" select * from wxmx where DJID='101'");
    EXPECT_EQ("此单已由厂家结算单(" + number + ")结算，需审核厂家结算单，不能直接审核此单！",
              documentEngine.auditDocument(orderLines, "101", "", "1", "7", "3", "2", "1", "100", "100", "0", rulesOf("wxsj"), "", "",
                                           "", nullptr, ""));
    EXPECT_EQ(before, books());

    ASSERT_EQ("", documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "80"}, {"102", "40"}}), rulesOf("cjjs")));
    EXPECT_EQ("-70.0", sqliteTool("select total(JE) from djfygl where ZHID='39'"));
    // Audited now, the order is refused as audited.
    EXPECT_EQ("当前单据已审核，不能重复审核！",
              documentEngine.auditDocument(orderLines, "101", "", "1", "7", "3", "2", "1", "100", "100", "0", rulesOf("wxsj"), "", "",
                                           "", nullptr, ""));
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    EXPECT_EQ(before, books());
}

TEST_F(SettlementTest, ASecondAuditIsRefused)
{
    RecordRow h = saved({"101"});
    const std::string id = h.get("ID");
    ASSERT_EQ("", documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "120"}}), rulesOf("cjjs")));
    const std::string before = everything();
    EXPECT_EQ("当前单据已审核，不能重复审核！",
              documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "120"}}), rulesOf("cjjs")));
    EXPECT_EQ(before, everything());
    EXPECT_EQ("获取主单数据失败！", documentEngine.auditSettlementDocument(header(), lines("", {{"101", "120"}}), rulesOf("cjjs")));
}

// The other workstation's program settled order 102 for the manufacturer meanwhile (a connection of
// its own): the audit settles no order twice and writes nothing, read by the sqlite3 program.
TEST_F(SettlementTest, AnOrderSettledForTheManufacturerElsewhereMeanwhileStopsTheAudit)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    writeElsewhere("insert into sfkmx (DJID,SFKDID,SFKDKID,DWID,JE,XJE,TYPE) values ('777','102','1','5',0,40,'进')");
    const std::string before = everything();
    EXPECT_EQ("单据【WX-102】已由其他单据结算了 40，不能再结算，本次没有写入任何数据。",
              documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "80"}, {"102", "40"}}), rulesOf("cjjs")));
    EXPECT_EQ(before, everything());
    EXPECT_EQ("1", sqliteTool("select count(*) from sfkmx"));
    EXPECT_EQ("101|1\n102|1", sqliteTool("select ID,SH from wxsj where ID in (101,102) order by ID"));
}

TEST_F(SettlementTest, TheAmountsDecideWhichRowsAreWritten)
{
    struct Case {
        const char *settled, *discount, *account;
        const char* result;
        const char* accounts;  // the djfygl accounts written, in order
        const char* ownReceipts;
        const char* balance;
    };
    const Case cases[] = {
        {"100", "20", "12", "", "12,231,212,228,39", "1", "0.0"},
        {"100", "20.5", "12", "本次结算+优惠 金额大于合计金额，不能结算！", "", "0", "0.0"},
        {"100", "20.00000001", "12", "", "12,231,212,228,39", "1", "0.0"},
        {"0", "20", "12", "", "231,212,228,39,19", "0", "100.0"},
        {"100", "0", "-1", "", "212,228,39,19", "0", "20.0"},
    };
    for (const Case& c : cases) {
        if (&c != cases) {  // each case on a fresh database
            TearDown();
            SetUp();
        }
        RecordRow h = saved({"101", "102"}, header("120", c.settled, c.discount, c.account));
        const std::string id = h.get("ID");
        EXPECT_EQ(c.result, documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "60"}, {"102", "60"}}, c.account),
                                                                    rulesOf("cjjs")))
            << c.settled << "+" << c.discount;
        EXPECT_EQ(c.accounts, committed("select group_concat(ZHID) from (select ZHID from djfygl order by ID)")) << c.settled;
        EXPECT_EQ(c.ownReceipts, count("sfkmx", "SFKDID='" + id + "'")) << c.settled;
        EXPECT_EQ(c.balance, balance("5")) << c.settled;
    }
}

TEST_F(SettlementTest, AFailingLastStatementLeavesTheSettlementUnaudited)
{
    RecordRow h = saved({"101", "102"});
    const std::string id = h.get("ID");
    const std::string before = everything();
    // The audit marks, the batch's last statement, are refused by the database.
    run("create trigger refuse before update of SH on wxsj begin select raise(abort, '审核已锁定'); end");
    std::string result = documentEngine.auditSettlementDocument(stored(id), lines(id, {{"101", "80"}, {"102", "40"}}), rulesOf("cjjs"));
    EXPECT_NE(std::string::npos, result.find("审核已锁定")) << result;
    EXPECT_EQ(before, everything());
}
