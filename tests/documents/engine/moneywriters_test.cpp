/*
 * Saves receipts, payments, income and expense documents through the engine and checks what
 * reaches the database: the header, the settlement lines (sfkmx), the ledger postings (djfygl) and
 * the partner's balance (khsj.YE). A header without an ID is inserted and gets its ID from the
 * save; one that carries an ID updates the stored document. The last argument of the writers,
 * together with the header's SH, picks the route: 1 with SH 1 saves pending lines in the cg_
 * tables and books nothing, 0 with SH 3 books for good. In the expected values the balance moves
 * by the amount on 19, or by the opposite of the amount on 101.
 */
#include "enginefixture.h"

// Receipts and payments that settle other documents. Both SetUp documents belong to partner 5,
// whose balance starts at 0, so a balance read after one save is exactly what that save booked.
class PaymentTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The documents the lines settle: audited, 100 each, partner 5's.
        run("insert into wxsj (ID,BH,KID,DWID,HJJE,SH,SHYG) values (100,'DG-100','14','5',100,'3','a'),(101,'DG-101','14','5',100,'3','a')");
    }
    // A final receipt (kind 4) or payment (kind 5) to partner 5 on account 12 by handler 3, as
    // the window hands it over: audited, the amount negated for direction "i".
    static RecordRow header(const std::string& kind, const std::string& total, const std::string& discount)
    {
        RecordRow h = newHeader(kind, "5");
        // HJJE and BCJS are given the same total, since a receipt or payment has no part left
        // unpaid. The discount stays apart in YHJE and keeps its positive sign even when the total
        // is negative.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"HJJE", total}, {"BCJS", total}, {"YHJE", discount}, {"ZHID", "12"}, {"YGID", "3"}, {"SH", "3"}})
            h.set(name, value);
        return h;
    }
    // Builds one line per amount and ties it to a document by position: the first amount settles
    // 100, the second 101. SetUp stores just these two, so a third amount would name 102, which
    // does not exist. The amounts must already carry the sign of the kind, because only TYPE is
    // derived here.
    static RecordList settled(const std::string& kind, std::initializer_list<const char*> amounts)
    {
        RecordList l;
        int n = 100;
        for (const char* a : amounts)
            l.add(row({{"JE", a}, {"TYPE", kind == "4" ? "进" : "出"}, {"SFKDID", std::to_string(n++)}, {"SFKDKID", "3"}, {"KID", kind},
                       {"DWID", "5"}, {"MDID", "2"}}));
        return l;
    }
    // Ordered by ID, so the expected strings fix the order in which the postings are written as
    // well as their amounts.
    std::string livePostings(const std::string& id) { return committed("select ZHID,JE,MDID from djfygl where DJID='" + id + "' order by ID"); }
};

// Total 100 plus discount 10 settles 110, but the lines name only 60 + 30 = 90. The missing 100 -
// 90 = 10 becomes an extra line that points at the receipt itself. The ledger takes 100 on account
// 12, 10 on 231 and the whole -110 on 19, and the partner's balance falls by that 110.
TEST_F(PaymentTest, AReceiptBooksItsLinesRemainderPostingsAndBalance)
{
    RecordRow h = header("4", "100", "10");
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, settled("4", {"60", "30"}), rulesOf("ysk"), 0));
    std::string id = h.get("ID");
    // The day in the number comes from the clock the fixture holds at 5 March 2024, and 0001 is
    // the first receipt in a fresh database.
    EXPECT_EQ("SK20240305-0001", committed("select BH from wxsj where ID=" + id));
    // The lines on the account add up to the 100 that reached it, not to the 110 settled.
    EXPECT_EQ("100|60.0||进\n101|30.0||进\n" + id + "|10.0|1|进",
              committed("select SFKDID,JE,JSLB,TYPE from sfkmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("12|100.0|2\n231|10.0|2\n19|-110.0|2", livePostings(id));
    EXPECT_EQ("-110.0", balance("5"));
}

// The remainder is again the total less the lines, here -100 - (-110) = +10, so its sign is
// opposite to the lines around it. The -110 on account 101 raises the balance by 110, where the
// receipt's -110 on 19 lowered it.
TEST_F(PaymentTest, APaymentBooksTheOtherWayWithTheDiscountTakenOffTheAccountsLines)
{
    RecordRow h = header("5", "-100", "10");
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, settled("5", {"-60", "-50"}), rulesOf("yfk"), 0));
    std::string id = h.get("ID");
    // 110 settled with a discount of 10: the remainder row gives the 10 back, so the account's
    // lines add up to the -100 paid.
    EXPECT_EQ("100|-60.0|出\n101|-50.0|出\n" + id + "|10.0|出", committed("select SFKDID,JE,TYPE from sfkmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("-100.0", committed("select sum(JE) from sfkmx where DJID='" + id + "'"));
    EXPECT_EQ("12|-100.0|2\n231|-10.0|2\n101|-110.0|2", livePostings(id));
    EXPECT_EQ("110.0", balance("5"));
    // Cancelling the audit takes the balance back through the ledger row.
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    EXPECT_EQ("0.0", balance("5"));
}

// Saves three times in all: once as new and twice from the stored header. Each later save has to
// take back the earlier booking first, or the balance would reach -300 instead of -100. With the
// line equal to the total and no discount, neither a remainder line nor a 231 posting appears.
TEST_F(PaymentTest, SavingAnAuditedDocumentAgainBooksItOnce)
{
    RecordRow h = header("4", "100", "0");
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, settled("4", {"100"}), rulesOf("ysk"), 0));
    std::string id = h.get("ID");
    for (int i = 0; i < 2; ++i) {
        RecordRow again = stored(id);
        ASSERT_EQ("", documentEngine.writePaymentDocument(again, settled("4", {"100"}), rulesOf("ysk"), 0));
    }
    EXPECT_EQ("-100.0", balance("5"));
    EXPECT_EQ("12|100.0|2\n19|-100.0|2", livePostings(id));
    EXPECT_EQ("1", count("sfkmx"));
}

// The header asks for 100 with a discount of 10 while the line gives only 60, yet no remainder
// line appears: that is worked out only in a final save.
TEST_F(PaymentTest, APendingSaveWritesOnlyTheHeaderAndPendingLines)
{
    RecordRow h = header("4", "100", "10");
    h.set("SH", "1");
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, settled("4", {"60"}), rulesOf("ysk"), 1));
    std::string id = h.get("ID");
    EXPECT_EQ(id + "|100|60.0|进", committed("select DJID,SFKDID,JE,TYPE from cg_sfkmx"));
    EXPECT_EQ("0", count("sfkmx"));
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("0.0", balance("5"));
    RecordRow again = stored(id);
    ASSERT_EQ("", documentEngine.writePaymentDocument(again, settled("4", {"70"}), rulesOf("ysk"), 1));
    // A single value without a line break also shows that the second save replaced the pending
    // line of 60 and did not add one beside it.
    EXPECT_EQ("70.0", committed("select JE from cg_sfkmx"));
}

// An ID that is not in wxsj must stop both writers before they write. The balance stays at 0, and
// the count of 2 is the two documents from SetUp, so no header was inserted under 999 either.
TEST_F(PaymentTest, AnUpdateOfAMissingDocumentRunsNothing)
{
    RecordRow h = header("4", "100", "0");
    h.set("ID", "999");
    EXPECT_EQ("更新数据时获取原数据失败！", documentEngine.writePaymentDocument(h, settled("4", {"100"}), rulesOf("ysk"), 0));
    RecordRow i = h;
    EXPECT_EQ("更新数据时获取原数据失败！", documentEngine.writeIncomeExpenseDocument(i, {}, rulesOf("sr"), 0));
    EXPECT_EQ("0.0", balance("5"));
    EXPECT_EQ("2", count("wxsj"));
}

// A payment settles only what is still open of a document, read again under the write lock: the
// other workstation's payment comes through a connection of its own, and what is stored is read by
// the sqlite3 program.
class SettledOpenTest : public PaymentTest {
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // 华东配件 (5) is owed 1600 for purchase JH-0001; repair order WX-0009 of 客户乙 (7), 1000, was
        // audited with 400 received at once (its own receipt line) and 600 left open.
        run("insert into wxsj (ID,BH,KID,DWID,HJJE,YHHJ,SH,SHYG) values (200,'JH-0001','2','5',-1600,0,'3','a'),"
            "(300,'WX-0009','1','7',1000,1000,'3','a')");
        // DJID and SFKDID are both 300: the repair order settles itself. This line has to count
        // against the order, leaving 1000 - 400 = 600 open.
        run("insert into sfkmx (DJID,SFKDID,SFKDKID,DWID,JE,TYPE) values ('300','300','1','7',400,'进')");
    }
    // One line against one document. BH is deliberately not the stored number: a refusal names a
    // document that exists by its number in the database, and "shown" turns up only when the
    // document is gone. WJS is the open amount the window displayed; left empty, the refusal
    // cannot quote it and is worded differently.
    static RecordList settling(const std::string& document, const std::string& partner, const std::string& je,
                               const std::string& shownOpen = {})
    {
        RecordList l;
        l.add(row({{"JE", je}, {"SFKDID", document}, {"SFKDKID", "2"}, {"DWID", partner}, {"MDID", "2"}, {"BH", "shown"}, {"WJS", shownOpen}}));
        return l;
    }
    // The other workstation's payment of 1000 against the purchase, written as its engine writes it.
    void otherPaysThousand()
    {
        // Only a header and a settlement line are written, so partner 5's balance and the ledger
        // count stay at 0 and whatever appears there later comes from the engine under test.
        writeElsewhere("insert into wxsj (ID,BH,KID,DWID,HJJE,SH,SHYG) values (400,'FK-0001','5','5',-1000,'3','b');"
                       "insert into sfkmx (DJID,SFKDID,SFKDKID,DWID,JE,TYPE) values ('400','200','2','5',-1000,'出')");
    }
    // A snapshot in four parts joined by "/": the number of receipt and payment headers, the lines
    // settling 200 or 300, partner 5's balance and the number of ledger rows. Equal snapshots
    // before and after a refusal show that none of these was written.
    std::string asStored() { return sqliteTool("select count(*) from wxsj where KID in ('4','5')") + "/" +
                                  sqliteTool("select ifnull(group_concat(DJID||':'||SFKDID||':'||JE),'') from sfkmx where SFKDID in ('200','300')") +
                                  "/" + sqliteTool("select YE from khsj where ID=5") + "/" + sqliteTool("select count(*) from djfygl"); }
};

// The window still shows 1600 open, but the other payment has left 1600 - 1000 = 600, so settling
// 1000 must fail although it fits what the window showed. The message gives amounts by size,
// without the minus signs of the stored purchase.
TEST_F(SettledOpenTest, TheSecondPaymentOfAPurchaseBeyondWhatIsOpenIsRefusedNamingItAndWritesNothing)
{
    otherPaysThousand();
    // Taken after the other workstation's payment, so the comparison below also proves that the
    // refusal left that payment in place.
    const std::string theirs = asStored();
    RecordRow h = header("5", "-1000", "0");
    const std::string told = documentEngine.writePaymentDocument(h, settling("200", "5", "-1000", "-1600"), rulesOf("yfk"), 0);
    EXPECT_EQ("单据【JH-0001】的未结算金额已被其他工作站修改：本窗口显示的是 1600，现在只有 600 未结算，本次结算 1000 超过了它。"
              "本次没有写入任何数据，请按现在的未结算金额重新结算。",
              told);
    EXPECT_TRUE(engine::isSettledBeyondOpen(told));
    EXPECT_EQ(theirs, asStored());
    EXPECT_EQ("1/400:200:-1000.0,300:300:400.0/0.0/0", theirs);
    // What is open now goes through, and leaves the purchase settled in whole.
    RecordRow again = header("5", "-600", "0");
    ASSERT_EQ("", documentEngine.writePaymentDocument(again, settling("200", "5", "-600", "-600"), rulesOf("yfk"), 0));
    EXPECT_EQ("1600.0", sqliteTool("select -sum(JE) from sfkmx where SFKDID='200'"));
}

TEST_F(SettledOpenTest, WhatIsOpenIsEachPartnersAndEachDocumentsAsTheWindowListsIt)
{
    // The cases run in order on one database. The one that goes through uses up the 600 open on
    // 300, so it has to follow the two refusals that count on that amount. Document 299 was never
    // inserted, which to the engine is the same as one deleted after the window listed it.
    const struct {
        const char* name;
        const char* document;
        const char* partner;
        const char* je;
        const char* shownOpen;
        const char* told;  // "" when it goes through
    } cases[] = {
        {"typed beyond what the window showed", "200", "5", "-1700", "-1600",
         "单据【JH-0001】的本次结算 1700 超过了它的未结算金额 1600。本次没有写入任何数据，请按现在的未结算金额重新结算。"},
        {"the repair order's own receipt counts: 600 open", "300", "7", "700", "600",
         "单据【WX-0009】的本次结算 700 超过了它的未结算金额 600。本次没有写入任何数据，请按现在的未结算金额重新结算。"},
        {"a line of a stored document carries no shown amount", "300", "7", "700", "",
         "单据【WX-0009】的未结算金额已被其他工作站修改：现在只有 600 未结算，本次结算 700 超过了它。"
         "本次没有写入任何数据，请按现在的未结算金额重新结算。"},
        {"the repair order's open part in whole", "300", "7", "600", "600", ""},
        {"a document deleted meanwhile", "299", "5", "-10", "-10", "单据【shown】已被其他工作站删除，本次没有写入任何数据。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign of the amount picks the kind: negative is a payment (5, yfk), otherwise a
        // receipt (4, ysk). header() always names partner 5, so the partner is set again on the
        // next line to match the document settled.
        RecordRow h = header(std::string(c.je).starts_with("-") ? "5" : "4", c.je, "0");
        h.set("DWID", c.partner);
        const std::string before = asStored();
        EXPECT_EQ(c.told, documentEngine.writePaymentDocument(h, settling(c.document, c.partner, c.je, c.shownOpen),
                                                              rulesOf(std::string(c.je).starts_with("-") ? "yfk" : "ysk"), 0));
        if (*c.told) EXPECT_EQ(before, asStored());
    }
}

// The first save leaves nothing of the 1600 open. Saving again passes only if the payment's own
// stored line is left out when the open amount is worked out; counted in, 0 would be open and the
// save refused. The sum must stay 1600 and not become 3200.
TEST_F(SettledOpenTest, SavingAStoredPaymentAgainCountsItsOwnLinesOnce)
{
    RecordRow h = header("5", "-1600", "0");
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, settling("200", "5", "-1600", "-1600"), rulesOf("yfk"), 0));
    RecordRow again = EngineTest::stored(h.get("ID"));
    ASSERT_EQ("", documentEngine.writePaymentDocument(again, settling("200", "5", "-1600"), rulesOf("yfk"), 0));
    EXPECT_EQ("1600.0", sqliteTool("select -sum(JE) from sfkmx where SFKDID='200'"));
}

// Documents that post to a subject of their own and may be paid only in part. Unlike a payment,
// the total (HJJE) and the amount settled now (BCJS) differ, and the difference is what the
// partner's balance takes.
class IncomeExpenseTest : public EngineTest {
protected:
    // Partner 7, account 12, handler 3, two lines of 300 and 200 on subject 221 or 232.
    static RecordRow header(const std::string& kind, const std::string& total, const std::string& settled)
    {
        RecordRow h = newHeader(kind, "7");
        // The apostrophe in BZ checks that free text reaches the settlement row unchanged and does
        // not break the SQL that carries it.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"HJJE", total}, {"BCJS", settled}, {"ZHID", "12"}, {"YGID", "3"}, {"SH", "3"}, {"BZ", "房租's"}})
            h.set(name, value);
        return h;
    }
    static RecordList lines(const std::string& subject)
    {
        return list({row({{"ZHID", subject}, {"JE", "300"}}), row({{"ZHID", subject}, {"JE", "200"}})});
    }
    std::string rows(const std::string& table, const std::string& id)
    {
        return committed("select ZHID,JE from " + table + " where DJID='" + id + "' order by ID");
    }
};

// The open part is the total less the settled amount: 500 - 200 = 300 goes to 19 for income, and
// for an expense -500 less -200 goes to 101 as +300, which moves the balance to -300. The subject
// lines stay positive in both kinds; only account 12 carries the sign of the document.
TEST_F(IncomeExpenseTest, IncomeAndExpensePostTheirOpenPartAndSettledAmount)
{
    struct Case {
        const char *kind, *code, *subject, *total, *settled;
        const char *postings, *settlement, *balance;
    };
    const Case cases[] = {
        {"7", "sr", "221", "500", "200", "221|300.0\n221|200.0\n12|200.0\n19|300.0", "200.0|进|房租's", "300.0"},
        {"21", "zc", "232", "-500", "-200", "232|300.0\n232|200.0\n12|-200.0\n101|300.0", "-200.0|出|房租's", "-300.0"},
        // Settled in full: no balance change and no ledger row.
        {"7", "sr", "221", "500", "500", "221|300.0\n221|200.0\n12|500.0", "500.0|进|房租's", "0.0"},
        // Nothing settled: no account or settlement row.
        {"21", "zc", "232", "-500", "0", "232|300.0\n232|200.0\n101|500.0", "", "-500.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.settled);
        // The cases share partner 7, so the balance is reset to keep a failed check in one case
        // from upsetting the next.
        run("update khsj set YE=0 where ID=7");
        RecordRow h = header(c.kind, c.total, c.settled);
        ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(h, lines(c.subject), rulesOf(c.code), 0));
        std::string id = h.get("ID");
        EXPECT_EQ(c.postings, rows("djfygl", id));
        EXPECT_EQ(c.settlement, committed("select JE,TYPE,BZ from sfkmx where DJID='" + id + "'"));
        EXPECT_EQ(c.balance, balance("7"));
        // Every posting, the account's money included, is the document's store's (the operator's, 2).
        EXPECT_EQ("2", committed("select group_concat(distinct ifnull(MDID,'-')) from djfygl where DJID='" + id + "'"));
        // Cancelling takes the balance back exactly.
        ASSERT_EQ("", documentEngine.unauditDocument(id, true));
        EXPECT_EQ("0.0", balance("7"));
    }
}

// The pending save keeps only the two subject lines; the postings on 12 and 101 and the settlement
// row come with the final save. The second round saves a document that is already audited and must
// end with the same rows and the same -300.
TEST_F(IncomeExpenseTest, PendingThenFinalThenFinalAgain)
{
    RecordRow h = header("21", "-500", "-200");
    h.set("SH", "1");
    ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(h, lines("232"), rulesOf("zc"), 1));
    std::string id = h.get("ID");
    EXPECT_EQ("232|300.0\n232|200.0", rows("cg_djfygl", id));
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("0.0", balance("7"));

    for (int i = 0; i < 2; ++i) {
        RecordRow finalSave = stored(id);
        // The stored header still carries the pending SH of 1 on the first round, so it is raised
        // to match the final save asked for by the 0.
        finalSave.set("SH", "3");
        ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(finalSave, lines("232"), rulesOf("zc"), 0));
    }
    EXPECT_EQ("0", count("cg_djfygl"));
    EXPECT_EQ("232|300.0\n232|200.0\n12|-200.0\n101|300.0", rows("djfygl", id));
    EXPECT_EQ("1", count("sfkmx"));
    EXPECT_EQ("-300.0", balance("7"));
}

// Here the pending rows come from a cancellation and not from a pending save, so a settlement row
// is among them. The final save must clear it along with the postings, and a second cycle would
// show anything left over from the first.
TEST_F(IncomeExpenseTest, CancelAndSaveAgainLeavesNoPendingLinesBehind)
{
    RecordRow h = header("7", "500", "200");
    ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(h, lines("221"), rulesOf("sr"), 0));
    const std::string id = h.get("ID");
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // The cancellation moves the postings and the settlement row back to pending.
        ASSERT_EQ("", documentEngine.unauditDocument(id, true));
        // Asserted because the count of 0 after the final save proves nothing unless a pending row
        // was there to remove.
        ASSERT_EQ("1", count("cg_sfkmx", "DJID='" + id + "'"));
        RecordRow finalSave = stored(id);
        finalSave.set("SH", "3");
        ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(finalSave, lines("221"), rulesOf("sr"), 0));
        EXPECT_EQ("0", count("cg_sfkmx", "DJID='" + id + "'"));
        EXPECT_EQ("0", count("cg_djfygl", "DJID='" + id + "'"));
        EXPECT_EQ("200.0|进", committed("select JE,TYPE from sfkmx where DJID='" + id + "'"));
        EXPECT_EQ("300.0", balance("7"));
    }
}

// The discount closes the gap between total and settled: 100 - 90 - 10 = 0. No row on 19 or 101 is
// posted and the balance does not move. Account 231 takes the discount with the sign of the
// document, +10 for income and -10 for an expense, so 12 and 231 together give the total.
TEST_F(IncomeExpenseTest, ADiscountSettlesThePartThatIsNotPaid)
{
    // Total 100, settled 90, 10 given off: nothing stays owed, either way, and saving the audited
    // document again takes back exactly what it booked.
    struct Case {
        const char *kind, *code, *subject, *total, *settled, *discount, *postings;
    };
    const Case cases[] = {
        {"7", "sr", "221", "100", "90", "10", "221|60.0\n221|40.0\n12|90.0\n231|10.0"},
        {"21", "zc", "232", "-100", "-90", "10", "232|60.0\n232|40.0\n12|-90.0\n231|-10.0"},
        // The discount as a negative text counts by its size.
        {"21", "zc", "232", "-100", "-90", "-10", "232|60.0\n232|40.0\n12|-90.0\n231|-10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.discount);
        run("update khsj set YE=0 where ID=7");
        RecordRow h = header(c.kind, c.total, c.settled);
        h.set("YHJE", c.discount);
        RecordList given = list({row({{"ZHID", c.subject}, {"JE", "60"}}), row({{"ZHID", c.subject}, {"JE", "40"}})});
        ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(h, given, rulesOf(c.code), 0));
        const std::string id = h.get("ID");
        const std::string db = dir.file("kv_data.wdb");
        EXPECT_EQ(c.postings, testsupport::sqlite3Says(db, "select ZHID, JE from djfygl where DJID='" + id + "' order by ID"));
        EXPECT_EQ("0.0", testsupport::sqlite3Says(db, "select YE from khsj where ID=7"));
        RecordRow again = stored(id);
        ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(again, given, rulesOf(c.code), 0));
        // Still 0 after the second save: taking back the first booking must allow for the discount
        // just as booking it did, or the 10 would be left on the balance.
        EXPECT_EQ("0.0", testsupport::sqlite3Says(db, "select YE from khsj where ID=7"));
        EXPECT_EQ("0", testsupport::sqlite3Says(db, "select count(*) from djfygl where DJID='" + id + "' and ZHID in ('19','101')"));
    }
}
