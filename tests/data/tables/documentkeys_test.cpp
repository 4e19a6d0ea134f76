// A document's keys that another program stored as a real ('123.0') are rewritten into the one form
// by the program's opening, noted in the operation log; an opening with nothing new reads only a row
// ID per table and writes nothing; a key written while the program runs waits for the next opening.
// What is stored is read by the sqlite3 program.
#include "freshdb.h"

#include "data/documentkeys.h"
#include "data/sqltext.h"

#include <string>

namespace {

class DocumentKeysTest : public FreshDbTest {
protected:
    // Another program writes through a connection of its own while the file is closed, then the
    // program opens it.
    void writtenBeforeOpening(const std::string& sql)
    {
        programDatabase.close();
        writeElsewhere(sql);
        ASSERT_TRUE(dbConnection.open());
    }
    void reopen()
    {
        programDatabase.close();
        ASSERT_TRUE(dbConnection.open());
    }
    std::string notes() { return sqliteTool("select group_concat(DJID || '|' || MC || '|' || SZ, char(10)) from (select * from czjl order by ID)"); }
};

TEST_F(DocumentKeysTest, KeysWrittenAsARealBecomeTheIntegersDigitsAtTheOpeningWithANote)
{
    writtenBeforeOpening(
        "insert into wxsj (ID, BH, KID) values (123, 'WX-123', '1'), (124, 'WX-124', '1');"
        "insert into wxmx (ID, DJID, PJID, SL) values (1, 123.0, '7', -1), (2, '124', '7', -1), (3, '1230', '7', -1), (4, '12.5', '7', -1),"
        " (5, 'qc', '7', 1), (6, '124.00', '7', -1);"
        "insert into wxyg (ID, DJID, YGID) values (1, 123.0, '11'), (2, '124', '12'), (3, 124.0, '12'), (4, 124.0, '13');"
        "insert into sfkmx (ID, DJID, SFKDID, JE) values (1, 'qc', 123.0, 5);"
        "insert into djfygl (ID, DJID, JE) values (1, 123.0, 5)");
    EXPECT_EQ("1|123\n2|124\n3|1230\n4|12.5\n5|qc\n6|124", sqliteTool("select ID, DJID from wxmx order by ID"));
    // 124's second row of member 12 would pay him twice: it goes; member 13's row joins the order.
    EXPECT_EQ("1|123|11\n2|124|12\n4|124|13", sqliteTool("select ID, DJID, YGID from wxyg order by ID"));
    EXPECT_EQ("qc|123", sqliteTool("select DJID, SFKDID from sfkmx"));
    EXPECT_EQ("123", sqliteTool("select DJID from djfygl"));
    EXPECT_EQ("123|打开数据库|单据键统一为整数形式：wxmx.DJID 行1 的“123.0”改为“123”；wxyg.DJID 行1 的“123.0”改为“123”；"
              "djfygl.DJID 行1 的“123.0”改为“123”；sfkmx.SFKDID 行1 的“123.0”改为“123”\n"
              "124|打开数据库|单据键统一为整数形式：wxmx.DJID 行6 的“124.00”改为“124”；wxyg.DJID 行3 的“124.0”与本单同一员工的行重复，已删除；"
              "wxyg.DJID 行4 的“124.0”改为“124”",
              notes());

    // Each column is sought through its partial index, which the rewrite left without a key of the odd
    // form (a key such as '12.5' names no document and stays): an opening then writes nothing.
    for (const documentkeys::KeyColumn& key : documentkeys::keyColumns()) {
        const std::string plan = sqliteTool(std::string("explain query plan select rowid from ") + key.table + " where " +
                                            documentkeys::oddFormCondition(key));
        EXPECT_NE(std::string::npos, plan.find(key.index)) << plan;
        EXPECT_EQ("0", sqliteTool(std::string("select count(*) from ") + key.table + " where " + documentkeys::oddFormCondition(key)));
    }
    const std::string notesBefore = notes();
    reopen();
    EXPECT_EQ(notesBefore, notes());
}

// A key written in the odd form while the program has the file open is not found by the one
// comparison until the next opening makes it the one form; the staff row then joins its order once.
TEST_F(DocumentKeysTest, AKeyWrittenWhileTheProgramRunsIsTakenAtTheNextOpening)
{
    writtenBeforeOpening("insert into wxsj (ID, BH, KID) values (123, 'WX-123', '1'); insert into wxyg (ID, DJID, YGID) values (1, '123', '11')");
    writeElsewhere("insert into wxyg (ID, DJID, YGID) values (2, 123.0, '12'), (3, 123.0, '11')");
    EXPECT_EQ("1", scalar("select count(*) from wxyg where " + documentKeyIs("DJID", "123")));
    reopen();
    EXPECT_EQ("1|11\n2|12", sqliteTool("select ID, YGID from wxyg where DJID = '123' order by ID"));
    EXPECT_EQ("0", sqliteTool("select count(*) from wxyg where DJID <> '123'"));
}

// The newest lines deleted, another program's new lines take their IDs again (it knows no retired
// IDs): keyed as a real, they are found all the same.
TEST_F(DocumentKeysTest, ALineWrittenAtAnIdOnceHeldIsFoundToo)
{
    writtenBeforeOpening("insert into wxsj (ID, BH, KID) values (123, 'WX-123', '1'); insert into wxmx (ID, DJID) values (1, '123'), (2, '123')");
    run("delete from wxmx where ID = 2");
    programDatabase.close();
    writeElsewhere("insert into wxmx (DJID) values (123.0)");
    ASSERT_EQ("1|123\n2|123.0", sqliteTool("select ID, DJID from wxmx order by ID"));
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("1|123\n2|123", sqliteTool("select ID, DJID from wxmx order by ID"));
}

}  // namespace
