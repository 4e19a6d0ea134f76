/*
 * Works out what a member earns for the orders they took in a month. The member's TCID leads to a
 * formula, a marker in its text makes it a repair or a sales formula, and the month's sums for
 * that kind are put into it. OrderTakerCommissions keeps formulas and sums once read, so one
 * object used for many members does not repeat its queries. applyOrderTakerFormula reads no data
 * itself, which lets the example text use the same rules. An empty result means no commission
 * could be given, while "0" is a result of the formula.
 */
#include "staff/payrollcommission.h"

#include "common/money.h"
#include "data/datedkind.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "staff/payrollperiod.h"
#include "data/tolerance.h"

#include <vector>

namespace {

constexpr std::string_view kRepairMarker = "受理员_维修";
constexpr std::string_view kSalesMarker = "受理员_销售";
constexpr std::string_view kTimes = "×";
constexpr std::string_view kQuota = "<维修定额>";
constexpr std::string_view kFixed = "<直提金额>";
constexpr std::string_view kCharges = "<收用户费>";
constexpr std::string_view kInspection = "<检查费>";
constexpr std::string_view kMaterial = "<材料费>";
constexpr std::string_view kProfit = "<配件利润>";
// The formula editor's buttons for the same amounts.
constexpr std::string_view kEditorCharges = "<收费金额>";
constexpr std::string_view kEditorProfit = "<利润>";
// Has no closing bracket because the amount follows inside the token.
constexpr std::string_view kEditorQuota = "<维修定额*";

bool holds(std::string_view text, std::string_view token) { return platform::findGbkText(text, token) != std::string_view::npos; }

// A percentage V: its last character (the "%") dropped; a V of one character counts as 0.
double percentOf(std::string_view v)
{
    // Walks by whole characters so that a double-byte percent sign is dropped entire. For "12%"
    // the last character starts at 2, leaving "12" and a share of 0.12.
    std::size_t last = 0, i = 0;
    while (i < v.size()) {
        last = i;
        i += platform::gbkCharLength(v, i);
    }
    return readNumber(v.substr(0, last)) / 100.0;
}

// The failure of the last query, shown once more; true when there was one.
bool failed()
{
    // Has to follow its query directly, before another one can replace the error.
    const std::string error = genericTables.getLastError();
    if (error.empty()) return false;
    // Under the write lock no box waits: the failure goes to the one who holds it.
    if (!QuietReads::keep(error)) showMessageBox(error);
    return true;
}

}  // namespace

OrderTakerFormula orderTakerFormulaKind(std::string_view formula)
{
    // Repair is tested first, so a text holding both markers counts as repair.
    if (holds(formula, kRepairMarker)) return OrderTakerFormula::Repair;
    if (holds(formula, kSalesMarker)) return OrderTakerFormula::Sales;
    return OrderTakerFormula::None;
}

bool formulaNeedsPartsProfit(std::string_view formula) { return holds(formula, kProfit); }

std::string applyOrderTakerFormula(std::string_view formula, OrderTakerFormula kind, const OrderTakerTotals& totals)
{
    // Stays empty until a part adds an amount, so a formula without a usable part gives "" and not
    // "0".
    std::string result;
    const bool repair = kind == OrderTakerFormula::Repair;
    auto add = [&result](double amount) { result = engine::plainNumber(readNumber(result) + amount); };
    for (const std::string& part : platform::splitGbkText(formula, '+')) {
        std::string_view t, v;
        double share = 0;
        bool editorForm = false;
        // The × form is tried first, and its V ends at the next × if there is one. A part with
        // neither sign, such as a bare marker, adds nothing.
        if (const std::size_t times = platform::findGbkText(part, kTimes); times != std::string::npos) {
            t = std::string_view(part).substr(0, times);
            const std::size_t from = times + kTimes.size();
            const std::size_t next = platform::findGbkText(part, kTimes, from);
            v = std::string_view(part).substr(from, next == std::string::npos ? std::string::npos : next - from);
            share = percentOf(v);
        } else if (const std::size_t star = part.rfind('*'); star != std::string::npos) {
            // As the formula editor writes a part: its tokens, then the amount last ("*0.05" a
            // factor, "*5%" a percentage). "*" is never a byte of a double-byte character. Its
            // quota button writes the amount inside the token: <维修定额*5000>.
            if (const std::size_t quota = platform::findGbkText(part, kEditorQuota); quota != std::string::npos) {
                const std::size_t from = quota + kEditorQuota.size();
                const std::size_t close = part.find('>', from);
                const std::string_view limit = std::string_view(part).substr(from, close == std::string::npos ? std::string::npos : close - from);
                // The quota must be exceeded: with <维修定额*5000>, charges of 5000 or less make the
                // whole commission "0", whatever other parts added. Charges of 6000 pass, and the
                // part itself adds nothing.
                if (totals.charges - readNumber(limit) <= kTolerance) return "0";
                continue;
            }
            editorForm = true;
            t = std::string_view(part).substr(0, star);
            v = std::string_view(part).substr(star + 1);
            // "*5%" and "*0.05" both give a share of 0.05; without the percent sign the number is
            // the factor itself.
            share = !v.empty() && v.back() == '%' ? readNumber(v.substr(0, v.size() - 1)) / 100.0 : readNumber(v);
        } else {
            continue;
        }
        // Beside the quota token V is a limit in money and not a share, so it is read as a plain
        // number.
        if (holds(t, kQuota) && totals.charges - readNumber(v) <= kTolerance) return "0";
        // A fixed amount ends the work with V as written: sums from earlier parts are dropped and
        // later parts are not read.
        if (holds(t, kFixed)) return std::string(v);
        if (holds(t, kCharges) || (editorForm && holds(t, kEditorCharges))) add(totals.charges * share);
        // These tests are not exclusive: one part naming both fees adds each at the same share. At
        // 10%, an inspection of 1000 and material of 2000 add 100 and 200. Sales formulas ignore
        // both.
        if (repair && holds(t, kInspection)) add(totals.inspection * share);
        if (repair && holds(t, kMaterial)) add(totals.material * share);
        if (holds(t, kProfit) || (editorForm && holds(t, kEditorProfit))) add(totals.partsProfit * share);
    }
    return result;
}

std::string orderTakerExampleText(std::string_view formula)
{
    const OrderTakerFormula kind = orderTakerFormulaKind(formula);
    if (kind == OrderTakerFormula::None) return {};
    // The figures are repeated in the texts below and must be changed together with them.
    const OrderTakerTotals example{10000, 1000, 2000, 3000};
    const std::string paid = applyOrderTakerFormula(formula, kind, example);
    const std::string orders = kind == OrderTakerFormula::Repair ? "维修单收费 10000、检查费 1000、材料费 2000" : "销售单收费 10000";
    return "受理员提成示例：一个月受理的" + orders + "、配件利润 3000 时，提成为 " + twoDecimalText(readNumber(paid)) + " 元。";
}

CommissionMonth commissionMonth(std::string_view yearText, std::string_view monthText)
{
    // Padding and then cutting from the right gives fixed widths: "2024" and "5" become 2024-05-01
    // 00:00 to 2024-05-31 23:59. Day 31 serves shorter months too, as the bound is text and their
    // last day sorts before it.
    const std::string year = "0000" + std::string(yearText), month = "000" + std::string(monthText);
    const std::string prefix = year.substr(year.size() - 4) + "-" + month.substr(month.size() - 2) + "-";
    return {prefix + "01 00:00", prefix + "31 23:59"};
}

OrderTakerCommissions::OrderTakerCommissions(std::string_view yearText, std::string_view monthText, std::string_view dateColumn)
    : month_(commissionMonth(yearText, monthText)), dateColumn_(checkedPayrollDateColumn(dateColumn))
{
}

std::optional<std::string> OrderTakerCommissions::formulaOf(std::string_view tcid)
{
    auto found = formulas_.find(tcid);
    // A TCID without a usable formula is remembered as well, so it is not looked up again for the
    // next member.
    if (found != formulas_.end()) return found->second;
    std::optional<std::string> formula;
    // The staff editor ties a member to a formula by its ID; rows filed under BH = TCID are read
    // after it, as older data holds them.
    const RecordList rows = documentTables.queryList("select * from tcgs where ID =" + quoteSql(tcid) + " or (BH =" + quoteSql(tcid) +
                                                     " and BH <>'0') ORDER BY ID = " + quoteSql(tcid) + " desc, ID");
    // The row whose ID matches sorts first, and the first text with an order taker marker wins.
    // Rows without one are passed over, and after a failed query none is read.
    if (!failed())
        for (long long i = 1; i <= rows.count() && !formula; ++i) {
            std::string text = rows.at(i).get("GSMX");
            if (orderTakerFormulaKind(text) != OrderTakerFormula::None) formula = std::move(text);
        }
    formulas_.emplace(std::string(tcid), formula);
    return formula;
}

std::string orderTakerOrdersStatement(OrderTakerFormula kind, const CommissionMonth& month, std::string_view dateColumn)
{
    const bool repair = kind == OrderTakerFormula::Repair;
    // Sales are placed in the month by their date, whatever the payroll's date basis.
    const std::string column = repair ? checkedPayrollDateColumn(dateColumn) : "RQ";
    // Gives one row of sums for each YGID. The column name stands in the statement unquoted, which
    // is why it goes through checkedPayrollDateColumn for repairs and is fixed for sales.
    return "select YGID,sum(HJJE) as hj,sum(JCF) as jcf,sum(CLF) as clf from wxsj where " + column + ">=" + quoteSql(month.start) +
           " and " + column + "<=" + quoteSql(month.end) + " and " + datedkind::kindIs(column, repair ? "1" : "3") + " group by YGID";
}

std::string orderTakerProfitStatement(OrderTakerFormula kind, const CommissionMonth& month)
{
    // A line whose CBDJ is practically zero adds no profit instead of its full price. DJ 50, CBDJ
    // 30 and SL 2 give 40, and SL -2 gives 40 too because of the abs. The month is taken by RQ for
    // both kinds.
    return "select YGID,sum(case when abs(CBDJ) > 0.0000001 then (DJ - CBDJ) * abs(SL) else 0 end) as lr from wxmx where RQ>=" +
           quoteSql(month.start) + " and RQ<=" + quoteSql(month.end) + " and KID = " +
           (kind == OrderTakerFormula::Repair ? "'1'" : "'3'") + " group by YGID";
}

const OrderTakerCommissions::TotalsByMember* OrderTakerCommissions::totals(OrderTakerFormula kind, bool withProfit)
{
    const bool repair = kind == OrderTakerFormula::Repair;
    // Repair and sales sums are cached apart. A failure sticks for its kind: no further query runs
    // and each later call returns null.
    Loaded& loaded = repair ? repair_ : sales_;
    if (!loaded.failed && !loaded.orders) {
        const RecordList rows = documentTables.queryList(orderTakerOrdersStatement(kind, month_, dateColumn_));
        loaded.failed = failed();
        for (long long i = 1; i <= rows.count(); ++i) {
            const RecordRow& row = rows.at(i);
            OrderTakerTotals& t = loaded.byMember[row.get("YGID")];
            t.charges = readNumber(row.view("hj"));
            if (repair) {
                t.inspection = readNumber(row.view("jcf"));
                t.material = readNumber(row.view("clf"));
            }
        }
        loaded.orders = true;
    }
    // The profit is a second query, run only when asked for, and may come in a later call than the
    // orders. It fills the same map, adding members who have profit but no order sums.
    if (!loaded.failed && withProfit && !loaded.profit) {
        const RecordList rows = documentTables.queryList(orderTakerProfitStatement(kind, month_));
        loaded.failed = failed();
        for (long long i = 1; i <= rows.count(); ++i)
            loaded.byMember[rows.at(i).get("YGID")].partsProfit = readNumber(rows.at(i).view("lr"));
        loaded.profit = true;
    }
    return loaded.failed ? nullptr : &loaded.byMember;
}

std::string OrderTakerCommissions::commission(std::string_view staffId, std::string_view tcid)
{
    // A TCID that is not above zero ties the member to no formula.
    if (!isAboveZero(tcid)) return {};
    const std::optional<std::string> formula = formulaOf(tcid);
    if (!formula) return {};
    const OrderTakerFormula kind = orderTakerFormulaKind(*formula);
    const TotalsByMember* byMember = totals(kind, formulaNeedsPartsProfit(*formula));
    if (!byMember) return {};
    const auto found = byMember->find(std::string(staffId));
    // A member without orders still goes through the formula with default totals, so a fixed
    // amount is paid and a quota gives "0".
    return applyOrderTakerFormula(*formula, kind, found == byMember->end() ? OrderTakerTotals{} : found->second);
}

std::string computeStaffCommissions(std::string_view staffId, std::string_view dateColumn, std::string_view yearText,
                                    std::string_view monthText)
{
    const std::string tcid = genericTables.lookupValue("ygsj", "TCID", "ID=" + quoteSql(staffId));
    // The object lives for this one call, so its cache helps only callers that keep one object for
    // several members.
    return OrderTakerCommissions(yearText, monthText, dateColumn).commission(staffId, tcid);
}
