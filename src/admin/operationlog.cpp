/*
 * Builds the SQL that searches and purges czjl; both take their day limits from dayRange, so a
 * purge covers the same days as a search over the same dates.
 */
#include "admin/operationlog.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"

namespace {

std::string dayRange(platform::DateTime from, platform::DateTime to)
{
    // The flags differ so that the upper limit ends in 23:59; rows written during the last day
    // then still match.
    return "RQ>=" + quoteSql(formatDate(from, 0)) + " and RQ<=" + quoteSql(formatDate(to, 1));
}

}  // namespace

std::string operationLogStatement(const OperationLogSearch& search)
{
    std::string condition = dayRange(search.from, search.to);
    condition += andContaining("MC", search.who);
    condition += andContaining("SZ", search.text);
    if (!search.documentId.empty()) condition += " and DJID=" + quoteSql(search.documentId);
    return "select * from czjl  where " + condition;
}

std::string purgeCondition(platform::DateTime from, platform::DateTime to, bool includeDocuments)
{
    return dayRange(from, to) + (includeDocuments ? "" : " and DJID=''");
}

std::string purgeOperationLogRows(platform::DateTime from, platform::DateTime to, bool includeDocuments)
{
    documentTables.deleteOperationLogsWhere(purgeCondition(from, to, includeDocuments));
    return genericTables.getLastError();
}
