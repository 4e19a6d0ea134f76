/*
 * Posts stock movements of the form "_pjkc,warehouse,part,quantity,unit price,kind,cost price" and
 * checks what they leave in pjkc. One test compares the SQL that postStock() returns; the others
 * run their statements through batch() and read the row back with column(). In these cases kind 3
 * can move the average price of a row already there, while kind 1 leaves it alone. The outcome
 * depends on the row found, so a test puts the row in place, or clears the table, before it posts.
 */
#include "batchfixture.h"

#include "data/batchexecutor.h"

// Warehouse 1 of the blank database is ordinary, warehouse 2 takes old parts (SX2 = "1").
class StockTest : public BatchTest {
protected:
    void stockRow(const std::string& warehouse, const std::string& part, const std::string& qty, const std::string& price,
                  const std::string& oldQty = "0")
    {
        run("insert into pjkc (PJID,KFID,Qty,JJSL,Price) values ('" + part + "','" + warehouse + "','" + qty + "','" + oldQty +
            "','" + price + "')");
    }
    // Gives "<no row>" where the pair has no row, which keeps a missing row apart from an empty
    // column.
    std::string column(const std::string& name, const std::string& warehouse = "1", const std::string& part = "7")
    {
        return scalar("select " + name + " from pjkc where KFID='" + warehouse + "' and PJID='" + part + "'");
    }
};

// The average is the old value plus the moved value, over the new quantity: (10*6 + 10*8) / 20 =
// 7. Taking 4 back at 8 gives (60 - 32) / 6 = 4.6667.
TEST_F(StockTest, MovementsChangeQuantityAndPriceAsTheRulesSay)
{
    struct Case {
        const char* what;
        bool stored;  // a row holding 10 at price 6
        std::string statement;
        std::string qty, price;
    };
    const std::vector<Case> cases = {
        {"purchase averages", true, "_pjkc,1,7,10,8,3,", "20.0", "7.0"},
        {"sale keeps the price", true, "_pjkc,1,7,-4,99,1,50", "6.0", "6.0"},
        {"no unit price keeps the price", true, "_pjkc,1,7,2.5,,3,5", "12.5", "6.0"},
        {"purchase into a new row", false, "_pjkc,1,7,10,8,3,", "10.0", "8.0"},
        {"cost price for a new row", false, "_pjkc,1,7,3,,,5", "3.0", "5.0"},
        {"unit price when no cost", false, "_pjkc,1,7,3,4.5,1,0", "3.0", "4.5"},
        {"no price at all", false, "_pjkc,1,7,3,,,", "3.0", ""},
        {"negative into a new row", false, "_pjkc,1,7,-2,,,", "-2.0", ""},
        // Taking a purchase back takes its value out of the average while stock stays above zero.
        {"purchase taken back", true, "_pjkc,1,7,-4,8,3,", "6.0", "4.6667"},
        {"purchase taken back below zero keeps the price", true, "_pjkc,1,7,-12,8,3,", "-2.0", "6.0"},
        {"quantity within the tolerance", true, "_pjkc,1,7,0.00000001,8,3,", "10.0", "6.0"},
        {"warehouse without a row is ordinary", false, "_pjkc,9,7,3,,,1", "3.0", "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from pjkc where ID>0");
        // The warehouse is the one character after "_pjkc,", so a case here can name only
        // warehouses of one digit.
        std::string warehouse = c.statement.substr(6, 1);
        if (c.stored) stockRow(warehouse, "7", "10", "6");
        batch({c.statement});
        ASSERT_EQ("", dbConnection.getLastError());
        // Also shows that a movement on a stored row updates it and adds no second one.
        EXPECT_EQ("1", scalar("select count(*) from pjkc"));
        EXPECT_EQ(c.qty, column("Qty", warehouse));
        EXPECT_EQ(c.price, column("Price", warehouse));
    }
}

TEST_F(StockTest, StatementTextsAreTheOnesTheExecutorRuns)
{
    BatchExecutor executor;
    EXPECT_EQ("insert into pjkc (PJID,KFID,Qty,Price) values ('7','1','5','8.0000');", executor.postStock("_pjkc,1,7,5,8,3,"));
    stockRow("1", "7", "10", "6");
    // The price is worked out from the stored row before the text is made and is written with four
    // decimals, while the quantity is left to the database as a sum on Qty.
    EXPECT_EQ("update pjkc set  Qty= Qty +10,Price = '7.0000'  where KFID ='1' AND PJID ='7'", executor.postStock("_pjkc,1,7,10,8,3,"));
    EXPECT_EQ("update pjkc set  Qty= Qty -2.5  where KFID ='1' AND PJID ='7'", executor.postStock("_pjkc,1,7,-2.5,8,1,"));
    EXPECT_EQ("", executor.postStock("_pjkc,1,7,0,8,3,"));
}

TEST_F(StockTest, OldPartWarehouseMovesOldQuantityOnly)
{
    batch({"_pjkc,2,7,3,8,3,"});
    EXPECT_EQ("3.0", column("JJSL", "2"));
    EXPECT_EQ("", column("Qty", "2"));
    EXPECT_EQ("8.0", column("Price", "2"));
    // An ordinary row would average to (3*8 + 2*20) / 5 = 12.8; here the first price stays.
    batch({"_pjkc,2,7,2,20,3,"});
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("5.0", column("JJSL", "2"));
    EXPECT_EQ("8.0", column("Price", "2"));
}

TEST_F(StockTest, TwoLinesOfOnePartInOneDocument)
{
    // The second line must find the row the first one made: (4*10 + 6*5) / 10 = 7. Statements all
    // prepared before the first ran would give two inserts.
    batch({"_pjkc,1,7,4,10,3,", "_pjkc,1,7,6,5,3,"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("1", scalar("select count(*) from pjkc"));
    EXPECT_EQ("10.0", column("Qty"));
    EXPECT_EQ("7.0", column("Price"));
}

TEST_F(StockTest, ZeroQuantityInTheMiddleIsSkipped)
{
    // Zero gives an empty statement text, which must neither fail the batch nor stop the line
    // after it.
    batch({"_pjkc,1,7,2,,,", "_pjkc,1,8,0,,,", "_pjkc,1,9,1,,,"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("2", scalar("select count(*) from pjkc"));
    EXPECT_EQ("<no row>", column("Qty", "1", "8"));
}

TEST_F(StockTest, WrongStatementsRollTheBatchBack)
{
    struct Case {
        std::string statement, message;
    };
    // A movement has six commas, even with its last fields empty; the first two cases have five
    // and seven.
    const std::vector<Case> cases = {
        {"_pjkc,1,7,2,,", "error:参数错误"},
        {"_pjkc,1,7,2,,,,", "error:参数错误"},
        {"_pjkc,0,7,2,,,", "error:获取参数错误！以下参数可能错误：[kfid:0_pjid:7]"},
        {"_pjkc,,7,2,,,", "error:获取参数错误！以下参数可能错误：[kfid:_pjid:7]"},
        {"_pjkc,1,abc,2,,,", "error:获取参数错误！以下参数可能错误：[kfid:1_pjid:abc]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // The good movement of part 5 runs first, so a count of 0 shows that it was taken back
        // too.
        EXPECT_EQ(c.message, batch({"_pjkc,1,5,1,,,", c.statement}));
        EXPECT_EQ("0", scalar("select count(*) from pjkc"));
    }
}

TEST_F(StockTest, PurchaseThatEmptiesTheStockKeepsAPrice)
{
    // -10 in stock at 6; buying 10 at 8 sums the quantity to 0, where the average divides by zero.
    stockRow("1", "7", "-10", "6");
    batch({"_pjkc,1,7,10,8,3,"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("0.0", column("Qty"));
    EXPECT_EQ("6.0", column("Price"));

    // With no stored price the purchase's own price is kept.
    run("delete from pjkc where ID>0");
    // An empty price leaves nothing to fall back on, unlike the 6 above.
    stockRow("1", "7", "-10", "");
    batch({"_pjkc,1,7,10,8,3,"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("0.0", column("Qty"));
    EXPECT_EQ("8.0", column("Price"));
}
