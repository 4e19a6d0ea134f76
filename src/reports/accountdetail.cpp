#include "reports/accountdetail.h"

#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "reports/incomestatement.h"
#include "reports/reportparts.h"

#include <cmath>
#include <cstdio>

AccountDetailArgs accountDetailArgs;
std::string accountDetailDateField;
PageQuery accountDetailQuery;

namespace accountdetail {

namespace {

constexpr const char* kHeaderFrom =
    "(((wxsj join klb on wxsj.kid = klb.id) left join kjkm on wxsj.zhid = kjkm.id) left join ygsj on wxsj.ygid = ygsj.id)";
// wxmx.DJID is text: compared as text, the join reaches a document's lines through their index.
constexpr const char* kLineFrom =
    "((((wxsj join wxmx on wxmx.DJID = CAST(wxsj.ID AS TEXT)) JOIN klb on wxsj.kid = klb.id) left join kjkm on wxsj.zhid = kjkm.id) left "
    "join ygsj on wxsj.ygid = ygsj.id)";

// A sales return (kind 34) lowers the sales and their cost whatever the sign it is stored with; a
// sale's cost counts as a cost whichever way its quantity left the stock.
std::string columns(bool lines, bool withReturns)
{
    std::string amount = lines ? "wxmx.CBDJ*wxmx.SL" : "wxsj.HJJE";
    if (withReturns)
        amount = "case when wxsj.KID='34' then -abs(" + amount + ") else " + (lines ? "abs(" + amount + ")" : amount) + " end";
    return "wxsj.ID as wxsjid,wxsj.rq as wxsjrq,wxsj.bh as wxsjbh,klb.MC as klbmc,kjkm.bh as kjkmbh,ygsj.mc as ygsjmc,kjkm.MC as kjkmmc," +
           amount + " as wxsjhjje,wxsj.BZ as wxsjbz,wxsj.KID as wxsjkid";
}

std::string twoDecimals(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

std::string listStatement(std::string_view code, std::string_view repairDateField, std::string_view start,
                          std::string_view end, std::string_view storeCondition)
{
    struct List {
        const char* code;
        bool lines;
        bool repair;
        const char* kind;
        bool withReturns;  // the sales lists take the returns in, as the statement counts them against the sales
    };
    static constexpr List lists[] = {
        {"6001001", false, true, "1", false}, {"6001002", false, false, "3", true}, {"6401001", true, true, "1", false},
        {"6401002", true, false, "3", true},  {"6051", false, false, "7", false},   {"6402", false, false, "21", false},
    };
    for (const List& l : lists) {
        if (code != l.code) continue;
        // Only the known order dates reach the statement.
        const std::string d = l.repair ? incomestatement::repairDateColumn(repairDateField) : "RQ";
        return " select " + columns(l.lines, l.withReturns) + " from " + (l.lines ? kLineFrom : kHeaderFrom) + " where wxsj." + d + ">=" +
               quoteSql(start) + " and wxsj." + d + "<=" + quoteSql(end) + std::string(storeCondition) +
               " and wxsj.KID in ('" + l.kind + (l.withReturns ? "','34')" : "')") + " order by wxsj." + d + ",wxsj.ID" + (l.lines ? ",wxmx.ID" : "");
    }
    return {};
}

ListedRow listedRow(const RecordRow& row, int n, const AccountDetailArgs& args)
{
    ListedRow out;
    out.cells.assign(kColumns, std::string());
    out.cells[0] = std::to_string(n);
    out.cells[1] = row.get("wxsjrq");
    out.cells[2] = row.get("wxsjbh");
    out.cells[3] = row.get("klbmc");
    out.cells[4] = args.code;
    out.cells[5] = args.subjectName;
    out.cells[6] = row.get("ygsjmc");
    out.cells[9] = row.get("wxsjbz");
    out.cells[10] = reports::rowKey(row.get("wxsjid"), row.get("wxsjkid"));
    const double amount = readNumber(row.get("wxsjhjje"));
    const double magnitude = std::fabs(amount);
    if (amount >= -1e-7) {
        out.cells[kIncreaseColumn] = twoDecimals(magnitude);
        out.signedAmount = magnitude;
    } else {
        out.cells[kDecreaseColumn] = twoDecimals(magnitude);
        out.signedAmount = -magnitude;
    }
    return out;
}

std::string totalCells(double net)
{
    return "<td>" + std::string(30, ' ') + "</td><td>   合计：" + twoDecimals(net) + "</td>";
}

}  // namespace accountdetail
