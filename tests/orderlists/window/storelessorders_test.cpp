// An older file whose orders, and whose administrator and clerks, carry no store: opened by the
// program, the orders are the first store's, so a clerk of the head office lists the orders entered
// before the shop had stores, and a branch clerk still lists his own store's alone. Staff keep the
// store they were given: a clerk kept without one lists nothing until he is given one.
#include "orderlists/window/orderlistfixture.h"

#include "data/listindexes.h"
#include "data/storelessrows.h"

namespace storelessorderstest {

class StorelessOrders : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        run(std::string("delete from sysinfo where BH = '") + storelessrows::kDoneKey + "'");
        for (const char* table : {"wxsj", "djfygl", "sfkmx", "ts", "khsj", "ygsj"}) run(std::string("drop index ") + table + "_nostore");
        // Orders 2 and 3 were entered before the stores, 1 and 4 at the branch; the administrator
        // and an old clerk have no store, a head-office clerk is store 1's, a newer clerk the branch's.
        run("update wxsj set MDID = '' where ID = 2");
        run("update wxsj set MDID = null where ID = 3");
        run("update ygsj set MDID = null where BH = '000'");
        run("insert into ygsj (ID, BH, MC, MDID) values (21, '021', '老店员', null), (22, '022', '分店员', '2'),"
            " (23, '023', '总店员', '1')");
        programDatabase.close();
        ASSERT_TRUE(dbConnection.open());
    }
    // Logged in as the staff member, without the right to every store.
    void logInAs(const std::string& staffId)
    {
        const RecordList rows = dbConnection.query("select ID, MDID from ygsj where ID = " + staffId);
        ASSERT_EQ(1, rows.count());
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", staffId);
        currentOperatorRow.set("QX", "#0000=1#90012=0#");
        currentOperatorId = staffId;
        currentStoreId = rows.at(1).get("MDID");
    }
};

TEST_F(StorelessOrders, AClerkOfTheFirstStoreListsTheOrdersEnteredBeforeTheStoresAndABranchClerkDoesNot)
{
    // What another program reads in the file.
    EXPECT_EQ("1|2\n2|1\n3|1\n4|2\n5|2\n6|3", sqliteTool("select ID, MDID from wxsj order by ID"));
    EXPECT_EQ("000|\n021|\n022|2\n023|1", sqliteTool("select BH, MDID from ygsj where BH in ('000', '021', '022', '023') order by BH"));
    struct Case {
        const char* staff;
        std::vector<std::string> repairs;
    } cases[] = {
        {"23", {"3", "2"}},  // the head office, with the orders from before the stores
        {"22", {"4", "1"}},  // the branch clerk: his store's alone
        {"21", {}},          // kept without a store
    };
    for (const Case& c : cases) {
        logInAs(c.staff);
        WorkOrderListForm& f = repairList();
        EXPECT_EQ(c.repairs, listed(f.高级表格1)) << "staff " << c.staff;
    }
}

}  // namespace storelessorderstest
