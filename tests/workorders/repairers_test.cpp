// The staff search of the work-order window and the warehouses an order may take parts from, on a
// copy of the blank database; the statements are also read by the sqlite3 library directly.
#include "data/tables/freshdb.h"

#include "common/session.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "support/targets.h"
#include "workorders/repairers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RepairersTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // Repairers of two stores, one who left, one who is no repairer, one with a quote.
        run("insert into ygsj (ID,BH,MC,SPYM,QXZID,XS,MDID) values "
            "(20,'YG-0020','孙七','SQ','真','假','2'),"
            "(21,'YG-0021','赵六','ZL','真','','2'),"
            "(22,'YG-0022','钱八','QB','真','假','3'),"
            "(23,'YG-0023','周九','ZJ','真','真','2'),"
            "(24,'YG-0024','吴十','WS','假','假','2'),"
            "(25,'YG-0025','O''Neil','ON','真','假','2')");
        // 孙七 has two orders in repair and a finished one; 钱八 one in repair.
        run("insert into wxsj (ID,KID,BH,HHZT) values (101,'1','WX1','在修'),(102,'1','WX2','在修'),"
            "(103,'1','WX3','已完工'),(104,'1','WX4','在修')");
        run("insert into wxyg (DJID,YGID) values ('101','20'),('102','20'),('103','20'),('104','22'),('103','21')");
    }

    static std::vector<std::string> rows(const std::vector<RepairerCandidate>& found)
    {
        std::vector<std::string> out;
        for (const RepairerCandidate& c : found)
            out.push_back(std::to_string(c.id) + " " + c.number + " " + c.name + " [" + c.load + "]");
        return out;
    }
    // The columns of the first result row, as another reader of the file sees the statement.
    std::vector<std::string> columnsByEngine(const std::string& sql)
    {
        sqlite3* db = nullptr;
        std::vector<std::string> names;
        EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr)) << sqlite3_errmsg(db);
        for (int i = 0; st && i < sqlite3_column_count(st); ++i) names.push_back(sqlite3_column_name(st, i));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return names;
    }
};

TEST_F(RepairersTest, TheLoadCountsOrdersInRepairAndTheEngineTakesTheStatement)
{
    RepairerSearch search;
    search.withLoad = true;
    EXPECT_EQ((std::vector<std::string>{"count", "MC", "BH", "ID"}), columnsByEngine(repairerSearchSql(search)));
    // Ordered by name as the database orders the GBK bytes of 钱, 孙, 赵, and O before them.
    EXPECT_EQ((std::vector<std::string>{"25 YG-0025 O'Neil [0]", "22 YG-0022 钱八 [1]", "20 YG-0020 孙七 [2]",
                                        "21 YG-0021 赵六 [0]"}),
              rows(findRepairers(search)));
    EXPECT_EQ(0u, messageCount());

    // Without the load the count stays empty and the rows come from ygsj alone.
    search.withLoad = false;
    EXPECT_EQ((std::vector<std::string>{"25 YG-0025 O'Neil []", "22 YG-0022 钱八 []", "20 YG-0020 孙七 []",
                                        "21 YG-0021 赵六 []"}),
              rows(findRepairers(search)));
}

TEST_F(RepairersTest, TheTextMatchesNumberNameOrInitialsAndTheConditionsNarrowIt)
{
    struct Case {
        const char* what;
        RepairerSearch search;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"by number", {"0021", {}, "", true}, {21}},
        {"by name", {"孙", {}, "", true}, {20}},
        {"by initials", {"QB", {}, "", false}, {22}},
        {"no match", {"YG-9", {}, "", true}, {}},
        {"those on the order left out", {"", {"20", "", "25"}, "", true}, {22, 21}},
        {"held to store 2", {"", {}, "2", true}, {25, 20, 21}},
        {"a quote matches as typed", {"O'N", {}, "", true}, {25}},
        {"a quote cannot widen the search", {"' or '1'='1", {}, "", true}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const RepairerCandidate& found : findRepairers(c.search)) ids.push_back(found.id);
        EXPECT_EQ(c.ids, ids) << c.what;
    }
    EXPECT_EQ(0u, messageCount()) << "every statement ran";
}

TEST_F(RepairersTest, TheStoreHoldsOnlyAnOperatorWithAStoreAndWithoutTheRight)
{
    EXPECT_EQ("2", repairerSearchStore("2", false));
    EXPECT_EQ("", repairerSearchStore("2", true));
    EXPECT_EQ("", repairerSearchStore("0", false));
    EXPECT_EQ("", repairerSearchStore("", false));
}

TEST_F(RepairersTest, TheWarehousesAreTheRepairersStoresTheStoresAndTheChosenOne)
{
    currentOperatorRow.set("QX", "#0000=1#");
    // The blank database's 总仓库 (1) and 旧件库 (2) belong to nobody.
    run("insert into kfsj (ID,MC,SX2,XS,SXYGID) values (12,'孙七库','0','假','20'),(13,'赵六库','0','假','21'),"
        "(14,'孙七旧件库','1','假','20'),(15,'停用库','0','真','21'),(16,'维修库','0','假','')");
    EXPECT_EQ(" where SX2 ='0' and XS <> '真' and (SXYGID ='20' or SXYGID ='21' or ID ='16')",
              orderWarehouseCondition({"20", "", "21"}, "16"));
    EXPECT_EQ(" where SX2 ='0' and XS <> '真' and (ID ='16')", orderWarehouseCondition({"", "0"}, "16")) << "no repairer";
    EXPECT_EQ(" where SX2 ='0' and XS <> '真' and (SXYGID ='20' or ID ='16' or ID ='1')", orderWarehouseCondition({"20"}, "16", "1"));
    EXPECT_EQ("", orderWarehouseCondition({"", "0"}, "0")) << "no repairer, no warehouse";
    EXPECT_EQ("", orderWarehouseCondition({}, "", "0")) << "no repairer, no warehouse";

    testsupport::FakeList box;
    auto entries = [&box] {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i) + "=" + std::to_string(box.itemData(i)));
        return out;
    };

    // The chosen warehouse belongs to nobody: it stays offered and chosen.
    box.setCurrentIndex(box.addItem("维修库", 16));
    refillOrderWarehouses(box, {"20", "21"});
    EXPECT_EQ((std::vector<std::string>{"孙七库=12", "赵六库=13", "维修库=16"}), entries());
    EXPECT_EQ(2, box.currentIndex());

    // A retired or old-part warehouse drops out and the choice with it.
    for (int chosen : {2, 14, 15}) {
        box.clear();
        box.setCurrentIndex(box.addItem("?", chosen));
        refillOrderWarehouses(box, {"20"});
        EXPECT_EQ((std::vector<std::string>{"孙七库=12"}), entries()) << chosen;
        EXPECT_EQ(-1, box.currentIndex()) << chosen;
    }

    // No repairer left: the warehouse chosen stays, as 选择仓库 puts any in; with none chosen the
    // box is empty, or offers the store's.
    box.setCurrentIndex(0);
    refillOrderWarehouses(box, {});
    EXPECT_EQ((std::vector<std::string>{"孙七库=12"}), entries());
    EXPECT_EQ(0, box.currentIndex());
    box.setCurrentIndex(-1);
    refillOrderWarehouses(box, {});
    EXPECT_EQ(0, box.count());
    EXPECT_EQ(-1, box.currentIndex());
    refillOrderWarehouses(box, {}, "1");
    EXPECT_EQ((std::vector<std::string>{"总仓库=1"}), entries());
    EXPECT_EQ(-1, box.currentIndex());
}

// A clerk is offered only the warehouses his rights allow, the repairers' own first, so that the
// first entry a repairer's arrival selects is the repairer's; the warehouse the order already
// holds stays, so that opening the list never moves its parts.
TEST_F(RepairersTest, TheWarehousesOfferedAreThoseTheOperatorMayUse)
{
    run("insert into kfsj (ID,MC,SX1,SX2,XS,SXYGID) values (3,'东城仓库','0','0','假',''),(12,'孙七库','1','0','假','20'),"
        "(13,'赵六库','1','0','假','21')");
    testsupport::FakeList box;
    auto entries = [&box] {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i) + "=" + std::to_string(box.itemData(i)));
        return out;
    };
    struct Case {
        const char* what;
        const char* rights;
        std::vector<std::string> repairers;
        int chosen;
        const char* store;
        std::vector<std::string> offered;
        int selected;
    };
    const Case cases[] = {
        {"the branch clerk, no repairer", "#0000=1#9111=0#91113=0#", {}, 0, "3", {"东城仓库=3"}, -1},
        {"a repairer's store he may not use drops out", "#0000=1#9111=0#91113=0#", {"20", "21"}, 0, "3", {"孙七库=12", "东城仓库=3"}, -1},
        {"the repairers' first", "#0000=1#", {"21"}, 0, "1", {"赵六库=13", "总仓库=1"}, -1},
        {"the order's warehouse stays though not his", "#0000=1#9111=0#", {}, 1, "3", {"总仓库=1", "东城仓库=3"}, 0},
        {"no warehouse right at all", "#0000=0#", {"20"}, 0, "", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        currentOperatorRow.set("QX", c.rights);
        box.clear();
        if (c.chosen > 0) box.setCurrentIndex(box.addItem("?", c.chosen));
        refillOrderWarehouses(box, c.repairers, c.store);
        EXPECT_EQ(c.offered, entries());
        EXPECT_EQ(c.selected, box.currentIndex());
    }
    currentOperatorRow.clear();
}

// A branch clerk without the right to every store's rows is offered his store's warehouses alone:
// the stores of his store's repairers (孙七, 赵六), not another store's repairer's (钱八) nor head
// office's 总仓库; the warehouse the order holds stays, and its save is refused naming 仓库 unless
// nothing is chosen and no line takes a part.
TEST_F(RepairersTest, ABranchClerkIsOfferedHisStoresWarehousesAlone)
{
    run("insert into mdxx (ID, MC) values (2, '东城分店'), (3, '西城分店')");
    run("insert into kfsj (ID,MC,SX1,SX2,XS,SXYGID) values (12,'孙七库','1','0','假','20'),(13,'赵六库','1','0','假','21'),"
        "(14,'钱八库','1','0','假','22')");
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    testsupport::FakeList box;
    auto entries = [&box] {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i) + "=" + std::to_string(box.itemData(i)));
        return out;
    };
    refillOrderWarehouses(box, {"20", "22", "21"}, "1");
    EXPECT_EQ((std::vector<std::string>{"孙七库=12", "赵六库=13"}), entries());
    box.setCurrentIndex(box.addItem("总仓库", 1));
    refillOrderWarehouses(box, {"22"}, "");
    EXPECT_EQ((std::vector<std::string>{"总仓库=1"}), entries());

    const std::string refusal = "【仓库】 您不能使用仓库“总仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！";
    EXPECT_EQ(refusal, orderWarehouseRefusal("1", true, false));
    EXPECT_EQ(refusal, orderWarehouseRefusal("1", false, true));
    EXPECT_EQ("", orderWarehouseRefusal("1", false, false));
    EXPECT_EQ("", orderWarehouseRefusal("12", true, true));
    currentStoreId = "";
    EXPECT_EQ(refusal, orderWarehouseRefusal("1", true, true)) << "without a store, none: the lists show him no store's rows";
    currentOperatorRow.clear();
}

TEST_F(RepairersTest, OnlyAChangedNonEmptyCommissionCountsAsTypedByHand)
{
    EXPECT_TRUE(commissionTypedByHand("10", "15"));
    EXPECT_TRUE(commissionTypedByHand("", "8"));
    EXPECT_FALSE(commissionTypedByHand("10", "10"));
    EXPECT_FALSE(commissionTypedByHand("10", ""));
}

}  // namespace
