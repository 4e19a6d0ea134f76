/*
 * Turns a report's filter fields into SQL text by string work alone. The fields become a run of
 * clauses each beginning " and ", the template gains a join to wxsj where a clause names that
 * table, and the condition then takes the place of the template's marker. The condition and
 * reportTemplateFor must be given the same report kind and date code, because the one decides
 * whether wxsj is named and the other whether it is joined.
 */
#include "reports/reportquery.h"

#include "common/money.h"
#include "data/listindexes.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"
#include "reports/reportparts.h"

namespace reports {

std::string reportDateColumn(std::string_view code)
{
    const std::string upper = platform::upperAsciiGbk(std::string(code));
    // The result is spliced into SQL as a bare column name, so only names from this list may leave
    // here: "pgrq" gives "PGRQ", while an empty or unknown code gives "RQ".
    for (const char* known : {"RQ", "PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "WXYGH", "SHRQ"})
        if (upper == known) return upper;
    return "RQ";
}

namespace {

// Text that is no number counts as 0 through amountOf, so a blank ID and an item value of -1 both
// mean no filter.
bool idAboveZero(const std::string& id) { return amountOf(id) > 0.0000001; }

// The period bound on the chosen date column.
std::string dateClause(ReportKind kind, const std::string& column, const char* comparison, const std::string& bound)
{
    const std::string value = quoteSql(bound);
    // RQ stays on the report's own lines even for a service report; there PGRQ gives " and
    // wxsj.PGRQ>= " plus the quoted bound.
    if (!isServiceReport(kind) || column == "RQ") return std::string(" and ") + datePrefix(kind) + column + comparison + value;
    return " and wxsj." + column + comparison + value;
}

}  // namespace

std::string reportCondition(const std::vector<ReportFilterField>& fields, ReportKind kind, std::string_view dateColumn,
                            bool everyKindLines)
{
    const std::string column = reportDateColumn(dateColumn);
    std::string condition, period;
    for (const ReportFilterField& f : fields) {
        if (f.key == "RQ") {
            condition += dateClause(kind, column, ">= ", f.text);
            // Kept a second time under the alias m for the key subqueries below, which have their
            // own copy of wxmx.
            period += " and m.RQ>= " + quoteSql(f.text);
        } else if (f.key == "RQ1") {
            // The end day counts as a whole: 2024-05-31 becomes "2024-05-31 23:59", as a bare date
            // sorts before the same date with a time.
            condition += dateClause(kind, column, "<= ", f.text + " 23:59");
            period += " and m.RQ<= " + quoteSql(f.text + " 23:59");
        } else if (f.key == "JSLX") {
            if (!f.text.empty()) condition += " and wxfwxm.JSLX = " + quoteSql(f.text);
        } else {
            static const std::pair<const char*, const char*> idColumns[] = {
                {"PJID", "wxmx.PJID"}, {"KFID", "wxmx.KFID"}, {"DWID", "wxmx.DWID"}, {"FWID", "wxfwxm.FWID"}, {"PJFL", "pjsj.PJFL"}};
            for (const auto& [key, target] : idColumns)
                if (f.key == key && idAboveZero(f.id)) condition += std::string(" and ") + target + " = " + quoteSql(f.id);
        }
    }
    if (everyKindLines && kind == ReportKind::GoodsDetail && column == "RQ" && !period.empty()) {
        // The period's lines of every kind bound the keys; the other filters only leave lines out.
        std::string kinds = listindexes::kEveryLineKind;
        // Relies on the constant starting with "wxmx.KID"; without the alias the subquery would
        // test the outer line's kind instead of its own.
        kinds.replace(0, std::string("wxmx.KID").size(), "m.KID");
        const std::string lines = " from wxmx m where " + kinds + period + ")";
        // With no line in the period min and max are null, so the between matches nothing, just as
        // the period clause itself would.
        condition += " and wxmx.ID between (select min(m.ID)" + lines + " and (select max(m.ID)" + lines;
    }
    return condition;
}

std::string reportTemplateFor(const std::string& queryTemplate, ReportKind kind, std::string_view dateColumn)
{
    static const std::string lines = "from (wxfwxm JOIN fwxm on wxfwxm.FWID = fwxm.ID)";
    if (kind != ReportKind::ServiceSummary || reportDateColumn(dateColumn) == "RQ") return queryTemplate;
    std::string joined = queryTemplate;
    // The match is literal, spaces included, so a reworded template comes back without the join.
    if (const std::size_t at = joined.find(lines); at != std::string::npos)
        joined.replace(at, lines.size(), "from ((wxfwxm JOIN fwxm on wxfwxm.FWID = fwxm.ID) JOIN wxsj on wxsj.ID = wxfwxm.DJID)");
    return joined;
}

std::string withDocumentJoin(const std::string& queryTemplate)
{
    static const std::pair<std::string, std::string> chains[] = {
        {"from (wxmx INNER JOIN pjsj on wxmx.PJID =pjsj.ID) ",
         "from ((wxmx INNER JOIN pjsj on wxmx.PJID =pjsj.ID) join wxsj on wxsj.ID = wxmx.DJID) "},
        {"from (wxfwxm JOIN fwxm on wxfwxm.FWID = fwxm.ID) ",
         "from ((wxfwxm JOIN fwxm on wxfwxm.FWID = fwxm.ID) JOIN wxsj on wxsj.ID = wxfwxm.DJID) "},
        {kPartLedLines, std::string(kPartLedLines) + "join wxsj on wxsj.ID = wxmx.DJID "},
    };
    std::string joined = queryTemplate;
    for (const auto& [plain, withDocument] : chains)
        if (const std::size_t at = joined.find(plain); at != std::string::npos) joined.replace(at, plain.size(), withDocument);
    return joined;
}

std::string completeReportStatement(const std::string& queryTemplate, std::string condition)
{
    if (queryTemplate.find("where") == std::string::npos)
        if (const std::size_t at = condition.find("and"); at != std::string::npos) condition.replace(at, 3, "where");
    static const std::string placeholder = "#搜索条件#";
    std::string statement = queryTemplate;
    // The search resumes behind the inserted condition, so a marker typed into a filter text is
    // not replaced in turn, which could go on without end.
    for (std::size_t at = statement.find(placeholder); at != std::string::npos; at = statement.find(placeholder, at + condition.size()))
        statement.replace(at, placeholder.size(), condition);
    return statement;
}

std::string withPageTotal(const std::string& pagerHtml, double total)
{
    return spliceIntoPagerRow(pagerHtml, "<td>         当前页合计金额：" + twoDecimalText(total) + "  </td>");
}

}  // namespace reports
