// The opening-balance posting read back with sqlite3: a part's stock with and without a stock row,
// an account, a partner's receivable and payable, each posted twice; the refusals; a batch that
// fails inside; movements that another workstation wrote meanwhile.
#include "balancesfixture.h"

#include "finance/accountlistform.h"

namespace openingposting {

class OpeningPostingTest : public BalancesTest {
protected:
    void SetUp() override
    {
        BalancesTest::SetUp();
        run("insert into pjsj (ID, BH, MC, XS) values (7, 'PJ-0007', '压缩机', '假'), (8, 'PJ-0008', '电容', '假')");
        run("insert into khsj (ID, BH, MC, XS, YE) values (30, 'DW-30', '华北家电', '假', 0), (31, 'DW-31', '南方配件', '假', 0)");
        // Part 8 already has stock in warehouse 1 from an earlier count.
        run("insert into pjkc (ID, PJID, KFID, Qty, JJSL, JCSL, JRSL, Price, Total) values (5, '8', '1', 1, 1, 3, 4, 9, 99)");
    }
    std::string post(const RecordRow& r) { return masterTables.postOpeningBalance(r); }
    std::string everything()
    {
        return sqliteTool("select (select group_concat(PJID||','||KFID||','||Qty||','||JJSL||','||ifnull(Price,''), ';') from pjkc), "
                          "(select group_concat(YE, ';') from khsj), (select group_concat(YE, ';') from kjkm), "
                          "(select count(*) from qc), (select count(*) from wxmx), (select count(*) from djfygl), "
                          "(select count(*) from sfkmx)");
    }
};

TEST_F(OpeningPostingTest, APartWithoutAStockRowGetsOneAndItsOpeningLineAndRow)
{
    EXPECT_EQ("", post(record({{"PJID", "7"}, {"KFID", "1"}, {"SL", "5"}, {"JE", "2"}, {"DJ", "12.5"}})));
    EXPECT_EQ("5.0|2.0|||12.5|", sqliteTool("select Qty, JJSL, JCSL, JRSL, Price, Total from pjkc where PJID = '7' and KFID = '1'"));
    EXPECT_EQ("7|1|25|5.0|2026-12-14|qc", sqliteTool("select PJID, KFID, KID, SL, RQ, DJID from wxmx"));
    EXPECT_EQ("|7|1|5.0|2.0|12.5|2026-12-14|1|1", sqliteTool("select DJID, PJID, KFID, SL, JE, DJ, RQ, ZDYGID, MDID from qc"));
}

TEST_F(OpeningPostingTest, AStockRowIsReplacedInPlaceAndASecondPostingReplacesTheFirst)
{
    EXPECT_EQ("", post(record({{"PJID", "8"}, {"KFID", "1"}, {"SL", "6"}, {"JE", "0"}, {"DJ", "10"}})));
    EXPECT_EQ("5|6.0|0.0|3.0|4.0|10.0|99.0", sqliteTool("select ID, Qty, JJSL, JCSL, JRSL, Price, Total from pjkc"));
    // The editor posts again with the stored qc row it loaded, its ID included.
    RecordRow again = masterTables.findOpeningBalance(" where PJID = '8'");
    again.set("SL", "2");
    again.set("DJ", "11");
    EXPECT_EQ("", post(again));
    EXPECT_EQ("5|2.0|0.0|3.0|4.0|11.0|99.0", sqliteTool("select ID, Qty, JJSL, JCSL, JRSL, Price, Total from pjkc"));
    EXPECT_EQ("2.0", sqliteTool("select group_concat(SL) from wxmx where KID = '25' and DJID = 'qc'"));
    EXPECT_EQ("2.0|11.0", sqliteTool("select group_concat(SL), group_concat(DJ) from qc"));
    // Another warehouse is a stock row and an opening line of its own.
    EXPECT_EQ("", post(record({{"PJID", "8"}, {"KFID", "2"}, {"SL", "1"}})));
    EXPECT_EQ("2", sqliteTool("select count(*) from wxmx where PJID = '8'"));
    EXPECT_EQ("1,2.0;2,1.0", sqliteTool("select group_concat(KFID||','||Qty, ';') from (select * from pjkc order by KFID)"));
}

TEST_F(OpeningPostingTest, OpeningStockEntersTheInventoryAccountAtItsCostOneRowAWarehouse)
{
    const std::string inventory = "select group_concat(KFID||','||JE||','||KID||','||DJID, ';') from (select * from djfygl "
                                  "where ZHID = '39' order by KFID)";
    const std::string books = "select printf('%.2f|%.2f', (select total(JE) from djfygl where ZHID = '39'), "
                              "(select total(Qty*Price) from pjkc))";
    EXPECT_EQ("", post(record({{"PJID", "7"}, {"KFID", "1"}, {"SL", "5"}, {"JE", "2"}, {"DJ", "12.5"}})));
    EXPECT_EQ("", post(record({{"PJID", "8"}, {"KFID", "1"}, {"SL", "6"}, {"DJ", "10"}})));
    EXPECT_EQ("", post(record({{"PJID", "8"}, {"KFID", "2"}, {"SL", "1"}, {"DJ", "4"}})));
    EXPECT_EQ("1,122.5,25,qc;2,4.0,25,qc", sqliteTool(inventory));
    EXPECT_EQ("126.50|126.50", sqliteTool(books)) << "the old parts carry no cost";
    // Posted again: the warehouse's opening value follows, and a partner's opening leaves it alone.
    RecordRow again = masterTables.findOpeningBalance(" where PJID = '8' and KFID = '1'");
    again.set("SL", "2");
    again.set("DJ", "11");
    EXPECT_EQ("", post(again));
    EXPECT_EQ("", post(record({{"DWID", "30"}, {"SL", "250"}})));
    EXPECT_EQ("1,84.5,25,qc;2,4.0,25,qc", sqliteTool(inventory));
    EXPECT_EQ("88.50|88.50", sqliteTool(books));
}

TEST_F(OpeningPostingTest, AnAccountTakesItsAmountAsBalanceAndOneOpeningSettlementRow)
{
    struct Case {
        const char* amount;
        const char* type;
    };
    for (const Case& c : {Case{"300", "进"}, Case{"-300", "出"}, Case{"0", "出"}}) {
        EXPECT_EQ("", post(record({{"ZHID", "2"}, {"SL", c.amount}})));
        const std::string value = std::to_string(std::stoi(c.amount)) + ".0";
        EXPECT_EQ(value, sqliteTool("select YE from kjkm where ID = 2"));
        EXPECT_EQ("2|25|" + value + "|2026-12-14|qc|" + c.type + "|2",
                  sqliteTool("select ZHID, KID, JE, RQ, DJID, TYPE, JSLB from sfkmx"));
        EXPECT_EQ("1", sqliteTool("select count(*) from qc where ZHID = '2'"));
    }
}

// A branch's openings are the branch's: the account's money row and the partner's ledger row carry
// the store of the editor's row, as the cash reports and ledgers of that store read them. The
// opening stock's row of the inventory account is the store's of its warehouse: the branch's
// 东城仓库 (3, kept by staff of the branch) the branch's, head office's 总仓库 head office's.
TEST_F(OpeningPostingTest, OpeningRowsCarryTheStoreTheyWerePostedIn)
{
    run("insert into ygsj (ID, BH, MC, MDID) values (8, 'YG-08', '赵管', '2')");
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID) values (3, '00003', '东城仓库', '假', '0', '0', '8')");
    for (RecordRow r : {record({{"ZHID", "2"}, {"SL", "300"}}), record({{"DWID", "30"}, {"SL", "250"}}),
                        record({{"PJID", "7"}, {"KFID", "3"}, {"SL", "2"}, {"DJ", "15"}}),
                        record({{"PJID", "7"}, {"KFID", "1"}, {"SL", "1"}, {"DJ", "15"}})}) {
        r.set("MDID", "2");
        EXPECT_EQ("", post(r));
    }
    EXPECT_EQ("2", sqliteTool("select group_concat(MDID) from sfkmx where KID = '25'"));
    EXPECT_EQ("19||2\n39|1|1\n39|3|2", sqliteTool("select ZHID, KFID, MDID from djfygl where KID = '25' order by ZHID, KFID"));
    EXPECT_EQ("1|15.0\n3|30.0", sqliteTool("select KFID, JE from djfygl where ZHID = '39' order by KFID"));
}

TEST_F(OpeningPostingTest, APartnerReceivableAndPayableFollowTheBalanceRuleAlsoWhenPostedAgain)
{
    EXPECT_EQ("", post(record({{"DWID", "30"}, {"SL", "250"}})));
    EXPECT_EQ("19|25|250.0|2026-12-14|qc", sqliteTool("select ZHID, KID, JE, RQ, DJID from djfygl where DWID = '30'"));
    EXPECT_EQ("", post(record({{"DWID", "31"}, {"SL", "-80"}})));
    EXPECT_EQ("101|25|80.0|2000-01-01|qc", sqliteTool("select ZHID, KID, JE, RQ, DJID from djfygl where DWID = '31'"));
    // Posted again: the earlier opening row goes, so the balance is still its postings.
    EXPECT_EQ("", post(record({{"DWID", "30"}, {"SL", "-40"}})));
    EXPECT_EQ("101|40.0|2000-01-01", sqliteTool("select ZHID, JE, RQ from djfygl where DWID = '30'"));
    EXPECT_EQ("", post(record({{"DWID", "31"}, {"SL", "0"}})));
    EXPECT_EQ("101|0.0|2000-01-01", sqliteTool("select ZHID, JE, RQ from djfygl where DWID = '31'"));
    EXPECT_EQ("-40.0|-40.0", balanceAndPostings("30"));
    EXPECT_EQ("0.0|0.0", balanceAndPostings("31"));
    EXPECT_EQ("1|1", sqliteTool("select (select count(*) from qc where DWID = '30'), (select count(*) from qc where DWID = '31')"));
}

TEST_F(OpeningPostingTest, ARecordNamingNoItemRunsNothingAndAPartWinsOverAPartner)
{
    const std::string before = everything();
    EXPECT_EQ("没有选择项！", post(record({{"PJID", "0"}, {"DWID", ""}, {"SL", "5"}})));
    EXPECT_EQ(before, everything());
    EXPECT_EQ("", post(record({{"PJID", "7"}, {"KFID", "1"}, {"DWID", "30"}, {"SL", "5"}})));
    EXPECT_EQ("0.0|0", sqliteTool("select YE, (select count(*) from djfygl where DWID = '30') from khsj where ID = 30"));
}

TEST_F(OpeningPostingTest, AFailureInsideTheBatchLeavesStockBalancesAndRowsAsTheyWere)
{
    ASSERT_EQ("", post(record({{"PJID", "8"}, {"KFID", "1"}, {"SL", "6"}})));
    ASSERT_EQ("", post(record({{"DWID", "30"}, {"SL", "250"}})));
    ASSERT_EQ("", post(record({{"ZHID", "2"}, {"SL", "300"}})));
    run("create trigger qc_refused before insert on qc begin select raise(abort, 'qc refused'); end");
    const std::string before = everything();
    EXPECT_NE("", post(record({{"PJID", "8"}, {"KFID", "1"}, {"SL", "9"}})));
    EXPECT_NE("", post(record({{"DWID", "30"}, {"SL", "-70"}})));
    EXPECT_NE("", post(record({{"ZHID", "2"}, {"SL", "10"}})));
    EXPECT_EQ(before, everything());
    EXPECT_EQ("250.0|250.0", balanceAndPostings("30"));
}

TEST_F(OpeningPostingTest, MovementsWrittenMeanwhileElsewhereRefuseWithNothingWritten)
{
    writeElsewhere("insert into wxmx (DJID, PJID, KFID, KID, SL) values ('40', '8', '1', '2', 3);"
                   "insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ) values ('41', '19', '30', '4', 50, '2026-12-13');"
                   "insert into sfkmx (DJID, ZHID, KID, JE) values ('42', '4', '4', 20);");
    const std::string before = everything();
    EXPECT_EQ(std::string(kOpeningUsedText), post(record({{"PJID", "8"}, {"KFID", "1"}, {"SL", "9"}})));
    EXPECT_EQ(std::string(kOpeningUsedText), post(record({{"DWID", "30"}, {"SL", "-70"}})));
    EXPECT_EQ(std::string(kOpeningUsedText), post(record({{"ZHID", "4"}, {"SL", "10"}})));
    EXPECT_EQ(before, everything());
    // The same part in a warehouse where it has not moved is free.
    EXPECT_EQ("", post(record({{"PJID", "8"}, {"KFID", "2"}, {"SL", "9"}})));
}

TEST_F(OpeningPostingTest, TheAccountListShowsTheAmountPosted)
{
    ASSERT_EQ("", post(record({{"ZHID", "4"}, {"SL", "1234.5"}})));
    AccountListForm f;
    f.load();
    f.waitForBalances();
    const int r = listwindow::findRowById(f.grid, "4");
    ASSERT_GT(r, 0);
    EXPECT_EQ("1234.50", f.grid.cellText(r, 3));
    f.close();
}

}  // namespace openingposting
