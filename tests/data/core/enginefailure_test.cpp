// The engine's failures under the program's real connection, each put there as a shop's machine
// does (another workstation's lock, a disk that fills, a file the program may only read, a damaged
// page): the operator reads one Chinese text that says what to do, once per action, and the
// engine's own words are kept for the log.
#include "dbfixture.h"

#include "platform/enginefailure.h"
#include "support/heldfault.h"

#include <fstream>
#include <optional>
#include <string>

using platform::shownMessages;

namespace {

using testsupport::HeldFault;

struct FaultCase {
    HeldFault::Kind fault;
    const char* engineSays;
    // Whether a plain read meets it too (a read needs no lock a writer blocks, no room on the disk).
    bool readsFail;
};

std::string name(const ::testing::TestParamInfo<FaultCase>& info) { return HeldFault::name(info.param.fault); }

class EngineFailure : public DbTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxmx (ID INTEGER PRIMARY KEY, DJID CHAR(20), BZ TEXT)");
        run("insert into wxmx (DJID, BZ) values ('1', 'a'), ('2', 'b')");
        HeldFault::prepare();
    }
    std::string db() const { return dir.file("kv_data.wdb"); }
    static int shown(const std::string& text)
    {
        int n = 0;
        for (const auto& m : shownMessages()) n += m.text == text;
        return n;
    }
    static bool anyShownHolds(const std::string& part)
    {
        for (const auto& m : shownMessages())
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// An action as a save meets it: the window's reads, then its batch, whose failure the window shows.
TEST_P(EngineFailure, AnActionIsToldOnceInChineseAndTheEnginesWordsAreKept)
{
    const FaultCase& c = GetParam();
    const std::string told = HeldFault::told(c.fault);
    std::optional<HeldFault> fault(std::in_place, c.fault, db(), "wxmx");
    ASSERT_TRUE(fault->held());

    const RecordList rows = dbConnection.query("select * from wxmx order by ID");
    EXPECT_EQ(c.readsFail ? 0 : 2, rows.count());
    EXPECT_EQ(c.readsFail ? told : "", dbConnection.getLastError());

    const std::string result = dbConnection.executeBatch({"insert into wxmx (DJID, BZ) values ('3', 'c')", "update wxmx set BZ = 'z' where ID = 1"});
    EXPECT_EQ(told, result);
    EXPECT_EQ(told, dbConnection.getLastError());
    showMessageBox(result, 0, "信息：");
    EXPECT_EQ(1, shown(told)) << "one failure, one box";
    EXPECT_FALSE(anyShownHolds(c.engineSays));
    EXPECT_EQ(c.engineSays, lastEngineFailure());

    // A single statement and a write transaction say the same.
    EXPECT_EQ(told, dbConnection.execute("update wxmx set BZ = 'y' where ID = 2"));
    {
        WriteTransaction transaction;
        const std::string refused = transaction.error().empty() ? dbConnection.execute("insert into wxmx (DJID) values ('4')") : transaction.error();
        EXPECT_EQ(told, refused);
    }

    // The operator's next action meets it anew.
    platform::beginOperatorAction();
    showMessageBox(result, 0, "信息：");
    EXPECT_EQ(2, shown(told));

    fault.reset();
    if (c.fault != HeldFault::DamagedPage) {
        EXPECT_EQ("a,b", testsupport::sqlite3Says(db(), "select group_concat(BZ) from (select BZ from wxmx order by ID)"));
        EXPECT_EQ("ok", testsupport::sqlite3Says(db(), "pragma integrity_check"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineFailure,
    ::testing::Values(FaultCase{HeldFault::Lock, "database is locked", true},
                      FaultCase{HeldFault::FullDisk, "database or disk is full", false},
                      FaultCase{HeldFault::ReadOnlyFile, "attempt to write a readonly database", false},
                      FaultCase{HeldFault::DamagedPage, "database disk image is malformed", true}),
    name);

// A file whose header or schema cannot be read is told as damaged at the opening, with where to
// turn; a missing one only as a failed connection.
TEST(EngineFailureAtOpen, ADamagedFileIsToldAsDamaged)
{
    testsupport::TempDir dir;
    platform::clearShownMessages();
    platform::setRunFolderForTesting(dir.gbkPath());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        sqlite3_exec(db, "create table t (a); insert into t values (1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        std::fstream file(dir.file("kv_data.wdb"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file.write("no longer a database header", 27);
    }
    EXPECT_FALSE(dbConnection.open());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ(std::string("数据连接失败！") + kDamagedFileAtOpenText, shownMessages()[0].text);
    EXPECT_EQ("信息：", shownMessages()[0].title);
    platform::clearShownMessages();
}

// A failure that is the program's own (no such table) keeps the engine's words: it names the
// fault for whoever mends it.
TEST_F(DbTest, AFailureOfTheProgramKeepsTheEnginesWords)
{
    EXPECT_EQ("no such table: nowhere", dbConnection.execute("delete from nowhere where ID = 1"));
    EXPECT_FALSE(isEngineFailureText(dbConnection.getLastError()));
}
