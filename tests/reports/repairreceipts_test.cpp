// 维修收款对帐表 with real events on a copy of the new database: the repair orders completed in the
// last 30 days with the page's totals, empty amounts, the intake date letting in orders still in
// repair, order types matched anywhere (a quote too), stores with and without right 90012, pages of
// 100 with their own totals against sqlite3, rows opening their orders, print, export and the plan.
#include "moneyshop.h"

#include "data/dbconnection.h"
#include "common/money.h"
#include "reports/cashflowforms.h"
#include "reports/repairreceipts.h"
#include "reports/repairreceiptsform.h"
#include "support/gridinput.h"
#include "support/pagertext.h"
#include "support/paintrest.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableView>

#include <sqlite3.h>

#include <set>

namespace repairreceiptstest {

// Adds five orders to the money fixture, two that belong on the opening list and three that must
// stay off it, each for a different reason. The helpers read the grid by position, so they depend
// on the column order and on the totals row being the last one.
class RepairReceiptsTest : public MoneyReportsTest {
protected:
    void SetUp() override
    {
        MoneyReportsTest::SetUp();
        // Dates are stored as text and compare as text. The opening range ends at '2026-12-14
        // 23:59', which order 41 equals, while 43's '2026-12-14 23:59:30' is longer and so sorts
        // after it. Order 42 has a NULL completion date and an empty string in YHJS, and 44 has
        // KID 3 where repair orders have 1.
        run("insert into wxsj (ID, KID, BH, DJLX, RQ, WGRQ, KHXM, CJHJ, BCJS, YHHJ, YHJS, MDID, BZ) values "
            "(40, '1', 'WX-040', '保内维修', '2026-12-01 09:00', '2026-12-02 10:00', '张三', 100, 80, 0, 0, '1', '空调'),"
            "(41, '1', 'WX-041', '保外维修', '2026-12-03 09:00', '2026-12-14 23:59', '李四', 0, 0, 150.5, 150.5, '2', ''),"
            "(42, '1', 'WX-042', '保外维修', '2026-12-04 09:00', NULL, '王五', 0, 0, 60, '', '1', '在修'),"
            "(43, '1', 'WX-043', '保''外', '2026-12-05 11:00', '2026-12-14 23:59:30', '赵六', 0, 0, 9, 9, '1', '过界'),"
            "(44, '3', 'XS-044', '保外维修', '2026-12-05 12:00', '2026-12-05 12:00', '', 0, 0, 1, 1, '1', '不是工单')");
    }
    // The last column holds ID and KID joined by a bar, such as 40|1. The totals row has a cell
    // there too, so the final entry is dropped; the guard keeps pop_back off an empty vector.
    static std::vector<std::string> keys(const forms::EGrid& g)
    {
        std::vector<std::string> out = column(g, repairreceipts::kColumns - 1);
        if (!out.empty()) out.pop_back();
        return out;
    }
    // Takes the caption cell and the four amounts of columns 6 to 9 from the last row. If an order
    // ended up last, its type would stand where 合计 is expected and the comparison would fail.
    static std::vector<std::string> totals(const forms::EGrid& g)
    {
        std::vector<std::string> r = row(g, g.rowCount() - 1);
        return {r[1], r[6], r[7], r[8], r[9]};
    }
    static void search(RepairReceiptsForm& f) { clickButton(f.超级按钮统计_收付帐明细); }
};

TEST_F(RepairReceiptsTest, OpensOnTheOrdersCompletedInTheLast30DaysWithThePagesTotals)
{
    auto f = openForm<RepairReceiptsForm>();
    EXPECT_EQ("完工日期：", f->超级按钮选日期类型.caption());
    EXPECT_EQ("WGRQ", f->超级按钮选日期类型.tag);
    EXPECT_EQ((std::vector<std::string>{"40|1", "41|1"}), keys(f->高级表格1));
    EXPECT_EQ((std::vector<std::string>{"1", "保内维修", "WX-040", "2026-12-01 09:00", "2026-12-02 10:00", "张三", "100", "80", "0", "0",
                                        "空调", "40|1"}),
              row(f->高级表格1, 1));
    // The 100 and 80 come from order 40 and both 150.50 from order 41. Order rows show amounts as
    // stored ("100"), while the totals carry two decimals ("100.00").
    EXPECT_EQ((std::vector<std::string>{"合计", "100.00", "80.00", "150.50", "150.50"}), totals(f->高级表格1));
    EXPECT_TRUE(lastRowRed(f->高级表格1));
    EXPECT_EQ("共[2]", testsupport::pagerCountText(f->简单超文本框1.content()));
    EXPECT_EQ((std::vector<std::string>{"维修", "安装", "保养"}),
              (std::vector<std::string>{f->组合框单据类型.itemText(0), f->组合框单据类型.itemText(1), f->组合框单据类型.itemText(2)}));

    // 接机日期: the orders still in repair come in; an empty amount shows empty and counts 0.
    chooseDateColumn(f->超级按钮选日期类型, f->气球提示框1, "RQ");
    EXPECT_EQ("接机日期", f->超级按钮选日期类型.caption());
    search(*f);
    // The list is now sorted by RQ. Order 5 was in the database before this fixture's insert and
    // falls between 42 of the 4th and 43 of the 5th at 11:00.
    EXPECT_EQ((std::vector<std::string>{"40|1", "41|1", "42|1", "5|1", "43|1"}), keys(f->高级表格1));
    EXPECT_EQ("", f->高级表格1.cellText(3, 9));
    // Order 5 adds nothing to the sums: 150.5 + 60 + 9 is 219.50, and with the empty YHJS of order
    // 42 counted as 0, 150.5 + 0 + 9 is 159.50.
    EXPECT_EQ((std::vector<std::string>{"合计", "100.00", "80.00", "219.50", "159.50"}), totals(f->高级表格1));

    // The order type is matched anywhere in DJLX, trimmed; a quote is an ordinary character.
    typeInto(f->组合框单据类型, "  保外 ");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"41|1", "42|1"}), keys(f->高级表格1));
    // A quote that ended the SQL text early would make the statement fail and show a message, so
    // old messages are cleared before the search and none may be there after it.
    platform::clearShownMessages();
    typeInto(f->组合框单据类型, "保'");
    search(*f);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ((std::vector<std::string>{"43|1"}), keys(f->高级表格1));
    typeInto(f->组合框单据类型, "");
    chooseText(f->组合框门店, "二店");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"41|1"}), keys(f->高级表格1));

    // Nothing in range: the totals row alone.
    f->日期框1.setValue(platform::makeDateTime(2027, 1, 1));
    f->日期框2.setValue(platform::makeDateTime(2027, 1, 31));
    search(*f);
    // The two rows are the heading and the totals, which this grid keeps with zeros even when no
    // order is found.
    EXPECT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ((std::vector<std::string>{"合计", "0.00", "0.00", "0.00", "0.00"}), totals(f->高级表格1));
    EXPECT_EQ("共[0]", testsupport::pagerCountText(f->简单超文本框1.content()));
    f->close();
}

TEST_F(RepairReceiptsTest, TheMoneyReceivedAgainstOrdersIsTheCashFlowDetailsToo)
{
    // Five orders of 6 December whose kind posts to finance: two paid at the counter (the audit
    // wrote their receipt lines), one by a receivables receipt of the 7th, two unpaid; and a
    // manufacturer's settlement line, which is no money from the customer.
    run("insert into wxsj (ID, KID, BH, DJLX, RQ, WGRQ, SH, SHRQ, KHXM, CJHJ, BCJS, YHHJ, YHJS, MDID) values "
        "(60, '1', 'WX-060', '保外维修', '2026-12-06 09:00', '2026-12-06 15:00', '3', '2026-12-06', '甲', 0, 0, 100, 100, '1'),"
        "(61, '1', 'WX-061', '保外维修', '2026-12-06 09:10', '2026-12-06 15:10', '3', '2026-12-06', '乙', 0, 0, 80, 80, '1'),"
        "(62, '1', 'WX-062', '保外维修', '2026-12-06 09:20', '2026-12-06 15:20', '3', '2026-12-06', '丙', 0, 0, 50, 0, '1'),"
        "(63, '1', 'WX-063', '保外维修', '2026-12-06 09:30', '2026-12-06 15:30', '3', '2026-12-06', '丁', 40, 0, 30, '', '1'),"
        "(64, '1', 'WX-064', '保外维修', '2026-12-06 09:40', '2026-12-06 15:40', '3', '2026-12-06', '戊', 0, 0, 20, 0, '1'),"
        "(70, '4', 'SK-070', '', '2026-12-07 10:00', NULL, '3', '2026-12-07', '丙', 0, 50, 50, 0, '1')");
    run("insert into sfkmx (ID, DJID, SFKDID, SFKDKID, DWID, RQ, JE, XJE, ZHID, MDID, KID, JSLB) values "
        "(60, '60', '60', '1', '10', '2026-12-06', 100, NULL, '2', '1', '1', '2'),"
        "(61, '61', '61', '1', '10', '2026-12-06', 80, NULL, '2', '1', '1', '2'),"
        "(62, '70', '62', '1', '10', '2026-12-07', 50, NULL, '2', '1', '4', NULL),"
        "(63, '71', '63', '1', '11', '2026-12-07', 0, 40, '2', '1', '13', '1')");
    auto receipts = openForm<RepairReceiptsForm>();
    receipts->日期框1.setValue(platform::makeDateTime(2026, 12, 6));
    receipts->日期框2.setValue(platform::makeDateTime(2026, 12, 7));
    search(*receipts);
    EXPECT_EQ((std::vector<std::string>{"60|1", "61|1", "62|1", "63|1", "64|1"}), keys(receipts->高级表格1));
    // Order 62 itself was inserted with YHJS 0, so the 50 shown has to come from its receipt line.
    // The column then adds up to 100 + 80 + 50 = 230.
    EXPECT_EQ("50", receipts->高级表格1.cellText(3, 9)) << "the later receipt";
    EXPECT_EQ("", receipts->高级表格1.cellText(4, 9)) << "the manufacturer's line is not the customer's money";
    EXPECT_EQ("230.00", totals(receipts->高级表格1)[4]);
    receipts->close();

    auto detail = openForm<CashFlowDetailForm>();
    detail->日期框1.setValue(platform::makeDateTime(2026, 12, 6));
    detail->日期框2.setValue(platform::makeDateTime(2026, 12, 7));
    clickButton(detail->超级按钮统计_收付帐明细);
    const forms::EGrid& g = detail->高级表格1;
    // The cash flow window must reach the same 230, taken as column 6 of its last row less the
    // number held in the tag of 标签1. Counting the manufacturer's 40 as well would give 270.
    EXPECT_EQ("230.00", twoDecimalText(readNumber(g.cellText(g.rowCount() - 1, 6)) - readNumber(detail->标签1.tag)));
    detail->close();
}

TEST_F(RepairReceiptsTest, PagesOf100OrdersCarryTheirOwnTotals)
{
    // Numbers 100 to 219 make 120 orders, and 40 and 41 bring the list to 122. The completion
    // times repeat over nine days, so many orders share one and their ID has to settle the
    // sequence. Dividing by 2.0 keeps the halves that integer division would cut off.
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 219) insert into wxsj (ID, KID, BH, DJLX, RQ, WGRQ, "
        "CJHJ, BCJS, YHHJ, YHJS, MDID) select i, '1', 'WX-' || i, '维修', '2026-12-06 09:00', '2026-12-0' || (1 + i % 9) || ' 12:00', i, "
        "i / 2.0, i % 7, 0.25, '1' from n");
    auto f = openForm<RepairReceiptsForm>();
    EXPECT_EQ("共[122]", testsupport::pagerCountText(f->简单超文本框1.content()));
    EXPECT_EQ(102, f->高级表格1.rowCount());
    // Adds up one page independently of the form. The limit has to sit in the inner select, since
    // outside it would act on the single summed row. For YHJS, page 1 holds order 40 and 99 new
    // orders, 99 × 0.25 = 24.75; page 2 holds 21 new ones and order 41, 5.25 + 150.5 = 155.75.
    const auto bySqlite = [this](int page) {
        return sqliteTool("select '合计', printf('%.2f', total(CJHJ)), printf('%.2f', total(BCJS)), printf('%.2f', total(YHHJ)), "
                          "printf('%.2f', total(YHJS)) from (select * from wxsj where KID = '1' and WGRQ between '2026-11-14' and "
                          "'2026-12-14 23:59' order by WGRQ, ID limit 100 offset " + std::to_string((page - 1) * 100) + ")");
    };
    const auto joined = [](const std::vector<std::string>& cells) {
        std::string out;
        for (const std::string& c : cells) out += (out.empty() ? "" : "|") + c;
        return out;
    };
    EXPECT_EQ(bySqlite(1), joined(totals(f->高级表格1)));
    const std::vector<std::string> first = keys(f->高级表格1);
    clickLink(f->简单超文本框1, "page:2");
    // Page 2 has the remaining 22 orders plus heading and totals, and its numbering starts again
    // at 1.
    EXPECT_EQ(24, f->高级表格1.rowCount());
    EXPECT_EQ("1", f->高级表格1.cellText(1, 0));
    EXPECT_EQ(bySqlite(2), joined(totals(f->高级表格1)));
    // Orders with equal completion times could turn up on both pages if the ID did not break the
    // tie.
    for (const std::string& k : keys(f->高级表格1)) EXPECT_EQ(first.end(), std::find(first.begin(), first.end(), k)) << k;
    f->close();
}

// Turning pages reuses the grid's rows: the shorter page's red total row is its last and the rows
// above it are black again, nothing stays selected, the longer page comes back whole; a new search
// of as many rows paints the cells but neither scroll bar nor the grid's frame.
TEST_F(RepairReceiptsTest, PagesTurnedInTheSameGridKeepNoOldColoursOrSelection)
{
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 219) insert into wxsj (ID, KID, BH, DJLX, RQ, WGRQ, "
        "CJHJ, BCJS, YHHJ, YHJS, MDID) select i, '1', 'WX-' || i, '维修', '2026-12-06 09:00', '2026-12-0' || (1 + i % 9) || ' 12:00', i, "
        "i / 2.0, i % 7, 0.25, '1' from n");
    auto f = openForm<RepairReceiptsForm>();
    forms::EGrid& g = f->高级表格1;
    ASSERT_EQ(102, g.rowCount());
    EXPECT_EQ(0x0000FF, g.cellTextColour(101, 1));
    // Row 30 lies beyond the 24 rows of page 2, so a focus or selection carried over would point
    // at a row that is gone.
    testsupport::clickCell(g, 30, 2);
    ASSERT_EQ(30, g.focusRow());
    const std::vector<std::string> firstPage = keys(g);

    clickLink(f->简单超文本框1, "page:2");
    ASSERT_EQ(24, g.rowCount());
    EXPECT_EQ(0, g.focusRow());
    EXPECT_EQ(0, g.selectionFirstRow());
    EXPECT_EQ("合计", g.cellText(23, 1));
    for (int c = 0; c < g.colCount(); ++c) EXPECT_EQ(0x0000FF, g.cellTextColour(23, c)) << c;
    for (int r = 1; r < 23; ++r) EXPECT_EQ(-1, g.cellTextColour(r, 1)) << r;
    EXPECT_EQ(0, testsupport::gridView(g)->verticalScrollBar()->value());

    clickLink(f->简单超文本框1, "page:1");
    ASSERT_EQ(102, g.rowCount());
    EXPECT_EQ(firstPage, keys(g));
    // Row 23 held the red totals of page 2 and is an ordinary order again on page 1.
    EXPECT_EQ(-1, g.cellTextColour(23, 1));
    EXPECT_EQ("合计", g.cellText(101, 1));

    // Notes which watched objects receive a paint event. Returning false passes the event on, so
    // the widgets still paint as usual.
    struct PaintSeen : QObject {
        std::set<QObject*> painted;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) painted.insert(o);
            return false;
        }
    } seen;
    QTableView* view = testsupport::gridView(g);
    QObject* watched[] = {view, view->viewport(), view->verticalScrollBar(), view->horizontalScrollBar()};
    // Paints still queued from turning the page would be counted against the search, so the
    // widgets must be quiet before the filters go on.
    ASSERT_TRUE(testsupport::untilUnpainted({view, view->viewport(), view->verticalScrollBar(), view->horizontalScrollBar()}));
    for (QObject* o : watched) o->installEventFilter(&seen);
    search(*f);
    for (QObject* o : watched) o->removeEventFilter(&seen);
    // A QTableView draws its cells on the viewport and its frame on the view itself, which is why
    // the two are counted separately.
    EXPECT_EQ(1u, seen.painted.count(view->viewport()));
    EXPECT_EQ(0u, seen.painted.count(view->verticalScrollBar()));
    EXPECT_EQ(0u, seen.painted.count(view->horizontalScrollBar()));
    EXPECT_EQ(0u, seen.painted.count(view));
    EXPECT_EQ(firstPage, keys(g));
    f->close();
}

TEST_F(RepairReceiptsTest, WithoutRight90012TheOwnStoreOnlyAndNothingWithoutOne)
{
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    auto f = openForm<RepairReceiptsForm>();
    EXPECT_FALSE(f->组合框门店.enabled());
    EXPECT_EQ((std::vector<std::string>{"41|1"}), keys(f->高级表格1));
    // Setting the index from code works although the box is disabled. The list must still hold
    // order 41 alone, so the store limit has to apply in the search and not just in the control.
    f->组合框门店.setCurrentIndex(0);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"41|1"}), keys(f->高级表格1));
    f->close();
    // An operator with a blank store gets no orders, not the orders of all stores.
    currentStoreId = "";
    auto g = openForm<RepairReceiptsForm>();
    EXPECT_EQ(std::vector<std::string>{}, keys(g->高级表格1));
    g->close();
}

TEST_F(RepairReceiptsTest, RowsOpenTheirOrdersAndPrintExportAndRender)
{
    auto f = openForm<RepairReceiptsForm>();
    EXPECT_EQ("WorkOrderForm 41", openedBy(f->高级表格1, 2, 2));
    EXPECT_EQ("", openedBy(f->高级表格1, 3, 2)) << "the totals row";
    const auto book = printAndExport(f->超级按钮打印计_收付帐明细, f->超级按钮导出计_收付帐明细, f->高级表格1, "receipts.xlsx");
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("保外收款", book[0].rows[0][9].text);
    EXPECT_EQ("WX-041", book[0].rows[2][2].text);
    EXPECT_EQ("150.50", book[0].rows[3][9].text);
    render(*f, "repair_receipts", f->高级表格1);
    f->close();
}

// SQLite calls this as each statement starts, with the statement handle as third argument and the
// pointer given at registration, here the test's vector, as second. The text is copied into the
// vector because SQLite owns the original.
int traceReceiptsStatement(unsigned, void* context, void* statement, void*)
{
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

TEST_F(RepairReceiptsTest, ThePageAndItsCountReachTheOrdersThroughAnIndex)
{
    auto f = openForm<RepairReceiptsForm>();
    std::vector<std::string> ran;
    sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceReceiptsStatement, &ran);
    search(*f);
    // Tracing ends before the statements are examined, and before the vector the callback writes
    // to goes out of scope.
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    int checked = 0;
    for (const std::string& sql : ran) {
        if (sql.find("WGRQ>=") == std::string::npos && sql.find("wgrq>=") == std::string::npos) continue;
        ++checked;
        const std::string plan = sqliteTool("explain query plan " + sql);
        EXPECT_NE(std::string::npos, plan.find("USING")) << sql << "\n" << plan;
        // The line break matters: a plan line that ends right after the table name is a full table
        // scan, while a scan through an index goes on with USING and is allowed.
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj\n")) << sql << "\n" << plan;
    }
    // One statement reads the page and one counts the orders. Without this check the loop would
    // pass even if it had matched no statement.
    EXPECT_EQ(2, checked);
    f->close();
}

}  // namespace repairreceiptstest
