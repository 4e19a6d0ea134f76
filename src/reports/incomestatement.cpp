#include "reports/incomestatement.h"

#include "common/dates.h"
#include "common/session.h"
#include "data/datedkind.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

std::string statementPeriodStart;
std::string statementPeriodEnd;
std::string statementStoreCondition;
std::string statementStoreId;
std::string statementDateColumn;

namespace incomestatement {

Figures incomeStatementFigures;

std::string repairDateColumn(std::string_view stored)
{
    const std::string upper = platform::upperAsciiGbk(stored);
    for (const char* known : {"PGRQ", "WGRQ", "FJRQ", "GJRQ", "SHRQ"})
        if (upper == known) return std::string(stored);
    return "RQ";
}

std::string storedRepairDateColumn()
{
    return repairDateColumn(platform::getPrivateProfileString(kDateSection, kDateKey, "", sysIniPath));
}

Period dayPeriod(platform::DateTime day) { return {formatDate(day, 0), formatDate(day, 1)}; }

Period rangePeriod(platform::DateTime from, platform::DateTime to) { return {formatDate(from, 0), formatDate(to, 1)}; }

Period monthPeriod(std::string_view yearText, std::string_view monthText)
{
    const std::string y = "0000" + std::string(yearText);
    const std::string m = "00" + std::string(monthText);
    const std::string year = y.substr(y.size() - 4);
    const std::string month = m.substr(m.size() - 2);
    const double yearNumber = std::trunc(readNumber(yearText));
    const double monthNumber = std::trunc(readNumber(monthText));
    int days = 0;
    if (yearNumber >= 100 && yearNumber <= 9999 && monthNumber >= 1 && monthNumber <= 12)
        days = platform::daysInMonth(static_cast<int>(yearNumber), static_cast<int>(monthNumber));
    return {year + "-" + month + "-01", year + "-" + month + "-" + std::to_string(days) + " 23:59"};
}

namespace {

// The index that covers the repair orders' sums by RQ, named when the file has it: the engine, left
// to itself, takes the kind's and date's index and reads every order's row for its amounts.
std::string repairSumsIndex(std::string_view dateColumn)
{
    if (platform::upperAsciiGbk(dateColumn) != "RQ") return std::string();
    std::string failure;
    const std::string found = dbConnection.queryValueQuietly(
        "select count(*) from sqlite_master where type = 'index' and name = 'wxsj_rq_sums'", failure);
    return failure.empty() && found == "1" ? " indexed by wxsj_rq_sums" : std::string();
}

}  // namespace

std::array<std::string, 5> figureStatements(std::string_view dateColumn, const Period& period, std::string_view storeCondition,
                                            std::string_view penaltyStoreCondition, std::string_view endComparison)
{
    // The month tab's bounds carry the year as typed: they enter only as quoted values.
    // wxmx.DJID is text: compared as text, the join reaches a document's lines through their index,
    // the one that holds their cost (wxmx_djid_cost) where the lines without a cost, which add
    // nothing to the sum, are left out in its words.
    const std::string d(dateColumn), s = quoteSql(period.start), e = std::string(endComparison) + quoteSql(period.end),
                      c(storeCondition);
    return {
        "select SUM(HJJE) AS HJJE,SUM(JCF) AS JCF,SUM(QTF) AS QTF,SUM(CLF) AS CLF,JSLB from wxsj" + repairSumsIndex(d) + " where " + d + ">=" + s +
            " and " + d + e + c + " and " + datedkind::kindIs(d, "1"),
        "select SUM(CBDJ*SL) AS CBDJ from wxsj join wxmx on wxmx.DJID = CAST(wxsj.ID AS TEXT) where wxsj." + d + ">=" + s +
            " and wxsj." + d + e + c + " and " + datedkind::kindIs(d, "1", "wxsj.KID") + " and wxmx.CBDJ IS NOT NULL",
        " select SUM(HJJE) AS HJJE,KID from wxsj where RQ>=" + s + " and RQ" + e + c + " group by KID",
        "select SUM(CBDJ*SL) AS CBDJ,wxsj.KID from wxsj join wxmx on wxmx.DJID = CAST(wxsj.ID AS TEXT) where wxsj.RQ>=" + s +
            " and wxsj.RQ" + e + c + " and wxsj.KID in ('3','34') and wxmx.CBDJ IS NOT NULL group by wxsj.KID",
        " select sum(CHHJ) as CHHJ,KID from ts where RQ>=" + s + " and RQ" + e + std::string(penaltyStoreCondition) + " group by KID",
    };
}

std::vector<PeriodPart> periodParts(std::string_view table, std::string_view dateColumn, const Period& period, int partsPerMonth)
{
    const std::string t(table), d(dateColumn);
    const std::string upper = platform::upperAsciiGbk(d);
    if (upper != "RQ" && upper != "WGRQ" && upper != "SHRQ" && upper != "FJRQ") return {{period, "<="}};
    const std::string within = " from " + t + " where " + d + ">=" + quoteSql(period.start) + " and " + d + "<=" + quoteSql(period.end);
    // Two statements: min and max together would walk the whole range.
    const std::string first = documentTables.queryList("select min(" + d + ") as V" + within).get(1).get("V");
    const std::string last = documentTables.queryList("select max(" + d + ") as V" + within).get(1).get("V");
    if (first.size() < 7 || last.size() < 7) return {{period, "<="}};
    std::vector<PeriodPart> parts;
    int year = std::atoi(first.substr(0, 4).c_str()), month = std::atoi(first.substr(5, 2).c_str());
    const int lastYear = std::atoi(last.substr(0, 4).c_str()), lastMonth = std::atoi(last.substr(5, 2).c_str());
    if (year < 1 || month < 1 || month > 12 || lastYear * 12 + lastMonth - year * 12 - month > 12 * 200) return {{period, "<="}};
    static constexpr int kPartDays[] = {1, 11, 21};
    const int perMonth = std::clamp(partsPerMonth, 1, 3);
    std::string start = period.start;
    for (; year * 12 + month <= lastYear * 12 + lastMonth; month == 12 ? (month = 1, ++year) : ++month) {
        for (int k = 0; k < perMonth; ++k) {
            char edge[16];
            std::snprintf(edge, sizeof edge, "%04d-%02d-%02d", year % 10000, month, kPartDays[k]);
            // Only edges inside the values: no part is empty at the front or reaches past the period's end.
            if (edge <= first || edge > last) continue;
            parts.push_back({{start, edge}, "<"});
            start = edge;
        }
    }
    parts.push_back({{start, period.end}, "<="});
    return parts;
}

void PartsProgress::partDone()
{
    if (total_ < 2 || done_ >= total_) return;
    const int percent = static_cast<int>(++done_ * 100 / total_);
    if (percent == shown_) return;
    shown_ = percent;
    platform::showWaitProgress(percent);
}

Figures computeFigures(std::string_view dateColumn, const Period& period, std::string_view storeCondition,
                       std::string_view penaltyStoreCondition, bool* stopped)
{
    // One read for the operator: the wait sign and its 取消 span every part.
    const longread::Scope read;
    Figures f;
    // Sales returns count against the sales: a sale and its return net to nothing.
    double sales = 0, returns = 0, salesCost = 0, returnsCost = 0;
    // Statements 0 and 1 select by the chosen date column, 2 and 3 by the document date, 4 the penalties'.
    const std::vector<PeriodPart> byColumn = periodParts("wxsj", dateColumn, period);
    const std::vector<PeriodPart> byDate = platform::upperAsciiGbk(dateColumn) == "RQ" ? byColumn : periodParts("wxsj", "RQ", period);
    const std::vector<PeriodPart> byPenalty = periodParts("ts", "RQ", period);
    PartsProgress progress(2 * byColumn.size() + 2 * byDate.size() + byPenalty.size());
    for (std::size_t q = 0; q < 5 && !longread::Scope::stopped(); ++q) {
        const std::vector<PeriodPart>& parts = q < 2 ? byColumn : q < 4 ? byDate : byPenalty;
        // A statement that fails in one of its parts adds nothing of the others.
        const Figures before = f;
        const double salesBefore = sales, returnsBefore = returns, salesCostBefore = salesCost, returnsCostBefore = returnsCost;
        for (const PeriodPart& part : parts) {
            const std::string statement =
                figureStatements(dateColumn, part.period, storeCondition, penaltyStoreCondition, part.endComparison)[q];
            const RecordList rows = documentTables.queryList(statement);
            if (longread::Scope::stopped()) break;
            progress.partDone();
            const std::string error = genericTables.getLastError();
            if (!error.empty()) {
                showMessageBox(error, 0);
                f = before;
                sales = salesBefore, returns = returnsBefore, salesCost = salesCostBefore, returnsCost = returnsCostBefore;
                break;
            }
            for (const RecordRow& r : rows) {
                const std::string kind = r.get("KID");
                switch (q) {
                case 0:
                    f.repairIncome += readNumber(r.get("HJJE"));
                    f.repairOtherCost += readNumber(r.get("QTF"));
                    break;
                case 1: f.repairPartsCost += readNumber(r.get("CBDJ")); break;
                case 2: {
                    const double v = readNumber(r.get("HJJE"));
                    if (kind == "39") f.payrollExpense += v;
                    else if (kind == "7") f.dailyIncome += v;
                    else if (kind == "21") f.dailyExpense += v;
                    else if (kind == "3") sales += v;
                    else if (kind == "34") returns += v;
                    break;
                }
                case 3: (kind == "34" ? returnsCost : salesCost) += readNumber(r.get("CBDJ")); break;
                default:
                    if (kind == "35") f.complaintPenalties += readNumber(r.get("CHHJ"));
                    else if (kind == "36") f.reworkPenalties += readNumber(r.get("CHHJ"));
                }
            }
        }
    }
    if (stopped) *stopped = longread::Scope::stopped();
    f.salesIncome = std::fabs(sales) - std::fabs(returns);
    f.salesPartsCost = std::fabs(salesCost) - std::fabs(returnsCost);
    return f;
}

std::vector<Line> statementLines(const Figures& f)
{
    using std::fabs;
    // The sales figures are net of returns and keep their sign: returns above the sales lower the profit.
    const double income = fabs(f.repairIncome) + f.salesIncome + fabs(f.complaintPenalties) + fabs(f.reworkPenalties) +
                          fabs(f.dailyIncome);
    // The payroll is paid net of the penalties charged to staff, complaints and reworks alike, which
    // stand as income above: the wages are shown gross, so that a penalty counts once in the profit.
    const double wages = fabs(f.payrollExpense) + fabs(f.complaintPenalties) + fabs(f.reworkPenalties);
    const double expense = fabs(f.repairPartsCost) + fabs(f.repairOtherCost) + wages + f.salesPartsCost + fabs(f.dailyExpense);
    const double signedIncome = f.repairIncome + f.salesIncome + f.complaintPenalties + f.reworkPenalties + f.dailyIncome;
    return {
        {"【收入类】", amountText(signedIncome), ""},
        {"    [安装维修收入]", amountText(fabs(f.repairIncome)), "6001001"},
        {"    [销售收入]", amountText(f.salesIncome), "6001002"},
        {"    [投诉员工罚款]", amountText(fabs(f.complaintPenalties)), "投诉员工罚款"},
        {"    [多次维修员工罚款]", amountText(fabs(f.reworkPenalties)), "多次维修员工罚款"},
        {"    [日常收入]", amountText(fabs(f.dailyIncome)), "6051"},
        {"【支出类】", amountText(expense), ""},
        {"    [维修配件成本]", amountText(fabs(f.repairPartsCost)), "6401001"},
        {"    [维修其它支出]", amountText(fabs(f.repairOtherCost)), ""},
        {"    [销售配件成本]", amountText(f.salesPartsCost), "6401002"},
        {"    [员工工资支出]", amountText(wages), ""},
        {"    [日常支出]", amountText(fabs(f.dailyExpense)), "6402"},
        {"【利润】", amountText(income - expense), ""},
    };
}

std::string amountText(double value)
{
    const double cents = std::floor(std::fabs(value) * 100 + 0.5 + 1e-12);
    const double magnitude = cents / 100;
    // Digits before the point decide how many decimals the 13 significant digits leave.
    const int whole = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, std::min(2, 13 - whole));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, magnitude);
    std::string text = buf;
    if (decimals == 0) text += ".00";
    else if (decimals == 1) text += "0";
    return (cents > 0 && value < 0 ? "-" : "") + text;
}

}  // namespace incomestatement
