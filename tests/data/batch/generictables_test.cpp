/*
 * Checks the general table helpers on a small set of known rows: the test for duplicate document
 * numbers, single-value lookups, paging, blobs and the last error. The helpers report in two ways,
 * by return value and by message boxes, which the platform layer records here instead of waiting
 * for a user. The fixture adds its rows and then empties the recorded messages, so a test sees
 * only what its own calls have shown. genericTables works on the same connection as dbConnection,
 * and so an error from one can be read through the other.
 */
#include "batchfixture.h"

#include "data/generictables.h"
#include "platform/enginefailure.h"
#include "support/enginefaults.h"
#include "support/shortlockwait.h"
#include "support/targets.h"

using platform::shownMessages;

namespace {

// Two repair orders of kind 1 with their numbers, one complaint (kind 35, table ts) and a kind
// whose table name is empty.
class GenericTablesTest : public BatchTest {
protected:
    void SetUp() override
    {
        // Opens the database and sets the clock, so it has to come before the inserts.
        BatchTest::SetUp();
        run("insert into wxsj (ID,KID,BH) values (1,'1','WX-1')");
        run("insert into wxsj (ID,KID,BH) values (2,'1','WX-2')");
        run("insert into ts (ID,KID,BH) values (1,'35','TS-1')");
        run("insert into klb (ID,MC,KMC,XT) values (95,'无表','','')");
        platform::clearShownMessages();
    }
    // saveUniqueCode with the typed number in a code box.
    int unique(const std::string& key, const std::string& typed, const std::string& recordId)
    {
        box.setText(typed);
        return genericTables.saveUniqueCode(key, "BH", box, recordId);
    }
    // Hands over the texts shown since the last call and empties the record, so each check covers
    // only the calls just before it. It also checks that the boxes have no title.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : shownMessages()) {
            texts.push_back(m.text);
            EXPECT_EQ("", m.title);
        }
        platform::clearShownMessages();
        return texts;
    }

    // One box serves the whole test, so its focus carries over from one call to the next.
    testsupport::FakeText box;
};

using Messages = std::vector<std::string>;

}  // namespace

TEST_F(GenericTablesTest, SaveUniqueCodeFindsAnotherDocumentWithTheNumber)
{
    const Messages taken = {"编号不能重复，请重新输入唯一的编号！"};
    // 1 tells the caller to stop the save and 0 lets it go on. The last argument is the ID of the
    // row to leave out; no row has ID 0, so here every row of the kind counts.
    EXPECT_EQ(1, unique("1", "WX-2", "0"));
    EXPECT_EQ(taken, messages());
    // The document's own row does not count.
    EXPECT_EQ(0, unique("1", "WX-2", "2"));
    EXPECT_EQ(0, unique("1", "WX-3", "0"));
    // A kind code names a master table, whose rows all count.
    EXPECT_EQ(1, unique("khsj", "KH-000001", "0"));
    EXPECT_EQ(0, unique("khsj", "KH-000001", "1"));
    // Kind 35 is looked up in ts. TS-1 is found there, while WX-1 in the next call is free because
    // it exists only in wxsj.
    EXPECT_EQ(1, unique("35", "TS-1", "9"));
    EXPECT_EQ(0, unique("35", "WX-1", "9"));
    // Two messages for the two calls that answered 1; the calls that answered 0 showed nothing.
    EXPECT_EQ(Messages(2, taken[0]), messages());
    // A typed quote is part of the number, not of the statement.
    EXPECT_EQ(0, unique("1", "A' or '1'='1", "0"));
    EXPECT_EQ(Messages(), messages());
    EXPECT_EQ("", dbConnection.getLastError());
}

// Another workstation holds the file: the read of the kind fails and tells so; the save stops
// without a second box about the kind.
TEST_F(GenericTablesTest, SaveUniqueCodeUnderALockToldOnce)
{
    testsupport::ShortLockWait shortWait;
    testsupport::OtherWorkstationLock lock(dir.file("kv_data.wdb"));
    ASSERT_TRUE(lock.held());
    // WX-9 is not in use, yet the answer is 1: if the kind cannot be read, the save must stop just
    // as for a number already taken.
    EXPECT_EQ(1, unique("1", "WX-9", "0"));
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ(kDatabaseBusyText, shownMessages()[0].text);
}

TEST_F(GenericTablesTest, SaveUniqueCodePutsTheFocusIntoTheCodeBox)
{
    // The accepted number has to come first. After a refusal the shared box would keep its focus
    // and the check below would prove nothing.
    ASSERT_EQ(0, unique("1", "WX-9", "0"));
    EXPECT_FALSE(box.hasFocus());
    ASSERT_EQ(1, unique("1", "WX-1", "0"));
    EXPECT_TRUE(box.hasFocus());
}

TEST_F(GenericTablesTest, SaveUniqueCodeWithoutAKindTable)
{
    const Messages noTable = {"取库名称失败！"};
    EXPECT_EQ(0, unique("404", "WX-1", "0"));
    EXPECT_EQ(noTable, messages());
    EXPECT_EQ(0, unique("0", "WX-1", "0"));
    EXPECT_EQ(noTable, messages());
    // Kinds 404 and 0 show the message but answer 0, so the save goes on. Kind 95 has a row with
    // an empty table name and answers 1 with the same message.
    EXPECT_EQ(1, unique("95", "WX-1", "0"));
    EXPECT_EQ(noTable, messages());
}

TEST_F(GenericTablesTest, LookupValueNormalisesTheCondition)
{
    // A variable rather than a literal, because the call rewrites the text in place: the leading
    // "and" becomes "where". The two blanks expected after it are the new one and the one that
    // followed "and".
    std::string condition = " and BH='WX-2'";
    EXPECT_EQ("2", genericTables.lookupValue("wxsj", "ID", condition));
    EXPECT_EQ(" where  BH='WX-2'", condition);
    EXPECT_EQ("WX-1", genericTables.lookupValue("wxsj", "BH", ""));
    EXPECT_EQ("TS-1", genericTables.lookupValue("ts", "BH", "KID='35'"));
    // No matching row gives the same empty answer as a failed query, so a caller who must tell
    // them apart has to look at the last error.
    EXPECT_EQ("", genericTables.lookupValue("wxsj", "BH", "KID='9'"));
    // A failed query is shown by the connection and answers "".
    EXPECT_EQ("", genericTables.lookupValue("wxsj", "NOSUCH", ""));
    EXPECT_EQ("no such column: NOSUCH", genericTables.getLastError());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ("no such column: NOSUCH", shownMessages()[0].text);
}

TEST_F(GenericTablesTest, LastCodeIsTheNewestRowsCode)
{
    // A-0 sorts before the WX codes but has the highest ID, so the test would fail if the newest
    // row were chosen by code.
    run("insert into wxsj (ID,KID,BH) values (3,'1','A-0')");
    EXPECT_EQ("A-0", genericTables.lastCode("wxsj"));
    EXPECT_EQ("", genericTables.lastCode("wxyg"));
}

TEST_F(GenericTablesTest, PagesWithTheirTotal)
{
    // With the two rows of the fixture this makes seven, with IDs 1 to 7.
    for (int i = 3; i <= 7; ++i) run("insert into wxsj (ID,KID,BH) values (" + std::to_string(i) + ",'1','WX-" + std::to_string(i) + "')");
    const std::string list = "select ID,BH from wxsj order by ID";
    // The first argument is the number of rows to skip and the second the number to take: skipping
    // 2 gives IDs 3, 4 and 5. Rows in the list are counted from 1.
    RecordList page = genericTables.queryPage(2, 3, list);
    ASSERT_EQ(3, page.count());
    EXPECT_EQ("3", page.at(1).get("ID"));

    PageQuery query;
    query.setPageSize(3);
    query.setPage(2);
    query.setSql(list);
    // Here the page number is given instead. Page 2 with 3 rows each skips 3, so it begins with
    // WX-4.
    Pager pager = genericTables.loadPage(query);
    EXPECT_EQ(2, pager.getCurrentPage());
    EXPECT_EQ(3, pager.getPageSize());
    EXPECT_EQ(7, pager.getTotal());
    ASSERT_EQ(3, pager.rows().count());
    EXPECT_EQ("WX-4", pager.rows().at(1).get("BH"));

    // Past the end: no rows, the whole total, the page asked for.
    query.setPage(9);
    pager = genericTables.loadPage(query);
    EXPECT_EQ(0, pager.rows().count());
    EXPECT_EQ(7, pager.getTotal());
    EXPECT_EQ(9, pager.getCurrentPage());

    // Skipping 6 of 7 rows leaves one, though 100 were asked for; the total still counts the whole
    // query.
    PageResult result = genericTables.queryPageWithTotal(6, 100, list);
    EXPECT_EQ(1, result.getRows().count());
    EXPECT_EQ(7, result.getTotal());
}

TEST_F(GenericTablesTest, ReadBlobShowsAFailure)
{
    run("create table blobs (ID INTEGER PRIMARY KEY, NR BLOB)");
    run("insert into blobs (NR) values (x'00ff41')");
    // The length is given because the value starts with a zero byte, and the literal is split so
    // that the A is not read as part of the hex escape. The query lists ID first, yet the blob is
    // what comes back.
    EXPECT_EQ(std::string("\0\xff" "A", 3), genericTables.readBlob("select ID,NR from blobs"));
    EXPECT_EQ(Messages(), messages());
    EXPECT_EQ("", genericTables.readBlob("select NR from nosuch"));
    EXPECT_EQ(Messages{"no such table: nosuch"}, messages());
}

TEST_F(GenericTablesTest, LastErrorFollowsTheLatestOperation)
{
    dbConnection.execute("insert into nosuch (A) values ('1')");
    EXPECT_EQ("no such table: nosuch", genericTables.getLastError());
    // A query that succeeds clears the error left by the insert, so the error must be read before
    // the next call.
    EXPECT_EQ("2", genericTables.queryFirst("select count(*) as n from wxsj").get("n"));
    EXPECT_EQ("", genericTables.getLastError());

    EXPECT_EQ("no such table: nosuch", genericTables.executeBatch({"insert into nosuch (A) values ('1')"}));
    EXPECT_EQ("no such table: nosuch", genericTables.getLastError());
    EXPECT_EQ("", genericTables.remoteCall("tuisong", "dep=,12&type=app"));
    EXPECT_EQ("", genericTables.remoteCallAlt("tuisong", "dep=,12&type=app"));
    EXPECT_EQ("", genericTables.getLastError());
    EXPECT_EQ(2, genericTables.queryList("select ID from wxsj").count());
    EXPECT_EQ(2, genericTables.countRows("select ID from wxsj"));
}
