// Every kind of goods movement books the inventory account (39) in the store and the warehouse the
// goods moved in, whatever the document's store: a branch document that moves head office's
// warehouse books head office's 39, a loan between two stores' warehouses takes 39 out of one and
// into the other, and within one store only the warehouses' rows tell the move. Each case is saved,
// audited, un-audited, audited again and deleted, and after every step the sqlite3 program reads
// each store's 39 against its warehouses' stock at cost, and each warehouse's.
#include "enginefixture.h"

#include "documents/engineparts.h"

#include <cmath>
#include <sstream>

namespace {

// Two stores: head office (1) with 总仓库 (1), which nobody keeps; the branch (2) with 东城仓库 (3),
// kept by 赵管 of the branch, and 李师傅库 (10), the branch repairer's own.
class InventoryStoresTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '东城分店', '假')");
        run("insert into ygsj (ID, BH, MC, MDID, XS) values (8, 'YG-08', '赵管', '2', '假'), (9, 'YG-09', '李师傅', '2', '假')");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID, SXYGID) values (3, '00003', '东城仓库', '假', '0', '0', '8', ''),"
            " (10, '00010', '李师傅库', '假', '1', '0', '', '9')");
        run("insert into pjkc (PJID, KFID, Qty, JJSL, Price) values ('7', '1', 10, 0, 30), ('7', '3', 5, 0, 35), ('7', '10', 1, 0, 32)");
        run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '1', 300, '25', '1'), ('qc', '39', '3', 175, '25', '2'),"
            " ('qc', '39', '10', 32, '25', '2')");
    }

    // Per store, then per warehouse: "store|39|stock at cost", to the cent. The warehouses' stores
    // are the fixture's, not the program's rule.
    std::string byStore()
    {
        return sqliteTool("select s, printf('%.2f', sum(b)), printf('%.2f', sum(v)) from ("
                          " select MDID as s, JE as b, 0 as v from djfygl where ZHID = '39'"
                          " union all select case KFID when '1' then '1' else '2' end, 0, Qty * Price from pjkc)"
                          " group by s order by s");
    }
    std::string byWarehouse()
    {
        return sqliteTool("select k, printf('%.2f', sum(b)), printf('%.2f', sum(v)) from ("
                          " select KFID as k, JE as b, 0 as v from djfygl where ZHID = '39'"
                          " union all select KFID, 0, Qty * Price from pjkc) group by k order by k");
    }
    // Each store's 39 and its stock at cost agree; so does each warehouse's.
    void expectBooksFollowGoods(const std::string& step)
    {
        SCOPED_TRACE(step);
        for (const std::string& rows : {byStore(), byWarehouse()}) {
            std::istringstream lines(rows);
            std::string line;
            while (std::getline(lines, line)) {
                const std::size_t a = line.find('|'), b = line.rfind('|');
                EXPECT_EQ(line.substr(a + 1, b - a - 1), line.substr(b + 1)) << line << "\nby store:\n"
                                                                             << byStore() << "\nby warehouse:\n"
                                                                             << byWarehouse();
            }
        }
    }
    std::string storeBooks() { return sqliteTool("select MDID, printf('%.2f', total(JE)) from djfygl where ZHID = '39' group by MDID order by MDID"); }
};

struct Movement {
    const char* what;
    const char* code;
    const char* kind;
    const char* warehouse;
    const char* secondWarehouse;
    const char* quantity;  // signed, as the window saves it
    const char* price;
    const char* cost;      // the first warehouse's price, as the window reads it
    const char* moved;     // each store's 39 once audited: "1|…\n2|…"
};

TEST_F(InventoryStoresTest, EveryMovementBooksItsGoodsInTheStoreAndWarehouseTheyMovedIn)
{
    const Movement cases[] = {
        // Out of head office's 总仓库 at 30 into the repairer's store, which holds the part at 32.
        {"a loan to the branch's repairer", "ygjc", "15", "1", "10", "-2", "30", "30", "1|240.00\n2|271.00"},
        {"a loan given back to 总仓库", "yghj", "16", "10", "1", "-1", "32", "32", "1|330.00\n2|175.00"},
        {"a loan within the branch", "ygjc", "15", "3", "10", "-2", "35", "35", "1|300.00\n2|201.00"},
        // A branch clerk allowed 总仓库: the goods and their 39 are head office's.
        {"a branch purchase into 总仓库", "jh", "2", "1", "", "5", "42", "30", "1|510.00\n2|207.00"},
        {"a branch agency purchase into 总仓库", "dgjh", "14", "1", "", "2", "34", "30", "1|368.00\n2|207.00"},
        // The parts of a repair order of the branch that its repairer took from his own store.
        {"a branch repair order's part from the repairer's store", "wxsj", "1", "10", "", "-1", "50", "32", "1|300.00\n2|175.00"},
        {"a branch purchase returned from 总仓库", "jhth", "33", "1", "", "-2", "30", "30", "1|240.00\n2|207.00"},
        {"a branch sale from 总仓库", "xs", "3", "1", "", "-3", "50", "30", "1|210.00\n2|207.00"},
        {"a branch sale return into 总仓库", "xsth", "34", "1", "", "1", "50", "30", "1|330.00\n2|207.00"},
        {"a branch count's gain in 总仓库", "kctz", "6", "1", "", "2", "30", "30", "1|360.00\n2|207.00"},
        {"a branch count's loss in 东城仓库", "kctz", "6", "3", "", "-1", "35", "35", "1|300.00\n2|172.00"},
    };
    const std::string before = storeBooks();
    ASSERT_EQ("1|300.00\n2|207.00", before);
    expectBooksFollowGoods("the opening stock");
    for (const Movement& c : cases) {
        SCOPED_TRACE(c.what);
        RecordRow header = newHeader(c.kind, "5");
        header.set("KFID", c.warehouse);
        header.set("TOKFID", c.secondWarehouse);
        header.set("YGID", "9");
        header.set("MDID", "2");
        RecordRow goods = line("7", c.quantity, c.price, c.cost);
        goods.set("KFID", c.warehouse);
        const RecordList lines = list({goods});
        const DocumentKindRules rules = rulesOf(c.code);
        ASSERT_EQ("", documentEngine.writeDocument(header, lines, rules));
        const std::string id = header.get("ID");
        const std::string payable = engine::plainNumber(std::fabs(std::stod(c.quantity) * std::stod(c.price)));
        auto audit = [&] {
            return documentEngine.auditDocument(lines, id, "", c.kind, "5", "9", "-1", c.warehouse, payable, "0", "0", rules, "", "", "",
                                                nullptr, "");
        };

        ASSERT_EQ("", audit());
        EXPECT_EQ(c.moved, storeBooks());
        expectBooksFollowGoods("audited");
        // The document's own postings (what is owed, the sales) stay the branch's.
        EXPECT_EQ("", sqliteTool("select group_concat(ZHID) from djfygl where DJID = '" + id + "' and ZHID <> '39' and MDID <> '2'"));

        // Un-audited, the goods stay moved as saved and 39 is as before the document.
        ASSERT_EQ("", documentEngine.unauditDocument(id, true));
        EXPECT_EQ(before, storeBooks());
        ASSERT_EQ("", audit());
        EXPECT_EQ(c.moved, storeBooks());
        expectBooksFollowGoods("audited again");

        std::vector<std::string> statements;
        ASSERT_EQ("", documentEngine.deleteDocument(id, statements));
        EXPECT_EQ(before, storeBooks());
        expectBooksFollowGoods("deleted");
    }
}

}  // namespace
