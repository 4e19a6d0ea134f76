// Statements kept prepared by their shape: the quoted values after the where come out as
// parameters, and a kept statement answers for the values of each use, follows other programs'
// writes and schema changes, and holds no read of the file between uses.
#include "data/keptstatements.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using keptstatements::Shape;
using keptstatements::Value;

TEST(KeptStatementShape, QuotedValuesAfterTheWhereBecomeParameters)
{
    const struct {
        std::string sql, text;
        std::vector<Value> values;
    } cases[] = {
        // before the where a value names a result column: it stays
        {"select 'a' as x, 'b' from t where A = 'it''s' and B like '%\xC0\xEE%' escape '\\'",
         "select 'a' as x, 'b' from t where A = ? and B like ? escape ?",
         {{"it's", false}, {"%\xC0\xEE%", false}, {"\\", false}}},
        // the index's key range: a blob's bytes, upper and lower hex digits
        {"select k.ID from k WHERE k.S >= 'G12' and k.S < cast(x'473132ff' as text)", "select k.ID from k WHERE k.S >= ? and k.S < cast(? as text)",
         {{"G12", false}, {"G12\xFF", true}}},
        // empty values, numbers and words holding "where" or ending in x are left
        {"select whereabouts from t where a = '' and b = x'' and c = 12 and taxx = 1", "select whereabouts from t where a = ? and b = ? and c = 12 and taxx = 1",
         {{"", false}, {"", true}}},
        {"select ID from wherever", "select ID from wherever", {}},
    };
    for (const auto& c : cases) {
        const std::optional<Shape> shape = keptstatements::shapeOf(c.sql);
        ASSERT_TRUE(shape) << c.sql;
        EXPECT_EQ(c.text, shape->text) << c.sql;
        EXPECT_EQ(c.values, shape->values) << c.sql;
    }
}

TEST(KeptStatementShape, TextsItCannotTakeApartSafelyHaveNoShape)
{
    for (const char* sql : {"select a from t where b = 'open", "select \"a\" from t where b = 'x'", "select a from t where b = ?",
                            "select a from t where b = :b", "select a from t where b = @b", "select a from t where b = $b",
                            "select a from t where b = 'x' -- note", "select a from t where b = 'x' /* note */",
                            "select a from t where b = 'x'; drop table t", "select a from t where b = x'4'", "select a from t where b = x'zz'",
                            "select [a] from t where b = 'x'", "select \xC0\xEE from t where b = 'x'"})
        EXPECT_FALSE(keptstatements::shapeOf(sql)) << sql;
}

class KeptStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kept.db").c_str(), &db));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "create table t (ID integer primary key, S text); insert into t values (1, 'apple'), (2, 'pear'), (3, 'apricot')",
                                          nullptr, nullptr, nullptr));
    }
    void TearDown() override
    {
        keptstatements::forget(db);
        EXPECT_EQ(SQLITE_OK, sqlite3_close(db));  // nothing left unfinalized
    }
    // The IDs the statement finds through a kept statement of its shape, joined by ",";
    // "failed" when a step fails.
    std::string idsOf(const std::string& sql)
    {
        const std::optional<Shape> shape = keptstatements::shapeOf(sql);
        if (!shape) return "no shape";
        keptstatements::Use use(db, *shape);
        if (!use.statement()) return "not prepared";
        std::string ids;
        int rc;
        while ((rc = sqlite3_step(use.statement())) == SQLITE_ROW)
            ids += (ids.empty() ? "" : ",") + std::to_string(sqlite3_column_int64(use.statement(), 0));
        use.stepped(rc);
        return rc == SQLITE_DONE ? ids : "failed";
    }
    // The first ID only, the statement left on its row when the use ends, as a read stopped part way.
    std::string firstIdOf(const std::string& sql)
    {
        keptstatements::Use use(db, *keptstatements::shapeOf(sql));
        return use.statement() && sqlite3_step(use.statement()) == SQLITE_ROW ? std::to_string(sqlite3_column_int64(use.statement(), 0)) : "none";
    }
    // Another program's write to the file, its lock waited for not at all.
    int writeElsewhere(const std::string& sql)
    {
        sqlite3* other = nullptr;
        sqlite3_open(dir.file("kept.db").c_str(), &other);
        const int rc = sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return rc;
    }
    testsupport::TempDir dir;
    sqlite3* db = nullptr;
};

TEST_F(KeptStatements, OneShapeAnswersForTheValuesOfEachUse)
{
    EXPECT_EQ("1,3", idsOf("select ID from t where S like 'ap%' order by ID"));
    EXPECT_EQ("2", idsOf("select ID from t where S like 'pe%' order by ID"));
    EXPECT_EQ("", idsOf("select ID from t where S like 'zz%' order by ID"));
    EXPECT_EQ(1u, keptstatements::keptOn(db));
}

// Each use ends with a reset, even one stopped part way: another program writes at once after it,
// without waiting for a lock, and the next use reads what it wrote, also after it changed the
// file's tables.
TEST_F(KeptStatements, AKeptStatementHoldsNoReadAndFollowsOtherProgramsWritesAndSchemaChanges)
{
    const std::string sql = "select ID from t where S like 'ap%' order by ID";
    EXPECT_EQ("1", firstIdOf(sql));
    EXPECT_EQ(SQLITE_OK, writeElsewhere("begin exclusive; insert into t values (4, 'apex'); commit"));
    EXPECT_EQ("1,3,4", idsOf(sql));
    EXPECT_EQ(SQLITE_OK, writeElsewhere("create index t_s on t(S); alter table t add column N integer; delete from t where ID = 1"));
    EXPECT_EQ("3,4", idsOf(sql));
    // The table made anew, its rows under other IDs.
    EXPECT_EQ(SQLITE_OK, writeElsewhere("drop table t; create table t (ID integer primary key, S text); insert into t values (7, 'apple')"));
    EXPECT_EQ("7", idsOf(sql));
    EXPECT_EQ(1u, keptstatements::keptOn(db));
    // Gone altogether: the kept statement fails and goes, and the next use cannot prepare it.
    EXPECT_EQ(SQLITE_OK, writeElsewhere("drop table t"));
    EXPECT_EQ("failed", idsOf(sql));
    EXPECT_EQ(0u, keptstatements::keptOn(db));
    EXPECT_EQ("not prepared", idsOf(sql));
    EXPECT_EQ(0u, keptstatements::keptOn(db));
}

TEST_F(KeptStatements, AFailedStepDropsTheStatementAndFewShapesAreKept)
{
    EXPECT_EQ("failed", idsOf("select ID from t where abs(cast('-9223372036854775808' as integer)) > 0"));
    EXPECT_EQ(0u, keptstatements::keptOn(db));
    for (int columns = 1; columns <= static_cast<int>(keptstatements::kKept) + 3; ++columns) {
        std::string sql = "select ID";
        for (int c = 1; c < columns; ++c) sql += ", S";
        EXPECT_EQ("2", idsOf(sql + " from t where S = 'pear'"));
    }
    EXPECT_EQ(keptstatements::kKept, keptstatements::keptOn(db));
}

}  // namespace
