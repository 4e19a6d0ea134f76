/*
 * Builds and runs the two SQL reads behind the satisfaction grid: one counts the ticks that match
 * a query, the other splits that count by point and repairer. Both statements take their joins
 * from kJoins and their filter from satisfactionCondition, so the shares are parts of the same
 * whole. computeSatisfaction reads the total first, then the rows, and turns each row into a line
 * with its percentage.
 */
#include "customers/satisfaction.h"

#include "customers/followupvisit.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

namespace {

// Inner joins drop a tick whose order has no repairer row. An order with two wxyg rows counts its
// ticks twice, in the total just as in the rows.
const char* const kJoins =
    " FROM hfmx JOIN hfxx ON hfmx.HFID = hfxx.ID JOIN wxyg ON wxyg.DJID = hfmx.djid JOIN ygsj ON ygsj.id = wxyg.ygid"
    " JOIN wxsj ON wxsj.ID = hfmx.DJID ";

}  // namespace

std::string satisfactionDateCaption(const std::string& key)
{
    if (key == "RQ") return "接机日期";
    if (key == "PGRQ") return "派工日期";
    if (key == "WGRQ") return "完工日期";
    if (key == "FJRQ") return "发件日期";
    return std::string();
}

std::string satisfactionCondition(const SatisfactionQuery& q)
{
    // Only a known key names the column; anything else falls back to the intake date.
    const std::string field = "wxsj." + (satisfactionDateCaption(q.dateField).empty() ? std::string("RQ") : q.dateField);
    // The caller must pass at least one point: with none, the brackets below would be empty and
    // the SQL invalid.
    std::string points;
    for (const std::string& id : q.pointIds) points += (points.empty() ? " hfmx.hfid = " : " or  hfmx.hfid = ") + quoteSql(id);
    std::string condition = field + " >=" + quoteSql(q.from) + " and " + field + " <=" + quoteSql(q.to) + " and (" + points + ")";
    if (!q.repairerId.empty()) condition += " and wxyg.ygid = " + quoteSql(q.repairerId);
    return condition;
}

std::string satisfactionTotalStatement(const SatisfactionQuery& q)
{
    return std::string("SELECT COUNT(hfxx.id) as count") + kJoins + " where " + satisfactionCondition(q);
}

std::string satisfactionRowsStatement(const SatisfactionQuery& q)
{
    return std::string("SELECT wxyg.ygid,ygsj.mc as ygmc,hfxx.BH as hfbh,hfxx.mc as hfmc,COUNT(hfxx.id) as count") + kJoins +
           " where " + satisfactionCondition(q) + " GROUP BY hfxx.id,ygsj.id ORDER BY hfxx.id,ygsj.id";
}

std::string satisfactionShare(const std::string& count, double total)
{
    const double share = total > 0 ? readNumber(count) / total * 100 : 0;
    return count + "(" + followUpAmountText(share) + ")%";
}

std::vector<SatisfactionLine> computeSatisfaction(const SatisfactionQuery& q, std::string& failure)
{
    std::vector<SatisfactionLine> lines;
    QuietReads quiet;
    const RecordList total = dbConnection.query(satisfactionTotalStatement(q));
    // A failed total skips the second read, so the message handed back belongs to the first
    // failure.
    const RecordList rows = quiet.failure().empty() ? dbConnection.query(satisfactionRowsStatement(q)) : RecordList();
    failure = quiet.failure();
    if (!failure.empty()) return lines;
    const double all = total.count() > 0 ? readNumber(total.at(1).view("count")) : 0;
    for (const RecordRow& row : rows)
        lines.push_back({row.get("hfbh"), row.get("hfmc"), satisfactionShare(row.get("count"), all), row.get("ygmc")});
    return lines;
}
