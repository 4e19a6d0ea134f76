// Counts of list pages leave out the left joins that only bring shown columns, and count the same.
#include "data/core/dbfixture.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"

#include <gtest/gtest.h>

#include <map>

#include <sqlite3.h>

namespace {

// wxsj(ID,KID,DWID,YGID,SH), khsj(ID,MC,SPYM), ygsj(ID,MC), klb(ID,MC), ldrz(ID,LDHM): as the file has them.
sqlrewrite::TableColumns fakeTable(std::string_view table)
{
    static const std::map<std::string, sqlrewrite::TableColumns, std::less<>> tables = {
        {"wxsj", {{"ID", "KID", "DWID", "YGID", "SH"}, "ID"}},
        {"khsj", {{"ID", "MC", "SPYM"}, "ID"}},
        {"ygsj", {{"ID", "MC"}, "ID"}},
        {"klb", {{"ID", "MC"}, "ID"}},
        {"dqpp", {{"BH", "MC"}, ""}},  // no row key
    };
    auto it = tables.find(table);
    return it == tables.end() ? sqlrewrite::TableColumns{} : it->second;
}

TEST(QueryRewrite, WithoutShownJoins)
{
    const std::string head = " select count(*) as count from ( select wxsj.id from wxsj";
    struct Case {
        std::string from;  // after head
        std::string lean;  // after head; "=" when unchanged
    } cases[] = {
        // the work-order list: the salesman's name is only shown
        {" left join ygsj on wxsj.ygid = ygsj.id  where kid ='1' and (zh is null or zh<>'1') ) as a",
         "    where kid ='1' and (zh is null or zh<>'1') ) as a"},
        // a flattened chain of two: both go, the later first
        {"   left  join  ygsj on wxsj.ygid=ygsj.id  left  join  khsj on wxsj.dwid=khsj.id  where wxsj.kid='1' ) as a",
         "         where wxsj.kid='1' ) as a"},
        // key on the left, alias, "outer"
        {" left outer join khsj as k on k.id=wxsj.dwid where wxsj.sh='3' ) as a", "   where wxsj.sh='3' ) as a"},
        // an inner join can drop rows: it stays, the left join after it goes
        {" join klb on wxsj.kid=klb.id left join ygsj on wxsj.ygid=ygsj.id where wxsj.sh='3' ) as a",
         " join klb on wxsj.kid=klb.id   where wxsj.sh='3' ) as a"},
        // the joined table filters the list
        {" left join khsj on wxsj.dwid=khsj.id where khsj.mc like '%a%' ) as a", "="},
        // one of its columns, unqualified
        {" left join khsj on wxsj.dwid=khsj.id where spym like '%a%' ) as a", "="},
        // named by a later inner join
        {" left join khsj on wxsj.dwid=khsj.id join klb on khsj.mc=klb.mc ) as a", "="},
        // not on the key: one partner per telephone is not certain
        {" left join khsj on wxsj.dwid=khsj.mc ) as a", "="},
        // a table without a row key, and one that is not there
        {" left join dqpp on wxsj.dwid=dqpp.bh ) as a", "="},
        {" left join nosuch on wxsj.dwid=nosuch.id ) as a", "="},
        // more than the key in the join condition
        {" left join khsj on wxsj.dwid=khsj.id and khsj.mc<>'' ) as a", "="},
        // words of a quoted value are no join
        {" where wxsj.sh='left join khsj on wxsj.dwid=khsj.id' ) as a", "="},
        // right and natural joins are left to the engine
        {" right join khsj on wxsj.dwid=khsj.id ) as a", "="},
        // a compound in a subquery of the condition keeps the rows; one of the statement itself is left alone
        {" left join ygsj on wxsj.ygid = ygsj.id where wxsj.id in (select k.id from s k where k.t >= 'a' union all "
         "select k.id from s k where k.t >= 'b') ) as a",
         "   where wxsj.id in (select k.id from s k where k.t >= 'a' union all select k.id from s k where k.t >= 'b') ) as a"},
        {" left join ygsj on wxsj.ygid = ygsj.id where wxsj.id in (select id from s union all select id from t) ) as a", "="},
        {" left join ygsj on wxsj.ygid = ygsj.id union select wxsj.id from wxsj ) as a", "="},
    };
    for (const Case& c : cases) {
        std::string expected = c.lean == "=" ? head + c.from : head + c.lean;
        EXPECT_EQ(expected, sqlrewrite::withoutShownJoins(head + c.from, fakeTable)) << c.from;
    }
}

TEST(QueryRewrite, WithoutGroupedItems)
{
    const std::string head = " select count(*) as count from ( select ";
    struct Case {
        std::string inner;  // after head
        std::string lean;   // after head; "=" when unchanged
    } cases[] = {
        // the book-stock list: its groups are counted, their sums need not be
        {"sum(pjkc.qty) from pjkc join pjsj on pjkc.pjid=pjsj.id where pjsj.xs <> '真' group by pjkc.pjid) as a",
         "1 from pjkc join pjsj on pjkc.pjid=pjsj.id where pjsj.xs <> '真' group by pjkc.pjid) as a"},
        // a having over the groups' sums keeps its own
        {"sum(pjkc.qty) from pjkc group by pjkc.pjid having sum(pjkc.qty) <> 0) as a",
         "1 from pjkc group by pjkc.pjid having sum(pjkc.qty) <> 0) as a"},
        {"SUM(pjkc.Qty), pjkc.PJID FROM pjkc GROUP BY pjkc.PJID ) as a", "1 FROM pjkc GROUP BY pjkc.PJID ) as a"},
        // not grouped: the rows are counted, whatever they show
        {"wxsj.id from wxsj where dwid in (select dwid from khsj group by dwid)) as a",
         "1 from wxsj where dwid in (select dwid from khsj group by dwid)) as a"},
        {"wxsj.*, ifnull(wxsj.bz,'') as b, (select mc from khsj where khsj.id=wxsj.dwid) k from wxsj where bz<>'' limit 5) as a",
         "1 from wxsj where bz<>'' limit 5) as a"},
        {"wxsj.id, (wxsj.id = (select min(s.id) from sfkmx s where s.djid=wxsj.id)) as first from wxsj) as a", "1 from wxsj) as a"},
        // ... unless an aggregate makes them one row (a sum over no rows is still a row), or a
        // condition may use a name an item gives
        {"sum(je) from sfkmx where djid='1') as a", "="},
        {"wxsj.id, (select 1 from sfkmx where sfkmx.djid=wxsj.id) + count(*) from wxsj) as a", "="},
        {"wxsj.id, ifnull(wxsj.bz,'') as b from wxsj where b<>'') as a", "="},
        {"wxsj.id, wxsj.bz b from wxsj where upper(b)<>'') as a", "="},
        {"wxsj.id from wxsj having wxsj.id > 0) as a", "="},
        // the grouping or the having may name an item
        {"wxsj.dwid from wxsj group by 1) as a", "="},
        {"wxsj.dwid as kid from wxsj group by kid) as a", "="},
        {"wxsj.dwid kid from wxsj group by wxsj.id having kid <> '') as a", "="},
        {"dwid from wxsj group by wxsj.kid having dwid > '') as a", "="},
        // distinct and compound statements count their items
        {"distinct wxsj.dwid from wxsj group by wxsj.kid, wxsj.dwid) as a", "="},
        {"wxsj.id from wxsj group by wxsj.kid union select khsj.id from khsj group by khsj.mc) as a", "="},
        // words of a quoted value are no clause
        {"wxsj.id from wxsj where bz = 'group by x') as a", "1 from wxsj where bz = 'group by x') as a"},
    };
    for (const Case& c : cases) {
        std::string expected = c.lean == "=" ? head + c.inner : head + c.lean;
        EXPECT_EQ(expected, sqlrewrite::withoutCountedItems(head + c.inner)) << c.inner;
    }
    // Only the count the rewriting writes is touched.
    for (const char* other : {"select count(*) from wxsj group by kid", "select sum(je) from sfkmx group by djid"})
        EXPECT_EQ(other, sqlrewrite::withoutCountedItems(other));
}

class LeanCountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxsj (ID INTEGER PRIMARY KEY, KID CHAR(20), DWID CHAR(20), YGID CHAR(20), SH CHAR(10), BZ TEXT)");
        run("create table khsj (ID INTEGER PRIMARY KEY, MC CHAR(100), GDDH CHAR(50))");
        run("create table ygsj (ID INTEGER PRIMARY KEY, MC CHAR(100))");
        run("create table klb (ID INTEGER PRIMARY KEY, MC CHAR(100))");
        run("create table sfkmx (ID INTEGER PRIMARY KEY, DJID CHAR(20), JE DOUBLE)");
        run("insert into khsj (ID,MC,GDDH) values (1,'甲','0571'),(2,'乙','0571'),(5,'丙','')");
        run("insert into ygsj (ID,MC) values (1,'张三'),(2,'李四')");
        run("insert into klb (ID,MC) values (1,'维修单'),(3,'销售单')");
        // References as the file holds them: missing, empty, padded, written as a decimal.
        run("insert into wxsj (KID,DWID,YGID,SH,BZ) values "
            "('1','1','1','3','a'),('1','2','9','1','b'),('1','','','3','c'),('1',NULL,NULL,'1','d'),"
            "('1','5.0','2','3','e'),('1','05','1','1','f'),('3','1','2','3','g'),('4','77','1','3','h')");
        run("insert into sfkmx (DJID,JE) values ('1',10),('1',5),('3',1)");
    }
    // The first value of the statement's first row, read without the data layer.
    long long countBy(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(programDatabase.handle(), sql.c_str(), -1, &st, nullptr)) << sql;
        long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }
};

TEST_F(LeanCountTest, CountIsTheSameWithoutTheShownJoins)
{
    struct Case {
        const char* sql;
        long long count;
        bool lean;  // the items or a join are left out of the count
    } cases[] = {
        {"select ygsj.MC as ygmc,wxsj.BZ,wxsj.ID as wxid from wxsj left join ygsj on wxsj.YGID = ygsj.ID  where KID ='1' "
         "and (SH = '3' or SH = '1') order by wxsj.id desc", 6, true},
        {"select wxsj.ID,khsj.MC as khmc,ygsj.MC AS ygmc,klb.MC AS kmc from (((wxsj join klb on wxsj.KID=klb.ID) left join "
         "ygsj on wxsj.YGID=ygsj.ID) left join khsj on wxsj.DWID=khsj.ID) where wxsj.SH='3' order by wxsj.ID", 4, true},
        // the join stays (it filters, or may bring several rows), the items go
        {"select wxsj.ID,khsj.MC from wxsj left join khsj on wxsj.DWID=khsj.ID where khsj.MC is null order by wxsj.ID desc", 3, true},
        {"select wxsj.ID,khsj.MC from wxsj left join khsj on wxsj.DWID=khsj.GDDH order by wxsj.ID desc", 8, true},
        {"select wxsj.ID,sfkmx.JE from wxsj left join sfkmx on wxsj.ID=sfkmx.DJID order by wxsj.ID desc", 9, true},
        // distinct over both items: every pair the list shows (the padded and decimal 5 find the same partner)
        {"select distinct(wxsj.KID),khsj.MC from wxsj left join khsj on wxsj.DWID=khsj.ID where wxsj.SH<>'x'", 6, false},
        {"select wxsj.ID,khsj.MC from wxsj left join khsj on wxsj.DWID=khsj.ID where wxsj.BZ like '%left join%' order by wxsj.ID desc", 0, true},
        // candidates of a subquery with a compound, each ID once or twice
        {"select ygsj.MC as ygmc,wxsj.ID from wxsj left join ygsj on wxsj.YGID = ygsj.ID where wxsj.ID in (select k.ID from khsj k "
         "union all select k.ID from klb k) order by wxsj.id desc", 4, true},
        // grouped: the groups are counted without their sums, and a join that only fed a sum goes too
        {"select wxsj.KID,sum(wxsj.ID) as n from wxsj group by wxsj.KID", 3, true},
        {"select sum(wxsj.ID),wxsj.KID from wxsj group by wxsj.KID having sum(wxsj.ID) > 7", 2, true},
        {"select sum(khsj.ID),wxsj.KID from wxsj left join khsj on wxsj.DWID=khsj.ID group by wxsj.KID", 3, true},
        {"select wxsj.KID,sum(wxsj.ID) from wxsj group by KID", 3, true},
        // grouped by the item's number or by its alias: the items stay
        {"select wxsj.DWID,sum(wxsj.ID) from wxsj group by 1", 7, false},
        {" select count(*) as count from ( select wxsj.DWID as D from wxsj group by D ) as a", 7, false},
    };
    for (const Case& c : cases) {
        std::string sql = c.sql;
        std::string count = sqlrewrite::normalizeJoins(sqlrewrite::countQuery(sql));
        std::string lean = leanCountQuery(programDatabase.handle(), count);
        EXPECT_EQ(c.lean, lean != count) << lean;
        EXPECT_EQ(c.count, countBy(count)) << count;
        EXPECT_EQ(c.count, dbConnection.countRows(sql)) << lean;
        EXPECT_EQ("", dbConnection.getLastError()) << sql;
    }
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(LeanCountTest, StatementTheEngineRefusesKeepsItsMessage)
{
    // Only the dropped join names the missing column: the count must still fail as the list does.
    std::string sql = "select wxsj.ID,khsj.MC from wxsj left join khsj on wxsj.NOSUCH=khsj.ID order by wxsj.ID desc";
    EXPECT_EQ(0, dbConnection.countRows(sql));
    EXPECT_EQ("no such column: wxsj.NOSUCH", dbConnection.getLastError());
    EXPECT_EQ(1u, platform::shownMessages().size());
}


// A page turn counts the same statement again: the rewriting is kept, so the count is prepared only
// to run it and gives the same figure; once the schema changes it is worked out afresh, and a count
// the engine now refuses keeps the engine's message.
TEST_F(LeanCountTest, KeptRewritingPreparesTheCountOnceAndFollowsTheSchema)
{
    const std::string sql = "select wxsj.ID,ygsj.MC as ygmc from wxsj left join ygsj on wxsj.YGID = ygsj.ID where wxsj.KID = '1' "
                            "order by wxsj.ID desc";
    const std::string count = sqlrewrite::normalizeJoins(sqlrewrite::countQuery(sql));
    const std::string lean = leanCountQuery(programDatabase.handle(), count);
    ASSERT_NE(count, lean);
    int selects = 0;
    const auto onAuthorize = [](void* n, int action, const char*, const char*, const char*, const char*) {
        if (action == SQLITE_SELECT) ++*static_cast<int*>(n);
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(programDatabase.handle(), onAuthorize, &selects);
    EXPECT_EQ(6, countBy(lean));
    const int onePreparation = selects;
    ASSERT_GT(onePreparation, 0);
    selects = 0;
    EXPECT_EQ(6, dbConnection.countRows(sql));
    EXPECT_EQ(6, dbConnection.countRows(sql));
    EXPECT_EQ(2 * onePreparation, selects);
    sqlite3_set_authorizer(programDatabase.handle(), nullptr, nullptr);
    EXPECT_EQ(6, countBy(count));

    run("drop table ygsj");
    EXPECT_EQ(count, leanCountQuery(programDatabase.handle(), count));
    EXPECT_EQ(0, dbConnection.countRows(sql));
    EXPECT_EQ("no such table: ygsj", dbConnection.getLastError());
    platform::shownMessages().clear();
}

}  // namespace
