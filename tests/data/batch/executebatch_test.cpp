/*
 * Runs lists of SQL statements through the program's connection, and some through BatchExecutor
 * directly, then checks both the answer and the rows left in the tables. A statement may begin
 * with a name such as _invoiceid_, which captures the ID of the row it inserts; later statements
 * that quote this name receive the ID, and a clBH statement gives that row its document number.
 * The order inside a batch therefore matters: header, lines, numbering. A batch that succeeds
 * answers JSON with the captured IDs, while a failed one answers the bare message, which also
 * becomes the connection's last error. The last tests nest a batch in a transaction that the
 * caller already holds and try a second connection against it.
 */
#include "batchfixture.h"

#include "data/batchexecutor.h"
#include "data/generictables.h"
#include "support/savepointtrace.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A repair-order header of kind 1 (WX, numbered per day) made today.
std::string headerInsert(const std::string& name = "_invoiceid_", const std::string& bh = "[自动]")
{
    // The name stands in front of the insert and is cut off before the engine sees the statement.
    // NO starts as 0 and BH as the text that kNumbering repeats, so a header without a numbering
    // statement after it would keep both.
    return name + " insert into wxsj (KID,NO,BH,ZDRQ,KHXM) values ('1','0','" + bh + "','2024-03-05 09:30','王五')";
}

// Needs a header earlier in the same batch, because the quoted name is replaced by the ID captured
// there. The quantity is pasted between quotes as it stands, so pass plain digits.
std::string lineInsert(const std::string& sl) { return "insert into wxmx (DJID,PJID,SL,SM) values ('_invoiceid_','7','" + sl + "','x')"; }

// The second field is the capture name of the header to be numbered, so this statement has to
// follow that header's insert. A name that was not captured fails the batch, as the numbering case
// below shows.
const char* const kNumbering = "clBH,_invoiceid_,[自动],1,";

}  // namespace

TEST_F(BatchTest, HeaderLinesAndNumberCommitTogether)
{
    // The first header gets ID 1, so both lines are stored with DJID 1 and the reply lists the
    // name with "1". The numbering statement then turns NO 0 into 1 and BH into WX20240305-0001,
    // the date being that of the held clock.
    std::string reply = batch({headerInsert(), lineInsert("2"), lineInsert("3"), kNumbering});
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"1\"}]}", reply);
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("WX20240305-0001", scalar("select BH from wxsj where ID=1"));
    EXPECT_EQ("1", scalar("select NO from wxsj where ID=1"));
    EXPECT_EQ("2", scalar("select count(*) from wxmx where DJID='1'"));

    // The second document of the day takes the next number; the reply names its own header.
    reply = batch({headerInsert(), lineInsert("1"), kNumbering});
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"2\"}]}", reply);
    EXPECT_EQ("WX20240305-0002", scalar("select BH from wxsj where ID=2"));
    EXPECT_EQ("2", scalar("select NO from wxsj where ID=2"));
    EXPECT_EQ("1", scalar("select count(*) from wxmx where DJID='2'"));
    // A placeholder that was not replaced would be stored as ordinary text without any error, so
    // the table is searched for leftovers.
    EXPECT_EQ("0", scalar("select count(*) from wxmx where DJID like '%invoice%'"));
}

TEST_F(BatchTest, SeveralHeadersOfOneKindGetConsecutiveNumbers)
{
    // The numbers 0001 to 0003 show that a numbering statement counts those given earlier in the
    // same batch, although nothing is committed yet. Each one works on the header inserted just
    // before it, since the name is captured anew each time.
    std::string reply = batch({headerInsert(), kNumbering, headerInsert(), kNumbering, headerInsert(), kNumbering});
    // The name captured three times is listed once, with the last ID.
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"3\"}]}", reply);
    EXPECT_EQ("WX20240305-0001", scalar("select BH from wxsj where ID=1"));
    EXPECT_EQ("WX20240305-0002", scalar("select BH from wxsj where ID=2"));
    EXPECT_EQ("WX20240305-0003", scalar("select BH from wxsj where ID=3"));
}

TEST_F(BatchTest, AFailingStatementAnywhereRollsEverythingBack)
{
    // The message is compared twice in the loop, with the answer of the batch and with the
    // connection's last error, because a caller may look at either.
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        std::string message;
    };
    // The failures come from different places: the engine, the stock statement, the two numbering
    // statements and the where test. In all but the second case a header insert stands before the
    // failing statement, so there is something to take back.
    const std::vector<Case> cases = {
        {"engine error last", {headerInsert(), lineInsert("2"), kNumbering, "insert into nosuch (A) values ('1')"}, "no such table: nosuch"},
        {"engine error first", {"insert into nosuch (A) values ('1')", headerInsert(), kNumbering}, "no such table: nosuch"},
        {"stock statement", {headerInsert(), lineInsert("2"), "_pjkc,1,7,2,,"}, "error:参数错误"},
        {"numbering", {headerInsert(), lineInsert("2"), "clBH,_nosuch_,[自动],1,"}, "error:处理编号参数错误2"},
        {"master code", {headerInsert(), "clbasebh,_nosuch_,khsj,DW"}, "error:处理编号参数错误2"},
        // The executor's own where test sees the statement after the capture name is removed.
        {"capture without where",
         {headerInsert(), "_x_ update wxmx set SM='gone'"},
         "更新或删除语句中没有where关键字\r\n\r\n   update wxmx set SM=gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer = batch(c.statements);
        EXPECT_EQ(c.message, answer);
        EXPECT_EQ(c.message, dbConnection.getLastError());
        // The tables are not cleared between cases. Each case starts empty only because the one
        // before it left nothing, so a rollback that fails in one case also shows in the cases
        // after it.
        EXPECT_EQ("0", scalar("select count(*) from wxsj"));
        EXPECT_EQ("0", scalar("select count(*) from wxmx"));
        EXPECT_EQ("0", scalar("select count(*) from pjkc"));
    }
    // No transaction was left open: the next batch commits.
    EXPECT_EQ("", (batch({headerInsert(), kNumbering}), dbConnection.getLastError()));
    // The first case had already numbered a header before it failed. The number is 0001 again
    // here, so a number given in a batch that was rolled back is free for the next document.
    EXPECT_EQ("WX20240305-0001", scalar("select BH from wxsj"));
}

TEST_F(BatchTest, ConnectionRefusesBeforeAnythingRuns)
{
    // This row gives an update or delete without a clause something to hit; with an empty table
    // the checks below would pass even if the statement ran.
    run("insert into wxmx (DJID,SM) values ('9','keep')");
    // The connection's message has its own wording, with blanks, 【】 and a full stop, which tells
    // it apart from the executor's message. The statement follows unchanged, with its leading
    // blanks and quotes.
    const std::string head = "更新 或 删除 语句中没有【where】关键字。\r\n\r\n  ";
    // Capitals do not count as the where of the connection's test.
    std::string stmt = "  UPDATE wxmx set SM='x' WHERE ID=1";
    EXPECT_EQ(head + stmt, batch({"insert into wxmx (DJID) values ('1')", stmt}));
    EXPECT_EQ(head + stmt, dbConnection.getLastError());
    // Both statements lack the clause, and only the first of them is quoted in the answer.
    EXPECT_EQ(head + "delete from wxmx", batch({"delete from wxmx", "update wxmx set SM='y'"}));
    EXPECT_EQ("1", scalar("select count(*) from wxmx"));

    // A remark that holds the word does not stand in for the clause, in either test.
    const std::string remark = "update wxmx set SM='see where'";
    EXPECT_EQ(head + remark, batch({remark}));
    const std::string captured = "_x_ update wxmx set SM='where'";
    // With a capture name in front, the connection's test does not see an update, so the batch
    // gets as far as the executor. Its where test refuses the statement, hence the other wording.
    EXPECT_NE(std::string::npos, batch({captured}).find("更新或删除语句中没有where关键字"));
    EXPECT_EQ("keep", scalar("select SM from wxmx where DJID='9'"));

    // An empty list is refused with a message of its own. The same text is then read through
    // genericTables, which reports the connection's last error.
    EXPECT_EQ("没有sql语句", batch({}));
    EXPECT_EQ("没有sql语句", genericTables.getLastError());
}

TEST_F(BatchTest, BlanksAndBracketsBeforeTheKeywordHideNoUpdateOrDelete)
{
    run("insert into wxmx (DJID,SM) values ('9','keep')");
    const std::string head = "更新 或 删除 语句中没有【where】关键字。\r\n\r\n  ";
    // The keyword is recognised behind a tab, line breaks, a form feed, a bracket and the
    // double-byte blank, and in capitals too. Removing one of these from the skipped characters
    // would let such a statement through to the whole table.
    for (const std::string stmt : {"\tupdate wxmx set SM='gone'", "\r\ndelete from wxmx", "\n \t UPDATE wxmx set SM='gone'",
                                   "\fdelete from wxmx", "( delete from wxmx)", "　\tdelete from wxmx"}) {
        SCOPED_TRACE(stmt);
        // The connection's test, before anything runs.
        EXPECT_EQ(head + stmt, batch({"insert into wxmx (DJID) values ('1')", stmt}));
        // The executor's test, on the statement as it runs after its capture name (the reply drops
        // single quotes).
        std::string unquoted = stmt;
        // For example SM='gone' is expected back as SM=gone.
        std::erase(unquoted, '\'');
        EXPECT_EQ("更新或删除语句中没有where关键字\r\n\r\n  " + unquoted,
                  batch({"insert into wxmx (DJID) values ('1')", "_x_" + stmt}));
        // The third way in is a request text given straight to the executor, without the
        // connection's test before it. The answer is then still JSON, so the code 400 is looked
        // for instead of the bare message.
        BatchExecutor executor;
        EXPECT_NE(std::string::npos, executor.executeRequest("&sql1=" + stmt).find("\"code\":\"400\""));
    }
    EXPECT_EQ("keep", scalar("select SM from wxmx where DJID='9'"));
    // The insert at the head of each refused batch has left no row either, whichever of the two
    // tests refused it.
    EXPECT_EQ("1", scalar("select count(*) from wxmx"));
}

TEST_F(BatchTest, ASaveWaitsWhileAnotherWorkstationWrites)
{
    run("insert into kfsj (MC) values ('总库')");
    // The stock statement names the warehouse by its ID, which is read back here rather than
    // assumed.
    const std::string warehouse = scalar("select ID from kfsj where MC='总库'");
    struct Case {
        const char* what;
        std::vector<std::string> statements;
    };
    const std::vector<Case> cases = {
        {"plain writes", {headerInsert(), lineInsert("2"), kNumbering}},
        // Reads stock and warehouse before it writes: the lock must be taken before the reads.
        {"a stock posting that reads first", {"_pjkc," + warehouse + ",7,3,8,3,", headerInsert(), kNumbering}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Headers are cleared so that the count of 1 at the end of the pass belongs to this case
        // alone. The wxmx rows stay, because the rows of the other workstation are added up after
        // the loop.
        run("delete from wxsj where ID>0");
        {
            // The constructor returns only after the other thread has tried for the lock, so the
            // batch below meets a lock already held. It has to wait up to 300 ms instead of
            // failing. The end of the block joins the thread, so the other commit is over before
            // the rows are counted.
            OtherWorkstation other(dir.file("kv_data.wdb"), std::chrono::milliseconds(300));
            ASSERT_TRUE(other.holdsTheLock());
            const std::string reply = batch(c.statements);
            EXPECT_EQ(0u, reply.find("{\"code\":\"200\"")) << reply;
            EXPECT_EQ("", dbConnection.getLastError());
        }
        EXPECT_EQ("1", scalar("select count(*) from wxsj"));
    }
    // One row from each of the two passes: the other workstation's write was not lost while our
    // batch was waiting for the lock.
    EXPECT_EQ("2", scalar("select count(*) from wxmx where SM='other'"));
    // Only the second case posts stock, so the quantity of 3 was booked once, even though the
    // posting had to wait.
    EXPECT_EQ("3.0", scalar("select Qty from pjkc where PJID='7'"));
}

TEST_F(BatchTest, TextWithAmpersandsAndParameterNamesArrivesWhole)
{
    // Packed into one "&sql1=..." request these would have been cut at "&" or found as the
    // parameter of a later statement.
    std::vector<std::string> statements = {
        "insert into khsj (MC,BZ) values ('A&B','x&sql2=y')",
        "insert into khsj (MC,BZ) values ('sql3=unchanged','&')",
        "insert into khsj (MC) values ('C')",
    };
    batch(statements);
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("x&sql2=y", scalar("select BZ from khsj where MC='A&B'"));
    EXPECT_EQ("&", scalar("select BZ from khsj where MC='sql3=unchanged'"));
    // The text "sql3=" inside the second statement did not take the place of the real third
    // statement.
    EXPECT_EQ("1", scalar("select count(*) from khsj where MC='C'"));
}

TEST_F(BatchTest, BlankStatementBeforeOthersRefusesTheBatch)
{
    // The blank is the third of four statements and the message counts from one. The header and
    // the numbering before it are not saved either: a blank in the middle may be a statement that
    // got lost, so the batch is refused as a whole.
    std::string answer = batch({headerInsert(), kNumbering, "  ", lineInsert("1")});
    EXPECT_EQ("第3条sql语句为空，整批不能保存", answer);
    EXPECT_EQ(answer, dbConnection.getLastError());
    EXPECT_EQ("0", scalar("select count(*) from wxsj"));
    EXPECT_EQ("0", scalar("select count(*) from wxmx"));

    // Blanks at the end only close the batch.
    batch({headerInsert(), kNumbering, "", "　"});
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("1", scalar("select count(*) from wxsj"));

    // A list with one blank statement is not the same as an empty list. It succeeds with nothing
    // captured, so data holds an empty object, whereas batch({}) is refused.
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{}]}", batch({""}));
}

TEST_F(BatchTest, EveryQuotedPlaceholderIsReplaced)
{
    // Two captures are in use at once here, _pjlbid_ from the first statement and _invoiceid_ from
    // the header, and the fourth statement needs both.
    batch({"_pjlbid_ insert into pjlbsj (MC,FXMBH,PX) values ('分类','0','1')",
           // A quoted value that begins with "_" stands before the placeholders.
           "update pjlbsj set BZ='_note_',XMBH='_pjlbid_' where ID ='_pjlbid_'", headerInsert(),
           // Two different names in one statement.
           "insert into wxmx (DJID,PJID,SM) values ('_invoiceid_','_pjlbid_','_never_')",
           // A name inside a longer value is operator text, not a placeholder.
           "insert into wxmx (DJID,SM) values ('_invoiceid_','see _invoiceid_')"});
    ASSERT_EQ("", dbConnection.getLastError());
    // The ID is read back by the row's text because the table may hold other rows, so the number
    // is not known in advance.
    std::string node = scalar("select ID from pjlbsj where MC='分类'");
    // This holds only if both placeholders of the update were replaced: the one in the where
    // clause to find the row, and the one in the value to store its ID.
    EXPECT_EQ(node, scalar("select XMBH from pjlbsj where ID=" + node));
    // A quoted value shaped like a placeholder but captured by no statement stays as typed. The
    // same goes for _never_ below.
    EXPECT_EQ("_note_", scalar("select BZ from pjlbsj where ID=" + node));
    EXPECT_EQ(node, scalar("select PJID from wxmx where SM='_never_'"));
    EXPECT_EQ("1", scalar("select DJID from wxmx where SM='_never_'"));
    EXPECT_EQ("1", scalar("select DJID from wxmx where SM='see _invoiceid_'"));
}

TEST_F(BatchTest, PlaceholderTakesTheMostRecentCapture)
{
    // Names are replaced as each statement runs, not once for the whole batch. The line between
    // the headers therefore gets 1 and the line after the second header gets 2, though both quote
    // the same name.
    batch({headerInsert(), "insert into wxmx (DJID,SM) values ('_invoiceid_','a')", headerInsert(),
           "insert into wxmx (DJID,SM) values ('_invoiceid_','b')"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("1", scalar("select DJID from wxmx where SM='a'"));
    EXPECT_EQ("2", scalar("select DJID from wxmx where SM='b'"));
}

TEST_F(BatchTest, CaptureOfAStatementThatInsertsNothingTakesTheLastInsertedId)
{
    // No row has ID 99 and nothing has been inserted on this connection before, so the engine's
    // last inserted ID is still 0. An update does not change that value.
    std::string reply = batch({"_x_ update wxsj set BZ='a' where ID=99"});
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_x_\":\"0\"}]}", reply);
}

TEST_F(BatchTest, FailedCommitRollsBackAndAnswers400)
{
    // A deferred foreign key is checked only by the COMMIT.
    run("PRAGMA foreign_keys = ON");
    run("create table owner (ID INTEGER PRIMARY KEY)");
    run("create table child (ID INTEGER PRIMARY KEY, OID INTEGER REFERENCES owner(ID) DEFERRABLE INITIALLY DEFERRED)");
    // The owner table is empty, so the 5 refers to no row. Both inserts succeed by themselves, and
    // the error appears only when the batch is about to end.
    std::string answer = batch({"insert into wxmx (DJID) values ('1')", "insert into child (OID) values (5)"});
    EXPECT_EQ("FOREIGN KEY constraint failed", answer);
    EXPECT_EQ(answer, dbConnection.getLastError());
    EXPECT_EQ("0", scalar("select count(*) from wxmx"));
    EXPECT_EQ("0", scalar("select count(*) from child"));
    // The engine keeps the transaction open when a commit fails on a deferred foreign key, so an
    // explicit rollback is needed. A result other than 0 means that no transaction is open any
    // more; otherwise the next batch would run inside the old one.
    EXPECT_NE(0, sqlite3_get_autocommit(programDatabase.handle()));
    batch({"insert into wxmx (DJID) values ('2')"});
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("1", scalar("select count(*) from wxmx"));
}

TEST_F(BatchTest, FailureMessageLosesSingleQuotesAndKeepsDoubleByteText)
{
    // 俓 ends in the byte 0x5C, a backslash in JSON.
    std::string answer = batch({"insert into \"俓表\" (A) values ('1')"});
    // The message travels through JSON on its way to the caller. Taking the second byte of this
    // character for an escape sign would damage the table name.
    EXPECT_EQ("no such table: 俓表", answer);
    // The closing bracket is missing. The engine's wording is left open; the test asks only for
    // some message without single quotes.
    answer = batch({"insert into wxmx (DJID) values ('1'", "select 1"});
    EXPECT_EQ(std::string::npos, answer.find('\''));
    EXPECT_NE("", answer);
}

// A routine that reads and then writes holds one transaction around both: its batch becomes part
// of it, a failing batch takes back only its own statements, and the outer transaction decides.
TEST_F(BatchTest, ABatchInsideAnOpenTransactionIsPartOfIt)
{
    for (const char* end : {"commit", "rollback"}) {
        SCOPED_TRACE(end);
        run("delete from wxmx where ID>0");
        run("begin");
        run("insert into wxmx (DJID) values ('outer')");
        // Both a failure and a success answer with some text, so the reply alone cannot tell them
        // apart here. The last error checked after each call does.
        EXPECT_NE("", batch({"insert into wxmx (DJID) values ('failed')", "insert into nowhere values (1)"}));
        EXPECT_NE("", dbConnection.getLastError());
        EXPECT_NE("", batch({"insert into wxmx (DJID) values ('inner')"}));
        EXPECT_EQ("", dbConnection.getLastError());
        run(end);
        std::string kept = std::string(end) == "commit" ? "1" : "0";
        // The outer row and the batch that succeeded share one fate: both stay after commit and
        // both go after rollback. The row of the failed batch is missing in either case, as it was
        // taken back at once.
        EXPECT_EQ(kept, scalar("select count(*) from wxmx where DJID='outer'"));
        EXPECT_EQ(kept, scalar("select count(*) from wxmx where DJID='inner'"));
        EXPECT_EQ("0", scalar("select count(*) from wxmx where DJID='failed'"));
    }
}

TEST(BatchExecutorText, GetParamReadsOneValue)
{
    // A value ends at the separator or at the end of the text, so sql1 gives "a" and sql2 gives
    // "b". A name that does not occur gives an empty string.
    EXPECT_EQ("a", BatchExecutor::getParam("&sql1=a&sql2=b", "sql1", "&"));
    EXPECT_EQ("b", BatchExecutor::getParam("&sql1=a&sql2=b", "sql2", "&"));
    EXPECT_EQ("", BatchExecutor::getParam("&sql1=a", "sql2", "&"));
    EXPECT_EQ("3", BatchExecutor::getParam("x=1,y=3", "y", ""));
    // Exactly one character after the name is skipped, whatever it is.
    EXPECT_EQ("=2", BatchExecutor::getParam("k==2", "k", "&"));
    // The name counts only where a character begins: B4 73 is one character, not "s".
    EXPECT_EQ("b", BatchExecutor::getParam("\xB4sql1=a&sql1=b", "sql1", "&"));
}

TEST(BatchExecutorText, CheckWhere)
{
    // A value that holds the word is no where clause.
    EXPECT_EQ("更新或删除语句中没有where关键字\r\n\r\n  update wxsj set BZ='somewhere'",
              BatchExecutor::checkWhere("update wxsj set BZ='somewhere'"));
    EXPECT_EQ("", BatchExecutor::checkWhere("update wxsj set BZ='x' where BZ='where'"));
    // Capitals are accepted here, unlike in the connection's test, which takes only the
    // small-letter word for a clause.
    EXPECT_EQ("", BatchExecutor::checkWhere("update wxsj set A='1' WHERE ID=1"));
    EXPECT_EQ("", BatchExecutor::checkWhere("insert into wxsj (A) values ('1')"));
    EXPECT_EQ("更新或删除语句中没有where关键字\r\n\r\n  　Delete from wxsj", BatchExecutor::checkWhere("　Delete from wxsj"));
    // The engine skips every blank and bracket before the keyword; so does the test.
    for (const char* statement : {"\tupdate wxsj set A='1'", "\r\ndelete from wxsj", "(delete from wxsj)", "\v update wxsj set A='1'"})
        EXPECT_EQ("更新或删除语句中没有where关键字\r\n\r\n  " + std::string(statement), BatchExecutor::checkWhere(statement))
            << statement;
}

TEST(BatchExecutorText, MakeReply)
{
    // Double quotes and line breaks are escaped and single quotes are dropped. The data argument
    // does not appear in the reply because the last argument is false; with true, as below, it is
    // wrapped in a list and loses its line breaks.
    EXPECT_EQ("{\"code\":\"400\",\"message\":\"no such table: \\\"x\\\" a\\r\\nb\"}",
              BatchExecutor::makeReply("400", "no such table: \"x\" 'a'\r\nb", "{}", false));
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_a_\":\"1\"}]}",
              BatchExecutor::makeReply("200", "", "{\"_a_\":\r\n\"1\"}", true));
}

TEST_F(BatchTest, ExecuteRequestReadsTheRequestText)
{
    BatchExecutor executor;
    // The empty sql3 closes the request. Packing works here because neither statement contains
    // "&".
    std::string reply = executor.executeRequest("&sql1=" + headerInsert() + "&sql2=" + kNumbering + "&sql3=");
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_invoiceid_\":\"1\"}]}", reply);
    EXPECT_EQ("WX20240305-0001", scalar("select BH from wxsj"));
}

// One case of the test below: how the batch is nested, whether it fails, how the caller ends, and
// what must remain. The rows are sorted by DJID, so "batch" comes before "caller".
struct NestedBatchCase {
    const char* name;
    bool insideCaller;  // the caller has a write transaction open, with a row of its own written
    // With Savepoint a failed batch takes back its own rows and the caller can go on. With
    // JoinCaller its rows stay in the caller's transaction, so the caller has to roll back.
    Nesting nesting;
    bool batchFails;    // the batch's second statement fails
    bool callerCommits;
    const char* rows;   // DJID of wxmx afterwards, by the sqlite3 program
    // One is expected only for Savepoint inside a caller's transaction.
    int savepoints;
};

TEST_F(BatchTest, ANestedBatchTakesBackItsOwnWritesOrLeavesThemToTheCaller)
{
    const std::vector<NestedBatchCase> cases = {
        {"savepoint, batch fails, caller goes on", true, Nesting::Savepoint, true, true, "caller", 1},
        {"savepoint, batch runs", true, Nesting::Savepoint, false, true, "batch\ncaller", 1},
        {"joined, batch runs", true, Nesting::JoinCaller, false, true, "batch\ncaller", 0},
        {"joined, batch fails, caller rolls back", true, Nesting::JoinCaller, true, false, "", 0},
        {"joined without a caller, batch fails", false, Nesting::JoinCaller, true, false, "", 0},
        {"joined without a caller, batch runs", false, Nesting::JoinCaller, false, false, "batch", 0},
    };
    for (const NestedBatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere("delete from wxmx");
        std::vector<std::string> statements = {"insert into wxmx (DJID) values ('batch')"};
        if (c.batchFails) statements.push_back("insert into nosuchtable (DJID) values ('x')");
        // Made before the caller's transaction, so that the count covers the whole case.
        testsupport::SavepointTrace trace;
        // An optional, because some cases have no caller and because the transaction has to end
        // before the rows are read.
        std::optional<WriteTransaction> caller;
        if (c.insideCaller) {
            caller.emplace();
            ASSERT_EQ("", caller->error());
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(programDatabase.handle(), "insert into wxmx (DJID) values ('caller')", nullptr, nullptr, nullptr));
        }
        const std::string reply = dbConnection.executeBatch(statements, c.nesting);
        // The search is tied to position 0, so the right side is true when the reply does not
        // begin with the success code.
        EXPECT_EQ(c.batchFails, reply.rfind("{\"code\":\"200\"", 0) != 0) << reply;
        if (c.insideCaller && c.nesting == Nesting::JoinCaller && c.batchFails) {
            // The failed batch's first row waits in the caller's transaction for its rollback.
            EXPECT_EQ("1", scalar("select count(*) from wxmx where DJID='batch'"));
        }
        if (caller && c.callerCommits) {
            EXPECT_EQ("", caller->commit());
        }
        // Destroying a transaction that was not committed rolls it back. This must come before the
        // rows are read below, as another program sees only what is committed.
        caller.reset();
        EXPECT_EQ(c.savepoints, trace.opened());
        EXPECT_EQ(c.rows, sqliteTool("select DJID from wxmx order by DJID"));
    }
}

TEST_F(BatchTest, AWriteTransactionKeepsOtherWritersOutUntilItEnds)
{
    // This handle has no busy timeout, so a held lock is answered with SQLITE_BUSY at once rather
    // than after a wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    {
        WriteTransaction transaction;
        ASSERT_EQ("", transaction.error());
        EXPECT_EQ(SQLITE_BUSY, sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr));
        // The batch joins the open transaction. The block ends without a commit, so the row goes
        // even though the batch itself succeeded.
        batch({"insert into wxmx (DJID) values ('dropped')"});
    }
    EXPECT_EQ("0", scalar("select count(*) from wxmx"));
    {
        WriteTransaction transaction;
        batch({"insert into wxmx (DJID) values ('kept')"});
        EXPECT_EQ("", transaction.commit());
    }
    // Succeeds only if the commit gave the write lock back. The rollback in the same call releases
    // it again.
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, "begin immediate; rollback", nullptr, nullptr, nullptr));
    EXPECT_EQ("1", scalar("select count(*) from wxmx where DJID='kept'"));
    sqlite3_close(other);
}
