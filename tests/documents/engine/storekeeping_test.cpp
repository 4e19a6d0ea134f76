// A document keeps the store it was made in: saved again or audited by another store's operator,
// its header, lines, postings and money lines stay in its store (read by the sqlite3 program), so
// each store's cash stays its own. And a cancelled audit gives an order back the state it had.
#include "enginefixture.h"

namespace {

class StoreKeepingTest : public EngineTest {
protected:
    // The rows of the document by store: "table:store,store…" for the header, postings and money lines.
    std::string storesOf(const std::string& id)
    {
        return sqliteTool("select 'wxsj:' || ifnull(MDID,'-') from wxsj where ID=" + id) + " " +
               sqliteTool("select 'djfygl:' || ifnull(group_concat(ifnull(MDID,'-')),'') from (select MDID from djfygl where DJID='" + id +
                          "' order by ID)") +
               " " +
               sqliteTool("select 'sfkmx:' || ifnull(group_concat(ifnull(MDID,'-')),'') from (select MDID from sfkmx where DJID='" + id +
                          "' order by ID)");
    }
    // Each store's money on account 12, as the cash reports add it up.
    std::string cashByStore() { return sqliteTool("select MDID, total(JE) from sfkmx where ZHID='12' group by MDID order by MDID"); }
};

TEST_F(StoreKeepingTest, AReceiptSavedAgainAtTheHeadOfficeKeepsItsMoneyInTheBranch)
{
    // Made at the branch (store 2) for 20, its line settling a document of the branch.
    run("insert into wxsj (ID,BH,KID,DWID,HJJE,SH,SHYG,MDID) values (900,'XS-900','3','5',20,'3','a','2')");
    RecordRow h = newHeader("4", "5");
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"HJJE", "20"}, {"BCJS", "20"}, {"YHJE", "0"}, {"ZHID", "12"}, {"YGID", "3"}, {"SH", "3"}})
        h.set(name, value);
    ASSERT_EQ("", documentEngine.writePaymentDocument(h, {}, rulesOf("ysk"), 0));
    const std::string id = h.get("ID");
    EXPECT_EQ("wxsj:2 djfygl:2,2 sfkmx:2", storesOf(id));
    EXPECT_EQ("2|20.0", cashByStore());

    // Re-saved at the head office, as its window hands it over: the head office's store on the
    // header and its lines.
    currentStoreId = "1";
    RecordRow again = stored(id);
    again.set("MDID", "1");
    again.set("BZ", "总店改");
    const RecordList lines = list({row({{"JE", "20"}, {"TYPE", "进"}, {"SFKDID", "900"}, {"SFKDKID", "3"}, {"KID", "4"}, {"DWID", "5"},
                                        {"MDID", "1"}, {"ZHID", "12"}})});
    ASSERT_EQ("", documentEngine.writePaymentDocument(again, lines, rulesOf("ysk"), 0));
    EXPECT_EQ("wxsj:2 djfygl:2,2 sfkmx:2", storesOf(id));
    EXPECT_EQ("2|20.0", cashByStore());
    EXPECT_EQ("总店改", sqliteTool("select BZ from wxsj where ID=" + id));
}

// Income and expense, transfers, the generic writer and the audit: each document's rows are its
// store's, whoever saves or audits it, and a new document without one is its maker's.
TEST_F(StoreKeepingTest, EveryWriterAndTheAuditFollowTheDocumentsStore)
{
    RecordRow expense = newHeader("21", "7");
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"HJJE", "-50"}, {"BCJS", "-50"}, {"ZHID", "12"}, {"YGID", "3"}, {"SH", "3"}})
        expense.set(name, value);
    ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(expense, list({row({{"ZHID", "232"}, {"JE", "50"}})}), rulesOf("zc"), 0));
    const std::string expenseId = expense.get("ID");
    // The expense's cash posting and its line carry the branch, not nothing.
    EXPECT_EQ("wxsj:2 djfygl:2,2 sfkmx:2", storesOf(expenseId));

    currentStoreId = "1";
    RecordRow again = stored(expenseId);
    again.set("BZ", "改");
    ASSERT_EQ("", documentEngine.writeIncomeExpenseDocument(again, list({row({{"ZHID", "232"}, {"JE", "50"}, {"MDID", "1"}})}),
                                                            rulesOf("zc"), 0));
    EXPECT_EQ("wxsj:2 djfygl:2,2 sfkmx:2", storesOf(expenseId));

    // A sale made at the branch, saved again and audited at the head office.
    currentStoreId = "2";
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('7', '1', 10, 30)");
    RecordRow sale = newHeader("3", "7");
    ASSERT_EQ("", documentEngine.writeDocument(sale, list({line("7", "-2", "50", "30")}), rulesOf("xs")));
    const std::string saleId = sale.get("ID");
    currentStoreId = "1";
    RecordRow saleAgain = stored(saleId);
    saleAgain.set("MDID", "1");
    ASSERT_EQ("", documentEngine.writeDocument(saleAgain, list({line("7", "-2", "50", "30")}), rulesOf("xs")));
    DocumentKindRules rules = rulesOf("xs");
    rules.setPostsFinance("1");
    ASSERT_EQ("", documentEngine.auditDocument(list({line("7", "-2", "50", "30")}), saleId, "", "3", "7", "3", "12", "1", "100", "100",
                                               "0", rules, "", "", "", nullptr, ""));
    EXPECT_EQ("2", sqliteTool("select group_concat(distinct MDID) from wxmx where DJID='" + saleId + "'"));
    // Only its goods posting is head office's, where 总仓库 is: the goods left head office's stock.
    EXPECT_EQ("wxsj:2 djfygl:2,2,1 sfkmx:2", storesOf(saleId));
    EXPECT_EQ("2|-50.0\n2|100.0", sqliteTool("select MDID, total(JE) from sfkmx where ZHID='12' group by DJID, MDID order by DJID"));
}

// The audit wrote the state of its date; its cancellation gives the order the state of its latest
// date that sets one, or 待修, and leaves any other state alone, as every list reads it.
TEST_F(StoreKeepingTest, ACancelledAuditGivesTheOrderTheStateItHadBack)
{
    struct Case {
        const char *state, *dispatched, *completed, *sent, *after;
    } cases[] = {
        {"已审核", "2024-03-01 09:00", "2024-03-02 10:00", "0000-00-00 00:00", "已完工"},
        {"已审核", "2024-03-03 09:00", "2024-03-02 10:00", "", "在修"},
        {"已审核", "2024-03-01 09:00", "2024-03-02 10:00", "2024-03-04 08:00", "已发件"},
        {"已审核", "", "0000-00-00 00:00", "0000-00-00 00:00", "待修"},
        {"已结算", "", "2024-03-02 10:00", "", "已结算"},
    };
    int n = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const std::string id = std::to_string(n++);
        run("insert into wxsj (ID, BH, KID, SH, SHYG, SHRQ, HHZT, PGRQ, WGRQ, FJRQ, MDID) values (" + id + ", 'WX-" + id +
            "', '1', '3', '张三', '2024-03-05', '" + c.state + "', '" + c.dispatched + "', '" + c.completed + "', '" + c.sent + "', '2')");
        ASSERT_EQ("", documentEngine.unauditDocument(id, true));
        EXPECT_EQ(std::string("1|") + c.after, sqliteTool("select SH, HHZT from wxsj where ID=" + id));
    }
}

}  // namespace
