// Which store's rows and money each report and money window shows, opened by a head-office
// operator (right 90012), a branch operator without it and an operator whose store has no mdxx
// row: the branch sees exactly the head office's rows of his store, the third nothing, and the
// money figures are those sqlite3 sums for the store.
#include "moneyshop.h"

#include "common/money.h"
#include "reports/cashflow.h"
#include "reports/cashflowforms.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/partnerstatementform.h"
#include "reports/repairreceiptsform.h"
#include "reports/reportcatalogue.h"
#include "reports/reportpageforms.h"
#include "reports/reportwindows.h"

#include <functional>
#include <set>

namespace storescopetest {

struct Operator {
    const char* who;
    const char* rights;
    const char* store;
    const char* storeFilter;  // the sqlite3 condition on a store column named MDID
};

const Operator kOperators[] = {
    {"head office", "#0000=1#", "", ""},  // a store box starts on all stores for him
    {"branch", "#0000=1#90012=0#", "2", " and MDID = '2'"},
    {"store without its row", "#0000=1#90012=0#", "9", " and 1 = 0"},
};

class StoreScopeTest : public MoneyReportsTest {
protected:
    void SetUp() override
    {
        MoneyReportsTest::SetUp();
        registerReportWindows();
        // Repair orders of both stores, a sale of the second store with a goods line, and
        // complaints of both stores, all in December.
        run("insert into pjsj (ID, BH, MC) values (1, 'P1', '压缩机')");
        run("insert into wxsj (ID, KID, BH, DWID, KHXM, RQ, WGRQ, SH, SHRQ, HJJE, YHJS, ZHID, MDID, BZ) values "
            "(40, '1', 'WX-040', '10', '张三', '2026-12-02 09:00', '2026-12-02 15:00', '3', '2026-12-02 16:00', 50, 50, '2', '1', ''),"
            "(41, '1', 'WX-041', '10', '李四', '2026-12-03 09:00', '2026-12-03 15:00', '3', '2026-12-03 16:00', 80, 80, '2', '2', ''),"
            "(42, '3', 'XS-042', '10', '', '2026-12-06 10:00', NULL, '3', '2026-12-06 11:00', 120, 0, '2', '2', '')");
        run("insert into sfkmx (ID, DJID, DWID, RQ, JE, ZHID, MDID, KID) values (40, '42', '10', '2026-12-06', 120, '2', '2', '3')");
        run("insert into wxmx (ID, DJID, PJID, SL, DJ, JE, KID, RQ, MDID) values "
            "(1, '1', '1', 1, 100, 100, '3', '2026-12-01 09:00', '1'), (2, '42', '1', 2, 60, 120, '3', '2026-12-06 10:00', '2')");
        run("insert into ts (ID, KID, RQ, CHHJ, MDID) values (1, '35', '2026-12-04 10:00', 20, '1'), (2, '35', '2026-12-05 10:00', 30, '2')");
    }
    static void become(const Operator& o)
    {
        currentOperatorId = "8";
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "8");
        currentOperatorRow.set("QX", o.rights);
        currentStoreId = o.store;
    }
    // The document IDs in the column (a plain ID or an "ID|KID" key), blank cells and the red total
    // row left out.
    static std::vector<std::string> documentIds(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (const std::string& cell : column(g, c)) {
            const std::string id = cell.substr(0, cell.find('|'));
            if (!id.empty() && readNumber(id) > 0) out.push_back(id);
        }
        return out;
    }
    // The head office's documents that belong to the store, in the order he saw them.
    std::vector<std::string> ofStore(const std::vector<std::string>& ids, const std::string& storeFilter)
    {
        std::string list;
        for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
        std::set<std::string> kept;
        for (const auto& r : sqliteRows("select ID from wxsj where ID in (" + list + ")" + storeFilter)) kept.insert(r[0]);
        std::vector<std::string> out;
        for (const std::string& id : ids)
            if (kept.count(id)) out.push_back(id);
        return out;
    }
    // The 金额 column's sum as a plain number.
    static std::string sumOf(const forms::EGrid& g)
    {
        double total = 0;
        for (int c = 0; c < g.colCount(); ++c)
            if (g.cellText(0, c) == "金额")
                for (int r = 1; r < g.rowCount(); ++r) total += readNumber(g.cellText(r, c));
        return moneyNumber(total);
    }
    int storesAmong(const std::vector<std::string>& ids)
    {
        std::string list;
        for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
        return std::stoi(sqliteTool("select count(distinct MDID) from wxsj where ID in (" + list + ")"));
    }
};

TEST_F(StoreScopeTest, EveryListShowsTheHeadOfficesRowsOfTheOperatorsStoreOnly)
{
    struct Window {
        const char* name;
        std::function<std::vector<std::string>()> shown;
    };
    const Window windows[] = {
        {"收付帐明细报表",
         [] {
             auto f = openForm<CashFlowDetailForm>();
             return documentIds(f->高级表格1, cashflow::kDetailColumns - 1);
         }},
        {"往来对帐表",
         [] {
             auto f = openForm<PartnerStatementForm>();
             chooseDecember(*f);
             clickButton(f->统计超级按钮);
             return documentIds(f->高级表格1, f->高级表格1.colCount() - 1);
         }},
        {"综合单据查询",
         [] {
             auto f = openForm<DocumentQueryForm>();
             return documentIds(f->高级表格1, f->高级表格1.colCount() - 1);
         }},
        {"维修收款对帐表",
         [] {
             auto f = openForm<RepairReceiptsForm>();
             return documentIds(f->高级表格1, f->高级表格1.colCount() - 1);
         }},
        {"销售明细表",
         [] {
             openWindow("SalesDetailForm", {WindowPlacement::Page, nullptr, std::string()});
             forms::pumpEvents();
             ReportPageForm* f = ReportPageForm::openForm("SalesDetailForm");
             std::vector<std::string> ids = f ? documentIds(f->高级表格1, f->高级表格1.colCount() - 1) : std::vector<std::string>{"none"};
             closeOwnedWindows();
             forms::pumpEvents();
             return ids;
         }},
    };
    for (const Window& w : windows) {
        become(kOperators[0]);
        const std::vector<std::string> all = w.shown();
        ASSERT_EQ(2, storesAmong(all)) << w.name << ": the head office sees both stores";
        for (const Operator& o : kOperators) {
            become(o);
            EXPECT_EQ(ofStore(all, o.storeFilter), w.shown()) << w.name << " for the " << o.who;
        }
    }
}

TEST_F(StoreScopeTest, MoneyFiguresAreTheStoresOwn)
{
    for (const Operator& o : kOperators) {
        become(o);
        const std::string store = o.storeFilter;
        // 收付帐汇总报表: the receivable and received totals of the audit-date range.
        auto summary = openForm<CashFlowSummaryForm>();
        const forms::EGrid& g = summary->高级表格1;
        const std::string inRange = " from wxsj where SHRQ between '2026-11-14' and '2026-12-14 23:59'" + store;
        const auto expected = sqliteRows(
            "select printf('%.2f', (select total(case when HJJE > 0 and KID <> '39' then HJJE + ifnull(CJHJ, 0) else 0 end)" + inRange +
            ")), printf('%.2f', (select total(JE) from sfkmx where JE > 0 and DJID in (select ID" + inRange + ")))");
        EXPECT_EQ(expected[0][0], g.cellText(g.rowCount() - 1, 2)) << o.who;
        EXPECT_EQ(expected[0][1], g.cellText(g.rowCount() - 1, 3)) << o.who;
        EXPECT_EQ(summary->组合框门店.visible() && summary->组合框门店.enabled(), std::string(o.who) == "head office");
        summary->close();

        // 收付帐明细报表: the opening amount is the store's opening lines.
        auto detail = openForm<CashFlowDetailForm>();
        EXPECT_EQ("期初金额 ：" + sqliteTool("select printf('%.2f', total(JE)) from sfkmx where KID = '25'" + store), detail->标签1.text())
            << o.who;
        detail->close();

        // 经营状况: the store's repair income and complaint penalties of December.
        auto statement = openForm<IncomeStatementForm>();
        clickTab(statement->高级选择夹1, 1);
        typeInto(statement->编辑框1, "2026");
        typeInto(statement->编辑框2, "12");
        clickButton(statement->刷新经营状况);
        const std::vector<std::string> lines = column(statement->高级表格1, 2);
        const std::string december = " between '2026-12-01' and '2026-12-31 23:59'";
        EXPECT_EQ(sqliteTool("select printf('%.2f', total(HJJE)) from wxsj where KID = '1' and RQ" + december + store), lines[1]) << o.who;
        EXPECT_EQ(sqliteTool("select printf('%.2f', total(CHHJ)) from ts where KID = '35' and RQ" + december + store), lines[3]) << o.who;
        statement->close();
    }
}

TEST_F(StoreScopeTest, EveryReportPageRunsUnderTheScopeAndShowsAStoreWithoutItsRowNothing)
{
    // The sale's goods line of the second store is in every page's period.
    for (const reports::ReportEntry& e : reports::reportEntries()) {
        for (const Operator& o : kOperators) {
            become(o);
            platform::clearShownMessages();
            openWindow(e.formName, {WindowPlacement::Page, nullptr, std::string()});
            forms::pumpEvents();
            ReportPageForm* f = ReportPageForm::openForm(e.formName);
            ASSERT_NE(nullptr, f) << e.formName;
            EXPECT_EQ(std::vector<std::string>{}, messages()) << e.formName << " for the " << o.who;
            const bool sales = std::string(e.key) == "xsdhz" || std::string(e.key) == "xsdmx";
            if (std::string(o.store) == "9") {
                EXPECT_EQ(1, f->高级表格1.rowCount()) << e.formName;
            } else if (sales) {
                EXPECT_EQ(std::string(o.store).empty() ? "220" : "120", sumOf(f->高级表格1)) << e.formName << " for the " << o.who;
            }
            closeOwnedWindows();
            forms::pumpEvents();
        }
    }
}

}  // namespace storescopetest
