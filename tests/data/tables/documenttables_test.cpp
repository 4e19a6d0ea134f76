// DocumentTables on the blank database: document and line writes, the generic queries, the
// engine's support operations and the further business tables.
#include "freshdb.h"

#include "data/documenttables.h"
#include "data/generictables.h"
#include "platform/inputbound.h"
#include "platform/json/jsonobject.h"
#include "platform/waitwindow.h"
#include "support/peakmemory.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Runs the global documentTables object on a fresh database and checks both its answers and the
// stored rows or files. Most writes answer an empty string on success and the error text
// otherwise, with the new ID placed in the caller's record; the inserts from field text answer the
// ID itself. Paging tests combine PageQuery and Pager with messageCount to see whether a count
// statement was sent. Picture tests go further and compare the pic table with the files below dir,
// since a stored picture is a row and a file that must appear and disappear together.
class DocumentTablesTest : public FreshDbTest {
protected:
    // Returns the new ID as text, ready for use in a condition. The check inside is an EXPECT
    // because the ASSERT macros return without a value and so do not compile in a function that
    // returns a string.
    std::string addDocument(const std::string& code, const std::string& partner = "1")
    {
        RecordRow doc;
        doc.set("BH", code);
        doc.set("DWID", partner);
        doc.set("KID", "1");
        EXPECT_EQ("", documentTables.insertDocument(doc));
        return std::to_string(doc.getId());
    }
};

}  // namespace

TEST_F(DocumentTablesTest, DocumentRowsAreWrittenReadAndDeleted)
{
    std::string id = addDocument("WX20240305-0001");
    RecordRow doc = documentTables.getDocument(id);
    EXPECT_EQ("WX20240305-0001", doc.get("BH"));
    // The argument is the rest of the statement after the table name and set, so the caller
    // supplies both the assignments and the where.
    EXPECT_EQ("", documentTables.updateDocumentsWhere("HHZT='在修' where ID='" + id + "'"));
    EXPECT_EQ("在修", documentTables.getDocument(id).get("HHZT"));

    // A find that brings a join still gives only the header's columns.
    RecordRow joined = documentTables.findDocument(" left join khsj on khsj.ID=wxsj.DWID where wxsj.ID='" + id + "'");
    EXPECT_EQ("WX20240305-0001", joined.get("BH"));
    EXPECT_FALSE(joined.has(",KHYH,"));

    std::string second = addDocument("WX20240305-0002");
    // This is how a caller steps from one document to the next: IDs above the current one, in
    // ascending order, cut to a single row.
    RecordRow next = documentTables.findDocument(" where wxsj.KID='1' and wxsj.ID>'" + id + "' ORDER BY wxsj.ID limit 0,1");
    EXPECT_EQ(second, std::to_string(next.getId()));
    EXPECT_EQ(2, documentTables.listDocuments(" where KID='1'").count());

    EXPECT_EQ("", documentTables.deleteDocumentRow(id));
    EXPECT_EQ(0, documentTables.getDocument(id).getId());
    EXPECT_EQ(1, documentTables.listDocumentsBySql("select * from wxsj").count());
}

TEST_F(DocumentTablesTest, WritesAnswerTheEngineOrTheGuard)
{
    // The guard's answer quotes the complete statement it held back, so the expected text also
    // pins how the statement is put together.
    EXPECT_EQ("更新语句中没有where关键字\r\n\r\n  update wxsj set HHZT='x'", documentTables.updateDocumentsWhere("HHZT='x'"));
    // An empty condition does not mean all rows here. It ends in an engine error, which is both
    // answered and kept as the connection's last error.
    std::string failed = documentTables.deleteDocumentStaffWhere("");
    EXPECT_NE("", failed);
    EXPECT_EQ(failed, dbConnection.getLastError());

    // A record that already carries an ID is refused by the insert. The caller's ID stays 3 and no
    // line is written.
    RecordRow withId;
    withId.set("ID", "3");
    withId.set("DJID", "1");
    EXPECT_NE("", documentTables.insertDocumentLine(withId));
    EXPECT_EQ(3, withId.getId());
    EXPECT_EQ("0", scalar("select count(*) from wxmx"));
}

TEST_F(DocumentTablesTest, QueryPageGivesOnePageAndTheTotal)
{
    for (int i = 1; i <= 7; ++i) addDocument("D" + std::to_string(i));
    PageQuery q;
    q.setPageSize(3);
    // Page numbers start at 1, so page 3 of size 3 skips (3 - 1) * 3 = 6 rows. Of the seven
    // documents only D7 is left for it.
    q.setPage(3);
    q.setSql("select ID,BH from wxsj order by ID");
    Pager p = documentTables.queryPage(q);
    EXPECT_EQ(3, p.getCurrentPage());
    EXPECT_EQ(3, p.getPageSize());
    EXPECT_EQ(7, p.getTotal());
    ASSERT_EQ(1, p.rows().count());
    // Row positions in a RecordList also start at 1, so at(1) is the first row.
    EXPECT_EQ("D7", p.rows().at(1).get("BH"));
    EXPECT_EQ(6, q.getOffset());

    // Page 9 would start after 24 rows. It is empty, yet the total still reports all seven.
    q.setPage(9);
    Pager past = documentTables.queryPage(q);
    EXPECT_EQ(0, past.rows().count());
    EXPECT_EQ(7, past.getTotal());

    // A select that brings its own limit gets a second one, which the engine refuses.
    q.setPage(1);
    q.setSql("select ID from wxsj limit 0,2");
    EXPECT_EQ(0, documentTables.queryPage(q).rows().count());
    // The refusal reaches the user as a message and not through the Pager, which merely looks
    // empty.
    EXPECT_GE(messageCount(), 1u);
}

TEST_F(DocumentTablesTest, APageWithItsOwnCountStatementHasTheTotalItsRowsShowOrItsCount)
{
    for (int i = 1; i <= 7; ++i) addDocument("D" + std::to_string(i));
    // Each case gives the condition, the page asked for, and the rows and total expected. IDs run
    // from 1 to 7 on the fresh database, so ID > 5 leaves two documents.
    struct Case {
        const char* where;
        int page, rows, total;
    } cases[] = {
        {"", 1, 3, 7},            // a full page: counted
        {"", 3, 1, 7},            // the short last page
        {"", 9, 0, 7},            // past the end: the count says how far the list goes
        {" where ID > 5", 1, 2, 2},
        {" where ID > 99", 1, 0, 0},  // nothing in the range
    };
    for (const Case& c : cases) {
        PageQuery q;
        q.setPageSize(3);
        q.setPage(c.page);
        q.setSql(std::string("select ID,BH from wxsj") + c.where + " order by ID");
        // The count statement must carry the same condition as the select, or the total would
        // describe another list.
        const Pager p = documentTables.queryPage(q, std::string("select count(*) as count from wxsj") + c.where);
        EXPECT_EQ(c.rows, p.rows().count()) << c.where << " page " << c.page;
        EXPECT_EQ(c.total, p.getTotal()) << c.where << " page " << c.page;
    }
    // A short page whose read failed says nothing of the total: the count is asked, and fails too.
    PageQuery broken;
    broken.setPageSize(3);
    broken.setSql("select ID from wxsj where NOSUCH = 1");
    EXPECT_EQ(0, documentTables.queryPage(broken, "select count(*) as count from wxsj where NOSUCH = 1").getTotal());
}

TEST_F(DocumentTablesTest, APageReadOnCountsAListThatEndsWithinTheNextPageWithoutItsCountStatement)
{
    for (int i = 1; i <= 7; ++i) addDocument("D" + std::to_string(i));
    // The second statement names a table that does not exist. Where it is passed and the right
    // total still comes back, the total must have been worked out from the rows read.
    const std::string counts = "select count(*) as count from wxsj", fails = "select count(*) as count from nosuch";
    struct Case {
        int size, page;
        const char* where;
        // Held by reference on purpose: the last check compares addresses to learn which of the
        // two statements the case uses.
        const std::string& count;
        int rows;
        const char* first;
        int total;
        bool counted;  // the count statement asked
    } cases[] = {
        {4, 1, "", fails, 4, "D1", 7, false},  // the list ends within the next page: its rows are the count
        {3, 2, "", fails, 3, "D4", 7, false},  // the same past the first page
        {7, 1, "", fails, 7, "D1", 7, false},
        {3, 1, "", counts, 3, "D1", 7, true},  // two pages full: more may follow, the count says
        {3, 1, " where ID <= 6", fails, 3, "D1", 0, true},  // exactly two pages: the count is asked (and fails here)
    };
    // With 4 a page, page 1 and the following page could hold 8 rows but 7 arrive, so the list is
    // known to end at 7. With 3 a page the first two pages fill up with 6, which leaves open
    // whether a seventh row exists, and the count has to be asked.
    for (const Case& c : cases) {
        PageQuery q;
        q.setPageSize(c.size);
        q.setPage(c.page);
        q.setSql(std::string("select ID,BH from wxsj") + c.where + " order by ID");
        // Messages are counted across the whole test, so each case compares against the number
        // before its own query.
        const std::size_t before = messageCount();
        // The third argument switches on reading past the page. The page shown must stay at its
        // own size all the same.
        const Pager p = documentTables.queryPage(q, c.count + c.where, true);
        const std::string at = std::to_string(c.size) + " a page, page " + std::to_string(c.page) + c.where;
        ASSERT_EQ(c.rows, p.rows().count()) << at;  // the rows read past the page are not shown
        EXPECT_EQ(c.first, p.rows().at(1).get("BH")) << at;
        EXPECT_EQ(c.total, p.getTotal()) << at;
        // Only the failing statement leaves a trace, as a message. For the case that uses the
        // working count the expected value is false, and its correct total of 7 is the evidence
        // instead.
        EXPECT_EQ(c.counted && &c.count == &fails, messageCount() > before) << at;
    }
}

TEST_F(DocumentTablesTest, QueryRowOfNothingIsAnEmptyRow)
{
    // A caller can read fields from the result without testing for a missing row first: the ID is
    // 0 and an unset column reads as empty text.
    RecordRow r = documentTables.queryRow("select * from wxsj where ID='999'");
    EXPECT_EQ(0, r.getId());
    EXPECT_EQ("", r.get("BH"));
    EXPECT_EQ("维修单", documentTables.queryRow("select MC from klb where ID=1").get("MC"));
    EXPECT_EQ(2, documentTables.queryList("select * from kfsj").count());
}

TEST_F(DocumentTablesTest, ReplyValueReadsACapturedId)
{
    std::string reply = "{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"57\",\"_khlxid_\":\"8\"}]}";
    EXPECT_EQ("57", documentTables.replyValue(reply, "_invoiceid_"));
    EXPECT_EQ("8", documentTables.replyValue(reply, "_khlxid_"));
    // A name that was not captured, an empty data object, an error reply and text that is not JSON
    // all give the same empty string, so the caller cannot tell these cases apart by the value.
    EXPECT_EQ("", documentTables.replyValue(reply, "_tsdid_"));
    EXPECT_EQ("", documentTables.replyValue("{\"code\":\"200\",\"message\":\"\",\"data\":[{}]}", "_invoiceid_"));
    EXPECT_EQ("", documentTables.replyValue("{\"code\":\"400\",\"message\":\"error:参数错误\"}", "_invoiceid_"));
    EXPECT_EQ("", documentTables.replyValue("not json", "_invoiceid_"));
}

// A committed batch's reply is read without the script engine; every reply reads as the script
// reads it, those the short way does not take (escapes, spaces, other members) included.
TEST_F(DocumentTablesTest, ReplyValueReadsEveryReplyAsTheScriptDoes)
{
    // The replies below share this exact opening, without spaces. Those that depart from it, or
    // from plain quoted pairs, exercise the fallback to the script's reading.
    const std::string head = "{\"code\":\"200\",\"message\":\"\",\"data\":[";
    const std::string replies[] = {
        head + "{\"_invoiceid_\":\"57\"}]}",
        head + "{\"_a_\":\"1\",\"_invoiceid_\":\"57\",\"_b_\":\"2\"}]}",
        head + "{}]}",
        // A name twice: the later value.
        head + "{\"_invoiceid_\":\"57\",\"_invoiceid_\":\"58\"}]}",
        // Escaped quote and backslash in a value and in a name.
        head + "{\"_invoiceid_\":\"5\\\"7\"}]}",
        head + "{\"_invoice\\\\id_\":\"9\",\"_invoiceid_\":\"57\"}]}",
        // A Chinese value.
        head + "{\"_invoiceid_\":\"新客户\"}]}",
        // Spaces, a number, a second object, more after the data: the script's reading.
        "{\"code\": \"200\", \"message\": \"\", \"data\": [{\"_invoiceid_\": \"57\"}]}",
        head + "{\"_invoiceid_\":57}]}",
        head + "{\"_invoiceid_\":\"57\"},{\"_invoiceid_\":\"58\"}]}",
        head + "{\"_invoiceid_\":\"57\"}],\"more\":1}",
        // Cut short or broken.
        head + "{\"_invoiceid_\":\"57\"",
        head + "{\"_invoiceid_\":\"57}]}",
        head + "{\"_invoiceid_\"\"57\"}]}",
        "{\"code\":\"400\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"57\"}]}",
    };
    for (const std::string& reply : replies) {
        JsonObject json;
        json.parseStrict(reply);
        // The script's result serves as the expected value, even for broken replies, so a change
        // to the short way must keep matching it.
        EXPECT_EQ(json.getText("data[0]._invoiceid_"), documentTables.replyValue(reply, "_invoiceid_")) << reply;
    }
    // Agreement alone would also hold if both readings were empty, so three replies are checked
    // against fixed values: a value among others, the later of two equal names, and an unescaped
    // quote.
    EXPECT_EQ("57", documentTables.replyValue(replies[1], "_invoiceid_"));
    EXPECT_EQ("58", documentTables.replyValue(replies[3], "_invoiceid_"));
    EXPECT_EQ("5\"7", documentTables.replyValue(replies[4], "_invoiceid_"));
}

TEST(DocumentTablesStock, StockCommandHasSevenFields)
{
    EXPECT_EQ("_pjkc,1,25,3,12.5,3,10", documentTables.makeStockCommand("1", "25", 3, "12.5", "3", "10"));
    // Arguments left out still produce their commas. The command keeps its seven fields, and
    // whoever splits it finds each value at a fixed position.
    EXPECT_EQ("_pjkc,1,25,-2.5,,,", documentTables.makeStockCommand("1", "25", -2.5));
    EXPECT_EQ("_pjkc,1,25,0,,,", documentTables.makeStockCommand("1", "25", 0));
    // The quantity is always plain decimal text, never an exponent that the posting would
    // read as its leading digits only.
    EXPECT_EQ("_pjkc,1,25,0.00001,,,", documentTables.makeStockCommand("1", "25", 0.00001));
    EXPECT_EQ("_pjkc,1,25,-0.00000001,,,", documentTables.makeStockCommand("1", "25", -1e-8));
    EXPECT_EQ("_pjkc,1,25,1000000000000000000,,,", documentTables.makeStockCommand("1", "25", 1e18));
    // The sum in binary floating point is 0.30000000000000004, so the text has to be rounded and
    // not printed to its last digit.
    EXPECT_EQ("_pjkc,1,25,0.3,,,", documentTables.makeStockCommand("1", "25", 0.1 + 0.2));
}

TEST(DocumentTablesCopies, CopiesTakeTheirFixedColumnsAndNoId)
{
    RecordRow fee;
    // Every column gets its own name plus v as value, so a value that landed in the wrong column
    // would show. XX stands for a column outside the fixed set.
    for (const char* c : {"ID", "DJID", "ZHID", "DWID", "YGID", "KFID", "RQ", "JE", "KID", "MDID", "BZ", "S1", "S2", "D1", "XX"})
        fee.set(c, std::string(c) + "v");
    RecordRow copy = documentTables.copyDocumentFee(fee);
    EXPECT_EQ(0, copy.getId());
    // The names passed to has are wrapped in commas, which makes them whole entries of a list and
    // keeps ID from matching inside DWID.
    EXPECT_FALSE(copy.has(",ID,"));
    EXPECT_FALSE(copy.has(",XX,"));
    EXPECT_EQ("JEv", copy.get("JE"));
    // FYLX was never set on the source. The copy has it anyway, with empty text, because the set
    // of columns is fixed and does not follow the source.
    EXPECT_TRUE(copy.has(",FYLX,"));
    EXPECT_EQ("", copy.get("FYLX"));
    EXPECT_EQ("D1v", copy.get("D1"));

    RecordRow pay;
    pay.set("ID", "4");
    pay.set("SFKDKID", "9");
    pay.set("JSLB", "2");
    RecordRow payCopy = documentTables.copyPaymentDetail(pay);
    EXPECT_FALSE(payCopy.has(",ID,"));
    EXPECT_EQ("9", payCopy.get("SFKDKID"));
    EXPECT_EQ("2", payCopy.get("JSLB"));
}

TEST_F(DocumentTablesTest, PendingCopiesKeepOnlyTheirOwnColumns)
{
    RecordRow fee;
    fee.set("DJID", "5");
    fee.set("JE", "30");
    fee.set("FYLX", "1");
    fee.set("S1", "x");
    ASSERT_EQ("", documentTables.insertDocumentFee(fee));
    RecordList fees = documentTables.listDocumentFeesBySql("select * from djfygl where DJID='5'");
    // The fee is read back from the database first, so the copy starts from a complete row with
    // its ID, as it would in the program. That ID must not reach the pending table.
    RecordRow pending = documentTables.copyDocumentFee(fees.at(1));
    ASSERT_EQ("", documentTables.insertPendingDocumentFee(pending));
    RecordList back = documentTables.listPendingDocumentFeesBySql("select * from cg_djfygl");
    ASSERT_EQ(1, back.count());
    // The amount went in as 30 and is read as 30.0 because the column holds a real. Comparisons of
    // amounts as text have to expect this form.
    EXPECT_EQ("30.0", back.at(1).get("JE"));
    EXPECT_EQ("1", back.at(1).get("FYLX"));
}

TEST_F(DocumentTablesTest, ContactsRewardsAndComplaints)
{
    RecordRow contact;
    contact.set("RQ", "2024-03-05");
    contact.set("TZNR", "回访");
    ASSERT_EQ("", documentTables.insertCustomerContact(contact));
    std::string id = std::to_string(contact.getId());
    EXPECT_EQ("回访", documentTables.getCustomerContact(id).get("TZNR"));
    EXPECT_EQ(1, documentTables.listCustomerContacts("").count());
    EXPECT_EQ("", documentTables.deleteCustomerContactsWhere("ID='" + id + "'"));
    // With an empty condition the find takes any row, so an ID of 0 proves that the table is empty
    // after the delete.
    EXPECT_EQ(0, documentTables.findCustomerContact("").getId());

    RecordRow complaint;
    complaint.set("BH", "TS-1");
    ASSERT_EQ("", documentTables.insertComplaint(complaint));
    EXPECT_EQ("TS-1", documentTables.findComplaint(" where ID='" + std::to_string(complaint.getId()) + "'").get("BH"));

    RecordRow reward;
    reward.set("JE", "-50");
    ASSERT_EQ("", documentTables.insertRewardPenalty(reward));
    EXPECT_EQ("-50.0", documentTables.getRewardPenalty(std::to_string(reward.getId())).get("JE"));
}

TEST_F(DocumentTablesTest, VersionRowHasTheSixColumns)
{
    RecordRow v = documentTables.findSystemVersion("");
    EXPECT_EQ("5.02", v.get("XTBB"));
    EXPECT_EQ("19.0618", v.get("Build"));
    EXPECT_TRUE(v.has(",YXRQ,"));
    EXPECT_EQ("更新语句中没有where关键字\r\n\r\n  update xt set XTBB='6'", documentTables.updateSystemVersionsWhere("XTBB='6'"));
}

TEST_F(DocumentTablesTest, BusinessTablesFollowTheirPatterns)
{
    // Insert from fields answers the new ID, never "".
    std::string shift = documentTables.insertAttendanceSettingFields("MC='晚班',RQ='18:00',RQ1='23:00',LX='0'");
    // The blank database already has one setting, so the new one gets ID 2. The listing on the
    // next line counts both.
    EXPECT_EQ("2", shift);
    EXPECT_EQ(2, documentTables.listAttendanceSettings(" where LX = '0'").count());
    EXPECT_EQ("晚班", documentTables.getAttendanceSetting("2").get("MC"));

    // A record lacking some listed columns writes them empty; the ID comes back.
    RecordRow clock;
    clock.set("YGID", "1");
    clock.set("RQ", "2024-03-05");
    ASSERT_EQ("", documentTables.insertClockRecord(clock));
    EXPECT_GT(clock.getId(), 0);
    EXPECT_EQ("", documentTables.getClockRecord(std::to_string(clock.getId())).get("BC"));

    RecordRow formula;
    formula.set("MC", "标准提成");
    formula.set("GSMX", "<金额>*0.1");
    ASSERT_EQ("", documentTables.insertCommissionFormula(formula));
    EXPECT_EQ("<金额>*0.1", documentTables.findCommissionFormula(" where MC ='标准提成'").get("GSMX"));

    std::string message = documentTables.insertMessageFields("MC='通知',YDBZ='假'");
    EXPECT_EQ("", documentTables.updateMessagesWhere("YDBZ='真' where ID='" + message + "'"));
    EXPECT_EQ("真", documentTables.listMessages(" where ID='" + message + "'").at(1).get("YDBZ"));
    // Without a where the guard answers a text, unlike the same update two steps earlier that
    // names its row.
    EXPECT_NE("", documentTables.updateMessagesWhere("YDBZ='真'"));

    std::string line = documentTables.insertStockCheckLineFields("DJID='1',SL='2'");
    EXPECT_EQ("", documentTables.deleteStockCheckLine(line));
    EXPECT_EQ("0", scalar("select count(*) from kctzmx"));

    RecordRow pay;
    pay.set("DJID", "77");
    pay.set("YGID", "1");
    ASSERT_EQ("", documentTables.insertPayrollLine(pay));
    EXPECT_EQ("1", documentTables.findPayrollLine(" where DJID ='77'").get("YGID"));
    EXPECT_EQ(0, documentTables.findPayrollLine(" where DJID ='78'").getId());

    std::string reminder = documentTables.insertReminderFields("NR='来电',LB='1'");
    EXPECT_EQ("", documentTables.deleteRemindersWhere("ID ='" + reminder + "'"));
    EXPECT_EQ(0, documentTables.listReminders("").count());
}

TEST_F(DocumentTablesTest, ARoundingResidueOfAQuantityPostsNoStock)
{
    double residue = 0.1 + 0.2 - 0.3;  // 5.55e-17, zero within the posting's tolerance
    // The command is not SQL. It goes into the batch like a statement and is carried out there as
    // a stock posting, which may drop a quantity close to zero without reporting an error.
    genericTables.executeBatch({documentTables.makeStockCommand("1", "25", residue, "8", "3", "")});
    EXPECT_EQ("", genericTables.getLastError());
    EXPECT_EQ(0, documentTables.queryList("select * from pjkc where PJID='25'").count());
}

TEST_F(DocumentTablesTest, APictureIsStoredAsItsRowAndItsFileOrNotAtAll)
{
    const std::string from = dir.gbkPath() + "\\门店照片.jpg";
    ASSERT_TRUE(platform::writeFileAtomic(from, "JPEG-BYTES"));
    // The second and third arguments end up in TYPE and DJID, as the row read back below shows.
    ASSERT_EQ("", documentTables.storePicture(from, 1, "41"));
    const std::string first = scalar("select max(ID) from pic");
    // MC keeps the name the user knows, while LJ is the row's ID plus the original extension. Two
    // pictures with the same name therefore never share a file.
    EXPECT_EQ("41|1|门店照片.jpg|" + first + ".jpg", scalar("select DJID||'|'||TYPE||'|'||MC||'|'||LJ from pic"));
    std::string bytes;
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\pic\\" + first + ".jpg", bytes));
    EXPECT_EQ("JPEG-BYTES", bytes);

    // The same name for another order keeps both files.
    ASSERT_TRUE(platform::writeFileAtomic(from, "OTHER"));
    // The same file is given with a forward slash this time, and the name must still be cut off
    // correctly. Its new content must not reach the first picture's file.
    ASSERT_EQ("", documentTables.storePicture(dir.gbkPath() + "/门店照片.jpg", 3, "12"));
    const std::string second = scalar("select max(ID) from pic");
    EXPECT_EQ(second + ".jpg", scalar("select LJ from pic where ID=" + second));
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\pic\\" + first + ".jpg", bytes));
    EXPECT_EQ("JPEG-BYTES", bytes);

    // Nothing to store.
    ASSERT_TRUE(platform::writeFileAtomic(dir.gbkPath() + "\\空.gif", ""));
    EXPECT_EQ("无图片数据", documentTables.storePicture(dir.gbkPath() + "\\空.gif", 1, "41"));
    EXPECT_EQ("无图片数据", documentTables.storePicture(dir.gbkPath() + "\\没有.jpg", 1, "41"));
    EXPECT_EQ("2", scalar("select count(*) from pic"));
    // A file past the pictures' bound is refused before it is read into memory.
    {
        // Seeking to the bound and writing one byte gives a file exactly one byte too large. The
        // inner block closes the stream, so the full size is on disk before storePicture looks at
        // it.
        std::ofstream big(dir.path() + "/big.jpg", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(platform::kPictureBound.bytes));
        big << "x";
    }
    // Measuring starts after the file is made and before the call. Growth under 8 MiB rules out
    // that the file of over 16 MB was loaded whole.
    const testsupport::PeakMemory peak;
    EXPECT_EQ("图片超过 16 MB，无法读取", documentTables.storePicture(dir.gbkPath() + "\\big.jpg", 1, "41"));
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 8);
    }
    EXPECT_EQ("2", scalar("select count(*) from pic"));

    // A file that cannot be written takes its row back with it.
    const std::string next = std::to_string(std::stoll(second) + 1);
    // A directory under the name of the coming file makes the write fail. This relies on the next
    // row getting the highest ID plus one, and on the file being named after it.
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\pic\\" + next + ".jpg"));
    EXPECT_NE("", documentTables.storePicture(from, 1, "41"));
    EXPECT_EQ("2", scalar("select count(*) from pic"));
}

TEST_F(DocumentTablesTest, AStoredPictureIsRecompressedAsJpegAndTheWaitWindowAlwaysCloses)
{
    int shown = 0, hidden = 0;
    platform::setWaitWindowHandlers([&] { ++shown; }, [&] { ++hidden; });
    // A 24-bit BMP of 2 x 2 grey pixels, rows padded to 8 bytes.
    std::string bmp(54 + 16, '\0');
    // The file is 54 + 16 = 70 bytes long: a row of two pixels takes 6 bytes, padded to 8, and
    // there are two rows. These 30 bytes end with the colour depth; the remaining header fields
    // stay zero from the string's initial fill.
    const unsigned char header[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                    2, 0, 0, 0, 1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), bmp.begin());
    for (std::size_t i = 54; i < bmp.size(); ++i) bmp[i] = '\x80';
    const std::string from = dir.gbkPath() + "\\粘贴.bmp";
    ASSERT_TRUE(platform::writeFileAtomic(from, bmp));
    ASSERT_EQ("", documentTables.storePicture(from, 1, "41"));
    const std::string id = scalar("select max(ID) from pic");
    // The name keeps its extension; the bytes are the JPEG left in temp\b.jpg.
    EXPECT_EQ("粘贴.bmp|" + id + ".bmp", scalar("select MC||'|'||LJ from pic where ID=" + id));
    std::string stored, made;
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\pic\\" + id + ".bmp", stored));
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\temp\\b.jpg", made));
    // These three bytes open a JPEG file, so the stored content was converted although the file is
    // still called .bmp.
    EXPECT_EQ(std::string("\xFF\xD8\xFF"), stored.substr(0, 3));
    EXPECT_EQ(made, stored);

    // A file that does not convert is stored as it is; temp\b.jpg keeps the last conversion.
    ASSERT_TRUE(platform::writeFileAtomic(dir.gbkPath() + "\\动画.gif", "GIF89a-BYTES"));
    ASSERT_EQ("", documentTables.storePicture(dir.gbkPath() + "\\动画.gif", 1, "41"));
    // The name is looked up through LJ because the ID was not kept. The bytes must equal the
    // source exactly, since the conversion failed and the original is stored.
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\pic\\" + scalar("select LJ from pic where MC='动画.gif'"), stored));
    EXPECT_EQ("GIF89a-BYTES", stored);
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\temp\\b.jpg", stored));
    EXPECT_EQ(made, stored);

    EXPECT_EQ("无图片数据", documentTables.storePicture(dir.gbkPath() + "\\没有.jpg", 1, "41"));
    // Three calls were made: one converted, one stored as it was, one without any data. The window
    // opened and closed once for each, including the call that failed.
    EXPECT_EQ(3, shown);
    EXPECT_EQ(3, hidden);
    platform::setWaitWindowHandlers(nullptr, nullptr);
}

TEST_F(DocumentTablesTest, PictureNamesStayInsideThePictureFolder)
{
    const std::string folder = dir.gbkPath() + "\\pic\\";
    // An empty result means the name is refused. Plain folders in front of a name are dropped, but
    // a step upwards, a leading separator, a drive, a colon or a missing file name rejects it as a
    // whole.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"7.jpg", folder + "7.jpg"},
        {"旧\\子目录\\7.jpg", folder + "7.jpg"},  // stored with folders: the bare name
        {"a/7.png", folder + "7.png"},
        {"..\\..\\x", ""},
        {"../x", ""},
        {"sub\\..\\x", ""},
        {"..", ""},
        {"\\x.jpg", ""},
        {"/etc/passwd", ""},
        {"C:\\x.jpg", ""},
        {"x.jpg:stream", ""},
        {"子目录\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.file, DocumentTables::pictureFilePath(c.name)) << c.name;
}

TEST_F(DocumentTablesTest, APictureIsFetchedFromItsFileAndDeletedWithIt)
{
    const std::string from = dir.gbkPath() + "\\门店照片.jpg";
    ASSERT_TRUE(platform::writeFileAtomic(from, "JPEG-BYTES"));
    ASSERT_EQ("", documentTables.storePicture(from, 1, "41"));
    const std::string id = scalar("select max(ID) from pic");
    const std::string stored = scalar("select LJ from pic where ID=" + id);

    std::string bytes;
    EXPECT_EQ("", documentTables.fetchPicture(stored, bytes));
    EXPECT_EQ("JPEG-BYTES", bytes);
    // The folder in front is ignored, so rows whose stored name still carries one find their
    // picture in the pic folder.
    EXPECT_EQ("", documentTables.fetchPicture("旧目录\\" + stored, bytes));
    EXPECT_EQ("JPEG-BYTES", bytes);

    // A file outside the folder is never read, whatever the stored name says.
    ASSERT_TRUE(platform::writeFileAtomic(dir.gbkPath() + "\\x", "SECRET"));
    EXPECT_EQ("图片文件名称无效：..\\x", documentTables.fetchPicture("..\\x", bytes));
    // The buffer still held the previous picture. It is emptied on failure, so a caller cannot
    // show old bytes under a new name.
    EXPECT_EQ("", bytes);
    EXPECT_EQ("图片文件名称无效：..\\..\\x", documentTables.fetchPicture("..\\..\\x", bytes));
    // Missing here and nothing from the connection.
    EXPECT_NE("", documentTables.fetchPicture("999.jpg", bytes));
    EXPECT_EQ("", bytes);

    // The row is read once and used for both deletes. The second call finds neither row nor file
    // any more and has to answer an error.
    const RecordRow shown = documentTables.queryRow("select * from pic where ID=" + id);
    EXPECT_EQ("", documentTables.deletePicture(shown));
    EXPECT_EQ("0", scalar("select count(*) from pic"));
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\pic\\" + stored));
    EXPECT_NE("", documentTables.deletePicture(shown));

    // A row that names a file outside the folder is deleted alone.
    genericTables.executeBatch({"insert into pic (DJID,TYPE,MC,LJ) values ('41','1','x','..\\x')"});
    ASSERT_EQ("", genericTables.getLastError());
    const std::string bad = scalar("select max(ID) from pic");
    EXPECT_EQ("", documentTables.deletePicture(documentTables.queryRow("select * from pic where ID=" + bad)));
    EXPECT_EQ("0", scalar("select count(*) from pic"));
    // The delete answered success and removed the row, yet the file the name points to is still
    // there.
    EXPECT_TRUE(platform::fileExists(dir.gbkPath() + "\\x"));
}
