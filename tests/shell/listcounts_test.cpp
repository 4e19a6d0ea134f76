// The total a pager shows is the number of rows its list statement returns: for every list the
// windows and the report catalogue build (their search fields filled) and for the statement shapes
// a rewriting could misread, counted through the data layer and compared with the rows the sqlite3
// program prints for the statement as written.
#include "data/tables/freshdb.h"

#include "admin/operationlog.h"
#include "customers/complaintlist.h"
#include "data/queryrewrite.h"
#include "data/searchindex.h"
#include "finance/dailyincomeexpense.h"
#include "finance/openingbalance.h"
#include "finance/receivablespayables.h"
#include "messaging/calllog.h"
#include "orderlists/batchwork.h"
#include "orderlists/handover.h"
#include "orderlists/orderlistquery.h"
#include "orderlists/overduereminders.h"
#include "platform/datetime.h"
#include "reports/accountdetail.h"
#include "reports/cashflow.h"
#include "reports/documentquery.h"
#include "reports/partnerstatement.h"
#include "reports/repairmanperformance.h"
#include "reports/repairreceipts.h"
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"
#include "staff/assessment.h"
#include "staff/payrollquery.h"
#include "staff/rewardpenalties.h"
#include "stock/shipping.h"
#include "stock/stocktakingrules.h"
#include "stock/stockviews.h"
#include "workorders/missingparts.h"
#include "workorders/workorderpicker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Names and values that a text search could take for clauses: GBK whose trail byte is "\" (0x5C)
// or "|" (0x7C), and quoted words of the statement's own language.
const std::string kBackslashTrail = "\x95\x5C";  // 昞
const std::string kBarTrail = "\xB9\x7C";        // 箌
// Holds from, group by, a bracketed list and order by, so a search for clauses that doesn't skip
// quoted values would cut the statement in the wrong place. It is stored as the remark of order 2
// and also used as a search value.
const std::string kHostileRemark = "x from y group by z (a,b) order by c desc, d";

// The name only labels failures; the text goes unchanged to the sqlite3 program and to the data
// layer.
struct Statement {
    std::string name;
    std::string sql;
};

// Fills a fresh database with rows on which a wrong count shows, then compares three numbers for
// each statement: the rows the sqlite3 program prints, the total from countRows() and the rows
// queryList() returns. The sqlite3 number is the reference, since that program sees the statement
// before any rewriting.
class ListCountsTest : public FreshDbTest {
protected:
    // Few rows, chosen to differ: the orders refer to partners as '1', '5.0', '05', '77', '' or
    // NULL, among others. Partner 77 and employee 9 of order 10 don't exist, so an inner join
    // loses that order and a left join keeps it. A change to one row can empty a list that a
    // statement below searches, and an empty list proves little about its count.
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // The new database's own partner and employee rows make way for these.
        run("delete from khsj where ID > 0");
        // The old rows have to go first, because the insert below uses the IDs 1 to 3 again.
        run("delete from ygsj where ID > 0");
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        // Partner 1's name ends in the byte 0x5C right before the closing quote: a scan that took
        // it for an escape would run on past the value. ID 4 is left out, and partners 1 and 5
        // share 0571, so a search by that number finds two.
        run("insert into khsj (ID, BH, MC, GDDH, MDID, XS) values (1, 'KH1', '甲" + kBackslashTrail + "', '0571', '1', '真'), "
            "(2, 'KH2', 'Joint', '0572', '2', '真'), (3, 'KH3', '乙', '', '1', '假'), (5, 'KH5', '" + kBarTrail + "', '0571', '1', '真')");
        run("insert into ygsj (ID, BH, MC, MDID) values (1, 'YG1', '张三', '1'), (2, 'YG2', '李四', '2'), (3, 'YG3', '王五', '1')");
        // Orders of several kinds, days and states; references missing, empty, padded or decimal.
        run("insert into wxsj (ID, KID, BH, DWID, KHXM, YGID, RQ, PGRQ, WGRQ, QJRQ, SH, HHZT, DQPP, DJLX, BX, MDID, HJJE, CJHJ, "
            "BCJS, YHHJ, YHJS, WXYGH, SHYG, BZ) values "
            "(1, '1', 'WX1', '1', '甲', '1', '2026-12-01 09:00', '2026-12-01 10:00', '2026-12-02 10:00', '', '3', '已修', 'Gree', '保内', '保内', '1', 100, 10, 0, 0, 0, '2026-12-01 08:00', '', 'a'),"
            "(2, '1', 'WX2', '2', 'Joint', '2', '2026-12-01 11:00', '2026-12-02 10:00', '', '', '1', '在修', 'Midea', '保外', '保外', '2', 250.5, 0, 0, 0, 0, '2026-12-01 08:00', '', '" + kHostileRemark + "'),"
            "(3, '1', 'WX3', '', '', '', '2026-12-03 09:00', '', '', '', '3', '在修', 'Gree', '保内', '保内', '1', 80, 0, 0, 0, 0, '', '', '" + kBackslashTrail + "|" + kBarTrail + "'),"
            "(4, '1', 'WX4', NULL, NULL, NULL, '2026-12-03 18:00', '2026-12-04 09:00', '2026-12-05 09:00', '2026-12-06 09:00', '3', '已取', 'Haier', '保外', '保外', '1', 60, 0, 0, 0, 0, '2026-12-03 17:00', '', 'it''s (x, y)'),"
            "(5, '1', 'WX5', '5.0', '" + kBarTrail + "', '3', '2026-12-05 09:00', '2026-12-05 10:00', '2026-12-08 10:00', '', '3', '已修', 'Gree', '保内', '保内', '2', 300, 0, 0, 0, 0, '2026-12-05 08:00', '', ''),"
            "(6, '1', 'WX6', '05', '乙', '1', '2026-12-07 09:00', '', '', '', '1', '待修', 'Midea', '保外', '保外', '', 0, 0, 0, 0, 0, '', '', 'Order By X desc'),"
            "(7, '3', 'XS7', '1', '甲', '2', '2026-12-02 09:00', '', '', '', '3', '', '', '', '', '1', 500, 0, 0, 0, 0, '', '', ''),"
            "(8, '3', 'XS8', '2', 'Joint', '1', '2026-12-08 09:00', '', '', '', '1', '', '', '', '', '2', 120.5, 0, 0, 0, 0, '', '', ''),"
            "(9, '2', 'JH9', '3', '乙', '1', '2026-12-04 09:00', '', '', '', '3', '', '', '', '', '1', 70, 0, 0, 0, 0, '', '', ''),"
            "(10, '1', 'WX10', '77', 'x', '9', '2026-11-20 09:00', '2026-11-21 09:00', '2026-12-01 09:00', '', '3', '已修', 'Gree', '保内', '保内', '1', 40, 0, 0, 0, 0, '', '', '')");
        // What the lists' own conditions look for: the list kind, dispatch and appointment states,
        // follow-ups, shipping, installation, the payment account, the order taker.
        run("update wxsj set ZH = '1', WXYXM = '', DQLB = '', XXLY = '', FWLX = '', GDDH = '', YDDH = '', LXDZ = '', HFJG = '', "
            "HFNR = '', HFSM = '', FJPH = '', JDYID = '', YJYGID = '1', ZHID = '1' where ID > 0");
        run("update wxsj set HHZT = '' where ID = 3");
        run("update wxsj set WGRQ = '2026-12-02 10:00' where ID = 2");
        // Order 6 has no dispatch date and now gets an appointment on 2026-12-10, before the
        // 2026-12-14 09:30 at which the appointment list is asked for.
        run("update wxsj set YYRQ = '2026-12-10 09:00', PDBMID = '1', GDDH = 'WX-6' where ID = 6");
        // Order 1 loses the brand Gree here, which leaves orders 3, 5 and 10 for the searches by
        // that brand.
        run("update wxsj set HFSM = 'a', DQPP = 'X', SHYG = 'Y' where ID IN (1, 7)");
        // Two kinds beyond 1, 2 and 3. They come after the updates above, so the columns those set
        // to '' keep their defaults in these two orders.
        run("insert into wxsj (ID, KID, BH, RQ, SH, MDID, HJJE, ZH) values (11, '7', 'SR11', '2026-12-09 09:00', '3', '1', 75, '1'), "
            "(12, '21', 'ZC12', '2026-12-10 09:00', '1', '1', 33.3, '1')");
        // Order 1 has two lines and the other orders here have one, so joining orders to lines
        // shows order 1 twice; a count that dropped the join would come out one short.
        run("insert into wxmx (ID, DJID, PJID, KFID, DWID, SL, DJ, JE, CBDJ, RQ, KID, MDID) values "
            "(1, '1', '1', '1', '1', 2, 10, 20, 5, '2026-12-01 09:00', '1', '1'), (2, '1', '2', '1', '1', 1, 5, 5, 2, '2026-12-01 09:00', '1', '1'),"
            "(3, '2', '1', '1', '2', 3, 10, 30, 5, '2026-12-01 11:00', '1', '2'), (4, '7', '1', '1', '1', 1, 50, 50, 30, '2026-12-02 09:00', '3', '1'),"
            "(5, '8', '2', '2', '2', 4, 8, 32, 2, '2026-12-08 09:00', '3', '2'), (6, '9', '1', '1', '1', 10, 7, 70, 7, '2026-12-04 09:00', '2', '1')");
        run("update wxmx set XHY = '真' where ID = 1");
        run("update wxmx set XAZ = '真' where ID = 4");
        run("delete from kfsj where ID > 0");
        run("insert into kfsj (ID, BH, MC, SX1) values (1, 'KF1', '总库', '0'), (2, 'KF2', '人员库', '1')");
        run("insert into dxsj (ID, HM, NR) values (1, '0571', 'a (b, c)'), (2, '0572', '" + kBarTrail + "')");
        run("insert into fwxm (ID, BH, MC, JE) values (1, 'FW1', '上门', 30), (2, 'FW2', '清洗', 50)");
        // Service 1 paid in 现金 stands on orders 1 and 5, whose order and finish days both lie in
        // December, so the service reports' filter has rows to find on RQ and on WGRQ.
        run("insert into wxfwxm (ID, DJID, FWID, FWJE, JSLX, RQ) values (1, '1', '1', 30, '现金', '2026-12-01 09:00'), "
            "(2, '2', '2', 50, '月结', '2026-12-01 11:00'), (3, '5', '1', 30, '现金', '2026-12-05 09:00')");
        // Five rows for three employees: grouped by YGID they make 3 rows, counted before grouping
        // 5. Some amounts are NULL and one is 0, two cases that sums and comparisons treat
        // differently.
        run("insert into wxyg (ID, DJID, YGID, WXYTC, WXYQTTC, RQ) values (1, '1', '1', 5, 1, '2026-12-01 09:00'), "
            "(2, '1', '2', 3, NULL, '2026-12-01 09:00'), (3, '2', '2', 4, 0, '2026-12-01 11:00'), (4, '5', '3', NULL, 2, '2026-12-05 09:00'), "
            "(5, '4', '1', 1, 1, '2026-12-03 18:00')");
        // Order 1 has two payments, one of them negative. Account 1 holds four of the five rows,
        // so a count that lost the account condition would be one too high.
        run("insert into sfkmx (ID, DJID, DWID, RQ, JE, ZHID, KID, MDID) values (1, '1', '1', '2026-12-01 09:00', 100, '1', '1', '1'), "
            "(2, '1', '1', '2026-12-02 09:00', -10, '1', '1', '1'), (3, '2', '2', '2026-12-01 11:00', 50, '2', '1', '2'), "
            "(4, '7', '1', '2026-12-02 09:00', 500, '1', '3', '1'), (5, '9', '3', '2026-12-04 09:00', -70, '1', '2', '1')");
        run("insert into pjsj (ID, BH, MC, XH, PJFL, XS, KFID, ZDKC, ZXKC) values (1, 'PJ1', '压缩机', 'A1', '1', '', '1', 10, 2), "
            "(2, 'PJ2', '电容', 'B2', '1', '真', '1', 0, 0), (3, 'PJ3', '" + kBackslashTrail + "', 'C3', '2', '假', '2', 1, 1)");
        // Part 1 lies in two stores, once with a quantity of 0, so parts and stock rows don't
        // match one to one.
        run("insert into pjkc (ID, PJID, KFID, Qty) values (1, '1', '1', 5), (2, '1', '2', 0), (3, '2', '1', 3), (4, '3', '2', 1)");
        // Neither CHYGID is a plain number: '1 ' has a trailing space and ',2,' has commas around
        // it, so a text comparison with '1' or '2' misses them.
        run("insert into ts (ID, BH, RQ, KID, YGID, CHYGID, CHHJ, MDID) values (1, 'TS1', '2026-12-02 09:00', '35', '1', '1 ', 20, '1'), "
            "(2, 'TS2', '2026-12-06 09:00', '36', '2', ',2,', 15, '2')");
        // The first entry fits the operation-log search below, with 张 in the name and from in the
        // text.
        run("insert into czjl (ID, BH, MC, RQ, SZ, DJID) values (1, '1', '张三', '2026-12-01 09:00', 'from (a, b)', ''), "
            "(2, '2', '李四', '2026-12-02 09:00', '" + kBackslashTrail + "', '1')");
        run("insert into ygjlcf (ID, RQ, YGID, TYPE, JE, BZ) values (1, '2026-12-02 09:00', '1', '1', 10, 'a'), (2, '2026-12-03 09:00', '2', '2', 5, 'b'), (3, '2026-12-04 09:00', '1', '5', 3, 'c')");
        run("insert into ldrz (ID, LDHM, RQ, FX) values (1, '0571', '2026-12-01 09:00', '1'), (2, '0572', '2026-12-02 09:00', '0')");
    }

    // The rows the sqlite3 program prints for the statement as written: one line each.
    long long rowsBySqliteProgram(const std::string& sql)
    {
        // The statement goes through a file and not the command line, so its quotes and raw GBK
        // bytes never pass through the shell's own quoting.
        const std::string script = dir.file("corpus.sql");
        // The added semicolon ends a statement that has none; after one that already ends in a
        // semicolon it only makes an empty statement, which prints nothing.
        testsupport::writeFile(script, sql + ";\n");
        // -list without headers gives one line per row, -bail stops at the first error, and 2>&1
        // puts the error text into the output that the failure message shows.
        const std::string command = "sqlite3 -readonly -batch -bail -noheader -list '" + dir.file("kv_data.wdb") + "' < '" + script + "' 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
            // pclose() hands back the program's exit status. On a refusal the test is marked as
            // failed, and -1 can't be taken for a number of rows.
            if (pclose(pipe) != 0) {
                ADD_FAILURE() << "sqlite3 refused: " << sql << "\n" << out;
                return -1;
            }
        }
        long long lines = 0;
        // Counts line ends, so a row holding a single NULL still counts through its empty line. A
        // value with a line break in it would count twice; keep such values out of the planted
        // rows.
        for (char c : out) lines += c == '\n';
        return lines;
    }

    void expectCountsMatch(const std::vector<Statement>& statements)
    {
        for (const Statement& s : statements) {
            SCOPED_TRACE(s.name + ": " + s.sql);
            // The search index catches up beside the lists (each search asks it to), and the sqlite3
            // program, which waits for no lock, reads when it is done.
            searchindex::waitForBackgroundCatchUp();
            const long long rows = rowsBySqliteProgram(s.sql);
            // A mismatch prints the rewritten count statement next to the numbers, which is where
            // to look first.
            EXPECT_EQ(rows, dbConnection.countRows(s.sql)) << sqlrewrite::countQuery(s.sql);
            // Without this a count that failed and gave 0 would pass for a list that is empty.
            EXPECT_EQ("", dbConnection.getLastError());
            // The list itself, flattened as every list is, returns the same rows.
            EXPECT_EQ(rows, dbConnection.queryList(s.sql).count());
        }
        EXPECT_TRUE(platform::shownMessages().empty());
    }
};

// Collects statements from the functions that build them for the windows and reports, so a change
// to one of them is tested here without copying its text. A new list gets no check until it is
// added here; only the report catalogue at the end is walked through entry by entry.
std::vector<Statement> windowStatements()
{
    std::vector<Statement> out;
    auto add = [&out](std::string name, std::string sql) { out.push_back({std::move(name), std::move(sql)}); };
    // The upper end carries 23:59 because dates compare as text: '2026-12-31 10:00' sorts after
    // '2026-12-31' but before '2026-12-31 23:59'.
    const std::string from = "2026-12-01", to = "2026-12-31 23:59";
    const platform::DateTime dayOne = platform::makeDateTime(2026, 12, 1, 0, 0);
    const platform::DateTime dayLast = platform::makeDateTime(2026, 12, 31, 0, 0);

    // Work-order lists: every state ticked, a search typed, a store, the two sort switches.
    orderlists::OrderListConditions c;
    c.listKind = "1";
    c.headerFieldCount = 3;
    // November is included so that order 10, of 2026-11-20, falls within the period.
    c.startDate = "2026-11-01";
    c.endDate = "2026-12-31";
    c.store = std::string("1");
    c.tickedStates = {"已修", "在修", "待修", "已取"};
    c.searchText = "G";
    c.searchFields = {{"DQPP", "Gree", ""}, {"DWID", "甲", "1"}};
    // Accepts any name but NOSUCH, which the header list below has as its last entry, so the
    // builder meets a header without a column.
    auto isColumn = [](const std::string& name) { return name != "NOSUCH"; };
    const std::vector<std::string> columns = {"BH", "RQ", "DWID", "DQPP", "HHZT", "NOSUCH"};
    for (bool oldest : {false, true})
        for (bool byRepairer : {false, true})
            add("work orders", orderlists::orderListStatement(columns, c, isColumn) + orderlists::orderListSortClause(oldest, byRepairer));
    // Only the list kind is set: no period, states or search, so the builder's defaults are tested
    // too.
    orderlists::OrderListConditions plain;
    plain.listKind = "1";
    add("work orders, no header", orderlists::orderListStatement(columns, plain, isColumn));

    batchwork::OrderFilters f;
    f.brand = "Gree";
    add("batch orders", batchwork::orderSearchSql(f));
    add("batch orders, all", batchwork::orderSearchSql({}));
    add("overdue states", overdue::stateListStatement("在修"));
    // A fixed moment, later than the planted orders, in place of the current time keeps the result
    // the same on every day the test runs.
    add("overdue follow-ups", overdue::followUpListStatement(platform::makeDateTime(2026, 12, 14, 9, 30), "3"));
    add("appointments", overdue::appointmentListStatement(platform::makeDateTime(2026, 12, 14, 9, 30)));
    add("stock alarm", overdue::stockAlarmStatement(""));
    add("messages", overdue::messageListStatement("1"));
    add("dispatch", handover::dispatchSearchSql(false, "WX"));
    add("redispatch", handover::dispatchSearchSql(true, ""));
    add("receivable orders", handover::receivableOrdersSql("1"));
    add("sales to install", handover::salesNeedingInstallationSql("X"));

    for (int tab = 0; tab < 3; ++tab) add("opening balances", opening::searchSql(tab, "3", true, "1"));
    add("partner balances", receivables::partnerListSql("MC like '%o%'"));
    add("daily summary", dailysummary::summarySql(dailysummary::condition(from, to, std::string("1"))));
    add("complaints", complaintListStatement(complaintListWhere({dayOne, dayLast, true, true, "1"})));
    add("call log", messaging::callLogStatement(from, to, "057"));
    add("sms", messaging::smsCenterStatement("a", messaging::SmsBox::All));

    add("payroll commissions", payrollCommissionStatement("RQ", from, to, "1"));
    add("payroll rewards", payrollRewardStatement(from, to, "1"));
    add("payroll deductions", payrollRewardStatement(from, to, "1", true));
    add("rewards and penalties", rewardPenaltyListStatement(dayOne, dayLast, "1"));
    ClerkAssessmentInputs clerk;
    clerk.from = from;
    clerk.to = to;
    clerk.timeoutMinutes = 30;
    clerk.overdueHours = 24;
    add("clerk assessment", clerkAssessmentSql(clerk));
    RepairmanAssessmentInputs repairman;
    repairman.from = from;
    repairman.to = to;
    repairman.scope.store = "1";
    repairman.brands = {"Gree", "Midea"};
    repairman.entryState = "3";
    repairman.overdueHours1 = 12;
    repairman.overdueHours2 = 48;
    add("repairman assessment", repairmanAssessmentSql(repairman));

    add("stocktaking uncounted", uncountedListStatement("1", "PJ"));
    add("stocktaking counted", countedListStatement("1"));
    // The same search in three display settings, with a text for MC and a value for PJFL; 压 fits
    // part 1, whose PJFL is 1.
    for (int display = 0; display < 3; ++display)
        add("stock search", stockSearchStatement("0", {{"MC", "压", ""}, {"PJFL", "", "1"}}, display));
    add("stock ledger", stockLedgerQuery("1", 0, "1", from, to, nullptr, "").sql);
    shipping::ShipmentFilter shipment;
    shipment.start = dayOne;
    shipment.end = dayLast;
    shipment.remark = "a";
    add("shipments", shipping::shipmentSearchSql(shipment));
    MissingPartsSearch missing;
    missing.from = dayOne;
    missing.to = dayLast;
    missing.partName = "压";
    add("missing parts", missingPartsSelect(missingPartsCondition(missing, "1")));
    OrderPickerSearch picker;
    picker.brand = "Gree";
    picker.state = "已修";
    add("order picker", orderPickerStatement(picker, ""));
    // Looks for from as a search text, the word that also opens a clause in the statement around
    // it.
    add("operation log", operationLogStatement({dayOne, dayLast, "张", "from", ""}));

    // Reports.
    documentquery::Conditions d;
    d.from = from;
    d.to = to;
    d.remark = "a";
    d.thirdRow = true;
    add("document query", documentquery::statement(documentquery::condition(d)));
    documentquery::Conditions all;
    all.from = from;
    all.to = to;
    add("document query, all", documentquery::statement(documentquery::condition(all)));
    for (const char* code : {"6001001", "6001002", "6401001", "6401002", "6051", "6402"})
        add(std::string("account detail ") + code, accountdetail::listStatement(code, "RQ", from, to, " and wxsj.MDID='1'"));
    // Account 1 appears in the planted payments, -1 in none of them, so each statement is built
    // for a real account and for the other case.
    for (long long account : {-1LL, 1LL}) {
        add("cash-flow detail", cashflow::detailStatement({"RQ", from, to}, account, ""));
        add("cash-flow summary", cashflow::summaryStatement({"RQ", from, to}, account, " and wxsj.MDID = '1'", ""));
    }
    add("repair receipts", repairreceipts::statement("RQ", from, to, " and wxsj.MDID='1'", "保"));
    add("repair receipts, every type", repairreceipts::statement("WGRQ", from, to, "", ""));
    // Partner 1 first, then 0, which no planted partner has and which asks for all of them.
    add("partner statement", partnerstatement::rowsStatement(from, to, 1));
    add("partner statement, all", partnerstatement::rowsStatement(from, to, 0));
    for (const char* field : {"RQ", "PGRQ"})
        add("repairman performance", repairmanperf::statement(field, from, to, repairmanperf::filter(false, "1", "")));
    add("repairman performance, own", repairmanperf::statement("WGRQ", from, to, repairmanperf::filter(true, "1", " and wxsj.MDID='1'")));
    // The goods and service reports of the catalogue, filtered by period and an item, on two date columns.
    for (const reports::ReportEntry& e : reports::reportEntries()) {
        // Goods reports are built on RQ only and service reports on RQ and WGRQ. With a filtered
        // and an unfiltered statement each time, a goods entry adds two statements and a service
        // entry four.
        const bool service = reports::isServiceReport(e.kind);
        for (const char* dateColumn : {"RQ", "WGRQ"}) {
            if (!service && std::string(dateColumn) != "RQ") continue;
            std::vector<reports::ReportFilterField> fields = {{"RQ", from, ""}, {"RQ1", "2026-12-31", ""}};
            if (service)
                fields.insert(fields.end(), {{"FWID", "", "1"}, {"JSLX", "现金", ""}});
            else
                fields.insert(fields.end(), {{"PJID", "", "1"}, {"KFID", "", "1"}, {"DWID", "", "1"}, {"PJFL", "", "1"}});
            const std::string condition = reports::reportCondition(fields, e.kind, dateColumn);
            add(std::string("report ") + e.key,
                reports::completeReportStatement(reports::reportTemplateFor(reports::queryTemplate(e), e.kind, dateColumn), condition));
            // An empty condition tests the template by itself, where the place for the filter has
            // nothing to hold.
            add(std::string("report ") + e.key + " unfiltered",
                reports::completeReportStatement(reports::reportTemplateFor(reports::queryTemplate(e), e.kind, dateColumn), ""));
        }
    }
    return out;
}

TEST_F(ListCountsTest, EveryListOfTheWindowsCountsItsRows)
{
    const std::vector<Statement> statements = windowStatements();
    // An empty list would pass the loop without comparing anything.
    ASSERT_FALSE(statements.empty());
    expectCountsMatch(statements);
}

// The shapes a reading of the text could take for something else, and hostile values.
TEST_F(ListCountsTest, ShapesAndHostileValuesCountTheirRows)
{
    const std::string bs = kBackslashTrail, bar = kBarTrail;
    // Each pair names the shape that a reading of the text could get wrong. With the twelve
    // planted orders, grouping by KID gives 5 rows, for the kinds 1, 2, 3, 7 and 21; limit 4
    // offset 8 gives orders 9 to 12; a sum over no orders still gives one row. Some shapes differ
    // in one detail only, so a rewriting that handles one and not its neighbour shows which detail
    // it missed.
    expectCountsMatch({
        // grouped: the groups, not the rows before grouping
        {"grouped", "select KID, sum(HJJE) as HJJE from wxsj group by KID"},
        {"grouped, count item", "SELECT ygsj.ID, ygsj.MC, COUNT(*) AS COUNT FROM wxyg join ygsj on wxyg.YGID = ygsj.ID GROUP BY wxyg.YGID"},
        {"grouped by an expression", "select substr(RQ,1,10) as D, count(*) as n from wxsj group by substr(RQ,1,10) order by substr(RQ,1,10)"},
        {"grouped by an alias", "select substr(RQ,1,7) as M from wxsj group by M"},
        {"grouped by a number", "select DQPP, count(*) from wxsj group by 1"},
        {"grouped with having", "select DWID from wxsj group by DWID having count(*) > 1"},
        {"grouped inside", "select * from (select KID, count(*) as n from wxsj group by KID) g where g.n > 1"},
        // a first item with brackets and commas
        {"ifnull first", "select ifnull(KHXM,'') as KHXM, ID from wxsj where KID='1'"},
        {"substr first", "select substr(RQ,1,10),BH from wxsj order by RQ"},
        {"case first", "select case when HJJE>100 then 'a,b' else '(c)' end as K, ID from wxsj"},
        {"distinct first item", "select distinct(KID), DWID from wxsj"},
        {"distinct", "select distinct DQPP from wxsj"},
        // several sort columns, in any case
        {"two sort columns", "select * from wxsj order by RQ, ID"},
        {"desc then asc", "select * from wxsj order by RQ desc, ID asc"},
        {"capitals", "SELECT * FROM wxsj WHERE KID = '1' ORDER BY RQ DESC, ID"},
        {"sort then limit", "select ID from wxsj order by ID desc limit 3"},
        {"limit and offset", "select ID from wxsj order by ID limit 4 offset 8"},
        // a subquery in the where, with its own from and order
        {"subquery", "select * from wxsj where DWID in (select ID from khsj where GDDH = '0571') order by ID desc"},
        {"subquery first", "select (select MC from khsj where khsj.ID = wxsj.DWID) as MC, wxsj.ID from wxsj where KID = '1'"},
        {"subquery limited", "select * from wxsj where ID in (select DJID from wxmx order by ID limit 2)"},
        {"exists", "SELECT BH FROM wxsj WHERE EXISTS (SELECT 1 FROM sfkmx WHERE sfkmx.DJID = CAST(wxsj.ID AS TEXT)) ORDER BY BH"},
        // joins: capital FROM with casts, nested chains, a join that multiplies rows, shown joins
        {"cast and capital from", "SELECT CAST(wxsj.ID AS TEXT) AS I, sfkmx.JE FROM wxsj LEFT JOIN sfkmx ON sfkmx.DJID = CAST(wxsj.ID AS TEXT) "
                                  "JOIN klb ON wxsj.KID = klb.ID ORDER BY wxsj.ID"},
        {"nested chain", "select * from ((wxsj left join khsj on wxsj.DWID=khsj.ID) left join ygsj on wxsj.YGID=ygsj.ID) where wxsj.KID='1'"},
        {"nested chain in capitals", "SELECT wxsj.ID FROM ((wxsj LEFT JOIN khsj ON wxsj.DWID=khsj.ID) LEFT JOIN ygsj ON wxsj.YGID=ygsj.ID)"},
        {"multiplying join", "select wxsj.ID, wxmx.SL from wxsj left join wxmx on wxmx.DJID = wxsj.ID"},
        {"shown join", "select ygsj.MC as ygmc, wxsj.* from wxsj left join ygsj on wxsj.YGID = ygsj.ID where wxsj.KID = '1' order by wxsj.ID desc"},
        {"shown join filtering", "select khsj.MC, wxsj.ID from wxsj left join khsj on wxsj.DWID = khsj.ID where khsj.MC is null"},
        {"alias of the first table", "select a.ID from wxsj a left join khsj b on a.DWID = b.ID where a.KID = '1' order by a.RQ desc"},
        {"a name holding join", "select ID as JOINED from wxsj"},
        // aggregates and window functions without a grouping
        {"sum of none", "select sum(HJJE) as s from wxsj where KID = 'none'"},
        {"count named otherwise", "select count(*) as n from wxsj"},
        {"having without grouping", "select max(ID) from wxsj having max(ID) > 3"},
        {"window function", "select ID, row_number() over (order by RQ) as n from wxsj order by n"},
        {"alias in the condition", "select ifnull(BZ,'') as B from wxsj where B <> ''"},
        // compound, common table, values
        {"union", "select ID from wxsj union select ID from khsj order by 1"},
        {"union all grouped", "select KID from wxsj group by KID union all select MDID from khsj group by MDID"},
        {"with", "with k as (select ID from khsj) select * from wxsj where DWID in (select ID from k) order by ID"},
        // quoted values holding the clauses' words, brackets, commas and doubled quotes
        {"clauses in a value", "select * from wxsj where BZ = '" + kHostileRemark + "' order by ID desc"},
        {"clauses unlike a value", "select * from wxsj where BZ <> '" + kHostileRemark + "' order by RQ desc, ID"},
        {"doubled quote", "select * from wxsj where BZ = 'it''s (x, y)' or BZ = 'Order By X desc'"},
        {"value ends the statement", "select * from pjsj where MC <> ') as a order by'"},
        // GBK whose trail byte is 0x5C or 0x7C, in values and in names
        {"backslash trail value", "select * from wxsj where BZ = '" + bs + "|" + bar + "' order by ID"},
        {"bar trail value", "select * from khsj where MC = '" + bar + "' or MC = '甲" + bs + "'"},
        {"trail bytes beside names", "select HJJE as 金额, BZ as 备注 from wxsj where BZ <> '" + bs + "' order by 金额 desc, 备注"},
        {"trail bytes grouped", "select KID as 类别, count(*) as 单数 from wxsj where BZ in ('" + bs + "', '" + bar + "') group by 类别"},
        {"names and values in double bytes", "select count(*) as 在修量, HHZT as 状态 from wxsj where HHZT <> '已修' group by 状态 order by 在修量"},
        // quoted names, comments, the end of the statement
        {"quoted names", "select \"BZ\", [ID] from wxsj order by \"ID\" desc"},
        {"comment", "select * from wxsj -- every order\n order by ID"},
        {"semicolon", "select * from wxsj where KID = '3' order by ID;"},
    });
}

// A statement that is a count of its own answers the count it makes.
TEST_F(ListCountsTest, CountOfItsOwnIsTheTotal)
{
    // The alias COUNT makes this statement a count of its own, so the answer is the number in its
    // row, 7 for orders 1 to 6 and 10, and not 1 for the row. The shapes above hold the opposite
    // case: count(*) as n is treated as a list and has one row.
    EXPECT_EQ(rowsBySqliteProgram("select * from wxsj where KID = '1'"),
              dbConnection.countRows("SELECT COUNT(*) AS COUNT FROM wxsj WHERE KID = '1'"));
    // The same in lower case, without as and with distinct: the twelve orders fall on 10 different
    // days, since 1 and 2 share one day and 3 and 4 another.
    EXPECT_EQ(rowsBySqliteProgram("select distinct substr(RQ,1,10) from wxsj"),
              dbConnection.countRows("select count(distinct substr(RQ,1,10)) count from wxsj"));
    EXPECT_TRUE(platform::shownMessages().empty());
}

}  // namespace
