#include "reports/cashflow.h"

#include "common/money.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/longread.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "reports/periodsums.h"
#include "reports/reportparts.h"

std::array<std::string, 7> cashFlowDetailInputs;
PageQuery cashFlowDetailQuery;
PageQuery cashFlowSummaryQuery;

namespace cashflow {

namespace {

std::string cashFlowRange(const Range& r)
{
    return "wxsj." + r.column + ">=" + quoteSql(r.from) + " and wxsj." + r.column + r.endComparison + quoteSql(r.to);
}

// sfkmx.DJID is text: compared as text, the lines of a document are reached through their index.
constexpr const char* kLinesOfDocument = "sfkmx.DJID = CAST(wxsj.ID AS TEXT)";

}  // namespace

std::string plainAmount(std::string_view text)
{
    if (text.empty()) return {};
    // The engine's text of an amount with at most two decimals is already the plain number once its
    // fraction's trailing zeros are gone: a page of them is not parsed and printed again.
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    std::size_t point = sign;
    while (point < text.size() && text[point] >= '0' && text[point] <= '9') ++point;
    const std::size_t whole = point - sign;
    std::size_t end = text.size();
    bool plain = whole >= 1 && whole <= 12 && (whole == 1 || text[sign] != '0');
    if (plain && point < text.size()) {
        std::size_t k = point + 1;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
        plain = text[point] == '.' && k == text.size() && k - point - 1 >= 1 && k - point - 1 <= 2;
        while (end > point + 1 && text[end - 1] == '0') --end;
        if (end == point + 1) end = point;
    }
    if (plain && text.substr(0, end) != "-0") return std::string(text.substr(0, end));
    return moneyNumber(readNumber(text));
}

bool pageReadFailed(const Pager& pager, int offset, const std::string& lastError)
{
    return !lastError.empty() || (pager.rows().count() == 0 && pager.getTotal() > offset);
}

std::optional<std::string> shortDateColumn(std::string_view code)
{
    const std::string upper = platform::upperAsciiGbk(code);
    for (const char* known : {"RQ", "PGRQ", "WGRQ", "SHRQ"})
        if (upper == known) return upper;
    return std::nullopt;
}

namespace {

std::string detailFromWhere(const Range& range, long long accountId, std::string_view scope)
{
    std::string where = " where " + cashFlowRange(range) + " and sfkmx.JE<>0";
    if (accountId > 0) where += " and sfkmx.ZHID = " + quoteSql(std::to_string(accountId));
    return std::string(" from wxsj JOIN sfkmx ON ") + kLinesOfDocument + " JOIN kjkm ON sfkmx.ZHID = kjkm.ID JOIN klb ON wxsj.KID = klb.ID" +
           where + std::string(scope);
}

}  // namespace

std::string detailStatement(const Range& range, long long accountId, std::string_view scope)
{
    std::string fromWhere = detailFromWhere(range, accountId, scope);
    // The partner is looked up by its key, so it adds no row and the count leaves it out.
    fromWhere.insert(fromWhere.find(" JOIN klb"), " LEFT JOIN khsj ON sfkmx.DWID = khsj.ID");
    return "SELECT wxsj.BH,wxsj.RQ,wxsj.BZ,sfkmx.RQ as SFRQ,sfkmx.JE,sfkmx.ZHID,wxsj.ID,wxsj.KID,kjkm.MC AS kmmc,khsj.MC AS khmc,klb.MC as kmc" +
           fromWhere + " order by wxsj." + range.column + ",wxsj.ID,sfkmx.ID";
}

std::string openingStatement(const Range& range, long long accountId, std::string_view scope)
{
    std::string lines;
    if (accountId > 0) lines += " and sfkmx.ZHID = " + quoteSql(std::to_string(accountId));
    lines += std::string(scope);
    // What the accounts held when the range begins: the opening rows, and the money of every
    // document whose date (a real one: an empty or zero date never lists) lies before the range.
    return "select sum(JE) as je from (select sfkmx.JE from sfkmx where sfkmx.KID='25'" + lines +
           " union all select sfkmx.JE from wxsj JOIN sfkmx ON " + kLinesOfDocument + " where wxsj." + range.column +
           ">'1900' and wxsj." + range.column + "<" + quoteSql(range.from) + " and sfkmx.KID<>'25' and sfkmx.JE<>0" + lines + ")";
}

std::string refusedAccountsCondition(std::string_view column)
{
    std::string refused, rights;
    for (const RecordRow& row : documentTables.queryList("select ID from kjkm order by ID")) {
        std::string code = "912" + row.get("ID");
        if (checkModuleRight(code, 0, 0, rights, 0)) continue;
        refused += (refused.empty() ? "" : ",") + quoteSql(row.get("ID"));
    }
    return refused.empty() ? std::string() : " and ifnull(" + std::string(column) + ",'') not in (" + refused + ")";
}

std::vector<std::string> detailCells(const RecordRow& row, int n)
{
    return {std::to_string(n),     row.get("kmc"),  row.get("BH"),   row.get("RQ"), row.get("SFRQ"), row.get("khmc"),
            plainAmount(row.get("JE")),         std::string(),   row.get("kmmc"), row.get("BZ"), reports::rowKey(row.get("ID"), row.get("KID"))};
}

std::vector<std::string> detailTotalCells(double total)
{
    std::vector<std::string> cells(kDetailColumns);
    cells[1] = "合计";
    cells[kDetailAmountColumn] = twoDecimalText(total);
    return cells;
}

namespace {

std::string summaryWhere(const Range& range, long long accountId, std::string_view documentScope)
{
    std::string where = " where " + cashFlowRange(range);
    if (accountId > 0) where += " and wxsj.ZHID = " + quoteSql(std::to_string(accountId));
    return where + std::string(documentScope);
}

}  // namespace

std::string summaryStatement(const Range& range, long long accountId, std::string_view documentScope, std::string_view lineScope)
{
    const std::string where = summaryWhere(range, accountId, documentScope);
    const std::string lines = std::string(kLinesOfDocument) + std::string(lineScope);
    // Per document first, so that its total counts once whatever its number of lines. An order's
    // total holds the manufacturer's part already; of an order settled through a manufacturer
    // settlement only the customer's part is its own, the settlement bills the rest. A receipt or a
    // payment (kinds 4 and 5) is money on what other documents made due: it is worth nothing again.
    // Goods moved within the shop (loans to and returns from repairers, stocktaking, old parts) and
    // transfers between accounts put nothing due on anyone. A document's money is what its lines
    // moved together: a receipt that settles a sale against its return took in the difference.
    const std::string notDue = "wxsj.KID in ('4','5') or wxsj.KID in (select ID from klb where KMC in "
                               "('ygjc','yghj','kctz','jjfh','jjrk','qjsq','zz'))";
    const std::string money = "(select total(sfkmx.JE) from sfkmx where " + lines + ")";
    const std::string perDocument =
        "select wxsj.ID as ID,wxsj.RQ as RQ,case when wxsj.HJJE>0 and wxsj.KID<>'39' and not (" + notDue +
        ") then wxsj.HJJE-case when ifnull(wxsj.JSBH,'')<>'' then ifnull(wxsj.CJHJ,0) else 0 end else 0 end as itotal,"
        "max(" + money + ",0) as imoney,case when wxsj.KID='39' then -abs(wxsj.HJJE) when " + notDue +
        " then 0 when wxsj.HJJE<0 and (not exists(select 1 from sfkmx where " + lines +
        ") or exists(select 1 from sfkmx where " + lines +
        " and ifnull(sfkmx.JE,0)<=0)) then wxsj.HJJE else 0 end as ototal,min(" + money + ",0) as omoney from wxsj" + where;
    return "select substr(d.RQ,1,10) is not null as DAYSET,substr(d.RQ,1,10) as DAY,min(d.RQ) as RQ,min(d.ID) as ID,total(d.itotal) as itotal,total(d.imoney) as imoney,total(d.ototal) as ototal,"
           "total(d.omoney) as omoney from (" +
           perDocument + ") d group by substr(d.RQ,1,10) order by substr(d.RQ,1,10)";
}

SummaryRow summaryRow(const RecordRow& row, int n)
{
    SummaryRow out;
    out.cells.assign(kSummaryColumns, std::string());
    const double in = readNumber(row.get("itotal")), received = readNumber(row.get("imoney"));
    const double out_ = readNumber(row.get("ototal")), paid = readNumber(row.get("omoney"));
    const double values[] = {in, received, in - received, 0, out_, paid, out_ - paid};
    out.cells[0] = std::to_string(n);
    out.cells[1] = row.get("RQ");
    for (int c = 2; c <= 8; ++c) {
        if (c == 5) continue;
        out.amounts[static_cast<std::size_t>(c)] = values[c - 2];
        out.cells[static_cast<std::size_t>(c)] = moneyNumber(values[c - 2]);
    }
    out.cells[9] = row.get("ID");
    return out;
}

std::vector<std::string> summaryTotalCells(const std::array<double, kSummaryColumns>& totals)
{
    std::vector<std::string> cells(kSummaryColumns);
    for (int c = 1; c < kSummaryColumns; ++c) cells[static_cast<std::size_t>(c)] = twoDecimalText(totals[static_cast<std::size_t>(c)]);
    return cells;
}

namespace {

Range partOf(const Range& range, const incomestatement::PeriodPart& part)
{
    return {range.column, part.period.start, part.period.end, part.endComparison};
}

}  // namespace

DetailPage readDetailPage(const Range& range, long long accountId, std::string_view scope, long long offset, long long count)
{
    // One read for the operator: one wait sign and one 取消 over every part.
    const longread::Scope reading;
    const std::vector<incomestatement::PeriodPart> parts = incomestatement::periodParts("wxsj", range.column, {range.from, range.to});
    incomestatement::PartsProgress progress(2 * parts.size());
    // The lines come in the order of the date column first: the parts' lines one after the other are
    // the range's, and the page takes the parts it falls in.
    std::vector<long long> counts;
    DetailPage page;
    for (const incomestatement::PeriodPart& part : parts) {
        counts.push_back(dbConnection.countRows(detailStatement(partOf(range, part), accountId, scope)));
        if (dbConnection.readFailedOrStopped()) return {};
        page.total += counts.back();
        progress.partDone();
    }
    long long skip = offset;
    for (std::size_t i = 0; i < parts.size() && page.rows.count() < count; ++i) {
        progress.partDone();
        if (skip >= counts[i]) {
            skip -= counts[i];
            continue;
        }
        const RecordList rows = dbConnection.queryList(detailStatement(partOf(range, parts[i]), accountId, scope) + " limit " +
                                                       std::to_string(skip) + "," + std::to_string(count - page.rows.count()));
        if (dbConnection.readFailedOrStopped()) return {};
        skip = 0;
        for (const RecordRow& r : rows) page.rows.add(r);
    }
    return page;
}

RecordList readSummaryDays(const Range& range, long long accountId, std::string_view documentScope, std::string_view lineScope)
{
    // A day is grouped by its document date whatever column the range applies to: its documents may
    // lie in two parts, whose groups add up. Documents without a date make a day of their own, first,
    // apart from those with an empty one.
    return periodsums::read(
        "wxsj", range.column, {range.from, range.to},
        [&](const incomestatement::PeriodPart& part) { return summaryStatement(partOf(range, part), accountId, documentScope, lineScope); },
        {{"DAYSET", "DAY"}, {"itotal", "imoney", "ototal", "omoney"}, "", {"RQ", "ID"}});
}

}  // namespace cashflow
