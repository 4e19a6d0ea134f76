/*
 * Builds the statement that counts the staff lines of repair orders per repairer, runs it part by
 * part through periodsums and turns the merged rows into grid cells. The statement's column
 * aliases are the names by which readAll merges and rowCells reads, so the three have to change
 * together. Shares and rates are worked out only from the merged counts, since percentages of
 * single months cannot be added up.
 */
#include "reports/repairmanperformance.h"

#include "common/money.h"
#include "data/datedkind.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "reports/periodsums.h"
#include "staff/assessment.h"

namespace repairmanperf {
namespace {

// Both joins are inner ones: an order without a staff line, or a line whose employee is not in
// ygsj, drops out. An order with two staff lines counts once for each of them.
const std::string kPerformanceFrom = " from wxsj JOIN wxyg ON wxyg.DJID = CAST(wxsj.ID AS TEXT) JOIN ygsj ON ygsj.id=wxyg.ygid";

}  // namespace

std::string filter(bool ownRowsOnly, const std::string& operatorId, const std::string& storeCondition)
{
    // The text opens with " and " because statement sets it behind the date range.
    std::string out = " and KID ='1'";
    if (ownRowsOnly && readNumber(operatorId) > 0) return out + " and wxyg.YGID=" + quoteSql(operatorId);
    return out + storeCondition;
}

std::string statement(const std::string& dateField, const std::string& from, const std::string& to, const std::string& filter,
                      std::string_view endComparison)
{
    // julianday counts in days, so the difference times 24 is hours: dispatched at 08:00 and
    // completed at 18:00 the same day gives about 10 and falls under fin12h. Without a completion
    // date the difference is NULL, no comparison yields 1, and the order counts 0 in each speed
    // class.
    const std::string h = "(julianday(wxsj.WGRQ)-julianday(wxsj.PGRQ))*24";
    const std::string d = "wxsj." + dateField;
    // A commission left empty counts as 0 rather than dropping the line's other commission. The
    // join compares as text so that an order's staff lines are reached through their index.
    return "SELECT wxyg.ygid AS YG,ygsj.ID, ygsj.MC,SUM(ifnull(wxyg.wxytc,0)+ifnull(wxyg.wxyqttc,0)) as TC,COUNT(*) AS COUNT,"
           "SUM(CASE wxsj.hhzt='在修'  WHEN 1 THEN 1 ELSE 0 END) AS 在修量,"
           "SUM(CASE (julianday(wxsj.WGRQ)-julianday('2000-01-01'))*24>0  WHEN 1 THEN 1 ELSE 0 END) AS 修复量,SUM(CASE " +
           h + "<=12 WHEN 1 THEN 1 ELSE 0 END) AS fin12h ,SUM(CASE " + h + ">12 AND " + h +
           "<=24 WHEN 1 THEN 1 ELSE 0 END) AS fin1224h,SUM(CASE " + h + ">24 AND " + h +
           "<=48  WHEN 1 THEN 1 ELSE 0 END) AS fin2448h,SUM(CASE " + h + ">48 AND " + h +
           "<=72 WHEN 1 THEN 1 ELSE 0 END) AS fin4872h,SUM(CASE " + h +
           ">72  WHEN 1 THEN 1 ELSE 0 END) AS fin72h" + kPerformanceFrom + " WHERE " +
           d + " >=" + quoteSql(from) + " and  " + d + " " + std::string(endComparison) + quoteSql(to) + datedkind::overDate(dateField, filter) + " GROUP BY wxyg.ygid";
}

RecordList readAll(const std::string& dateField, const std::string& from, const std::string& to, const std::string& filter)
{
    // Each counted or summed alias has to be in the second list; one left out would keep the
    // number of the repairer's first month.
    return periodsums::read(
        "wxsj", dateField, {from, to},
        [&](const incomestatement::PeriodPart& p) { return statement(dateField, p.period.start, p.period.end, filter, p.endComparison); },
        {{"YG"}, {"TC", "COUNT", "在修量", "修复量", "fin12h", "fin1224h", "fin2448h", "fin4872h", "fin72h"}, ""});
}

std::string completionRate(std::string_view completed, std::string_view assigned)
{
    const double n = readNumber(completed), all = readNumber(assigned);
    // The range around zero stands for no assignments, which give 0 instead of a division by zero.
    // 3 completed of 4 assigned gives "75.00%".
    return twoDecimalText(all > -0.0000001 && all < 0.0000001 ? 0 : n / all * 100) + "%";
}

std::vector<std::string> rowCells(const RecordRow& row)
{
    // The speed classes are shares of the completed orders, the rate is one of all assignments:
    // with 10 assigned, 8 completed and 4 of these within 12 hours, the share is taken from 4 of 8
    // and the rate is 80.00%.
    const std::string_view done = row.view("修复量");
    return {row.get("MC"),
            row.get("TC"),
            row.get("COUNT"),
            row.get("在修量"),
            row.get("修复量"),
            shareText(row.view("fin12h"), done),
            shareText(row.view("fin1224h"), done),
            shareText(row.view("fin2448h"), done),
            shareText(row.view("fin4872h"), done),
            shareText(row.view("fin72h"), done),
            completionRate(done, row.view("COUNT")),
            row.get("ID")};
}

}  // namespace repairmanperf
