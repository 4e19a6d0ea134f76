// The stock views: the book and staff stock windows with their panel, the stock ledger and the
// date range dialog, driven as the operator drives them.
#include "common/money.h"
#include "stock/stockfixture.h"
#include "support/heldclock.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include "common/listwindow/listwindow.h"
#include "data/tablepatterns.h"

#include "common/dialogs/dateconditionform.h"
#include "common/dates.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "stock/stockforms.h"
#include "stock/stockledgerform.h"
#include "stock/stockviews.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sstream>
#include <array>
#include <string>
#include <vector>

namespace stockviews {

class StockViewsTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        dateConditionStart.clear();
        dateConditionEnd.clear();
        ledgerPartId.clear();
        ledgerWarehouseId.clear();
        ledgerWarehouseKind = 0;
        // 1 company new-part, 2 company old-part, 3 staff new-part, 4 another company new-part store.
        run("delete from kfsj where ID > 0");
        run("insert into kfsj (ID, BH, MC, SX1, SX2, XS) values (1, 'KF-1', '总仓', '0', '0', '假'), (2, 'KF-2', '旧件库', '0', '1', '假'),"
            "(3, 'KF-3', '张师傅库', '1', '0', '假'), (4, 'KF-4', '分仓', '0', '0', '假')");
        run("update pjsj set PPID = '格力', XSJ = 12.345, WXJ = 20, JHJ = 8, HW = 'A-01' where ID = 20");
        run("update pjsj set PPID = '格力电器', XSJ = 3 where ID = 21");
        run("update pjsj set XH = 'O''Neil 1' where ID = 24");
        stock(20, 1, 5, 0, 10);
        stock(20, 4, 0, 0, 20);
        stock(20, 2, 0, 2, 0);
        stock(21, 1, 3, 1, 4);
        stock(22, 2, 0, 4, 0);   // old parts only
        stock(23, 1, 9, 0, 1);   // retired
        stock(24, 3, 7, 0, 1);   // staff store only
    }
    void stock(int part, int store, double qty, double old, double price)
    {
        run("insert into pjkc (PJID, KFID, Qty, JJSL, Price) values ('" + std::to_string(part) + "', '" + std::to_string(store) +
            "', " + std::to_string(qty) + ", " + std::to_string(old) + ", " + std::to_string(price) + ")");
    }
    static std::vector<std::string> column(const forms::EGrid& g, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, col));
        return out;
    }
    static void setField(StockListForm& f, const std::string& key, const std::string& text, const std::string& id = std::string())
    {
        FieldPanel& h = f.panel.header();
        const int i = h.findField(key);
        ASSERT_GT(i, 0) << key;
        h.setFieldText(i, text);
        h.setFieldId(i, id);
    }
    static void searchClick(StockListForm& f)
    {
        testsupport::click(f.searchButton.widget());
        forms::pumpEvents();
    }
    static forms::SuperBtn* barButton(StockListForm& f, const std::string& tag)
    {
        for (const auto& b : f.panel.buttons())
            if (b.get() && b.get()->tag == tag) return b.get();
        return nullptr;
    }
    // A UTF-8 text, as iconv gives it back (the program's own literals are GBK).
    static std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
    // sys.ini as an independent reader sees it: iconv from GBK.
    std::string iniText() { return testsupport::gbkFileAsUtf8(dir.file("sys.ini")); }
    // The date dialog confirms the range typed by the operator.
    static void confirmRange(const std::string& start, const std::string& end)
    {
        platform::scriptedModalSteps().push_back([start, end](forms::Window& w) {
            auto& d = dynamic_cast<DateConditionForm&>(w);
            d.日期框1.choose(platform::textToDateTime(start));
            d.日期框2.choose(platform::textToDateTime(end));
            d.按钮1.click();
        });
    }
};


// Each header condition, searched through the window: the listed part codes.
TEST_F(StockViewsTest, SearchConditionsOfTheBookStockHeader)
{
    BookStockForm f;
    f.load();
    // First search: every part with company stock but the retired one; the staff-only part is not there.
    EXPECT_EQ(sorted({"PJ-0001", "PJ-0002", "PJ-0003"}), sorted(column(f.高级表格1, 2)));
    struct Case {
        const char* key;
        const char* text;
        const char* id;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"LBBM", "配件资料中心", "-1", {"PJ-0001", "PJ-0002", "PJ-0003"}},
        {"LBBM", "", "", {"PJ-0001", "PJ-0002", "PJ-0003"}},
        {"LBBM", "空调配件", "3", {"PJ-0001", "PJ-0002"}},
        {"LBBM", "long", "100000007", {"PJ-0003"}},  // cut to its last eight digits: 00000007
        {"DQPP", "格力", "", {"PJ-0001"}},           // exact: 格力电器 is another brand
        {"MC", "  管 ", "", {"PJ-0001"}},
        {"MC", "O'Neil", "", {}},                     // a quote is a character, not the end of the text
    };
    for (const Case& c : cases) {
        for (const char* key : {"LBBM", "DQPP", "MC"}) setField(f, key, "", "");
        setField(f, c.key, c.text, c.id);
        searchClick(f);
        EXPECT_EQ(sorted(c.listed), sorted(column(f.高级表格1, 2))) << c.key << " " << c.text;
        EXPECT_TRUE(messages().empty()) << c.key << " " << c.text;
    }
    // 显示库存为零: the part holding only old parts is listed; 不为零 the others.
    setField(f, "MC", "", "");
    f.显示组合框.setCurrentIndex(1);
    searchClick(f);
    EXPECT_EQ(std::vector<std::string>{"PJ-0003"}, column(f.高级表格1, 2));
    f.显示组合框.setCurrentIndex(2);
    searchClick(f);
    EXPECT_EQ(sorted({"PJ-0001", "PJ-0002"}), sorted(column(f.高级表格1, 2)));
}

TEST_F(StockViewsTest, AQuoteInAStaffTextFindsThePart)
{
    StaffStockForm f;
    f.load();
    EXPECT_EQ(std::vector<std::string>{"PJ-0005"}, column(f.高级表格1, 2));
    setField(f, "XH", "O'Neil", "");
    searchClick(f);
    EXPECT_EQ(std::vector<std::string>{"PJ-0005"}, column(f.高级表格1, 2));
    EXPECT_EQ("7", column(f.高级表格1, 8).at(0).substr(0, 1));
    EXPECT_EQ("24", column(f.高级表格1, 9).at(0));
}

TEST_F(StockViewsTest, PriceModesAndPageTotals)
{
    BookStockForm f;
    f.load();
    setField(f, "MC", "铜管", "");
    searchClick(f);
    ASSERT_EQ(2, f.高级表格1.rowCount());
    // No mode stored: the list starts at the stock cost, each company store's quantity at its own
    // cost (5 at 10, none at 20 or in the old-part store); the menu marks it.
    EXPECT_EQ("10.00", f.高级表格1.cellText(1, 12));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("<td>   </td><td>新件合计：5.00</td><td>旧件合计：2.00</td><td>金额合计：50.00</td></tr>"));
    f.savePng(testsupport::renderingPath("stock", "bookstock-first-fill"));
    forms::SuperBtn* price = barButton(f, "jgfs");
    ASSERT_NE(nullptr, price);
    testsupport::click(price->widget());
    forms::pumpEvents();
    const std::string menu = "请选择价格方式：<br><br><hr color=red><br>"
                             "<a event=jgfs_cb>→  库存成本价</a><br><br><a event=jgfs_xsj>    预售销售价</a><br><br>"
                             "<a event=jgfs_wxj>    预售维修价</a><br><br><a event=jgfs_jhj>    预售进货价</a><br><br>";
    EXPECT_EQ(menu, f.气球提示框1.text());
    // The operator picks the sales price: nothing changes until the next fill.
    const QPoint link = f.气球提示框1.view().linkPosition("jgfs_xsj");
    ASSERT_GE(link.x(), 0);
    testsupport::click(f.气球提示框1.view().viewport(), link);
    forms::pumpEvents();
    EXPECT_EQ("10.00", f.高级表格1.cellText(1, 12));
    const std::string ini = iniText();
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"[库存显示]"))) << ini;
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"价格=XSJ"))) << ini;
    f.panel.onPageLink("page:1");
    EXPECT_EQ("12.35", f.高级表格1.cellText(1, 12));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("金额合计：61.75"));
    testsupport::click(price->widget());
    forms::pumpEvents();
    EXPECT_NE(std::string::npos, f.气球提示框1.text().find("<a event=jgfs_xsj>→  预售销售价</a>"));
    f.panel.setPriceMode("jgfs_cb");
    searchClick(f);
    EXPECT_EQ("10.00", f.高级表格1.cellText(1, 12));
}

// A part held in two stores at different costs is worth each store's quantity at that store's
// cost, as the stock at cost reads in the file; not the plain average of the two costs.
TEST_F(StockViewsTest, TheStockCostWeighsEachStoresQuantityAtItsCost)
{
    stock(21, 4, 1, 0, 8);
    BookStockForm f;
    f.load();
    f.panel.setPriceMode("jgfs_cb");
    setField(f, "MC", "", "");
    searchClick(f);
    int row = 0;
    for (int r = 1; r < f.高级表格1.rowCount(); ++r)
        if (f.高级表格1.cellText(r, f.高级表格1.colCount() - 1) == "21") row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(4, readNumber(f.高级表格1.cellText(row, 8)));
    EXPECT_EQ("20.00", sqliteTool("select printf('%.2f', sum(Qty * Price)) from pjkc join kfsj on pjkc.KFID = kfsj.ID"
                                  " where PJID = '21' and SX1 = '0'"));
    EXPECT_EQ("5.00", f.高级表格1.cellText(row, 12));
}

// Quantities of several warehouses that cancel, exactly or up to a floating residue: the part
// counts as out of stock, shows the plain average price, and its amount is still what the
// warehouses hold it at, sum(Qty*Price).
TEST_F(StockViewsTest, QuantitiesThatCancelKeepAPlainPriceAndTheirValue)
{
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS) values (5, 'KF-5', '分店仓', '0', '0', '假')");
    run("delete from pjkc where PJID in ('20', '21')");
    struct Case {
        const char* what;
        std::vector<std::array<const char*, 3>> held;  // warehouse, quantity, price
        const char* price;
        const char* amount;
    };
    const Case cases[] = {
        {"a residue", {{"1", "0.1", "10"}, {"4", "0.2", "20"}, {"5", "-0.3", "30"}}, "20.00", "-4.00"},
        {"exactly none", {{"1", "1", "10"}, {"4", "-1", "20"}}, "15.00", "-10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from pjkc where PJID = '20'");
        for (const auto& [store, qty, price] : c.held)
            run("insert into pjkc (PJID, KFID, Qty, JJSL, Price) values ('20', '" + std::string(store) + "', " + qty + ", 0, " + price +
                ")");
        EXPECT_EQ(c.amount, sqliteTool("select printf('%.2f', sum(Qty * Price)) from pjkc where PJID = '20'"));
        for (int display : {0, 1}) {
            BookStockForm f;
            f.load();
            f.panel.setPriceMode("jgfs_cb");
            setField(f, "MC", "铜管", "");
            // 0 every part, 1 the parts out of stock.
            f.显示组合框.setCurrentIndex(display);
            searchClick(f);
            ASSERT_EQ(2, f.高级表格1.rowCount()) << display;
            EXPECT_EQ(c.price, f.高级表格1.cellText(1, 12));
            EXPECT_NE(std::string::npos, f.简单超文本框1.content().find(std::string("金额合计：") + c.amount)) << f.简单超文本框1.content();
        }
    }
}

TEST_F(StockViewsTest, TotalsCoverThePageShown)
{
    listPageSize = 2;
    BookStockForm f;
    f.load();
    ASSERT_EQ(3, f.高级表格1.rowCount());
    double first = 0;
    for (const std::string& q : column(f.高级表格1, 8)) first += readNumber(q);
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("新件合计：" + twoDecimalText(first)));
    f.panel.onPageLink("page:2");
    ASSERT_EQ(2, f.高级表格1.rowCount());
    EXPECT_NE(std::string::npos,
              f.简单超文本框1.content().find("新件合计：" + twoDecimalText(readNumber(f.高级表格1.cellText(1, 8)))));
}

TEST_F(StockViewsTest, StaffBarHasNoPriceButtonAndShowsNewPartsOnly)
{
    StaffStockForm f;
    f.load();
    ASSERT_EQ(4u, f.panel.buttons().size());
    int width = 0;
    for (const auto& b : f.panel.buttons()) {
        width += b.get()->width();
        EXPECT_EQ(b.get()->tag != "jgfs", b.get()->visible()) << b.get()->tag;
    }
    EXPECT_EQ(width + 50, f.画板复制用.width());
    EXPECT_EQ(10, f.高级表格1.colCount());
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("新件合计：7.00</td></tr>"));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("旧件合计"));
}

TEST_F(StockViewsTest, DistributionListsNewPartStoresWithZeroRows)
{
    // A stored bar that adds the distribution button.
    run("delete from sysinfo where BH = '库存按钮'");
    run("insert into sysinfo (BH, SZ) values ('库存按钮', '{\"H\":{\"fbqk\":{\"c\":\"分布情况\",\"w\":80,\"t\":0,\"i\":1}}}')");
    BookStockForm f;
    f.load();
    forms::SuperBtn* b = barButton(f, "fbqk");
    ASSERT_NE(nullptr, b);
    // No row selected: nothing.
    f.高级表格1.setFocusCell(0, 1);
    testsupport::click(b->widget());
    EXPECT_FALSE(f.超级列表框1.visible());
    const int row = listwindow::findRowById(f.高级表格1, "20");
    ASSERT_GT(row, 0);
    f.高级表格1.setFocusCell(row, 2);
    testsupport::click(b->widget());
    forms::pumpEvents();
    ASSERT_TRUE(f.超级列表框1.visible());
    std::vector<std::string> items;
    for (int i = 0; i < f.超级列表框1.count(); ++i) items.push_back(f.超级列表框1.itemCaption(i) + "=" + f.超级列表框1.itemText(i, 1));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(sorted({"总仓=5", "分仓=0"}), sorted({items[0].substr(0, items[0].find('.')), items[1].substr(0, items[1].find('.'))}));
    // A click on the grid closes it.
    testsupport::click(testsupport::gridView(f.高级表格1)->viewport(), {20, 5});
    forms::pumpEvents();
    EXPECT_FALSE(f.超级列表框1.visible());
}

TEST_F(StockViewsTest, CategoryDropDownTakesTheChoiceInBothWindows)
{
    for (int staff = 0; staff < 2; ++staff) {
        std::unique_ptr<StockListForm> f;
        if (staff)
            f = std::make_unique<StaffStockForm>();
        else
            f = std::make_unique<BookStockForm>();
        f->load();
        FieldPanel& h = f->panel.header();
        const int lbbm = h.findField("LBBM");
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(4, std::sscanf(h.getFieldOptions(lbbm).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height));
        // The operator presses the field's drop-down button.
        testsupport::click(f->画板1.widget(), QPoint(left + width + 10, top + height / 2));
        forms::pumpEvents();
        ASSERT_TRUE(f->树型框1.visible()) << staff;
        f->树型框1.choose(itemOf(f->树型框1, "空调配件"));
        forms::pumpEvents();
        EXPECT_FALSE(f->树型框1.visible());
        EXPECT_EQ("空调配件", h.getFieldText(lbbm)) << staff;
        EXPECT_EQ("3", h.getFieldId(lbbm)) << staff;
        f->close();
    }
}


// The ledger as the operator sees it once it has opened.
struct LedgerSeen {
    std::string caption;
    std::string label;
    std::vector<std::string> rows;  // 仓库|增加项目|增加数量|减少项目|减少数量|发生时间|往来相关|说明|source
    std::string pager;
    std::string missingSource;  // the message of 查看 on the header row
};

class StockLedgerTest : public StockViewsTest {
protected:
    void SetUp() override
    {
        StockViewsTest::SetUp();
        run("insert or replace into klb (ID, MC) values (9001, '采购入库'), (9002, '销售出库')");
        run("insert or replace into khsj (ID, MC) values (500, '张三')");
        line(1001, 9001, "2026-03-05 10:00", "500", "20", 5, 1, "进货");
        line(1002, 9002, "2026-03-05 10:00", "", "20", -2, 1, "卖出");
        line(1003, 9001, "2026-03-31 23:59", "", "20", 1, 4, "");
        line(1004, 9001, "2026-04-01 00:00", "", "20", 9, 1, "");
        line(1005, 9001, "2026-03-10", "", "20", 0, 1, "");
        line(1006, 9002, "2026-03-06", "", "20", -4, 2, "旧件出");
        line(1007, 9001, "2026-03-07", "", "24", 3, 3, "领用");
    }
    void line(int id, int kind, const std::string& date, const std::string& partner, const std::string& part, double qty,
              int store, const std::string& note)
    {
        run("insert into wxmx (ID, DJID, KID, RQ, DWID, PJID, SL, KFID, SM) values (" + std::to_string(id) + ", 'D" +
            std::to_string(id) + "', '" + std::to_string(kind) + "', '" + date + "', '" + partner + "', '" + part + "', " +
            std::to_string(qty) + ", '" + std::to_string(store) + "', '" + note + "')");
    }
    // Expects the ledger to open next and records what it shows.
    static void watchLedger(LedgerSeen& seen)
    {
        platform::scriptedModalSteps().push_back([&seen](forms::Window& w) {
            auto& l = dynamic_cast<StockLedgerForm&>(w);
            seen.caption = l.caption();
            seen.label = l.标签1.text();
            for (int r = 1; r < l.高级表格1.rowCount(); ++r) {
                std::string row;
                for (int c = 1; c < l.高级表格1.colCount(); ++c) row += (c > 1 ? "|" : "") + l.高级表格1.cellText(r, c);
                seen.rows.push_back(row);
            }
            seen.pager = l.简单超文本框1.content();
            l.高级表格1.setFocusCell(0, 1);
            testsupport::click(l.超级按钮查看.widget());
            forms::pumpEvents();
            if (!platform::shownMessages().empty()) seen.missingSource = platform::shownMessages().back().text;
        });
    }
};

TEST_F(StockLedgerTest, BookStockLedgerOfCompanyNewPartStores)
{
    BookStockForm f;
    f.load();
    const int row = listwindow::findRowById(f.高级表格1, "20");
    ASSERT_GT(row, 0);
    LedgerSeen seen;
    confirmRange("2026-03-01", "2026-03-31");
    watchLedger(seen);
    testsupport::doubleClickCell(f.高级表格1, row, 2);
    forms::pumpEvents();
    EXPECT_EQ("新件库存数量明细：   铜管 ", seen.caption);
    EXPECT_EQ("查询日期：2026-03-01至2026-03-31          仓  库：所有仓库", seen.label);
    // Equal dates: the higher line ID first; the end day's 23:59 is in, the next day and zero lines are not;
    // the old-part store is not listed.
    const std::vector<std::string> expected = {
        "总仓|||销售出库|2|2026-03-05|总仓|卖出|D1002|9002",
        "总仓|采购入库|5|||2026-03-05|张三|进货|D1001|9001",
        "分仓|采购入库|1|||2026-03-31|分仓||D1003|9001",
    };
    EXPECT_EQ(expected, seen.rows);
    EXPECT_NE(std::string::npos, seen.pager.find("<td>     </td><td>新件合计：4.00</td></tr>"));
    EXPECT_EQ("无联接单据信息！", seen.missingSource);
    // The window cleared its inputs when it went.
    EXPECT_TRUE(ledgerPartId.empty());
    EXPECT_TRUE(ledgerWarehouseId.empty());
}

TEST_F(StockLedgerTest, OldPartLedgerFromTheMenuAndStaffLedger)
{
    {
        BookStockForm f;
        f.load();
        // No part row: the balloon, and no dialog.
        f.高级表格1.setFocusCell(0, 1);
        pick("旧件库存明细");
        testsupport::clickCell(f.高级表格1, 0, 2, Qt::RightButton);
        forms::pumpEvents();
        EXPECT_EQ("请选择配件信息！", f.气球提示框1.text());
        EXPECT_TRUE(platform::shownModals().empty() || platform::shownModals().back().form != "DateConditionForm");

        // Cancelled range: no ledger.
        const int row = listwindow::findRowById(f.高级表格1, "20");
        platform::scriptedModalSteps().push_back([](forms::Window& w) { dynamic_cast<DateConditionForm&>(w).按钮2.click(); });
        pick("旧件库存明细");
        testsupport::clickCell(f.高级表格1, row, 2, Qt::RightButton);
        forms::pumpEvents();
        EXPECT_EQ("DateConditionForm", platform::shownModals().back().form);

        LedgerSeen seen;
        confirmRange("2026-03-01", "2026-03-31");
        watchLedger(seen);
        pick("旧件库存明细");
        testsupport::clickCell(f.高级表格1, row, 2, Qt::RightButton);
        forms::pumpEvents();
        EXPECT_EQ(3, ledgerWarehouseKind);
        EXPECT_EQ("旧件库存明细：   铜管 ", seen.caption);
        EXPECT_EQ(std::vector<std::string>{"旧件库|||销售出库|4|2026-03-06|旧件库|旧件出|D1006|9002"}, seen.rows);
        EXPECT_NE(std::string::npos, seen.pager.find("新件合计：-4.00</td></tr>"));
    }
    StaffStockForm staff;
    staff.load();
    const int row = listwindow::findRowById(staff.高级表格1, "24");
    ASSERT_GT(row, 0);
    LedgerSeen seen;
    confirmRange("2026-03-01", "2026-03-31");
    watchLedger(seen);
    testsupport::doubleClickCell(staff.高级表格1, row, 2);
    forms::pumpEvents();
    EXPECT_EQ(1, ledgerWarehouseKind);
    EXPECT_EQ("库存流水帐：   螺丝 O'Neil 1", seen.caption);
    EXPECT_EQ(std::vector<std::string>{"张师傅库|采购入库|3|||2026-03-07|张师傅库|领用|D1007|9001"}, seen.rows);
}

// A branch clerk without 总仓's right (9111) sees only the warehouses he may use, in every stock
// view: the book list and its totals, the distribution and the ledger; his own store's only (分仓,
// kept by the branch's 李师傅, and the branch repairer's store), unless he may see every store
// (90012). Sums as sqlite3 reads them.
TEST_F(StockLedgerTest, AClerkSeesOnlyTheWarehousesHeMayUse)
{
    run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '分店')");
    run("insert into ygsj (ID, BH, MC, MDID) values (60, 'YG-60', '张师傅', '1'), (61, 'YG-61', '李师傅', '2')");
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, SXYGID) values (5, 'KF-5', '李师傅库', '1', '0', '假', '61')");
    run("update kfsj set SXYGID = '60' where ID = 3");
    run("update kfsj set YGID = '61' where ID = 4");
    stock(21, 4, 2, 0, 6);
    stock(24, 5, 4, 0, 2);
    run("delete from sysinfo where BH = '库存按钮'");
    run("insert into sysinfo (BH, SZ) values ('库存按钮', '{\"H\":{\"fbqk\":{\"c\":\"分布情况\",\"w\":80,\"t\":0,\"i\":1}}}')");
    // The clerk's session, given back for the tests after this one.
    const std::shared_ptr<void> restore(nullptr, [id = currentOperatorId, store = currentStoreId](void*) {
        currentOperatorId = id;
        currentStoreId = store;
    });
    currentOperatorId = "8";
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "8");
    currentStoreId = "2";
    struct Case {
        const char* rights;
        std::vector<std::string> book;  // part codes
        const char* warehouses;         // those sqlite3 sums for the totals
        std::vector<double> staff;      // the repairers' stores' quantities
    };
    const Case cases[] = {
        {"#0000=1#", {"PJ-0001", "PJ-0002", "PJ-0003"}, "'1','2','4'", {11}},
        {"#0000=1#9111=0#9112=0#90012=0#", {"PJ-0001", "PJ-0002"}, "'4'", {4}},
        {"#0000=1#9111=0#9112=0#90012=0#9115=0#", {"PJ-0001", "PJ-0002"}, "'4'", {}},
        {"#0000=1#9111=0#9112=0#", {"PJ-0001", "PJ-0002"}, "'4'", {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        currentOperatorRow.set("QX", c.rights);
        BookStockForm f;
        f.load();
        f.panel.setPriceMode("jgfs_cb");
        searchClick(f);
        EXPECT_EQ(sorted(c.book), sorted(column(f.高级表格1, 2)));
        const std::string sums = sqliteTool(std::string("select printf('新件合计：%.2f</td><td>旧件合计：%.2f</td><td>金额合计：%.2f', "
                                                        "total(Qty), total(JJSL), total(Qty * Price)) from pjkc join pjsj on pjsj.ID = pjkc.PJID "
                                                        "where pjsj.XS <> '真' and pjkc.KFID in (") + c.warehouses + ")");
        EXPECT_NE(std::string::npos, f.简单超文本框1.content().find(sums)) << sums << "\n" << f.简单超文本框1.content();
        StaffStockForm staff;
        staff.load();
        std::vector<double> held;
        for (const std::string& q : column(staff.高级表格1, 8)) held.push_back(readNumber(q));
        EXPECT_EQ(c.staff, held);
    }

    currentOperatorRow.set("QX", "#0000=1#9111=0#9112=0#90012=0#");
    BookStockForm f;
    f.load();
    const int row = listwindow::findRowById(f.高级表格1, "20");
    ASSERT_GT(row, 0);
    EXPECT_EQ(0, readNumber(f.高级表格1.cellText(row, 8))) << "总仓's 5 are not his";
    forms::SuperBtn* distribution = barButton(f, "fbqk");
    ASSERT_NE(nullptr, distribution);
    f.高级表格1.setFocusCell(row, 2);
    testsupport::click(distribution->widget());
    forms::pumpEvents();
    ASSERT_EQ(1, f.超级列表框1.count());
    EXPECT_EQ("分仓", f.超级列表框1.itemCaption(0));
    // The ledger of all his warehouses: 总仓's lines are not there.
    LedgerSeen seen;
    confirmRange("2026-03-01", "2026-03-31");
    watchLedger(seen);
    testsupport::doubleClickCell(f.高级表格1, row, 2);
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"分仓|采购入库|1|||2026-03-31|分仓||D1003|9001"}, seen.rows);
}

TEST_F(StockLedgerTest, HeaderClicksSortAlternately)
{
    ledgerPartId = "20";
    ledgerWarehouseKind = 0;
    dateConditionStart = "2026-03-01";
    dateConditionEnd = "2026-03-31 23:59";
    StockLedgerForm l;
    l.load();
    ASSERT_EQ(4, l.高级表格1.rowCount());
    QApplication::setActiveWindow(l.widget());
    auto* header = testsupport::gridView(l.高级表格1)->horizontalHeader();
    const auto headerClick = [&](int col) {
        testsupport::click(header->viewport(), QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
        forms::pumpEvents();
    };
    headerClick(3);
    EXPECT_EQ((std::vector<std::string>{"", "1", "5"}), column(l.高级表格1, 3));
    headerClick(3);
    EXPECT_EQ((std::vector<std::string>{"5", "1", ""}), column(l.高级表格1, 3));
    // The first column does not sort.
    headerClick(0);
    EXPECT_EQ((std::vector<std::string>{"5", "1", ""}), column(l.高级表格1, 3));
}

// Held at the last minute of a month, where the month's first day and today lie furthest apart.
class DateConditionTest : public StockViewsTest {
protected:
    testsupport::HeldClock clock{platform::makeDateTime(2026, 11, 30, 23, 59, 30)};
};

TEST_F(DateConditionTest, FirstUseRememberedForgottenAndCancelled)
{
    const platform::DateTimeParts today = platform::splitDateTime(getCurrentDateTime());
    const std::string firstOfMonth = formatDate(platform::makeDateTime(today.year, today.month, 1), 0);
    {
        DateConditionForm d;
        d.load();
        EXPECT_EQ("条件选择", d.caption());
        EXPECT_EQ(firstOfMonth, formatDate(d.日期框1.value(), 0));
        EXPECT_EQ(formatDate(getCurrentDateTime(), 0), formatDate(d.日期框2.value(), 0));
        EXPECT_FALSE(d.选择框1.checked());
        testsupport::click(d.按钮1.widget());
        forms::pumpEvents();
        EXPECT_EQ(firstOfMonth, dateConditionStart);
        EXPECT_EQ(formatDate(getCurrentDateTime(), 0) + " 23:59", dateConditionEnd);
    }
    {
        DateConditionForm d;
        d.load();
        d.日期框1.choose(platform::textToDateTime("2025-02-03"));
        d.日期框2.choose(platform::textToDateTime("2025-04-05"));
        testsupport::click(d.选择框1.widget(), QPoint(6, d.选择框1.height() / 2));
        testsupport::click(d.按钮1.widget());
        forms::pumpEvents();
        EXPECT_FALSE(d.loaded());
        const std::string ini = iniText();
        EXPECT_NE(std::string::npos, ini.find(utf8(u8"[日期]"))) << ini;
        EXPECT_NE(std::string::npos, ini.find(utf8(u8"条件日期_小=2025-02-03"))) << ini;
        EXPECT_NE(std::string::npos, ini.find(utf8(u8"条件日期_大=2025-04-05 23:59"))) << ini;
    }
    {
        DateConditionForm d;
        d.load();
        EXPECT_EQ("2025-02-03", formatDate(d.日期框1.value(), 0));
        EXPECT_EQ("2025-04-05", formatDate(d.日期框2.value(), 0));
        EXPECT_TRUE(d.选择框1.checked());
        EXPECT_TRUE(dateConditionStart.empty());
        // Cancel: the earlier range is not kept, sys.ini untouched.
        testsupport::click(d.按钮2.widget());
        forms::pumpEvents();
        EXPECT_TRUE(dateConditionStart.empty());
        EXPECT_TRUE(dateConditionEnd.empty());
        EXPECT_NE(std::string::npos, iniText().find(utf8(u8"条件日期_小=2025-02-03")));
    }
    {
        DateConditionForm d;
        d.load();
        testsupport::click(d.选择框1.widget(), QPoint(6, d.选择框1.height() / 2));  // unticked: the range is forgotten
        testsupport::click(d.按钮1.widget());
        forms::pumpEvents();
        EXPECT_EQ("2025-02-03", dateConditionStart);
        const std::string ini = iniText();
        EXPECT_NE(std::string::npos, ini.find(utf8(u8"条件日期_小=\n")) == std::string::npos ? ini.find(utf8(u8"条件日期_小=\r\n")) : 0) << ini;
    }
    DateConditionForm d;
    d.load();
    EXPECT_EQ(firstOfMonth, formatDate(d.日期框1.value(), 0));
    EXPECT_FALSE(d.选择框1.checked());
    // Escape closes it as 取消 does.
    testsupport::key(d.日期框1.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(d.loaded());
    EXPECT_TRUE(dateConditionStart.empty());
}

// Enter in the dialog confirms the range shown, from either date box, as 确定 does.
TEST_F(DateConditionTest, EnterConfirmsTheRangeAsTheOkButtonDoes)
{
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        DateConditionForm d;
        d.load();
        d.日期框1.choose(platform::textToDateTime("2025-02-03"));
        d.日期框2.choose(platform::textToDateTime("2025-04-05"));
        forms::DatePicker& box = enter == Qt::Key_Return ? d.日期框2 : d.日期框1;
        testsupport::click(box.widget(), QPoint(10, box.height() / 2));
        if (enter == Qt::Key_Return) {
            ASSERT_TRUE(d.savePng(testsupport::renderingPath("stock", "datecondition-before-enter")));
        }
        testsupport::key(box.widget(), enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        forms::pumpEvents();
        EXPECT_FALSE(d.loaded()) << enter;
        EXPECT_EQ("2025-02-03", dateConditionStart) << enter;
        EXPECT_EQ("2025-04-05 23:59", dateConditionEnd) << enter;
    }
}

}  // namespace stockviews
