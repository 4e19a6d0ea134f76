/*
 * Saves purchases, sales, warehouse moves and repair orders through writeDocument and checks what
 * reaches the database. A save of a stored document takes its old lines back out of stock and
 * posts the new ones, so most tests compare the quantity and weighted price in pjkc with the lines
 * in wxmx and the header in wxsj. Others make a read fail, let a second connection write in
 * between or hand over a stale header, and expect the save to be refused whole. The repair order
 * tests add the rows that hang on an order: staff, services, appointment reminders and the receipt
 * for old parts.
 */
#include "enginefixture.h"

#include "platform/json/jsonobject.h"
#include "support/savepointtrace.h"

class WriterTest : public EngineTest {
protected:
    // A purchase of 10 of part 7 at 8 and 5 of part 8 at 4 into warehouse 1, where part 7 already
    // stands 10 at 6.
    std::string savePurchase(RecordRow& header)
    {
        // This stock row gives the price something to average with: (10 × 6 + 10 × 8) / 20 = 7.
        // Part 8 has no row, so its first purchase has to create one at its own price.
        run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6)");
        return documentEngine.writeDocument(header, purchaseLines(), rulesOf("jh"));
    }
    static RecordList purchaseLines() { return list({line("7", "10", "8"), line("8", "5", "4")}); }
};

TEST_F(WriterTest, NewPurchaseIsNumberedAndPostsItsStockAtTheWeightedPrice)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    std::string id = header.get("ID");
    ASSERT_FALSE(id.empty());
    // The caller's header keeps NO 0 although the stored row has NO 1, so the running number has
    // to be read from the database.
    EXPECT_EQ("0", header.get("NO"));
    EXPECT_EQ("JH20240305-0001|1|2", committed("select BH,NO,KID from wxsj where ID=" + id));
    EXPECT_EQ("0", count("wxsj", "BH like '%[自动]%'"));
    EXPECT_EQ("7|10.0|8.0|1\n8|5.0|4.0|1", committed("select PJID,SL,DJ,KFID from wxmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("20.0|7.0", stock("7", "1", "Qty,Price"));
    EXPECT_EQ("5.0|4.0", stock("8", "1", "Qty,Price"));

    // A second purchase of the same day takes the next number, which shows that the counter goes
    // on from the stored documents.
    RecordRow second = newHeader("2");
    ASSERT_EQ("", documentEngine.writeDocument(second, list({line("7", "1", "7")}), rulesOf("jh")));
    EXPECT_EQ("JH20240305-0002", committed("select BH from wxsj where ID=" + second.get("ID")));
}

TEST_F(WriterTest, SavingAStoredDocumentAgainLeavesStockWhereItWas)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    std::string id = header.get("ID");
    // The second round starts from lines that the first round rewrote, so an error in taking back
    // or posting adds up. Posting without taking back would leave part 7 at 30 after one round and
    // 40 after two.
    for (int i = 0; i < 2; ++i) {
        RecordRow again = stored(id);
        ASSERT_EQ("", documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh")));
        EXPECT_EQ(id, again.get("ID"));
    }
    EXPECT_EQ("20.0", stock("7"));
    EXPECT_EQ("5.0", stock("8"));
    EXPECT_EQ("2", count("wxmx", "DJID='" + id + "'"));
    EXPECT_EQ("JH20240305-0001|1", committed("select BH,NO from wxsj where ID=" + id));
    EXPECT_EQ("1", count("wxsj"));
}

TEST_F(WriterTest, SavingAPurchaseAgainOrDeletingItLeavesTheWeightedPriceExact)
{
    struct Case {
        const char* what;
        RecordList lines;
        const char* saved;  // part 7, where 10 stood at 6
    };
    const Case cases[] = {
        {"one line", list({line("7", "10", "8"), line("8", "5", "4")}), "20.0|7.0"},
        // Averages that round: taken back in the order they were posted, they would drift.
        {"two lines of the part", list({line("7", "3", "7.3"), line("7", "4", "9.1")}), "17.0|6.9588"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only part 7 is reset between the cases. The row of part 8 from the first case has to
        // survive for the check after the loop.
        run("delete from pjkc where PJID='7'");
        run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6)");
        RecordRow header = newHeader("2");
        ASSERT_EQ("", documentEngine.writeDocument(header, c.lines, rulesOf("jh")));
        const std::string id = header.get("ID");
        EXPECT_EQ(c.saved, stock("7", "1", "Qty,Price"));
        for (int i = 0; i < 2; ++i) {
            RecordRow again = stored(id);
            ASSERT_EQ("", documentEngine.writeDocument(again, c.lines, rulesOf("jh")));
            EXPECT_EQ(c.saved, stock("7", "1", "Qty,Price"));
        }
        std::vector<std::string> statements;
        ASSERT_EQ("", documentEngine.deleteDocument(id, statements));
        // Deleting the purchase undoes its share of both quantity and price, back to the 10 at 6
        // that stood there before it.
        EXPECT_EQ("10.0|6.0", stock("7", "1", "Qty,Price"));
    }
    // A part that came in with the purchase keeps its price when it goes out again with it.
    EXPECT_EQ("0.0|4.0", stock("8", "1", "Qty,Price"));
}

TEST_F(WriterTest, ANumberThatAnyOtherDocumentHoldsIsRefused)
{
    RecordRow sale = newHeader("3", "7");
    // No stock exists yet, so the sale takes part 7 to -1. The purchase below brings it to -1 + 4
    // = 3.
    ASSERT_EQ("", documentEngine.writeDocument(sale, list({line("7", "-1", "9")}), rulesOf("xs")));
    RecordRow purchase = newHeader("2");
    ASSERT_EQ("", documentEngine.writeDocument(purchase, list({line("7", "4", "5")}), rulesOf("jh")));

    RecordRow changed = stored(purchase.get("ID"));
    // The number belongs to a sale and the document is a purchase, so the duplicate test has to
    // look across kinds.
    changed.set("BH", committed("select BH from wxsj where ID=" + sale.get("ID")));
    EXPECT_EQ("系统编号重复！", documentEngine.writeDocument(changed, list({line("7", "40", "5")}), rulesOf("jh")));
    // Still 3: neither were the stored 4 taken back nor the 40 posted, which would have made 39.
    EXPECT_EQ("3.0", stock("7"));
    EXPECT_EQ("JH20240305-0001", committed("select BH from wxsj where ID=" + purchase.get("ID")));
}

TEST_F(WriterTest, ATypedNumberWithACommaIsRefusedBeforeItCanNumberAnotherKind)
{
    RecordRow header = newHeader("2");
    // A number other than the automatic mark is taken as typed, so this text would otherwise end
    // up in BH.
    header.set("BH", "A,3");
    EXPECT_EQ("单据编号中不能含有逗号！", documentEngine.writeDocument(header, list({line("7", "1", "1")}), rulesOf("jh")));
    EXPECT_EQ("0", count("wxsj"));
    EXPECT_EQ("0", count("pjkc"));
}

TEST_F(WriterTest, ValuesWithQuotesAreStoredAsTyped)
{
    RecordRow header = newHeader("2");
    // Pasted into a statement, this text would end the value and add a delete. Reading it back
    // unchanged shows that it was stored as a plain value and that the row is still there.
    header.set("BZ", "O'Brien's 备注'); delete from wxsj where ('1'='1");
    header.set("BH", "JH'1");
    RecordRow l = line("7", "1", "2");
    l.set("SM", "it's");
    ASSERT_EQ("", documentEngine.writeDocument(header, list({l}), rulesOf("jh")));
    EXPECT_EQ("JH'1|O'Brien's 备注'); delete from wxsj where ('1'='1", committed("select BH,BZ from wxsj"));
    EXPECT_EQ("it's", committed("select SM from wxmx"));
}

TEST_F(WriterTest, ASecondWarehouseGetsMirrorLinesThatALaterSaveTakesBack)
{
    run("insert into kfsj (ID,BH,MC,XS,SX1,SX2) values (3,'00003','员工仓','假','0','0')");
    run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6)");
    RecordRow header = newHeader("15");
    // TOKFID names the second warehouse. The caller hands over one line, and the writer adds its
    // mirror there with the quantity and amount turned round.
    header.set("TOKFID", "3");
    RecordList lines = list({line("7", "-4", "6", "6")});
    ASSERT_EQ("", documentEngine.writeDocument(header, lines, rulesOf("ygjc")));
    std::string id = header.get("ID");
    // The mirror line, marked DB, has the lower ID, so it is written before the line it mirrors.
    EXPECT_EQ("DB|3|4.0|24.0\n|1|-4.0|-24.0",
              committed("select ZT,KFID,SL,JE from wxmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("6.0", stock("7", "1"));
    EXPECT_EQ("4.0", stock("7", "3"));

    RecordRow again = stored(id);
    ASSERT_EQ("", documentEngine.writeDocument(again, list({line("7", "-1", "6", "6")}), rulesOf("ygjc")));
    // The first move is undone in both warehouses, 6 + 4 = 10 and 4 - 4 = 0, before one piece
    // moves: 9 here and 1 there.
    EXPECT_EQ("9.0", stock("7", "1"));
    EXPECT_EQ("1.0", stock("7", "3"));
    // One line and one mirror. The old mirror has to go with the old line, although the caller
    // handed over neither.
    EXPECT_EQ("2", count("wxmx", "DJID='" + id + "'"));
}

TEST_F(WriterTest, ReturnedQuantitiesAreBookedOnTheEarlierLineAsNumbers)
{
    RecordRow sale = newHeader("3", "7");
    ASSERT_EQ("", documentEngine.writeDocument(sale, list({line("7", "-5", "9")}), rulesOf("xs")));
    std::string earlier = committed("select ID from wxmx");
    // The earlier line starts with 3 already returned, and the cases build on each other: 3 - 2 =
    // 1, then 1 + 1.5 = 2.5, which the refused text and the zero leave as it is. Their order
    // therefore matters.
    run("update wxmx set TYSL=3 where ID=" + earlier);

    struct Case {
        const char* typed;
        const char* after;
    };
    // A minus sign lands behind the plus; typed text never reaches the statement, and a number
    // column refuses it as a value, so the whole document is refused.
    const Case cases[] = {{"-2", "1.0"}, {"1.5", "2.5"}, {"1 where 1=1; delete from wxmx", "2.5"}, {"0", "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RecordRow back = newHeader("34", "7");
        RecordRow l = line("7", "1", "9");
        // TYDID names the earlier line whose TYSL grows by the TYSL typed on this one.
        l.set("TYDID", earlier);
        l.set("TYSL", c.typed);
        const std::string reply = documentEngine.writeDocument(back, list({l}), rulesOf("xsth"));
        if (std::string(c.typed).find("where") != std::string::npos)
            EXPECT_EQ(0u, reply.find("数据未保存：字段 TYSL（表 wxmx）")) << reply;
        else
            ASSERT_EQ("", reply);
        EXPECT_EQ(c.after, committed("select TYSL from wxmx where ID=" + earlier));
    }
    // The sale's line and the three returns that were saved. The refused one wrote nothing, and
    // the delete in its text did not run.
    EXPECT_EQ("4", count("wxmx"));
}

TEST_F(WriterTest, AKindThatDoesNotTrackStockNeverMovesIt)
{
    run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('7','1',10,0,6)");
    RecordRow header = newHeader("31");
    // The test means something only while this kind has stock tracking switched off, so that is
    // checked first.
    ASSERT_EQ("0", rulesOf("qjsq").getTracksStockQuantity());
    ASSERT_EQ("", documentEngine.writeDocument(header, list({line("7", "4", "6")}), rulesOf("qjsq")));
    EXPECT_EQ("10.0", stock("7"));
    // Saving again runs the taking back as well, which has to leave the stock alone just as the
    // first posting did.
    RecordRow again = stored(header.get("ID"));
    ASSERT_EQ("", documentEngine.writeDocument(again, list({line("7", "4", "6")}), rulesOf("qjsq")));
    EXPECT_EQ("10.0", stock("7"));
    EXPECT_EQ("1", count("wxmx"));
}

TEST_F(WriterTest, AZeroQuantityLineIsWrittenWithoutStock)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", documentEngine.writeDocument(header, list({line("7", "0", "6")}), rulesOf("jh")));
    EXPECT_EQ("1", count("wxmx"));
    // A quantity of zero does not even create an empty stock row for the part.
    EXPECT_EQ("0", count("pjkc"));
}

TEST_F(WriterTest, AFailingStatementLeavesNothingAndTheHeaderUnchanged)
{
    RecordRow header = newHeader("2");
    // Without a warehouse the stock of the line has no place to go. The save fails with a message
    // that names the part.
    header.set("KFID", "");
    std::string result = documentEngine.writeDocument(header, list({line("7", "3", "6")}), rulesOf("jh"));
    EXPECT_NE(std::string::npos, result.find("kfid:_pjid:7")) << result;
    // ID and NO are as they were, so the caller still holds a new document and can correct it and
    // save again.
    EXPECT_EQ("", header.get("ID"));
    EXPECT_EQ("0", header.get("NO"));
    EXPECT_EQ("0", count("wxsj"));
    EXPECT_EQ("0", count("wxmx"));
}

TEST_F(WriterTest, AFailedReadOfTheStoredLinesStopsTheSave)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    RecordRow again = stored(header.get("ID"));
    // The header is loaded before this, so the read that fails is the writer's own read of the
    // stored lines.
    failNextReadOf("wxmx");
    std::string result = documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh"));
    // SQLite words a denied read as "prohibited", so this shows that the save stopped for that
    // reason and not for another.
    EXPECT_NE(std::string::npos, result.find("prohibited")) << result;
    // Counted as no rows, the lines would be written a second time and posted twice.
    EXPECT_EQ("20.0", stock("7"));
    EXPECT_EQ("2", count("wxmx"));
}

TEST_F(WriterTest, AFailedDuplicateTestStopsTheSave)
{
    RecordRow header = newHeader("2");
    // For a new document the first read of wxsj is the search for its number. Taken as "none
    // found", a failure there could let a number in twice.
    failNextReadOf("wxsj");
    EXPECT_NE("", documentEngine.writeDocument(header, purchaseLines(), rulesOf("jh")));
    EXPECT_EQ("0", count("wxsj"));
}

TEST_F(WriterTest, NoOtherWorkstationWritesBetweenTheReadsAndTheBatch)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    std::string id = header.get("ID");
    // A second workstation saves the same document right after this one read its stored lines:
    // it would take the same lines back a second time.
    int otherResult = SQLITE_OK;
    hookOnRead("wxmx", [&] {
        // "begin immediate" asks for the write lock at once. BUSY therefore proves that the writer
        // already holds that lock while it is still reading. Had the other save gone through, the
        // same 10 would have been taken back twice, leaving 20 - 10 - 10 + 10 = 10 instead of 20.
        otherResult = sqlite3_exec(otherWorkstation(),
                                   ("begin immediate; delete from wxmx where DJID='" + id +
                                    "'; update pjkc set Qty=Qty-10 where PJID='7'; commit")
                                       .c_str(),
                                   nullptr, nullptr, nullptr);
    });
    RecordRow again = stored(id);
    ASSERT_EQ("", documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh")));
    EXPECT_EQ(SQLITE_BUSY, otherResult);
    EXPECT_EQ("20.0", stock("7"));
    EXPECT_EQ("2", count("wxmx", "DJID='" + id + "'"));
}

TEST_F(WriterTest, AStoredDocumentDeletedOrAuditedByAnotherWorkstationIsNotWritten)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    const std::string id = header.get("ID");
    const RecordRow loaded = stored(id);
    // One string of header state, number of lines, both stocks and number of postings, so one
    // comparison shows whether a refused save touched any of them.
    auto everything = [&] {
        return committed("select SH,SHYG,BZ from wxsj where ID=" + id) + "/" + count("wxmx") + "/" + stock("7") + "/" + stock("8") +
               "/" + count("djfygl");
    };

    // Audited there: an audited document takes only its remark.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(otherWorkstation(), ("update wxsj set SH='3',SHYG='李四' where ID=" + id).c_str(), nullptr,
                                      nullptr, nullptr));
    const std::string audited = everything();
    // The copy loaded earlier still says the document is not audited, so the refusal has to come
    // from what is stored now.
    RecordRow again = loaded;
    again.set("BZ", "改过");
    EXPECT_EQ("此单已由【李四】审核，只能修改备注，请重新打开此单！", documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh")));
    EXPECT_EQ(audited, everything());

    // Deleted there, lines, stock and all: nothing comes back.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(otherWorkstation(),
                                      ("begin; delete from wxmx where DJID='" + id + "'; delete from wxsj where ID=" + id +
                                       "; update pjkc set Qty=Qty-10 where PJID='7'; update pjkc set Qty=Qty-5 where PJID='8'; commit")
                                          .c_str(),
                                      nullptr, nullptr, nullptr));
    const std::string deleted = everything();
    again = loaded;
    EXPECT_EQ("更新数据时获取原数据失败！", documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh")));
    EXPECT_EQ(deleted, everything());
    // No header, no lines, 20 - 10 = 10 of part 7, 5 - 5 = 0 of part 8 and no postings. Spelling
    // it out makes sure that the state compared above really is the deleted one.
    EXPECT_EQ("/0/10.0/0.0/0", deleted);
}

TEST_F(WriterTest, AWindowWritesOnlyTheHeaderColumnsItChanged)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    const std::string id = header.get("ID");
    const RecordRow loaded = stored(id);
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(otherWorkstation(), ("update wxsj set PDBMID='3',HFJG='满意',BZ='那边' where ID=" + id).c_str(),
                                      nullptr, nullptr, nullptr));
    // This copy still has the old PDBMID, HFJG and BZ. Written whole, it would wipe out what the
    // other workstation has just stored.
    RecordRow again = loaded;
    again.set("KHXM", "改名");
    // The loaded header goes along so that the writer can tell which columns the window changed.
    // Only KHXM differs here, and the other three keep the values stored meanwhile.
    ASSERT_EQ("", documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh"), {}, {}, {}, {}, WindowSave{&loaded, {}}));
    EXPECT_EQ("改名|3|满意|那边", committed("select KHXM,PDBMID,HFJG,BZ from wxsj where ID=" + id));
    EXPECT_EQ("20.0", stock("7"));

    // A settlement made there since the window loaded it refuses the save.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(otherWorkstation(), ("update wxsj set JSBH='77',JSLB='厂家结算',JSDWID='5' where ID=" + id).c_str(),
                                      nullptr, nullptr, nullptr));
    again.set("KHXM", "再改");
    EXPECT_EQ("此单的厂家结算已经改变，请重新打开此单！",
              documentEngine.writeDocument(again, purchaseLines(), rulesOf("jh"), {}, {}, {}, {}, WindowSave{&loaded, {}}));
    // The refusal covers the whole save: the new KHXM is not written either, and the settlement
    // stays.
    EXPECT_EQ("改名|77", committed("select KHXM,JSBH from wxsj where ID=" + id));
}

TEST_F(WriterTest, TheExtraStatementsRunLastInTheSameTransaction)
{
    run("insert into tctx (ID,DJID,KID,NR) values (40,'','微信','报修')");
    RecordRow header = row({{"BH", "[自动]"}, {"KID", "1"}, {"HHZT", "待修"}, {"ZDRQ", "2024-03-05 09:00"}});
    // The last argument holds further statements for the batch. Here one deletes a notice along
    // with the save of the order.
    ASSERT_EQ("", documentEngine.writeDocument(header, {}, rulesOf("wxsj"), {}, {}, {}, {" delete from tctx where ID ='40'"}));
    EXPECT_EQ("0", count("tctx"));
    EXPECT_EQ("WX20240305-0001", committed("select BH from wxsj"));

    run("insert into tctx (ID,DJID,KID,NR) values (41,'','微信','报修')");
    RecordRow broken = row({{"BH", "[自动]"}, {"KID", "1"}, {"HHZT", "待修"}, {"ZDRQ", "2024-03-05 09:00"}});
    // The first extra statement works and the second fails. The notice deleted by the first must
    // come back, and the order must not be stored: the one row in wxsj is from the save above.
    EXPECT_NE("", documentEngine.writeDocument(broken, {}, rulesOf("wxsj"), {}, {}, {},
                                               {" delete from tctx where ID ='41'", "insert into nowhere values (1)"}));
    EXPECT_EQ("1", count("tctx"));
    EXPECT_EQ("1", count("wxsj"));
}

TEST_F(WriterTest, TheBatchRunsInTheWritersOwnTransactionWithoutASavepoint)
{
    // The writer's transaction takes a failed batch back whole (the tests above), so the batch
    // needs no savepoint of its own, which would copy every page it changes first.
    testsupport::SavepointTrace trace;
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    // The successful save filled in the ID, so this copy serves as the loaded header and the next
    // save becomes an update.
    const RecordRow loaded = header;
    header.set("BZ", "again");
    ASSERT_EQ("", documentEngine.writeDocument(header, purchaseLines(), rulesOf("jh"), {}, {}, {}, {}, WindowSave{&loaded, {}}));
    EXPECT_EQ(0, trace.opened());
    EXPECT_EQ("again", committed("select BZ from wxsj where ID=" + header.get("ID")));
}

TEST_F(WriterTest, MaxDocumentNumberUnderACondition)
{
    RecordRow header = newHeader("2");
    ASSERT_EQ("", savePurchase(header));
    // The argument is a whole where clause, keyword included. It gives the highest NO among the
    // matching documents, and 0 when none matches.
    EXPECT_EQ(1, documentEngine.getMaxDocumentNo(" where KID='2'"));
    EXPECT_EQ(0, documentEngine.getMaxDocumentNo(" where KID='3'"));
}

// ---- work orders ----

class WorkOrderTest : public EngineTest {
protected:
    // A stored repair order waiting for repair, with warehouse 1 and the old-parts store 2.
    std::string newOrder(const std::string& appointment = "")
    {
        // The customer name holds a quote and a backslash on purpose: it goes into the reminder's
        // JSON text, where both need escaping.
        RecordRow header = row({{"BH", "[自动]"}, {"KID", "1"}, {"HHZT", "待修"}, {"KHXM", "王\"五\\"}, {"KFID", "1"},
                                {"FPKFID", "2"}, {"DWID", "7"}, {"RQ", "2024-03-05 08:00"}, {"ZDRQ", "2024-03-05 08:00"},
                                {"YYRQ", appointment}});
        // EXPECT and not ASSERT, because a fatal assertion of GoogleTest cannot be used in a
        // function that returns a value.
        EXPECT_EQ("", documentEngine.writeDocument(header, {}, rulesOf("wxsj")));
        return header.get("ID");
    }
    static RecordRow partLine(const std::string& part, bool oldPart)
    {
        RecordRow l = line(part, "-2", "30", "12");
        // JJRK marks the line's old part as kept. It is left unset otherwise, not set to a
        // negative value.
        if (oldPart) l.set("JJRK", "真");
        return l;
    }
};

TEST_F(WorkOrderTest, StaffServicesAndAFutureAppointmentAreWrittenWithTheOrder)
{
    std::string id = newOrder();
    RecordRow order = stored(id);
    // The clock of the tests stands at 10:00 on this day, so 15:30 lies ahead and earns a
    // reminder.
    order.set("YYRQ", "2024-03-05 15:30");
    RecordList staff = list({row({{"YGID", "3"}, {"WXYTC", "20"}}), row({{"YGID", "4"}, {"WXYTC", "10"}})});
    RecordList services = list({row({{"FWID", "9"}, {"FWJE", "50"}, {"JSLX", "用户结算"}})});
    run("insert into tctx (DJID,KID,NR) values ('" + id + "','通知','old')");
    ASSERT_EQ("", documentEngine.writeDocument(order, list({partLine("7", false)}), rulesOf("wxsj"), staff, services, "note"));

    EXPECT_EQ("3|20.0\n4|10.0", committed("select YGID,WXYTC from wxyg where DJID='" + id + "' order by ID"));
    EXPECT_EQ("9|50.0|用户结算", committed("select FWID,FWJE,JSLX from wxfwxm where DJID='" + id + "'"));
    EXPECT_EQ("预约|指定|2024-03-05 15:30|2024-03-05 15:30|指定{2024-03-05}|",
              committed("select KID,LB,RQ,TXRQ,TXSZ,YDBZ from tctx where DJID='" + id + "' and KID='预约'"));
    // A notice of another kind is no reminder of the save's: it stays.
    EXPECT_EQ("通知|old", committed("select KID,NR from tctx where DJID='" + id + "' and KID<>'预约'"));
    // The reminder's members hold the name exactly, quote and backslash included.
    JsonObject note;
    // NR holds the members without the outer braces, so they are added here to parse it strictly
    // as one object.
    ASSERT_TRUE(note.parseStrict("{" + committed("select NR from tctx where DJID='" + id + "' and KID='预约'") + "}"));
    EXPECT_EQ("王\"五\\", note.getText("名称"));
    EXPECT_EQ("2024-03-05 15:30", note.getText("预约"));
    EXPECT_EQ(id, note.getText("单据ID"));
    EXPECT_EQ("-2.0", stock("7"));

    // Saved again with nothing: its staff, services and appointment reminder go, no reminder comes
    // back; the other notice stays.
    RecordRow again = stored(id);
    // One minute before the clock's 10:00: the appointment is past, so the old reminder goes and
    // no new one is written.
    again.set("YYRQ", "2024-03-05 09:59");
    // Leaving out staff and services means there are none. The stored ones are deleted, not kept,
    // and the two pieces of part 7 go back into stock.
    ASSERT_EQ("", documentEngine.writeDocument(again, {}, rulesOf("wxsj")));
    EXPECT_EQ("0", count("wxyg"));
    EXPECT_EQ("0", count("wxfwxm"));
    EXPECT_EQ("通知", committed("select group_concat(KID) from tctx"));
    EXPECT_EQ("0.0", stock("7"));
}

TEST_F(WorkOrderTest, AnAppointmentIsRemindedOnlyWhileTheOrderWaitsAndItLiesAhead)
{
    struct Case {
        const char* state;
        const char* appointment;
        const char* reminders;
    };
    // An appointment at exactly 10:00, the present minute, still counts, and 09:59 does not. The
    // order has to be in state 待修 or 在修. Text that is not a date gives no reminder, but the order
    // is saved all the same.
    const Case cases[] = {{"待修", "2024-03-05 10:00", "1"}, {"在修", "2024-03-09 08:00", "1"}, {"待修", "2024-03-05 09:59", "0"},
                          {"已完工", "2024-03-09 08:00", "0"}, {"待修", "", "0"}, {"在修", "不是日期", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.appointment);
        run("delete from tctx where ID>0");
        RecordRow header = row({{"BH", "[自动]"}, {"KID", "1"}, {"HHZT", c.state}, {"YYRQ", c.appointment},
                                {"ZDRQ", "2024-03-05 08:00"}});
        ASSERT_EQ("", documentEngine.writeDocument(header, {}, rulesOf("wxsj")));
        EXPECT_EQ(c.reminders, count("tctx", "KID='预约' and DJID='" + header.get("ID") + "'"));
    }
}

TEST_F(WorkOrderTest, OldPartsGoIntoAnAuditedReceiptThatLaterSavesKeep)
{
    std::string id = newOrder();
    RecordRow order = stored(id);
    // Only part 7 is marked, so the receipt gets one line, though the order has two.
    ASSERT_EQ("", documentEngine.writeDocument(order, list({partLine("7", true), partLine("8", false)}), rulesOf("wxsj")));
    std::string receipt = committed("select ID from wxsj where KID='37'");
    ASSERT_FALSE(receipt.empty());
    // The receipt is tied to its order by the order's ID in ZDYGID and GDID. Its warehouse is the
    // order's FPKFID, and it is written as audited straight away.
    EXPECT_EQ("JJ20240305-0001|" + id + "|2|3|张三|2024-03-05 10:00|维修单自动建旧件入库单|" + id + "|WX20240305-0001|1",
              committed("select BH,ZDYGID,KFID,SH,SHYG,SHRQ,BZ,GDID,GDBH,YGID from wxsj where ID=" + receipt));
    // The order's -2 becomes +2 on the receipt, and the amount is 2 × 30 = 60.
    EXPECT_EQ("7|2.0|60.0|旧件|2|37|3|" + id,
              committed("select PJID,SL,JE,ZT,KFID,KID,SH,GDID from wxmx where DJID='" + receipt + "'"));
    // Old parts are counted in JJSL, apart from the Qty of the ordinary stock, which the order
    // lowers in warehouse 1.
    EXPECT_EQ("2.0", stock("7", "2", "JJSL"));
    EXPECT_EQ("-2.0", stock("7", "1"));

    // Saved again with the same mark: one receipt, its line replaced.
    RecordRow again = stored(id);
    ASSERT_EQ("", documentEngine.writeDocument(again, list({partLine("7", true)}), rulesOf("wxsj")));
    EXPECT_EQ("1", count("wxsj", "KID='37'"));
    EXPECT_EQ("1", count("wxmx", "DJID='" + receipt + "'"));
    // Still 2 and not 4: the receipt's earlier line is taken out of stock before the new one is
    // posted.
    EXPECT_EQ("2.0", stock("7", "2", "JJSL"));

    // Without the mark the receipt stays, empty, and the old part leaves the store.
    RecordRow unmarked = stored(id);
    // The part is still used on the order, so its ordinary stock stays at -2. Only the old part's
    // line and stock go.
    ASSERT_EQ("", documentEngine.writeDocument(unmarked, list({partLine("7", false)}), rulesOf("wxsj")));
    EXPECT_EQ("JJ20240305-0001", committed("select BH from wxsj where ID=" + receipt));
    EXPECT_EQ("0", count("wxmx", "DJID='" + receipt + "'"));
    EXPECT_EQ("0.0", stock("7", "2", "JJSL"));
    EXPECT_EQ("-2.0", stock("7", "1"));
}

TEST_F(WorkOrderTest, OldPartsCannotBeMarkedOnANewOrder)
{
    RecordRow header = row({{"BH", "[自动]"}, {"KID", "1"}, {"KFID", "1"}, {"FPKFID", "2"}, {"ZDRQ", "2024-03-05 08:00"}});
    // A receipt refers to its order by ID, and a new order has none yet. The refusal comes before
    // anything is stored, the stock of the part included.
    EXPECT_EQ("新增的工单旧件不能打勾！", documentEngine.writeDocument(header, list({partLine("7", true)}), rulesOf("wxsj")));
    EXPECT_EQ("0", count("wxsj"));
    EXPECT_EQ("0", count("pjkc"));
}

TEST_F(WorkOrderTest, AnyFailedReadBeforeTheBatchStopsTheSave)
{
    std::string id = newOrder();
    RecordRow order = stored(id);
    ASSERT_EQ("", documentEngine.writeDocument(order, list({partLine("7", true)}), rulesOf("wxsj")));
    struct Case {
        const char* what;
        const char* table;
        int skip;
    };
    // The reads of a stored order's save, in their order.
    const Case cases[] = {{"duplicate test", "wxsj", 0}, {"stored lines", "wxmx", 0}, {"receipt lookup", "wxsj", 1}, {"receipt lines", "wxmx", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is loaded before the failure is set up, since that load reads wxsj too and
        // would use it up.
        RecordRow again = stored(id);
        failNextReadOf(c.table, c.skip);
        // Part 8 is added as a second marked line, so a save that slipped through would show in
        // the line count and in a stock row for part 8.
        std::string result = documentEngine.writeDocument(again, list({partLine("7", true), partLine("8", true)}), rulesOf("wxsj"));
        EXPECT_NE(std::string::npos, result.find("prohibited")) << result;
        // One line of the order and one of its receipt, as before the attempt.
        EXPECT_EQ("2", count("wxmx"));
        EXPECT_EQ("-2.0", stock("7"));
        EXPECT_EQ("2.0", stock("7", "2", "JJSL"));
        // An empty text means that part 8 has no stock row at all, unlike a quantity of 0.0.
        EXPECT_EQ("", stock("8"));
    }
}
