/*
 * Builds the SQL text of the complaint search and works out its penalty figures and names, keeping
 * no state between calls. The clause from complaintListWhere goes into both complaintListStatement
 * and complaintEmployeeTotal, so the rows and the total rest on one condition over ts.
 */
#include "customers/complaintlist.h"

#include "common/dates.h"
#include "customers/complaint.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"

#include <vector>

std::string complaintListWhere(const ComplaintSearch& s)
{
    std::string where = " where ts.RQ>= " + quoteSql(formatDate(s.from, 0)) + " and ts.RQ<= " + quoteSql(formatDate(s.to, 1));
    if (s.complaints != s.reworks) where += std::string(" and ts.KID = ") + quoteSql(s.reworks ? kReworkKind : kComplaintKind);
    // The padding makes the match one of whole IDs: for employee 12 the stored text "3 12 "
    // becomes " 3 12 " and matches, while "112 " does not.
    if (!s.employeeId.empty()) where += " and ' ' || ts.CHYGID like " + quoteSql("% " + s.employeeId + " %");
    return where;
}

std::string complaintListStatement(const std::string& where)
{
    return "select ts.id as TSID,ts.*,ygsj.MC AS ygmc,klb.MC as kmc from ts left join ygsj on ts.YGID=ygsj.ID left join klb on "
           "ts.KID = klb.ID" +
           where + " order by ts.ID";
}

double complaintEmployeeTotal(const std::string& where, const std::string& employeeId, std::string& failure)
{
    const RecordList rows = documentTables.queryList("select ts.CHYGID,ts.CHMX from ts" + where);
    failure = genericTables.getLastError();
    double total = 0;
    for (const RecordRow& row : rows) total += penaltyOf(row.get("CHYGID"), row.get("CHMX"), employeeId);
    return total;
}

std::string penalisedRepairerNames(const std::string& chygid, const RecordList& repairers)
{
    std::string names;
    for (const std::string& piece : complaintPieces(chygid)) {
        const std::string id = platform::removeGbkSpaces(piece);
        // The first match ends the search, so a piece adds at most one name.
        for (const RecordRow& repairer : repairers)
            if (repairer.get("ID") == id) {
                names += " " + repairer.get("MC");
                break;
            }
    }
    return names;
}
