// The books follow shipped goods: a document's lines marked for shipping move stock only when they
// ship, and the inventory account (39) moves with them at cost, so that it equals the stock's value,
// sum(Qty*Price) of pjkc, read by the sqlite3 program, after every step.
#include "documents/engine/enginefixture.h"

#include "common/session.h"
#include "documents/engineparts.h"
#include "stock/shipping/shipout.h"

#include <string>

namespace {

class ShippingBooksTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("insert into pjsj (ID, BH, MC) values (7, 'PJ-0007', '铜管')");
        // The shipping desk may use every store's warehouses: the branch's documents ship from head office.
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("QX", "#0000=1#");
    }
    void TearDown() override
    {
        currentOperatorRow = RecordRow();
        EngineTest::TearDown();
    }
    std::string says(const std::string& sql) const { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    std::string stockValue() const { return says("select printf('%.2f', total(Qty*Price)) from pjkc"); }
    std::string inventoryAccount() const { return says("select printf('%.2f', total(JE)) from djfygl where ZHID='39'"); }

    std::string saveAndAudit(const std::string& kind, const std::string& code, const RecordList& lines)
    {
        RecordRow header = newHeader(kind, "7");
        EXPECT_EQ("", documentEngine.writeDocument(header, lines, rulesOf(code)));
        const std::string id = header.get("ID");
        EXPECT_EQ("", documentEngine.auditDocument({}, id, "", kind, "7", "3", "-1", "1", "0", "0", "0", rulesOf(code)));
        return id;
    }
    // A line marked for shipping as the save leaves it: nothing posted, the quantity waiting in XSL.
    static RecordRow marked(const std::string& part, const std::string& quantity, const std::string& price, const std::string& cost)
    {
        RecordRow r = line(part, quantity, price, cost);
        r.set("SL", "0");
        r.set("XSL", quantity);
        r.set("XHY", "真");
        return r;
    }
    static std::string ship(const std::string& id) { return shippingtest::shipOut(id, "SF-1"); }
};

TEST_F(ShippingBooksTest, ShippedGoodsMoveTheInventoryAccountAtCostForEveryKindThatShips)
{
    saveAndAudit("2", "jh", list({line("7", "20", "30")}));
    ASSERT_EQ("600.00", stockValue());
    ASSERT_EQ("600.00", inventoryAccount());
    struct Case {
        const char *what, *kind, *code;
        RecordRow line;
        const char* stock;  // part 7's quantity and price in warehouse 1 once shipped
    };
    const Case cases[] = {
        {"sale of 3", "3", "xs", marked("7", "-3", "60", "30"), "17.0|30.0"},
        {"sales return of 1", "34", "xsth", marked("7", "1", "60", "30"), "18.0|30.0"},
        // A purchase's goods enter at their own price, averaged in: (18*30 + 2*40) / 20.
        {"purchase of 2 at 40", "2", "jh", marked("7", "2", "40", ""), "20.0|31.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = stockValue();
        const std::string id = saveAndAudit(c.kind, c.code, list({c.line}));
        // Audited, nothing has moved yet.
        EXPECT_EQ(before, stockValue());
        EXPECT_EQ(before, inventoryAccount());
        ASSERT_EQ("", ship(id));
        EXPECT_EQ(c.stock, says("select Qty || '|' || Price from pjkc where PJID='7' and KFID='1'"));
        EXPECT_NE(before, stockValue());
        EXPECT_EQ(stockValue(), inventoryAccount());
        // The branch's document ships out of head office's 总仓库: the shipment's goods posting
        // is head office's, in 总仓库.
        EXPECT_EQ("1|1", says("select group_concat(distinct MDID), group_concat(distinct KFID) from djfygl where ZHID = '39'"
                              " and DJID = '" + id + "'"));
    }
}

// The goods leave at what the warehouse holds them at when they ship, a purchase meanwhile having
// changed it; the line's cost follows, so that the profit counts what left. A sale whose audit is
// cancelled and made again before it ships books its goods once, when they ship; once shipped its
// audit stands and it cannot be deleted, so the goods and the account never part.
TEST_F(ShippingBooksTest, GoodsLeaveAtTheirCostWhenShippedAndOnceShippedTheAuditStands)
{
    saveAndAudit("2", "jh", list({line("7", "10", "30")}));
    const std::string sale = saveAndAudit("3", "xs", list({marked("7", "-3", "60", "30")}));
    ASSERT_EQ("", documentEngine.unauditDocument(sale, true));
    ASSERT_EQ("", documentEngine.auditDocument({}, sale, "", "3", "7", "3", "-1", "1", "0", "0", "0", rulesOf("xs")));
    EXPECT_EQ("300.00", inventoryAccount());
    saveAndAudit("2", "jh", list({line("7", "10", "36")}));
    ASSERT_EQ("20.0|33.0", says("select Qty || '|' || Price from pjkc where PJID='7' and KFID='1'"));
    ASSERT_EQ("", ship(sale));
    EXPECT_EQ("561.00", stockValue());
    EXPECT_EQ("561.00", inventoryAccount());
    EXPECT_EQ("-99.0", says("select group_concat(JE) from djfygl where ZHID='39' and DJID='" + sale + "' and JE <> 0"));
    EXPECT_EQ("33.0|-3.0", says("select CBDJ || '|' || SL from wxmx where DJID='" + sale + "' and PJID='7'"));
    // The income statement's cost of the sale is what the account booked.
    EXPECT_EQ("-99.0", says("select total(CBDJ*SL) from wxmx where DJID='" + sale + "'"));

    const std::string refusal = "此单已发货（运单号【SF-1】），不能删除或反审核！";
    EXPECT_EQ(refusal, documentEngine.unauditDocument(sale, true));
    std::vector<std::string> statements;
    EXPECT_EQ(refusal, documentEngine.deleteDocument(sale, statements));
    EXPECT_EQ("17.0|33.0", says("select Qty || '|' || Price from pjkc where PJID='7' and KFID='1'"));
    EXPECT_EQ("561.00", inventoryAccount());
    EXPECT_EQ("561.00", stockValue());
}

}  // namespace
