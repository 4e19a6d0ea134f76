/*
 * Exercises auditDocument and unauditDocument against a test database: which rows an audit writes
 * to djfygl and sfkmx, how it moves the partner's YE, and how a cancellation takes both back. Most
 * tests save a document, audit it through the audit helper and compare the rows as joined text.
 * Where money is posted, settled amount, discount and open remainder add up to the payable amount,
 * and the remainder is what moves the balance. The cancellation tests run the same path backwards
 * and add its refusals, a failed read and settlements that cover other orders. Two further tests
 * audit from stored lines alone.
 */
#include "enginefixture.h"
#include "support/messageanswers.h"

// Postings are compared without their IDs and dates. The documents are the branch's (store 2) and
// move 总仓库, head office's: their goods postings (39) are head office's, the rest the branch's.
class AuditTest : public EngineTest {
protected:
    // The rules of a kind that posts, whatever its definition says.
    static DocumentKindRules postingRules(const std::string& code)
    {
        // The posting rule is switched on here so that the amounts expected below do not depend on
        // the definitions a new database starts with; those have their own test further down.
        DocumentKindRules rules = rulesOf(code);
        rules.setPostsFinance("1");
        return rules;
    }
    // A saved sale (kind 3, nature 1) or purchase (kind 2) to partner 7 with one line of two pieces
    // at cost 30; answers its ID.
    std::string savedDocument(const std::string& kind = "3")
    {
        // Stock leaves with a negative quantity and arrives with a positive one, so the sale's
        // line carries -2 and the purchase's 2. Any kind but 3 is written under the rules of jh.
        RecordRow header = newHeader(kind, "7");
        std::string code = kind == "3" ? "xs" : "jh";
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void and this one returns the ID. A failed save therefore shows here
        // and again in the caller.
        EXPECT_EQ("", documentEngine.writeDocument(header, list({line("7", kind == "3" ? "-2" : "2", "50", "30")}), rulesOf(code)));
        return header.get("ID");
    }
    // The lines handed to the audit. They must stay the same as the line savedDocument writes, or
    // the goods amounts expected on 39 no longer belong to the document in the database.
    static RecordList savedLines(const std::string& kind = "3") { return list({line("7", kind == "3" ? "-2" : "2", "50", "30")}); }
    // Pass the same kind as to savedDocument, since it picks both the lines and the rules. Without
    // a statements vector the audit is carried out in the database; with one, the statements are
    // only handed back. A null rules pointer means the posting rules of the kind.
    std::string audit(const std::string& id, const std::string& kind, const std::string& payable, const std::string& settled,
                      const std::string& discount, const std::string& account = "2", const DocumentKindRules* rules = nullptr,
                      std::vector<std::string>* statements = nullptr, const std::string& state = "")
    {
        DocumentKindRules own = postingRules(kind == "3" ? "xs" : "jh");
        return documentEngine.auditDocument(savedLines(kind), id, "", kind, "7", "3", account, "1", payable, settled, discount,
                                            rules ? *rules : own, "", "", "", statements, state);
    }
    // Rows come in the order they were inserted, so the expected texts below fix the order of
    // posting as well as the amounts.
    std::string postings(const std::string& id)
    {
        return committed("select ZHID,DWID,YGID,KFID,KID,JE,MDID from djfygl where DJID='" + id + "' order by ID");
    }
    // SFKDID and SFKDKID name the document a receipt pays. For a document's own audit that is the
    // document itself, which is why its ID and kind turn up inside the expected rows.
    std::string receipts(const std::string& id)
    {
        return committed("select ZHID,DWID,KID,SFKDID,SFKDKID,JE,JSLB,TYPE,MDID from sfkmx where DJID='" + id + "' order by ID");
    }
};

// Payable 100, settled 60 and discount 10 leave 100 - 60 - 10 = 30 open: that is the row on 19 and
// the new balance. The goods row is cost and not price, 2 pieces x 30 = 60, negative because they
// leave.
TEST_F(AuditTest, AnOutgoingSalePostsMoneyRevenueGoodsAndTheOpenRemainder)
{
    std::string id = savedDocument();
    ASSERT_EQ("", audit(id, "3", "100", "60", "10"));
    EXPECT_EQ("2|7|3|" + id + "|3|60.0|2|进|2", receipts(id));
    EXPECT_EQ("2|7|3|1|3|60.0|2\n"
              "231|7|3|1|3|10.0|2\n"
              "213|7|3|1|3|100.0|2\n"
              "39|7|3|1|3|-60.0|1\n"
              "19|7|3|1|3|30.0|2",
              postings(id));
    EXPECT_EQ("30.0", balance("7"));
    EXPECT_EQ("3|张三|2024-03-05", committed("select SH,SHYG,SHRQ from wxsj where ID=" + id));
    // One distinct value means that all postings of an audit share the same time to the minute,
    // while the header's SHRQ above holds the day alone.
    EXPECT_EQ("2024-03-05 10:00", committed("select distinct RQ from djfygl"));
}

// Money and discount turn negative and the balance falls by the open 30. The goods come in at the
// purchase price, 2 x 50 = 100, not at the line's cost of 30. There is no counterpart to the
// sale's row on 213, and the remainder goes to 101 instead of 19.
TEST_F(AuditTest, AnIncomingDocumentPostsTheOtherWay)
{
    std::string id = savedDocument("2");
    ASSERT_EQ("", audit(id, "2", "100", "60", "10"));
    EXPECT_EQ("2|7|2|" + id + "|2|-60.0|2|出|2", receipts(id));
    EXPECT_EQ("2|7|3|1|2|-60.0|2\n"
              "231|7|3|1|2|-10.0|2\n"
              "39|7|3|1|2|100.0|1\n"
              "101|7|3|1|2|30.0|2",
              postings(id));
    EXPECT_EQ("-30.0", balance("7"));
}

TEST_F(AuditTest, ASettlementUnitPaysItsPartAndOwesTheRest)
{
    // An order of nature 5 whose manufacturer (partner 5) settles 40 of its 100 now; the customer
    // pays its 50 in full.
    std::string id = savedDocument();
    DocumentKindRules rules = postingRules("xs");
    rules.setStep1Nature("5");
    ASSERT_EQ("", documentEngine.auditDocument(savedLines(), id, "", "3", "7", "3", "2", "1", "50", "50", "0", rules, "5", "40", "100"));
    EXPECT_EQ("2|5|3|" + id + "|3|40.0|1|进|2\n2|7|3|" + id + "|3|50.0|2|进|2", receipts(id));
    // Each payer has its own group of rows. Partner 5 pays 40 and owes 100 - 40 = 60 on 19;
    // partner 7 pays all of its 50, so it gets no remainder row. Account 212 is posted once for
    // each part, and the goods only once.
    EXPECT_EQ("2|5|3|1|3|40.0|2\n"
              "19|5|3|1|3|60.0|2\n"
              "2|7|3|1|3|50.0|2\n"
              "212|7|3|1|3|100.0|2\n"
              "212|7|3|1|3|50.0|2\n"
              "39|7|3|1|3|-60.0|1",
              postings(id));
    EXPECT_EQ("60.0", balance("5"));
    EXPECT_EQ("0.0", balance("7"));
    // The cancellation has to find the balance to take back on partner 5, although the document's
    // own customer is partner 7.
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    EXPECT_EQ("0.0", balance("5"));
}

TEST_F(AuditTest, WithoutAnAccountTheSettledAmountStillCountsAsPaid)
{
    std::string id = savedDocument();
    // An account of -1 drops the receipt and the money row, but the 60 is still taken off: 100 -
    // 60 = 40 stays open. Leaving the 60 out of the sum would charge the customer the full 100.
    ASSERT_EQ("", audit(id, "3", "100", "60", "0", "-1"));
    EXPECT_EQ("", receipts(id));
    EXPECT_EQ("213|100.0\n39|-60.0\n19|40.0", committed("select ZHID,JE from djfygl order by ID"));
    EXPECT_EQ("40.0", balance("7"));
}

TEST_F(AuditTest, AKindThatPostsNeitherMoneyNorStockCostGetsOnlyItsHeaderMarked)
{
    // Posting the stock cost alone moves the inventory account by the goods and nothing else.
    const std::pair<const char*, const char*> cases[] = {{"0", ""}, {"1", "39|-60.0"}};
    for (const auto& [stockCost, postings] : cases) {
        SCOPED_TRACE(stockCost);
        std::string id = savedDocument();
        DocumentKindRules rules = postingRules("xs");
        rules.setPostsFinance("0");
        rules.setTracksStockCost(stockCost);
        // The state is made of blanks only, and the HHZT read back below is empty, so a blank
        // state counts as none given. Amounts are passed in full to show that the rules, not zero
        // amounts, keep the money rows away.
        ASSERT_EQ("", audit(id, "3", "100", "60", "10", "2", &rules, nullptr, "  "));
        // Limited to this document, as both passes of the loop leave their sale in the same
        // database.
        EXPECT_EQ(postings, committed("select ZHID,JE from djfygl where DJID=" + id));
        EXPECT_EQ("0", count("sfkmx"));
        EXPECT_EQ("0.0", balance("7"));
        EXPECT_EQ("3|", committed("select SH,HHZT from wxsj where ID=" + id));
    }
}

// On a new database the kinds whose windows take money post it at audit; the others do not.
TEST_F(AuditTest, ANewDatabasesMoneyTakingKindsPostAndTheOthersDoNot)
{
    // The other tests often force the posting rule on; this one reads the definitions untouched,
    // so a changed default shows up here.
    for (const char* code : {"wxsj", "jh", "dgjh", "jhth", "xs", "xsth"})
        EXPECT_TRUE(ruleIsSet(rulesOf(code).getPostsFinance())) << code;
    for (const char* code : {"qjsq", "ygjc", "yghj", "jjfh", "kctz", "ysk", "yfk", "sr", "zc", "zz"})
        EXPECT_FALSE(ruleIsSet(rulesOf(code).getPostsFinance())) << code;
}

// A repair order of 300 paid 140 at the counter, audited with the new database's own rules: the
// money taken is a receipt on the account, and the rest stays open on the customer.
TEST_F(AuditTest, ARepairOrderPaidInPartAtTheCounterLeavesItsReceiptAndTheOpenRest)
{
    RecordRow header = newHeader("1", "7");
    const RecordList lines = list({line("7", "-2", "150", "80")});
    ASSERT_EQ("", documentEngine.writeDocument(header, lines, rulesOf("wxsj")));
    const std::string id = header.get("ID");
    ASSERT_EQ("", documentEngine.auditDocument(lines, id, "", "1", "7", "3", "2", "1", "300", "140", "0", rulesOf("wxsj"), "",
                                               "", "", nullptr, ""));
    EXPECT_EQ("2|7|1|" + id + "|1|140.0|2|进|2", receipts(id));
    // The two amounts of 160 have different sources: the goods are 2 pieces at cost 80, the open
    // rest is 300 - 140. This kind gets no row on 212 or 213.
    EXPECT_EQ("2|7|3|1|1|140.0|2\n"
              "39|7|3|1|1|-160.0|1\n"
              "19|7|3|1|1|160.0|2",
              postings(id));
    EXPECT_EQ("160.0", balance("7"));
}

TEST_F(AuditTest, TheOrderStateIsSetWhenGiven)
{
    std::string id = savedDocument();
    std::vector<std::string> statements;
    ASSERT_EQ("", audit(id, "3", "0", "0", "0", "2", nullptr, &statements, "在修"));
    // The header's mark is the last statement of the batch. The state is added to that same
    // update, so order state and audit mark cannot be written one without the other.
    EXPECT_EQ("update wxsj set SHYG='张三',SHRQ='2024-03-05',SH='3' ,HHZT = '在修' where ID='" + id + "'", statements.back());
}

TEST_F(AuditTest, HandedBackStatementsChangeNothing)
{
    std::string id = savedDocument();
    std::vector<std::string> statements = {"left over"};
    ASSERT_EQ("", audit(id, "3", "100", "60", "10", "2", nullptr, &statements));
    // Eight statements: one receipt, five postings, the balance and the header's mark. The entry
    // left in the vector beforehand is gone, so callers get this audit's statements alone and
    // cannot collect several audits in one vector.
    ASSERT_EQ(8u, statements.size());
    EXPECT_EQ("insert into sfkmx (DJID,ZHID,DWID,KID,RQ,SFKDID,SFKDKID,JE,BZ,MDID,JSLB,TYPE) values ('" + id + "','2','7','3','2024-03-05 10:00','" +
                  id + "','3','60','','2','2','进');",
              statements[0]);
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+30,2) where ID ='7'", statements[6]);
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("", committed("select SH from wxsj where ID=" + id));
}

TEST_F(AuditTest, AnAuditedDocumentIsNotPostedTwice)
{
    std::string id = savedDocument();
    ASSERT_EQ("", audit(id, "3", "100", "60", "10"));
    // The repeat has to be refused before anything is written: a second run would double the five
    // rows and raise the balance from 30 to 60.
    EXPECT_EQ("当前单据已审核，不能重复审核！", audit(id, "3", "100", "60", "10"));
    EXPECT_EQ("5", count("djfygl"));
    EXPECT_EQ("30.0", balance("7"));
    EXPECT_EQ("获取主单数据失败！", audit("999", "3", "100", "60", "10"));
}

// The function only builds the statement and runs nothing, so no partner needs to exist. An empty
// or 0 partner gives an empty text, while a zero change still gives a statement. Tiny amounts must
// come out as plain decimals, not in exponent form.
TEST_F(AuditTest, BalanceStatementsCarryTheirSign)
{
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+120.5,2) where ID ='7'", documentEngine.adjustCustomerBalance("7", 120.5));
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)-5,2) where ID ='12'", documentEngine.adjustCustomerBalance("12", -5));
    EXPECT_EQ("", documentEngine.adjustCustomerBalance("", 5));
    EXPECT_EQ("", documentEngine.adjustCustomerBalance("0", 5));
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+0,2) where ID ='7'", documentEngine.adjustCustomerBalance("7", 0.00000001));
    // Kept in cents: a change below half a cent adds nothing, one of 1.005 a cent more.
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+0,2) where ID ='7'", documentEngine.adjustCustomerBalance("7", 0.004));
    // The nearest double to 1.005 lies slightly below it, so rounding the binary value as it
    // stands would give 1.00. The expected 1.01 needs rounding that allows for this.
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+1.01,2) where ID ='7'", documentEngine.adjustCustomerBalance("7", 1.005));
    EXPECT_EQ("update khsj set YE= round(ifnull(YE,0)+1,2) where ID ='7'' or ''1''=''1'", documentEngine.adjustCustomerBalance("7' or '1'='1", 1));
}

// The cancellation works from the stored remainder row, so its sign matters. For the sale, 100 -
// 120 = -20 moves the balance to -20 and taking -20 back gives 0; a row stored as 20 would end at
// -40. For the purchase the balance moves against the row, to 20.
TEST_F(AuditTest, CancellingAnOverpaidDocumentRestoresTheBalanceExactly)
{
    struct Case {
        const char* kind;
        const char* ledger;
        const char* afterAudit;
    };
    // Paid 120 on 100: the remainder row carries -20, as the balance moved by it.
    const Case cases[] = {{"3", "19|-20.0", "-20.0"}, {"2", "101|-20.0", "20.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both cases use partner 7, so the balance is set to a known start before each.
        run("update khsj set YE=0 where ID=7");
        std::string id = savedDocument(c.kind);
        ASSERT_EQ("", audit(id, c.kind, "100", "120", "0"));
        EXPECT_EQ(c.ledger, committed("select ZHID,JE from djfygl where DJID='" + id + "' and ZHID in ('19','101')"));
        EXPECT_EQ(c.afterAudit, balance("7"));
        ASSERT_EQ("", documentEngine.unauditDocument(id, true));
        EXPECT_EQ("0.0", balance("7"));
    }
}

TEST_F(AuditTest, AuditCancelAuditGivesTheSamePostingsAndBalances)
{
    std::string id = savedDocument();
    ASSERT_EQ("", audit(id, "3", "100", "60", "10"));
    std::string first = postings(id) + "\n" + receipts(id);
    testsupport::answerMessage("是");
    ASSERT_EQ("", documentEngine.unauditDocument(id));
    EXPECT_EQ("单据已经由【张三】审核过 ，确定取消审核吗？", lastMessage());
    // After a cancellation SH is 1, not the empty value a freshly saved document has. The second
    // audit below must accept that value too.
    EXPECT_EQ("1||", committed("select SH,SHYG,SHRQ from wxsj where ID=" + id));
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("0", count("sfkmx"));
    EXPECT_EQ("0.0", balance("7"));
    ASSERT_EQ("", audit(id, "3", "100", "60", "10"));
    EXPECT_EQ(first, postings(id) + "\n" + receipts(id));
    EXPECT_EQ("30.0", balance("7"));
}

// Each obstacle is removed before the next one is set up, so every message comes from a single
// condition and the document stays audited throughout, with its 100 still open at the end.
TEST_F(AuditTest, CancellationRefusesInItsOrder)
{
    std::string id = savedDocument();
    EXPECT_EQ("获取主单数据失败！", documentEngine.unauditDocument("999"));
    EXPECT_EQ("未审核单据，不需反审核！", documentEngine.unauditDocument(id));

    ASSERT_EQ("", audit(id, "3", "100", "0", "0"));
    run("insert into wxsj (ID,BH,KID) values (80,'JS-0001','8')");
    run("update wxsj set JSBH='80' where ID=" + id);
    EXPECT_EQ("此单是由厂家结算单审核，不能直接反审核此单，需反审核厂家结算单(JS-0001)！", documentEngine.unauditDocument(id));
    run("update wxsj set JSBH='' where ID=" + id);

    // The sale's own audit rows name it too, and do not refuse; a receipt of kind 4 does.
    run("insert into wxsj (ID,BH,KID) values (81,'SK-0001','4')");
    run("insert into sfkmx (DJID,SFKDID,KID,JE) values ('81','" + id + "','4',40)");
    EXPECT_EQ("此记录已被【SK-0001】跟进结算操作，不能删除或反审核！", documentEngine.unauditDocument(id));
    run("delete from sfkmx where DJID='81'");

    run("insert into gzmx (DJID,YF,JSLX) values ('90','202403','SHRQ')");
    run("update wxsj set JSID='90' where ID=" + id);
    EXPECT_EQ("此单员工工资已结算过，需要先删除 单号【202403】的工资单才能取消审核！", documentEngine.unauditDocument(id));
    // The payroll still names the order, but with JSLX changed from SHRQ to RQ it no longer
    // blocks. That leaves the operator's question as the last hurdle, and answering it with no
    // returns a text of its own instead of an empty success.
    run("update gzmx set JSLX='RQ' where DJID='90'");

    testsupport::answerMessage("否");
    EXPECT_EQ("取消", documentEngine.unauditDocument(id));
    EXPECT_EQ("3", committed("select SH from wxsj where ID=" + id));
    EXPECT_EQ("100.0", balance("7"));
}

TEST_F(AuditTest, AFailedReadOfThePostingsStopsTheCancellation)
{
    std::string id = savedDocument();
    ASSERT_EQ("", audit(id, "3", "100", "60", "10"));
    failNextReadOf("djfygl");
    // The error has to come back as a text; an empty result would tell the caller that the
    // cancellation went through.
    EXPECT_NE("", documentEngine.unauditDocument(id, true));
    // Counted as no rows, the postings would be deleted without the balance taken back.
    EXPECT_EQ("5", count("djfygl"));
    EXPECT_EQ("30.0", balance("7"));
    EXPECT_EQ("3", committed("select SH from wxsj where ID=" + id));
}

TEST_F(AuditTest, CancellingADailyExpenseMovesItsPostingsBackToPending)
{
    RecordRow header = newHeader("21", "5");
    header.set("HJJE", "-300");
    header.set("BCJS", "-100");
    header.set("ZHID", "2");
    // The document is written with SH already 3 and moves the balance straight away, with no audit
    // call in between: 300 spent less 100 paid leaves -200 on partner 5.
    header.set("SH", "3");
    RecordList lines = list({row({{"ZHID", "232"}, {"JE", "200"}, {"KID", "21"}}), row({{"ZHID", "232"}, {"JE", "100"}, {"KID", "21"}})});
    ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(header, lines, rulesOf("zc"), 0));
    std::string id = header.get("ID");
    EXPECT_EQ("-200.0", balance("5"));
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    EXPECT_EQ("0.0", balance("5"));
    EXPECT_EQ("0", count("djfygl"));
    // The amounts arrive in the cg_ tables unchanged and in their old order, so the document can
    // still be read there: 200 + 100 spent, 100 paid, 200 open.
    EXPECT_EQ("232|200.0\n232|100.0\n2|-100.0\n101|200.0", committed("select ZHID,JE from cg_djfygl order by ID"));
    EXPECT_EQ("-100.0|出", committed("select JE,TYPE from cg_sfkmx"));
}

// Order 81 carries the settlement's ID in JSBH and falls back to 1 with it; order 82 has no such
// link and stays at 3. The link itself survives a cancellation. Of the two rows of 90 only the one
// on 19 moves the balance, else it would end at -90.
TEST_F(AuditTest, CancellingASettlementReopensTheOrdersItSettled)
{
    run("insert into wxsj (ID,BH,KID,SH,SHYG) values (80,'JS-0001','8','3','张三'),(81,'WX-1','1','3','张三'),(82,'WX-2','1','3','张三')");
    run("update wxsj set JSBH='80' where ID=81");
    run("insert into djfygl (DJID,ZHID,DWID,JE) values ('80','212','5',90),('80','19','5',90)");
    run("update khsj set YE=90 where ID=5");
    ASSERT_EQ("", documentEngine.unauditDocument("80", true));
    EXPECT_EQ("80|1\n81|1\n82|3", committed("select ID,SH from wxsj order by ID"));
    EXPECT_EQ("80", committed("select JSBH from wxsj where ID=81"));
    EXPECT_EQ("0.0", balance("5"));
}

// A week of one part through every kind that moves it, each document saved and audited with the
// new database's own rules and an empty list of lines (as the batch audit of orders hands it): the
// inventory account moves by the goods at cost, in plus and out minus, and stays equal to the
// stock's value, sum(Qty*Price) of pjkc, after every step. Warehouse 5 is a repairer's store.
TEST_F(AuditTest, TheInventoryAccountFollowsTheStockAtCost)
{
    run("insert into kfsj (ID,BH,MC,SX1,SX2) values (5,'KF-0005','李强库','1','0')");
    struct Step {
        const char* what;
        const char *kind, *code, *quantity, *price, *cost, *toWarehouse;
        const char* posted;  // the document's rows on 39
    };
    const Step week[] = {
        {"purchase 20 at 30", "2", "jh", "20", "30", "", "", "600.0"},
        {"purchase return 2", "33", "jhth", "-2", "30", "30", "", "-60.0"},
        {"sale 3 at 60", "3", "xs", "-3", "60", "30", "", "-90.0"},
        {"sales return 1 at 60, its cost 30", "34", "xsth", "1", "60", "30", "", "30.0"},
        {"repair order using 1", "1", "wxsj", "-1", "50", "30", "", "-30.0"},
        {"loan of 2 to the repairer's store", "15", "ygjc", "-2", "30", "30", "5", "-60.0\n60.0"},
        {"stocktaking loss of 1", "6", "kctz", "-1", "30", "30", "", "-30.0"},
        {"stocktaking gain of 1", "6", "kctz", "1", "30", "30", "", "30.0"},
        {"sale 2 at 60", "3", "xs", "-2", "60", "30", "", "-60.0"},
    };
    for (const Step& s : week) {
        SCOPED_TRACE(s.what);
        RecordRow header = newHeader(s.kind, "7");
        header.set("TOKFID", s.toWarehouse);
        ASSERT_EQ("", documentEngine.writeDocument(header, list({line("7", s.quantity, s.price, s.cost)}), rulesOf(s.code)));
        const std::string id = header.get("ID");
        // No lines, no account and zero amounts, so what is posted on 39 can only come from the
        // lines stored with the document.
        ASSERT_EQ("", documentEngine.auditDocument({}, id, "", s.kind, "7", "3", "-1", "1", "0", "0", "0", rulesOf(s.code)));
        EXPECT_EQ(s.posted, committed("select JE from djfygl where ZHID='39' and DJID=" + id + " order by ID"));
        // Compared after each step, so an error shows at the step that causes it. SQLite's total
        // gives 0.0 where sum would give null, and two decimals hide floating point remainders.
        EXPECT_EQ(committed("select printf('%.2f', total(Qty*Price)) from pjkc"),
                  committed("select printf('%.2f', total(JE)) from djfygl where ZHID='39'"));
    }
    // By hand: 20 - 2 - 3 + 1 - 1 - 1 + 1 - 2 = 13 pieces at 30 in the company, 2 of them with the repairer.
    EXPECT_EQ("390.00", committed("select printf('%.2f', total(JE)) from djfygl where ZHID='39'"));
    // The loan moves 2 pieces to warehouse 5 and posts -60 and 60, so the total on 39 is
    // unchanged: 11 + 2 = 13 pieces at 30 are the 390 above.
    EXPECT_EQ("1|11.0|30.0\n5|2.0|30.0", committed("select KFID,Qty,Price from pjkc order by KFID"));
}

// The batch audit of repair orders hands no lines: the parts the order used still leave the
// inventory account, read from its stored lines.
TEST_F(AuditTest, AnOrderAuditedInABatchPostsThePartsItUsed)
{
    RecordRow header = newHeader("1", "7");
    ASSERT_EQ("", documentEngine.writeDocument(header, list({line("7", "-2", "150", "80")}), rulesOf("wxsj")));
    std::vector<std::string> statements;
    ASSERT_EQ("", documentEngine.auditDocument({}, header.get("ID"), "", "1", "7", "3", "2", "1", "300", "300", "0", rulesOf("wxsj"),
                                               "", "", "", &statements));
    int goods = 0;
    // The quotes are part of the search, so 39 must be a whole value and not digits inside a
    // longer one. The amount is 2 pieces x cost 80 = 160, going out.
    for (const std::string& statement : statements)
        if (statement.find("'39'") != std::string::npos) {
            ++goods;
            EXPECT_NE(std::string::npos, statement.find("'-160'")) << statement;
        }
    EXPECT_EQ(1, goods);
}
