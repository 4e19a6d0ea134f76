/*
 * Checks that deleteDocument removes a document with all that hangs on it, gives back the stock it
 * moved and, for an audited one, cancels the audit in the same step. Most tests start from
 * savedSale, some audit it with auditSale, and they count the remaining rows with everythingOf.
 * The failure and refusal tests then make sure that document, balance and stock stay as they were.
 */
#include "enginefixture.h"

class DeleteTest : public EngineTest {
protected:
    // A sale of two pieces of part 7 and three of part 8 out of warehouse 1 (holding 10 of each),
    // with a staff row, a service row, a pending posting and a payroll line hanging on it.
    std::string savedSale()
    {
        // The stock must be there before the sale is written, since writing already moves it: part
        // 7 goes from 10 to 8 and part 8 from 10 to 7.
        run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6),('8','1',10,0,6)");
        RecordRow header = newHeader("3", "7");
        EXPECT_EQ("", documentEngine.writeDocument(header, list({line("7", "-2", "9", "6"), line("8", "-3", "9", "6")}), rulesOf("xs"),
                                                   list({row({{"YGID", "3"}})}), list({row({{"FWID", "9"}})})));
        std::string id = header.get("ID");
        run("insert into cg_sfkmx (DJID,JE) values ('" + id + "',5)");
        run("insert into cg_djfygl (DJID,JE) values ('" + id + "',5)");
        run("insert into gzmx (DJID,YF) values ('" + id + "','202403')");
        return id;
    }
    std::string auditSale(const std::string& id)
    {
        DocumentKindRules rules = rulesOf("xs");
        rules.setPostsFinance("1");
        // 45 is the whole sale, 2 x 9 + 3 x 9, so with 20 settled 25 stay open on partner 7. With
        // no discount the audit makes four postings.
        return documentEngine.auditDocument(list({line("7", "-2", "9", "6")}), id, "", "3", "7", "3", "2", "1", "45", "20", "0", rules);
    }
    // One digit for each table in the order of the loop, then the header: 2111111 is two lines and
    // one row in every other place, 0000000 is nothing left.
    std::string everythingOf(const std::string& id)
    {
        std::string out;
        for (const char* table : {"wxmx", "wxyg", "wxfwxm", "cg_sfkmx", "cg_djfygl", "gzmx"})
            out += count(table, "DJID='" + id + "'");
        return out + count("wxsj", "ID=" + id);
    }
};

TEST_F(DeleteTest, ADocumentGoesWithEverythingOnItAndItsStockReturns)
{
    std::string id = savedSale();
    ASSERT_EQ("2111111", everythingOf(id));
    EXPECT_EQ("8.0", stock("7"));
    std::vector<std::string> statements = {"left over"};
    ASSERT_EQ("", documentEngine.deleteDocument(id, statements));
    EXPECT_EQ("0000000", everythingOf(id));
    EXPECT_EQ("10.0", stock("7"));
    EXPECT_EQ("10.0", stock("8"));
    // The vector held one entry before the call; it is replaced, not added to.
    ASSERT_EQ(11u, statements.size());
    // The last line is taken back first.
    EXPECT_EQ("_pjkc,1,8,3,,,", statements[0]);
    // The stock entries are not SQL but a coded form with warehouse, part and quantity. The
    // quantity is the opposite of the line's: -2 sold comes back as 2.
    EXPECT_EQ("_pjkc,1,7,2,,,", statements[1]);
    EXPECT_EQ("update wxsj set JSBH='',JSLB='',JSDWID='' where JSBH='" + id + "'", statements[9]);
    EXPECT_EQ("update kctzmx set ZDYGID = '0', DWID = PJID where ZDYGID = '1' and DWID = '" + id + "'", statements.back());
}

TEST_F(DeleteTest, AFailedReadOfTheKindStopsTheDeletionAndShowsNothingUnderTheLock)
{
    std::string id = savedSale();
    // The kind's row, and its stored definition, decide whether the lines moved stock.
    for (const char* table : {"klb", "sysinfo"}) {
        SCOPED_TRACE(table);
        platform::clearShownMessages();
        failNextReadOf(table);
        std::vector<std::string> statements;
        std::string result = documentEngine.deleteDocument(id, statements);
        // The database's own error text has to reach the caller. Taking the failed read for a kind
        // that moves no stock would delete the sale and leave the stock at 8 and 7 for good.
        EXPECT_NE(std::string::npos, result.find("prohibited")) << result;
        // The operator is told by the caller, after the rollback.
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages().front().text;
        EXPECT_EQ("2111111", everythingOf(id));
        EXPECT_EQ("8.0", stock("7"));
        EXPECT_EQ("7.0", stock("8"));
    }
}

// Unlike a cancelled settlement, which leaves JSBH on its orders, a deleted one must clear all
// three fields, or order 81 would go on pointing to a document that no longer exists.
TEST_F(DeleteTest, DeletingASettlementFreesTheOrdersItSettled)
{
    run("insert into wxsj (ID,BH,KID,SH) values (80,'JS-0001','8','1'),(81,'WX-1','1','1')");
    run("update wxsj set JSBH='80',JSLB='厂家结算',JSDWID='5' where ID=81");
    std::vector<std::string> statements;
    ASSERT_EQ("", documentEngine.deleteDocument("80", statements));
    EXPECT_EQ("81|||", committed("select ID,JSBH,JSLB,JSDWID from wxsj"));
}

TEST_F(DeleteTest, AnAuditedDocumentIsCancelledAndDeletedTogether)
{
    std::string id = savedSale();
    ASSERT_EQ("", auditSale(id));
    EXPECT_EQ("25.0", balance("7"));
    std::vector<std::string> statements;
    ASSERT_EQ("", documentEngine.deleteDocument(id, statements));
    // An audited document is cancelled here without the question that unauditDocument puts to the
    // operator when called by itself.
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ("0.0", balance("7"));
    EXPECT_EQ("0", count("djfygl"));
    EXPECT_EQ("0", count("sfkmx"));
    EXPECT_EQ("0000000", everythingOf(id));
}

TEST_F(DeleteTest, AFailingDeletionLeavesTheDocumentAuditedAsItWas)
{
    std::string id = savedSale();
    ASSERT_EQ("", auditSale(id));
    // A line without a warehouse cannot have its stock taken back.
    run("insert into wxmx (DJID,PJID,SL,KFID) values ('" + id + "','9','4','')");
    std::vector<std::string> statements;
    std::string result = documentEngine.deleteDocument(id, statements);
    EXPECT_NE(std::string::npos, result.find("kfid:_pjid:9")) << result;
    // The sale is still audited with its balance of 25 and four postings, so the cancellation was
    // undone together with the failed deletion. Run as two separate steps, it would have left an
    // unaudited document behind.
    EXPECT_EQ("3", committed("select SH from wxsj where ID=" + id));
    EXPECT_EQ("25.0", balance("7"));
    EXPECT_EQ("4", count("djfygl"));
    EXPECT_EQ("8.0", stock("7"));
}

TEST_F(DeleteTest, RefusalsChangeNothing)
{
    std::vector<std::string> statements;
    EXPECT_EQ("获取主单数据失败！", documentEngine.deleteDocument("999", statements));

    std::string id = savedSale();
    run("insert into wxsj (ID,BH,KID) values (80,'JS-0001','8')");
    run("update wxsj set JSBH='80' where ID=" + id);
    EXPECT_EQ("此单是由厂家结算单审核，不能直接删除此单，需先删除厂家结算单(JS-0001)！", documentEngine.deleteDocument(id, statements));
    run("update wxsj set JSBH='' where ID=" + id);

    ASSERT_EQ("", auditSale(id));
    run("insert into gzmx (DJID,YF,JSLX) values ('90','202402','SHRQ')");
    run("update wxsj set JSID='90' where ID=" + id);
    // The refusal comes from the cancellation inside the deletion and is passed on behind a
    // heading of its own. The payroll that blocks is the one named in JSID, 90.
    EXPECT_EQ("反审核失败！\r\n\r\n   此单员工工资已结算过，需要先删除 单号【202402】的工资单才能取消审核！",
              documentEngine.deleteDocument(id, statements));
    EXPECT_EQ("2111111", everythingOf(id));
    EXPECT_EQ("3", committed("select SH from wxsj where ID=" + id));
    EXPECT_EQ("8.0", stock("7"));
}

// A document of kind 31 leaves the stock alone when it is written. Taking its 4 pieces back all
// the same would bring the stock down from 10 to 6.
TEST_F(DeleteTest, OnlyStockThatWasPostedIsTakenBack)
{
    run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6)");
    RecordRow request = newHeader("31");
    ASSERT_EQ("", documentEngine.writeDocument(request, list({line("7", "4", "6")}), rulesOf("qjsq")));
    std::vector<std::string> statements;
    ASSERT_EQ("", documentEngine.deleteDocument(request.get("ID"), statements));
    EXPECT_EQ("10.0", stock("7"));
    EXPECT_EQ("0", count("wxmx"));
}

TEST_F(DeleteTest, AnOldPartsReceiptTakesItsOldPartsBackOut)
{
    RecordRow order = row({{"BH", "[自动]"}, {"KID", "1"}, {"KFID", "1"}, {"FPKFID", "2"}, {"ZDRQ", "2024-03-05 08:00"}});
    ASSERT_EQ("", documentEngine.writeDocument(order, {}, rulesOf("wxsj")));
    // The order is written twice: first without lines, then from its stored header with the old
    // part. That second save creates the separate receipt of kind 37, which puts 2 pieces into
    // JJSL of warehouse 2, the order's FPKFID.
    RecordRow again = stored(order.get("ID"));
    RecordRow oldPart = line("7", "-2", "30");
    oldPart.set("JJRK", "真");
    ASSERT_EQ("", documentEngine.writeDocument(again, list({oldPart}), rulesOf("wxsj")));
    EXPECT_EQ("2.0", stock("7", "2", "JJSL"));
    std::vector<std::string> statements;
    // The receipt is looked up by its kind, because the save of the order does not hand back its
    // ID. Deleting it takes the old parts out again: 2 - 2 = 0.
    ASSERT_EQ("", documentEngine.deleteDocument(committed("select ID from wxsj where KID='37'"), statements));
    EXPECT_EQ("0.0", stock("7", "2", "JJSL"));
}
