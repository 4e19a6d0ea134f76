/*
 * Writes money transfers between accounts through writeTransferDocument and reads back what
 * reached the database. One header carries the paying account and the negated total, and each line
 * carries a receiving account. The writer turns them into the header in wxsj, money lines in sfkmx
 * and postings in djfygl. The tests then save again, cancel an audit, delete the header or make
 * the database refuse a statement, and compare these tables and their pending twins cg_sfkmx and
 * cg_djfygl. Expected rows are listed by ID, so the order in which the writer inserts them is part
 * of what is checked.
 */
#include "enginefixture.h"

#include "data/tablepatterns.h"

// Transfers of kind 38 ("zz", direction "i"): paying account 12, receiving accounts 13 and 14.
class TransferTest : public EngineTest {
protected:
    // The header as the transfer window hands it over: audited, the amount negated for "i".
    static RecordRow header(const std::string& total = "-300")
    {
        // No MDID is set here or on the lines, so the store 2 in the expected rows has to come
        // from the writer.
        return row({{"BH", "[自动]"}, {"KID", "38"}, {"YGID", "3"}, {"ZHID", "12"}, {"HJJE", total}, {"BZ", "调拨"}, {"SH", "3"},
                    {"SHYG", "张三"}, {"SHRQ", "2024-03-05"}, {"RQ", "2024-03-05 09:00"}, {"ZDRQ", "2024-03-05 09:00"}});
    }
    static RecordRow receiving(const std::string& account, const std::string& value)
    {
        // The line's own time is 09:00, while the money lines are expected at 10:00, so sfkmx
        // shows the time of writing and not the one handed in.
        return row({{"JE", value}, {"ZHID", account}, {"RQ", "2024-03-05 09:00"}, {"KID", "38"}, {"YGID", "3"}, {"BZ", "转入" + account}});
    }
    static RecordList twoLines() { return list({receiving("13", "100"), receiving("14", "200")}); }
    std::string receipts(const std::string& id)
    {
        return committed("select ZHID,JE,TYPE,SFKDID,SFKDKID,JSLB,MDID,BZ from sfkmx where DJID='" + id + "' order by ID");
    }
    std::string postings(const std::string& id)
    {
        return committed("select ZHID,JE,YGID,KID,MDID from djfygl where DJID='" + id + "' order by ID");
    }
};

TEST_F(TransferTest, ANewTransferPostsEachReceivingAccountAndThePayingOneOppositely)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeTransferDocument(h, twoLines(), rulesOf("zz")));
    const std::string id = h.get("ID");
    ASSERT_TRUE(isAboveZero(id));
    // Read by the sqlite3 program, not through our own connection.
    EXPECT_EQ("ZZ20240305-0001|1|3", sqliteTool("select BH,NO,SH from wxsj where ID=" + id));
    // Both receiving lines come before the paying one, and the amounts cancel out: 100 + 200 - 300
    // = 0. SFKDID and SFKDKID point back at the transfer itself.
    EXPECT_EQ("13|100.0|进|" + id + "|38|1|2|转入13\n"
              "14|200.0|进|" + id + "|38|1|2|转入14\n"
              "12|-300.0|出|" + id + "|38|1|2|调拨",
              sqliteTool("select ZHID,JE,TYPE,SFKDID,SFKDKID,JSLB,MDID,BZ from sfkmx where DJID='" + id + "' order by ID"));
    // The receiving postings are the lines as the window filled them, in the transfer's store; the
    // paying one is stamped.
    EXPECT_EQ("13|100.0|3|38|2\n14|200.0|3|38|2\n12|-300.0|3|38|2", postings(id));
    EXPECT_EQ("2024-03-05 10:00", committed("select distinct RQ from sfkmx"));
    EXPECT_EQ("0", count("cg_djfygl"));
}

TEST_F(TransferTest, TheDirectionDecidesWhichSideIsMoneyIn)
{
    struct Case {
        const char* direction;
        const char* receivingType;
        const char* payingType;
    };
    // The part before the comma sets the type of the receiving side, and the paying side gets the
    // opposite. An empty direction acts like "o,i". Each round writes a new transfer, so the query
    // by DJID sees that round's two rows alone.
    for (const Case& c : {Case{"i,o", "进", "出"}, Case{"o,i", "出", "进"}, Case{"", "出", "进"}}) {
        DocumentKindRules rules = rulesOf("zz");
        rules.setStep1Direction(c.direction);
        RecordRow h = header();
        ASSERT_EQ("", documentEngine.writeTransferDocument(h, list({receiving("13", "300")}), rules));
        EXPECT_EQ(std::string(c.receivingType) + "\n" + c.payingType,
                  committed("select TYPE from sfkmx where DJID='" + h.get("ID") + "' order by ID"))
            << c.direction;
    }
}

TEST_F(TransferTest, SavingAnAuditedTransferAgainReplacesItsRows)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeTransferDocument(h, twoLines(), rulesOf("zz")));
    const std::string id = h.get("ID");
    // The window reads the stored postings back as its lines, with their row IDs.
    RecordList kept = documentTables.queryList("select * from djfygl where DJID='" + id + "' and ZHID='14'");
    ASSERT_EQ(1, kept.count());
    RecordRow again = stored(id);
    // Only the line for account 14 is kept, so the paying total drops from -300 to -200 to match
    // it.
    again.set("HJJE", "-200");
    ASSERT_EQ("", documentEngine.writeTransferDocument(again, kept, rulesOf("zz")));
    EXPECT_EQ(id, again.get("ID"));
    EXPECT_EQ("14|200.0|3|38|2\n12|-200.0|3|38|2", postings(id));
    EXPECT_EQ("14|200.0|进\n12|-200.0|出", committed("select ZHID,JE,TYPE from sfkmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("1", count("wxsj", "KID='38'"));
}

TEST_F(TransferTest, SavingAfterACancelledAuditLeavesNoPendingRowsBehind)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeTransferDocument(h, twoLines(), rulesOf("zz")));
    const std::string id = h.get("ID");
    // Cancelling the audit moves the rows to the pending tables: two receiving and one paying in
    // each, hence 3 and 3.
    ASSERT_EQ("", documentEngine.unauditDocument(id, true));
    ASSERT_EQ("3", count("cg_djfygl", "DJID='" + id + "'"));
    ASSERT_EQ("3", count("cg_sfkmx", "DJID='" + id + "'"));
    ASSERT_EQ("0", count("sfkmx"));

    // The first save meets the pending rows of the cancelled audit, the second the final rows the
    // first one wrote. Both must end in the same two rows, with nothing pending.
    for (int save = 0; save < 2; ++save) {
        RecordRow again = stored(id);
        // The cancellation took the audit off the stored header, so it is set again here, as the
        // window would hand it over.
        for (const auto& [name, value] : {std::pair{"SH", "3"}, {"SHYG", "张三"}, {"HJJE", "-100"}}) again.set(name, value);
        ASSERT_EQ("", documentEngine.writeTransferDocument(again, list({receiving("13", "100")}), rulesOf("zz")));
    }
    EXPECT_EQ("0", count("cg_djfygl"));
    EXPECT_EQ("0", count("cg_sfkmx"));
    EXPECT_EQ("13|100.0|3|38|2\n12|-100.0|3|38|2", postings(id));
    EXPECT_EQ("13|100.0|进\n12|-100.0|出", committed("select ZHID,JE,TYPE from sfkmx where DJID='" + id + "' order by ID"));
}

TEST_F(TransferTest, ATransferDeletedMeanwhileIsNotWrittenAgain)
{
    RecordRow h = header();
    ASSERT_EQ("", documentEngine.writeTransferDocument(h, twoLines(), rulesOf("zz")));
    RecordRow again = stored(h.get("ID"));
    run("delete from wxsj where ID=" + h.get("ID"));
    EXPECT_EQ("更新数据时获取原数据失败！", documentEngine.writeTransferDocument(again, twoLines(), rulesOf("zz")));
    EXPECT_EQ("0", count("wxsj", "KID='38'"));
    // The plain delete removed the header alone. The three old postings are still there, so the
    // refused save neither cleared nor added rows.
    EXPECT_EQ("3", count("djfygl"));
}

TEST_F(TransferTest, AFailingLastStatementLeavesNothingOfTheTransfer)
{
    // The paying posting, the batch's last statement, is refused by the database.
    run("create trigger refuse before insert on djfygl when new.ZHID='12' begin select raise(abort, '账户已冻结'); end");
    RecordRow h = header();
    std::string result = documentEngine.writeTransferDocument(h, twoLines(), rulesOf("zz"));
    EXPECT_NE(std::string::npos, result.find("账户已冻结")) << result;
    // The caller's header gets no ID from a failed save, so it still counts as a new transfer.
    EXPECT_FALSE(isAboveZero(h.get("ID")));
    EXPECT_EQ("0", count("wxsj", "KID='38'"));
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("0", count("sfkmx"));
}
