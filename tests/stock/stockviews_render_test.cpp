// Renderings of the stock views as the operator sees them, and the plans of their statements.
#include "stock/stockfixture.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"

#include "common/dialogs/dateconditionform.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "platform/forms/html.h"
#include "stock/stockforms.h"
#include "stock/stockledgerform.h"
#include "stock/stockviews.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>

#include <cstdio>
#include <string>

namespace stockrender {

// Renders the stock windows to image files and checks them by measurement: each checked area must
// hold a minimum of dark pixels, and neighbouring controls must meet at the expected edges. The
// fixture adds a few warehouses, stock rows and movements to what StockTest sets up, and the
// expected row counts rest on them. The rendering tests load a form, pump events so that pending
// layout and input are handled, save a picture, read it back and measure it by control. The last
// test draws nothing and reads SQLite's query plans instead.
class StockRenderTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        run("delete from kfsj where ID > 0");
        run("insert into kfsj (ID, BH, MC, SX1, SX2, XS) values (1, 'KF-1', '总仓', '0', '0', '假'), (3, 'KF-3', '张师傅库', '1', '0', '假')");
        // Only part 24 lies in warehouse 3, the one with SX1 '1', so the staff list shows a single
        // part.
        run("insert into pjkc (PJID, KFID, Qty, JJSL, Price) values ('20', '1', 5, 1, 10), ('21', '1', 3, 0, 4), ('22', '1', -1, 0, 7),"
            "('24', '3', 7, 0, 1)");
        run("insert or replace into klb (ID, MC) values (9001, '采购入库'), (9002, '销售出库')");
        // Both movements are of part 20 in warehouse 1 and fall in March 2026, inside the range
        // the ledger test asks for. The sign of SL gives the direction: 5 came in, -2 went out.
        run("insert into wxmx (ID, DJID, KID, RQ, DWID, PJID, SL, KFID, SM) values (1, 'D1', '9001', '2026-03-05', '', '20', 5, '1', '进货'),"
            "(2, 'D2', '9002', '2026-03-06', '', '20', -2, '1', '卖出')");
    }
    static std::string path(const std::string& name) { return testsupport::renderingPath("stock", name); }
    static QRect area(forms::Window& w, forms::Control& c) { return testsupport::areaIn(w.widget(), c.widget()); }
};

TEST_F(StockRenderTest, BookStockWithPriceMenuAndCategoryDropDown)
{
    BookStockForm f;
    f.load();
    f.setOuterSize(1100, 640);
    forms::pumpEvents();
    FieldPanel& h = f.panel.header();
    const int lbbm = h.findField("LBBM");
    int left = 0, top = 0, width = 0, height = 0;
    // The field's options start with its left, top, width and height; without all four the click
    // below would have no known target. It lands 10 pixels right of the editor at half height, on
    // the drop-down button.
    ASSERT_EQ(4, std::sscanf(h.getFieldOptions(lbbm).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height));
    testsupport::click(f.画板1.widget(), QPoint(left + width + 10, top + height / 2));
    forms::pumpEvents();
    ASSERT_TRUE(f.树型框1.visible());
    // The drop-down hangs under the category field's editor, above the grid.
    EXPECT_EQ(f.画板1.top() + f.编辑框1.top() + f.编辑框1.height(), f.树型框1.top());
    // The list's bottom edge lies below the grid's top edge, so the list overlaps the grid.
    EXPECT_GT(f.树型框1.top() + f.树型框1.height(), f.高级表格1.top());
    const std::string plain = path("book_stock_category");
    ASSERT_TRUE(f.savePng(plain));
    const QImage shown = testsupport::readRendering(plain);
    // The counts are low floors that tell a painted control from a blank one; they don't compare
    // the exact look.
    EXPECT_GT(testsupport::darkPixels(shown, area(f, f.树型框1)), 100);
    EXPECT_GT(testsupport::darkPixels(shown, area(f, f.画板1)), 100);
    EXPECT_GT(testsupport::darkPixels(shown, area(f, f.简单超文本框1)), 50);

    forms::SuperBtn* price = nullptr;
    for (const auto& b : f.panel.buttons())
        if (b.get() && b.get()->tag == "jgfs") price = b.get();
    ASSERT_NE(nullptr, price);
    // QCursor::setPos takes screen coordinates, so the point goes from button to window to screen.
    QCursor::setPos(f.widget()->mapToGlobal(QPoint(price->widget()->mapTo(f.widget(), QPoint(10, 30)))));
    testsupport::click(price->widget());
    forms::pumpEvents();
    ASSERT_TRUE(f.气球提示框1.shown());
    const std::string withMenu = path("book_stock_price_menu");
    ASSERT_TRUE(testsupport::saveWithPopup(f.widget(), f.气球提示框1.popup(), withMenu));
    const QImage menu = testsupport::readRendering(withMenu);
    // In whole numbers, greater than the area minus one means at least the window's own area.
    EXPECT_GT(menu.width() * menu.height(), f.widget()->width() * f.widget()->height() - 1);
    // Every bar button and the search button stay inside the window, right of the header or beside it.
    EXPECT_LE(f.画板复制用.left() + f.画板复制用.width(), f.clientWidth());
    EXPECT_LE(f.searchButton.left() + f.searchButton.width(), f.clientWidth());
    EXPECT_EQ(f.高级表格1.top() + f.高级表格1.height(), f.简单超文本框1.top());
    f.气球提示框1.hide();
}

TEST_F(StockRenderTest, StaffStockLedgerAndDateDialog)
{
    StaffStockForm f;
    f.load();
    f.setOuterSize(1100, 640);
    forms::pumpEvents();
    const std::string staffPath = path("staff_stock");
    ASSERT_TRUE(f.savePng(staffPath));
    const QImage staff = testsupport::readRendering(staffPath);
    EXPECT_GT(testsupport::darkPixels(staff, area(f, f.高级表格1)), 100);
    // The header counts as a row: one header and part 24 make 2.
    EXPECT_EQ(2, f.高级表格1.rowCount());

    // The ledger window takes its part, warehouse kind and dates from these globals, so they must
    // be set before load(). The end carries 23:59 to take in the whole last day.
    ledgerPartId = "20";
    ledgerWarehouseKind = 0;
    dateConditionStart = "2026-03-01";
    dateConditionEnd = "2026-03-31 23:59";
    StockLedgerForm l;
    l.load();
    forms::pumpEvents();
    const std::string ledgerPath = path("stock_ledger");
    ASSERT_TRUE(l.savePng(ledgerPath));
    const QImage ledger = testsupport::readRendering(ledgerPath);
    EXPECT_GT(testsupport::darkPixels(ledger, area(l, l.标签1)), 50);
    EXPECT_GT(testsupport::darkPixels(ledger, area(l, l.简单超文本框1)), 50);
    // The header row plus the two movements of part 20.
    EXPECT_EQ(3, l.高级表格1.rowCount());
    EXPECT_EQ(l.高级表格1.top() + l.高级表格1.height() + 2, l.简单超文本框1.top());

    DateConditionForm d;
    d.load();
    forms::pumpEvents();
    const std::string datePath = path("date_condition");
    ASSERT_TRUE(d.savePng(datePath));
    const QImage date = testsupport::readRendering(datePath);
    // The list type is spelled out because the addresses have different control types, from which
    // no common element type would be deduced.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.日期框1, &d.日期框2, &d.选择框1, &d.按钮1, &d.按钮2}) {
        EXPECT_GT(testsupport::darkPixels(date, area(d, *c)), 10) << c->name();
        EXPECT_LE(c->left() + c->width(), d.clientWidth()) << c->name();
        EXPECT_LE(c->top() + c->height(), d.clientHeight()) << c->name();
    }
}

// The book-stock page walks the part index of pjkc without sorting for the grouping; the ledger
// seeks wxmx by part and date.
TEST_F(StockRenderTest, PlansUseTheIndexes)
{
    const std::string page = stockSearchStatement("0", {}, 0) + " limit 0,100";
    // No space is added after "plan" here, so the statement has to begin with a blank of its own.
    const std::string plan = sqliteTool("explain query plan" + page);
    EXPECT_NE(std::string::npos, plan.find("pjkc_pjid")) << plan;
    // Only a sort for the grouping is ruled out; one for the final order would still pass.
    EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE FOR GROUP BY")) << plan;
    const StockLedgerQuery q = stockLedgerQuery("20", 0, "", "2026-03-01", "2026-03-31 23:59", nullptr, "");
    const std::string ledgerPlan = sqliteTool("explain query plan " + q.sql);
    // SQLite's wording shows how far the index is used: equality on PJID, then both date bounds. A
    // seek by part alone would not match.
    EXPECT_NE(std::string::npos, ledgerPlan.find("wxmx_pjid_rq_id (PJID=? AND RQ>? AND RQ<?)")) << ledgerPlan;
    // The index gives the ledger's order too: a late page is not sorted.
    EXPECT_EQ(std::string::npos, ledgerPlan.find("TEMP B-TREE")) << ledgerPlan;
}

}  // namespace stockrender
