// The guard of writes built from rows read earlier, with another workstation writing to the same
// file past the program's connection.
#include "batchfixture.h"
#include "data/dbconnection.h"
#include "data/writeguard.h"
#include "support/savepointtrace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test starts from the same two orders, written past the program's connection. The tests then
// change them the same way, so the guard can learn of a change only by reading the file again.
class WriteGuardTest : public BatchTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the orders go into the database it prepares.
        BatchTest::SetUp();
        writeElsewhere(kTwoOrders);
    }
    // Begins with a delete so that it can be run again between cases: it also clears the BZ marks
    // and brings back rows that a case deleted. DQPP is filled but is left out of listed(), which
    // makes it the column whose change must not matter.
    static constexpr const char* kTwoOrders = "delete from wxsj; insert into wxsj (ID,BH,CJHJ,HHZT,KHXM,DQPP) values "
                                              "(1,'W001','50','已完工','张三','甲'),(2,'W002','80','已完工','李四','乙')";
    // The two orders as the window listed them: it relies on the amount, the state and the customer.
    static std::vector<GuardedRow> listed(const std::string& firstAmount = "50")
    {
        // A row gives its table, key column, key value, relied-on columns with the values read,
        // and the name used in messages. The true on CJHJ lets amounts match by value: the column
        // reads back as "80.0" where the list holds "80", and "50.00" must match 50 as well.
        return {{"wxsj", "ID", "1", {{"CJHJ", firstAmount, true}, {"HHZT", "已完工"}, {"KHXM", "张三"}}, "W001"},
                {"wxsj", "ID", "2", {{"CJHJ", "80", true}, {"HHZT", "已完工"}, {"KHXM", "李四"}}, "W002"}};
    }
    static const std::vector<std::string>& marking()
    {
        // Marks both orders in one statement, whichever of them changed. A refused write must
        // therefore leave BZ empty on the unchanged order too.
        static const std::vector<std::string> statements = {"update wxsj set BZ='guarded' where ID in (1,2)"};
        return statements;
    }
};

// The message field holds only names; the test adds the wording around them. A "-" stands where
// the sentence about deleted rows begins.
struct GuardCase {
    const char* name;
    const char* elsewhere;       // what another workstation writes after the list was read ("" for nothing)
    std::vector<GuardedRow> rows;
    bool written;
    const char* message;         // the outcome's message
    const char* marks;           // BZ of the rows left, by the sqlite3 program
};

TEST_F(WriteGuardTest, WritesOnlyWhenTheRowsItReliesOnStillHold)
{
    // Changed and deleted told apart, each with its names.
    const std::string changed = "以下单据已被其他工作站修改，请刷新后重试：";
    const std::string deleted = "以下单据已被其他工作站删除，请刷新后重试：";
    // A single change stops the write for both orders. With no rows given there is nothing to
    // compare, so the statements run although an order was deleted.
    const std::vector<GuardCase> cases = {
        {"nothing changed", "", listed(), true, "", "1|guarded\n2|guarded"},
        {"amount shown in another form", "", listed("50.00"), true, "", "1|guarded\n2|guarded"},
        {"amount changed", "update wxsj set CJHJ='60' where ID=1", listed(), false, "W001", "1|\n2|"},
        {"state changed", "update wxsj set HHZT='已审核' where ID=2", listed(), false, "W002", "1|\n2|"},
        {"row deleted", "delete from wxsj where ID=2", listed(), false, "-W002", "1|"},
        {"one changed, one went", "delete from wxsj where ID=1; update wxsj set KHXM='王五' where ID=2", listed(), false,
         "W002\r\n-W001", "2|"},
        {"a column not relied on changed", "update wxsj set DQPP='丙' where ID in (1,2)", listed(), true, "",
         "1|guarded\n2|guarded"},
        {"no rows given", "delete from wxsj where ID=2", {}, true, "", "1|guarded"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // Counted before the write, so that the comparison below shows the guard opened no message
        // box itself and left the telling to its caller.
        const std::size_t shown = messageCount();
        GuardOutcome outcome = writeGuarded(c.rows, marking());
        EXPECT_EQ("", outcome.failure);
        EXPECT_EQ(c.written, outcome.written);
        // "-" marks the names of rows gone, on the line after those changed.
        std::string told = c.message;
        // For "W002\r\n-W001" the "-" becomes the deleted sentence and the changed sentence goes
        // in front, giving two lines. For "-W002" the text already starts with the deleted
        // sentence, so the next step adds nothing.
        if (const std::size_t gone = told.find('-'); gone != std::string::npos) told.replace(gone, 1, deleted);
        if (!told.empty() && told.rfind(deleted, 0) != 0) told = changed + told;
        EXPECT_EQ(told, outcome.message());
        EXPECT_EQ(shown, messageCount());
        EXPECT_EQ(c.marks, sqliteTool("select ID, BZ from wxsj order by ID"));
        // What the other workstation wrote stands.
        if (std::string(c.name) == "amount changed") {
            // The cast drops the decimals, so the amount compares as "60" and not "60.0".
            EXPECT_EQ("60", sqliteTool("select cast(CJHJ as integer) from wxsj where ID=1"));
        }
        // Restores the orders for the next case; SetUp wrote them for the first.
        writeElsewhere(kTwoOrders);
    }
}

TEST_F(WriteGuardTest, ABatchThatLeavesOutChangedRowsBuildsTheOthersFromWhatIsStoredNow)
{
    // Order 1 changes in a relied-on column and is left out. Order 2 changes in DQPP only, so it
    // still holds, and the builder must see the new DQPP, which the list never carried.
    writeElsewhere("update wxsj set CJHJ='99' where ID=1; update wxsj set DQPP='丁' where ID=2");
    std::vector<std::size_t> given;
    GuardOutcome outcome = writeGuarded(listed(), OnChanged::LeaveOut,
                                        [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
                                            for (const RereadRow& row : holding) {
                                                // The index is the row's place in the list handed to
                                                // the guard, not in the rows that hold: order 2
                                                // arrives alone but with index 1. A caller can use
                                                // it to find its own data for the row.
                                                given.push_back(row.index);
                                                statements.push_back("update wxsj set BZ=" + std::string("'") +
                                                                     row.stored.get("DQPP") + "' where ID=" + row.stored.get("ID"));
                                            }
                                            // An empty answer means no refusal; a text here would
                                            // stop the whole batch.
                                            return std::string();
                                        });
    EXPECT_EQ("", outcome.failure);
    // Written is true although a row was left out, so a caller of LeaveOut also has to look at the
    // changed rows.
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(std::vector<std::size_t>{1}, given);
    EXPECT_EQ(std::vector<std::size_t>{0}, outcome.changed);
    EXPECT_EQ(std::vector<std::string>{"2"}, heldIds(listed(), outcome));
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：W001", outcome.changedMessage());
    EXPECT_EQ("1||99\n2|丁|80", sqliteTool("select ID, BZ, cast(CJHJ as integer) from wxsj order by ID"));
}

TEST_F(WriteGuardTest, ARowListedAndReadBackWithItsReliedColumnsOnly)
{
    RecordRow shown;
    // The first pair is spelled out so that the list has an element type; the braces after it are
    // converted to the same pair.
    for (const auto& [name, value] : {std::pair{"ID", "2"}, {"BH", "W002"}, {"HHZT", "已完工"}, {"KHXM", "李四"}}) shown.set(name, value);
    GuardedRow row = listedRow("wxsj", shown, {"HHZT", "KHXM"});
    EXPECT_EQ("W002", row.name);
    // Asks for the relied-on columns instead of the whole stored row, so a builder must not count
    // on others such as DQPP being there.
    row.reliedOnly = true;
    // The two rows rely on different columns and order 2 comes first, which shows both the columns
    // read for the group and the order in which rows reach the builder.
    const std::vector<GuardedRow> rows = {row, {"wxsj", "ID", "1", {{"CJHJ", "50", true}}, "W001", true}};
    std::vector<std::string> seen;
    GuardOutcome outcome = writeGuarded(rows, OnChanged::StopWhole, [&](const std::vector<RereadRow>& holding, std::vector<std::string>&) {
        for (const RereadRow& r : holding)
            seen.push_back(r.stored.get("ID") + ":" + r.stored.get("HHZT") + r.stored.get("CJHJ") + ":" + (r.stored.has("DQPP") ? "all" : "relied"));
        return std::string();
    });
    EXPECT_EQ("", outcome.failure);
    // A group reads the relied columns of all its rows.
    EXPECT_EQ((std::vector<std::string>{"2:已完工80.0:relied", "1:已完工50.0:relied"}), seen);
    EXPECT_FALSE(outcome.written) << "no statements: nothing written";
    // Both rows hold, yet no ID is listed, because nothing was written for them.
    EXPECT_EQ(std::vector<std::string>{}, heldIds(rows, outcome));
}

TEST_F(WriteGuardTest, ABatchThatStopsWholeNeverBuildsAndARefusalWritesNothing)
{
    writeElsewhere("delete from wxsj where ID=2");
    bool built = false;
    // With one row gone the builder is not called at all, so it may assume that all its rows are
    // there and unchanged.
    GuardOutcome stopped = writeGuarded(listed(), OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>&) {
        built = true;
        return std::string();
    });
    EXPECT_FALSE(built);
    EXPECT_FALSE(stopped.written);
    // The changed names take in deleted rows as well; this order was deleted, not edited.
    EXPECT_EQ(std::vector<std::string>{"W002"}, stopped.changedNames);
    // Rows of one document (its lines) name it once.
    GuardOutcome lines;
    // W002 stands twice and is told once, at the place where it first came.
    lines.changedNames = {"W002", "W001", "W002"};
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：W002、W001", lines.changedMessage());
    // One row given says which, and what kind of row it is.
    for (const auto& [elsewhere, told] :
         {std::pair<const char*, const char*>{"update jcxx set MC = '晚班' where ID = 97002", "班次【早班】已被其他工作站修改，本次没有写入任何数据。"},
          std::pair<const char*, const char*>{"delete from jcxx where ID = 97002", "班次【早班】已被其他工作站删除，本次没有写入任何数据。"}}) {
        // Puts the shift back on each pass, since the first pass renames it and the second deletes
        // it.
        writeElsewhere("delete from jcxx where ID = 97002; insert into jcxx (ID, LBBM, MC) values (97002, '2040', '早班')");
        GuardedRow shift{"jcxx", "ID", "97002", {{"MC", "早班"}}, "早班"};
        // Sets the kind of row that opens the message, before the name in brackets.
        shift.what = "班次";
        writeElsewhere(elsewhere);
        EXPECT_EQ(told, writeGuarded({shift}, {"delete from jcxx where ID = 97002"}).message());
    }

    // The builder adds a statement and then refuses. The refusal must win: its text becomes the
    // message and the statement already in the list is not run.
    GuardOutcome refused = writeGuarded({listed().front()}, OnChanged::StopWhole,
                                        [](const std::vector<RereadRow>&, std::vector<std::string>& statements) {
                                            statements.push_back("update wxsj set BZ='half' where ID=1");
                                            return std::string("第 1 条 不能审核");
                                        });
    EXPECT_EQ("第 1 条 不能审核", refused.message());
    EXPECT_FALSE(refused.written);
    EXPECT_EQ("", sqliteTool("select BZ from wxsj where ID=1"));
}

TEST_F(WriteGuardTest, ItsBatchRunsInTheLocksOwnTransactionAndAFailureAnywhereWritesNothing)
{
    // A savepoint would copy every page the batch changes first: the lock's transaction takes a
    // failed batch back whole without one.
    const std::vector<std::string> failing = {"update wxsj set BZ='half' where ID=1", "update nosuchtable set BZ='x' where ID=1"};
    {
        // The trace covers just the failing write; the block ends it before the second trace
        // starts, so each count belongs to one write.
        testsupport::SavepointTrace trace;
        GuardOutcome failed = writeGuarded(listed(), failing);
        EXPECT_NE("", failed.failure);
        EXPECT_FALSE(failed.written);
        EXPECT_EQ(0, trace.opened());
    }
    // Read by the separate program, which sees what was committed and not what the program's
    // connection might still hold open.
    EXPECT_EQ("1|\n2|", sqliteTool("select ID, BZ from wxsj order by ID"));
    testsupport::SavepointTrace trace;
    GuardOutcome done = writeGuarded(listed(), marking());
    EXPECT_TRUE(done.written);
    EXPECT_EQ(0, trace.opened());
    EXPECT_EQ("1|guarded\n2|guarded", sqliteTool("select ID, BZ from wxsj order by ID"));
}

TEST_F(WriteGuardTest, AWriterThatRunsItsOwnBatchRunsOnlyWhileTheRowsHold)
{
    // The writer runs its own statements inside the guard's lock, as a document writer does.
    auto writer = [](const char* refusal) {
        // Captures the pointer by value, as the inner function outlives the call that makes it;
        // the string literals passed in last for the whole run.
        return [refusal] {
            dbConnection.executeBatch({"update wxsj set BZ='own' where ID=1"});
            return std::string(refusal);
        };
    };
    GuardOutcome done = runGuarded(listed(), writer(""));
    EXPECT_TRUE(done.written);
    EXPECT_EQ("", done.message());
    EXPECT_EQ("own", sqliteTool("select BZ from wxsj where ID=1"));

    // Clears the "own" mark of the first write, or the check after the refusal would find it and
    // fail.
    writeElsewhere(kTwoOrders);
    // Here the batch has already run when the writer refuses. An empty BZ afterwards shows that a
    // refusal text makes the guard take back what the writer wrote.
    GuardOutcome refused = runGuarded(listed(), writer("不能保存"));
    EXPECT_FALSE(refused.written);
    EXPECT_EQ("不能保存", refused.message());
    EXPECT_EQ("", sqliteTool("select BZ from wxsj where ID=1"));

    writeElsewhere("update wxsj set CJHJ='51' where ID=1");
    bool called = false;
    // One changed amount, 51 for 50, keeps the writer from being called, so a writer need not
    // compare the rows itself.
    GuardOutcome stopped = runGuarded(listed(), [&] {
        called = true;
        return std::string();
    });
    EXPECT_FALSE(called);
    EXPECT_FALSE(stopped.written);
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：W001", stopped.message());
}

TEST_F(WriteGuardTest, AFailedReReadShowsNoBoxUnderTheLockAndWritesNothing)
{
    const std::size_t shown = messageCount();
    // The key column does not exist, so reading the row again fails. That must be reported as a
    // failure: taking it for "no such row" would tell the user of a deletion that did not happen.
    GuardOutcome outcome = writeGuarded({{"wxsj", "NOSUCHCOLUMN", "1", {}, "W001"}}, marking());
    EXPECT_NE("", outcome.failure);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(shown, messageCount());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where BZ is not null"));
}

TEST_F(WriteGuardTest, WhileAnotherWorkstationHoldsTheLockItWaitsAndReReadsWhatThatOneWrote)
{
    struct LockCase {
        const char* name;
        const char* holderWrites;
        bool written;
        const char* amounts;
    };
    // Both cases depend on the guard reading after it has the lock. Read before, order 2 would
    // still show 80 in the first case, and the guard would write over a change to 70 that it had
    // not seen.
    const std::vector<LockCase> cases = {
        {"holder changes a relied-on amount", "update wxsj set CJHJ='70' where ID=2", false, "|50\n|70"},
        {"holder changes another column", "update wxsj set DQPP='戊' where ID=2", true, "guarded|50\nguarded|80"},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere(kTwoOrders);
        GuardOutcome outcome;
        {
            // The inner block ends the holder before the file is read below.
            OtherWorkstation holder(dir.file("kv_data.wdb"), std::chrono::milliseconds(300), c.holderWrites);
            // If the holder did not have the lock yet, the guard could finish first and the case
            // would show nothing about waiting.
            ASSERT_TRUE(holder.holdsTheLock());
            outcome = writeGuarded(listed(), marking());
        }
        EXPECT_EQ("", outcome.failure);
        EXPECT_EQ(c.written, outcome.written);
        // Order 1 is not named, though its mark is missing too: the names tell what changed, not
        // what went unwritten.
        EXPECT_EQ(c.written ? std::vector<std::string>{} : std::vector<std::string>{"W002"}, outcome.changedNames);
        EXPECT_EQ(c.amounts, sqliteTool("select BZ, cast(CJHJ as integer) from wxsj order by ID"));
    }
}

}  // namespace

namespace {

// What a window loaded: order 1 by the columns it shows (not DQPP), and its lines whole.
std::vector<LoadedSet> orderAndLines()
{
    // A set is a table, a condition and the columns to watch, with an empty list for all of them.
    // Since it is a condition and not a list of keys, a line added later falls into the set and
    // counts as a change.
    return {{"wxsj", "ID = '1'", {"ID", "BH", "CJHJ", "HHZT", "KHXM"}}, {"wxmx", "DJID = '1'", {}}};
}

// Here the caller gives no values: take() reads the sets and keeps what it found, and check()
// reads them again and compares. Comparing contents is why writing the same values again is no
// change, while a line added or deleted is one.
TEST_F(WriteGuardTest, LoadedRowsHoldUntilAnotherWorkstationSavesWhatTheWindowLoaded)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", "", false},
        {"a column the window never loaded", "update wxsj set DQPP = '丙' where ID = 1", false},
        {"another order and its lines", "update wxsj set KHXM = '王五' where ID = 2; insert into wxmx (DJID, SL) values ('2', 1)", false},
        {"a shown column", "update wxsj set KHXM = '王五' where ID = 1", true},
        {"a shown column written again with the same value", "update wxsj set CJHJ = 50, KHXM = '张三' where ID = 1", false},
        {"a line added", "insert into wxmx (DJID, PJID, SL) values ('1', '7', -1)", true},
        {"a line changed", "update wxmx set SL = -2 where DJID = '1'", true},
        {"a line deleted", "delete from wxmx where DJID = '1'", true},
        {"the order deleted", "delete from wxsj where ID = 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the orders and exactly one line of order 1, so that the line cases have
        // something to change and nothing left from the case before.
        writeElsewhere(std::string(kTwoOrders) + "; delete from wxmx; insert into wxmx (ID, DJID, PJID, SL) values (9, '1', '5', -1)");
        LoadedRows rows;
        ASSERT_EQ("", rows.take("W001", orderAndLines()));
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // The check runs under the write lock because its answer is good only as long as nobody
        // else can write; a save would follow in the same lock. Without an identity set, a deleted
        // order is told as changed.
        const std::string said = runUnderWriteLock([&] { return rows.check(); });
        EXPECT_EQ(c.changed, rows.changed());
        EXPECT_EQ(c.changed ? "单据【W001】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。" : "", said);
    }
}

TEST_F(WriteGuardTest, LoadedRowsNameWhoChangedThemWhereTheLogSaysAndNotTheWindowsOwnEntry)
{
    LoadedRows rows;
    // The last argument is the order's ID, under which czjl keeps its entries in DJID.
    ASSERT_EQ("", rows.take("W001", orderAndLines(), "1"));
    // The window's own save logs after it: marked, it names nobody.
    writeElsewhere("insert into czjl (MC, RQ, SZ, DJID) values ('张三(10.0.0.1)', '2024-03-05 10:30', '', '1')");
    // Moves the point after which entries count. Without it the next check would name the window's
    // own 10:30 entry for a change somebody else made.
    ASSERT_EQ("", rows.markLog());
    writeElsewhere("update wxsj set HHZT = '已审核' where ID = 1");
    // The change is found by comparing the rows, not by the log, so it is told even though no
    // entry after the mark explains it.
    EXPECT_EQ("单据【W001】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", runUnderWriteLock([&] { return rows.check(); }));
    // Another workstation's entry, and one of another order, after it.
    writeElsewhere("insert into czjl (MC, RQ, SZ, DJID) values ('李强(10.0.0.8)', '2024-03-05 10:41', '', '1'),"
                   " ('王五(10.0.0.9)', '2024-03-05 10:42', '', '2')");
    // The 10:42 entry is newer but belongs to order 2, so the one of 10:41 is named.
    EXPECT_EQ("单据【W001】在本窗口打开后已被其他工作站修改（李强(10.0.0.8)，2024-03-05 10:41），本次没有写入任何数据。",
              runUnderWriteLock([&] { return rows.check(); }));
    EXPECT_TRUE(rows.changed());

    // Taken again, they hold; a file without the log takes and checks them all the same.
    ASSERT_EQ("", rows.take("W001", orderAndLines(), "1"));
    EXPECT_EQ("", runUnderWriteLock([&] { return rows.check(); }));
    writeElsewhere("drop table czjl");
    // With the log table gone, only the name of who made the change is lost; the comparison works
    // as before.
    ASSERT_EQ("", rows.take("W001", orderAndLines(), "1"));
    writeElsewhere("update wxsj set HHZT = '在修' where ID = 1");
    EXPECT_EQ("单据【W001】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", runUnderWriteLock([&] { return rows.check(); }));
}

TEST_F(WriteGuardTest, LoadedRowsWithAnIdentityTellADeletedOrReplacedOrderFromAChangedOne)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* said;  // "" holds, "changed" or "deleted"
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"a shown column", "update wxsj set KHXM = '王五' where ID = 1", "changed"},
        {"the order deleted", "delete from wxsj where ID = 1", "deleted"},
        {"deleted, and a new order took its ID and number",
         "delete from wxsj where ID = 1; insert into wxsj (ID, BH, KID, ZDYG, ZDRQ, KHXM) values (1, 'W001', '1', '李强', "
         "'2024-03-05 11:00', '张三')",
         "deleted"},
    };
    // These columns tell one order from another that reuses its ID and number. In the last case ID
    // and KID agree, but ZDYG and ZDRQ differ, so the stored row counts as a different order and
    // the loaded one as deleted.
    const LoadedSet identity{"wxsj", "ID = 1", {"ID", "KID", "ZDYG", "ZDRQ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the identity columns, which kTwoOrders leaves out, before the rows are taken.
        writeElsewhere(std::string(kTwoOrders) + "; update wxsj set KID = '1', ZDYG = '张三', ZDRQ = '2024-03-05 09:00'");
        LoadedRows rows;
        ASSERT_EQ("", rows.take("W001", orderAndLines(), "", identity));
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // checkGone() speaks only for a deleted or replaced order and stays silent on a mere
        // change; check() tells both, using the same words for a deletion.
        const std::string gone = runUnderWriteLock([&] { return rows.checkGone(); });
        const std::string said = runUnderWriteLock([&] { return rows.check(); });
        const std::string kind(c.said);
        EXPECT_EQ(kind == "deleted" ? "单据【W001】已被其他工作站删除，本次没有写入任何数据。" : "", gone);
        EXPECT_EQ(kind == "deleted"   ? gone
                  : kind == "changed" ? "单据【W001】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。"
                                      : "",
                  said);
        // Only a changed order has a stored version to offer.
        EXPECT_EQ(kind == "changed", rows.changed());
    }
}

// The one entry point takes its steps in order under one lock: gone, then the stored state's own
// refusal, then a change, then the write, then the row taken again; the first refusal writes nothing
// and says which it was, so that a window acts on the kind rather than on the message's words.
TEST_F(WriteGuardTest, WriteShownRefusesGoneThenByStateThenChangedAndTakesTheListedRowAgain)
{
    // The last field has a default, so only the case with the failing write names a statement of
    // its own.
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* stateRefusal;  // what the write's own look at the stored row says
        const char* said;
        RowWrite fate;
        Refusal refusal;
        const char* write = "update wxsj set HHZT = '已取机' where ID = 1";
    };
    // Two cases set the order of the refusals: a changed row that its state also refuses gives the
    // state's text, and a replaced row that its state also refuses is told as deleted.
    const Case cases[] = {
        {"nothing", "", "", "", RowWrite::Written, Refusal::None},
        {"refused by its state", "", "已审核", "已审核", RowWrite::Refused, Refusal::Stated},
        {"changed, and refused by its state", "update wxsj set HHZT = '在修' where ID = 1", "已审核", "已审核", RowWrite::Refused,
         Refusal::Stated},
        {"changed", "update wxsj set HHZT = '在修' where ID = 1", "", "单据【W001】已被其他工作站修改，本次没有写入任何数据。",
         RowWrite::Refused, Refusal::Changed},
        {"deleted, another took its ID and number, refused by its state",
         "delete from wxsj where ID = 1; insert into wxsj (ID, BH, KHXM) values (1, 'W001', '王五')", "已审核",
         "单据【W001】已被其他工作站删除，本次没有写入任何数据。", RowWrite::Refused, Refusal::Deleted},
        {"the write fails", "", "", "", RowWrite::Failed, Refusal::None,
         "update wxsj_gone set HHZT = '已取机' where ID = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere(kTwoOrders);
        RecordRow shown;
        for (const auto& [column, value] : {std::pair{"ID", "1"}, {"BH", "W001"}, {"KHXM", "张三"}, {"HHZT", "已完工"}}) shown.set(column, value);
        // BH and KHXM identify the order and HHZT is the value relied on. A different KHXM under
        // the same ID therefore reads as deleted, while a different HHZT reads as changed.
        ListedRow row("wxsj", shown, {"BH", "KHXM"}, {"HHZT"}, "W001");
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // Taken after the other workstation's write, so a refusal is measured against what that
        // one left, not against the original orders.
        const std::string before = sqliteTool("select * from wxsj order by ID");
        bool wrote = false;
        RowWrite fate = RowWrite::Written;
        // Starts at a value that a written row must not keep, so None can come only from the call.
        Refusal refusal = Refusal::Stated;
        const std::string said = writeShown(
            &row, [&] { return std::string(c.stateRefusal); },
            [&] {
                wrote = true;
                return dbConnection.execute(c.write);
            },
            {}, &fate, &refusal);
        // The text of a failed statement comes from the database, so it is only required not to be
        // empty.
        if (c.fate == RowWrite::Failed) {
            EXPECT_NE("", said);
        } else {
            EXPECT_EQ(c.said, said);
        }
        EXPECT_EQ(c.fate, fate);
        EXPECT_EQ(c.refusal, refusal);
        // A failed write was still called; only a refusal keeps the write from being reached.
        EXPECT_EQ(c.fate != RowWrite::Refused, wrote);
        if (!said.empty()) {
            EXPECT_EQ(before, sqliteTool("select * from wxsj order by ID"));
            continue;
        }
        EXPECT_EQ("已取机", sqliteTool("select HHZT from wxsj where ID = 1"));
        // Taken again: the row as its own write left it holds.
        EXPECT_EQ("已取机", row.listed("HHZT"));
        // The second call has no state check and writes nothing. It would be refused as changed if
        // the row still remembered the state from before its own write.
        EXPECT_EQ("", writeShown(&row, nullptr, [] { return std::string(); }));
    }
}

// A master row's one write tells its refusal's kind too: a row named by its ID alone (no name shown)
// deleted elsewhere is told deleted, one that other rows still name is refused by its state.
TEST_F(WriteGuardTest, AListedMasterRowsRefusalSaysWhichItWas)
{
    writeElsewhere("insert into jcxx (ID, LBBM, MC) values (97007, '2040', ''), (97008, '2040', '东区')");
    writeElsewhere("delete from jcxx where ID = 97008");
    Refusal refusal = Refusal::None;
    // Refusal is shared by the calls below, so each has to set it afresh: the last one must bring
    // it back from Stated to None.
    const auto remove = [&](const std::string& id, const std::function<std::string()>& refused) {
        RecordRow listed;
        listed.set("ID", id);
        // With no identity and no relied-on columns, the row can be refused as deleted but not as
        // changed. The ID serves as the name, since the list shows none.
        ListedRow row("jcxx", listed, {}, {}, id, "数据");
        return writeShown(&row, refused, [&] { return dbConnection.execute("delete from jcxx where ID = " + id); }, {}, nullptr, &refusal);
    };
    EXPECT_EQ("数据【97008】已被其他工作站删除，本次没有写入任何数据。", remove("97008", nullptr));
    EXPECT_EQ(Refusal::Deleted, refusal);
    // The same row is refused first and deleted afterwards, which also shows that the refusal left
    // it in place.
    EXPECT_EQ("有下级", remove("97007", [] { return std::string("有下级"); }));
    EXPECT_EQ(Refusal::Stated, refusal);
    EXPECT_EQ("", remove("97007", nullptr));
    EXPECT_EQ(Refusal::None, refusal);
    EXPECT_EQ("0", sqliteTool("select count(*) from jcxx where ID in (97007, 97008)"));
}

}  // namespace
