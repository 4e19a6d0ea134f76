/*
 * Covers two batch calls of the engine that succeed or fail as a whole: updateReturnedQuantities,
 * which posts shipped quantities to the stock, the shipment lines and their source line, and
 * insertDocumentHeaders, which numbers and inserts several headers. The first group compares
 * everything the call may touch as one text taken before and after; the second reads the inserted
 * headers back.
 */
#include "enginefixture.h"

// Shipment lines 60 and 61 were both returned from line 50; part 7 has 10 in warehouse 1.
class ReturnedQuantitiesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("insert into wxsj (ID,BH,KID,BZ) values (200,'FH-200','12','')");
        run("insert into wxmx (ID,DJID,PJID,KFID,SL,TYSL,TYDID) values (50,'190','7','1',-5,0,''),"
            "(60,'200','7','1',0,0,'50'),(61,'200','7','1',0,0,'50')");
        run("insert into pjkc (PJID,KFID,Qty,Price) values (7,1,10,5)");
    }
    static RecordRow shipping(const std::string& line, const std::string& quantity, const std::string& source = "50",
                              const std::string& warehouse = "1")
    {
        return row({{"mxid", line}, {"XSL", quantity}, {"mxkfid", warehouse}, {"pjid", "7"}, {"TYDID", source}});
    }
    // Stock, lines and remark in one text, parted by slashes, so a change in a place the test did
    // not mean to touch fails the comparison too.
    std::string state()
    {
        return stock("7") + "/" + committed("select ID,SL,TYSL from wxmx order by ID") + "/" + committed("select BZ from wxsj where ID=200");
    }
};

TEST_F(ReturnedQuantitiesTest, ShippedQuantitiesMoveStockLinesAndTheirSourceWithTheCallersStatements)
{
    ASSERT_EQ("", documentEngine.updateReturnedQuantities(list({shipping("60", "3"), shipping("61", "2.5")}),
                                                          {"update wxsj set BZ='已发货' where ID='200'"}));
    EXPECT_EQ("15.5/50|-5.0|5.5\n60|3.0|0.0\n61|2.5|0.0/已发货", state());
}

// The calls build on one another, so their order matters: the stock of 11 expected in the last
// step is left over from the second.
TEST_F(ReturnedQuantitiesTest, EdgeCases)
{
    // An empty quantity is 0: the line's SL becomes 0 and no stock moves.
    ASSERT_EQ("", documentEngine.updateReturnedQuantities(list({shipping("60", "")})));
    EXPECT_EQ("10.0/50|-5.0|0.0\n60|0.0|0.0\n61|0.0|0.0/", state());
    // A line not returned from another touches no source.
    ASSERT_EQ("", documentEngine.updateReturnedQuantities(list({shipping("61", "1", "")})));
    EXPECT_EQ("11.0/50|-5.0|0.0\n60|0.0|0.0\n61|1.0|0.0/", state());
    // Without lines the caller's statements run alone.
    ASSERT_EQ("", documentEngine.updateReturnedQuantities({}, {"update wxsj set BZ='只改单头' where ID='200'"}));
    EXPECT_EQ("11.0/50|-5.0|0.0\n60|0.0|0.0\n61|1.0|0.0/只改单头", state());
}

TEST_F(ReturnedQuantitiesTest, AFailureAnywhereLeavesEverythingAsItWas)
{
    const std::string before = state();
    // The caller's statement, the last of the batch, fails.
    EXPECT_NE("", documentEngine.updateReturnedQuantities(list({shipping("60", "3"), shipping("61", "2")}),
                                                          {"update wxsj set NOSUCH='x' where ID='200'"}));
    EXPECT_EQ(before, state());
    // A quantity without a warehouse cannot be posted.
    EXPECT_NE("", documentEngine.updateReturnedQuantities(list({shipping("60", "3"), shipping("61", "2", "50", "")})));
    EXPECT_EQ(before, state());
}

class HeaderInsertTest : public EngineTest {
protected:
    // An installation order made from a sold line.
    static RecordRow order(const std::string& number, const std::string& customer)
    {
        return row({{"BH", number}, {"KID", "1"}, {"ZH", "1"}, {"KHXM", customer}, {"RQ", "2024-03-05 09:00"},
                    {"ZDRQ", "2024-03-05 09:00"}, {"HHZT", "待修"}});
    }
};

// Three numbers are drawn within one call, so each header must see the one before it. Reading the
// highest stored number once for the whole list would give all three the same.
TEST_F(HeaderInsertTest, HeadersAreInsertedAndNumberedInListOrder)
{
    ASSERT_EQ("", documentEngine.insertDocumentHeaders(list({order("[自动]", "甲"), order("[自动]", "乙"), order("[自动]", "丙")})));
    EXPECT_EQ("WX20240305-0001|1|甲\nWX20240305-0002|2|乙\nWX20240305-0003|3|丙",
              sqliteTool("select BH,NO,KHXM from wxsj where KID='1' order by ID"));
}

TEST_F(HeaderInsertTest, NothingOrAFailureWritesNoHeader)
{
    EXPECT_EQ("没有sql语句", documentEngine.insertDocumentHeaders({}));
    run("insert into wxsj (BH,KID,NO,ZDRQ) values ('WX-7','1',1,'2024-03-05 08:00')");
    // The first two headers are valid and the third repeats the number WX-7 stored above. The
    // count of 1 shows that the two good ones were not kept either.
    EXPECT_NE("", documentEngine.insertDocumentHeaders(list({order("[自动]", "甲"), order("[自动]", "乙"), order("WX-7", "丙")})));
    EXPECT_EQ("1", count("wxsj", "KID='1'"));
}
