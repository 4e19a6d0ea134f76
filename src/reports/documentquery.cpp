#include "reports/documentquery.h"

#include "common/money.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "reports/incomestatement.h"
#include "reports/reportparts.h"

#include <cstdlib>

namespace documentquery {

std::string partnerKindsStatement(int partnerKind)
{
    return "select * from klb where SHWL like '%{往来单位:" + std::to_string(partnerKind) + "%'";
}

std::string partnerKindsCondition(const RecordList& kinds)
{
    std::string k;
    for (const RecordRow& kind : kinds) k += (k.empty() ? "wxsj.KID = " : " or wxsj.KID = ") + quoteSql(kind.get("ID"));
    return k.empty() ? k : " and (" + k + ")";
}

namespace {

// The conditions after the date range.
std::string filters(const Conditions& c)
{
    std::string where;
    if (c.kindId > 0) where += " and wxsj.KID = " + quoteSql(std::to_string(c.kindId));
    if (c.partnerId > 0) where += " and wxsj.DWID = " + quoteSql(std::to_string(c.partnerId)) + c.partnerKinds;
    where += c.storeCondition;
    if (c.thirdRow) {
        // A quote, "%" and "_" typed are only characters to find. An empty box adds nothing: a LIKE
        // of "%%" would leave out every document without a remark.
        where += andContaining("wxsj.BZ", c.remark);
        where += andContaining("wxsj.BH", c.number);
        if (c.salesmanId > 0) where += " and wxsj.YGID = " + quoteSql(std::to_string(c.salesmanId));
        if (c.auditIndex == 1) where += " and wxsj.SH = '3'";
        if (c.auditIndex == 2) where += " and wxsj.SH <> '3'";
    }
    return where;
}

}  // namespace

std::string condition(const Conditions& c, bool byDateIndex)
{
    const std::string date = byDateIndex ? "wxsj.RQ" : "+wxsj.RQ";
    return date + ">=" + quoteSql(c.from) + " and " + date + "<=" + quoteSql(c.to) + filters(c);
}

std::string statement(const std::string& where)
{
    return "select wxsj.ID,wxsj.SH,wxsj.BH,wxsj.KHXM,khsj.MC as khmc,wxsj.RQ,wxsj.HJJE AS HJJE,wxsj.BCJS+IFNULL(wxsj.YHJS,0) as "
           "BCJS,wxsj.ZDYG,wxsj.ZDRQ,wxsj.KID,ygsj.MC AS ygmc,klb.MC AS kmc,wxsj.BZ from (((wxsj join klb on wxsj.KID=klb.ID) left join ygsj on "
           "wxsj.YGID=ygsj.ID) left join khsj on wxsj.DWID=khsj.ID) where " +
           where + " order by wxsj.ID";
}

Found countDocuments(const Conditions& c)
{
    // The partner and staff joins are on their keys: they neither add rows nor take any away. Every
    // kind of document counts here, in parts of ten days.
    Found found;
    const std::vector<incomestatement::PeriodPart> parts = incomestatement::periodParts("wxsj", "RQ", {c.from, c.to}, 3);
    incomestatement::PartsProgress progress(parts.size());
    for (const incomestatement::PeriodPart& part : parts) {
        // The part's bounds alone: with the whole range's beside them the engine might walk the index
        // from the range's start.
        // The part's documents (M: those listed) and their keys.
        const RecordRow r = dbConnection.queryFirst(
            "select count(*) as R, ifnull(sum(M),0) as N, min(case when M then ID end) as A, max(case when M then ID end) as B from "
            "(select wxsj.ID as ID, (klb.ID is not null" +
            filters(c) + ") as M from wxsj left join klb on wxsj.KID=klb.ID where wxsj.RQ>=" + quoteSql(part.period.start) +
            " and wxsj.RQ" + part.endComparison + quoteSql(part.period.end) + ")");
        if (dbConnection.readFailedOrStopped()) return {};
        const long long listed = std::atoll(r.get("N").c_str());
        found.total += listed;
        found.inRange += std::atoll(r.get("R").c_str());
        found.span.take(std::atoll(r.get("A").c_str()), std::atoll(r.get("B").c_str()), listed);
        progress.partDone();
    }
    return found;
}

RecordList pageOfDocuments(const Conditions& c, const Found& found, long long offset, long long count, long long firstWindow,
                           long long oneStatementRows)
{
    // Few documents in the range: the date's index reads them at once, sorted in a moment, while
    // their keys may lie far apart among the others'.
    if (found.inRange <= oneStatementRows)
        return dbConnection.queryList(statement(condition(c)) + " limit " + std::to_string(offset) + "," + std::to_string(count));
    const keypage::Span& span = found.span;
    const std::string where = condition(c, false);
    return keypage::read({[&where](const std::string& keys) { return statement(where + keys); }, "wxsj", "ID"}, span, offset, count,
                         firstWindow);
}

std::vector<std::string> rowCells(const RecordRow& r)
{
    const std::string ownName = r.get("KHXM");
    return {r.get("SH") == "3" ? "审" : "", r.get("kmc"),  r.get("BH"),   ownName.empty() ? r.get("khmc") : ownName,
            r.get("RQ"),                     r.get("ygmc"), r.get("HJJE"), r.get("BCJS"),
            r.get("ZDYG"),                   r.get("BZ"),   reports::rowKey(r.get("ID"), r.get("KID"))};
}

ListedRow listedDocument(const RecordRow& listed)
{
    // As the list read it, but for its settled sum, which it adds up under the name of a column.
    RecordRow shown = listed;
    shown.removeValue(",BCJS,");
    return ListedRow::asListed("wxsj", shown, {"KID", "BH", "ZDYG", "ZDRQ"}, listed.get("BH"));
}

std::string deleteQuestion(std::string_view number)
{
    return "此操作将在信息库中删除单据【" + std::string(number) + "】，且不能恢复，您确认此操作吗？";
}

std::string totalsCells(double amount, double settled)
{
    return "<td>" + std::string(30, ' ') + "</td><td>   合计：" + twoDecimalText(amount) + "</td><td>  结算合计：" +
           twoDecimalText(settled) + "</td>";
}

}  // namespace documentquery
