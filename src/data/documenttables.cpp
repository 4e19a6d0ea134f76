#include "data/documenttables.h"

#include "data/dbconnection.h"
#include "data/longread.h"

#include <climits>

// The methods are defined one table group a file (documenttables_<group>.cpp); this file holds the
// object and the generic queries.
DocumentTables documentTables;

namespace {

Pager pageAndCount(DocumentTables& tables, PageQuery& query, std::string_view countSql, bool shortPageEnds)
{
    // The page and its count are one read for the operator: once he stops one, the other asks nothing.
    const longread::Scope read;
    Pager pager = tables.queryPageOfTotal(query, 0);
    // A short page ends the list, so it and the rows before it are the whole count: a range of few
    // or no orders asks no second statement. An empty page past the first may follow a list that
    // shrank meanwhile, and is counted.
    const long long shown = pager.rows().count();
    if (shortPageEnds && shown < query.getPageSize() && (shown > 0 || query.getOffset() == 0) && !dbConnection.readFailedOrStopped()) {
        pager.setTotal(static_cast<int>(query.getOffset() + shown));
        return pager;
    }
    const long long total = dbConnection.countRows(countSql);
    pager.setTotal(static_cast<int>(total > INT_MAX ? INT_MAX : total));
    return pager;
}

}  // namespace

// The generic queries: one page with its total, a list, a first row. A statement counted as it
// stands may be a count of its own, whose one row is no count of rows.
Pager DocumentTables::queryPage(PageQuery& query) { return pageAndCount(*this, query, query.getSql(), false); }

Pager DocumentTables::queryPage(PageQuery& query, std::string_view countSql) { return pageAndCount(*this, query, countSql, true); }

Pager DocumentTables::queryPageOfTotal(PageQuery& query, int total)
{
    int offset = query.getOffset();
    int pageSize = query.getPageSize();
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setRows(builder_.queryPage(offset, pageSize, query.getSql()));
    pager.setPageSize(pageSize);
    pager.setTotal(total);
    return pager;
}
RecordList DocumentTables::queryList(std::string_view sql) { return builder_.queryList(sql); }
RecordRow DocumentTables::queryRow(std::string_view sql) { return builder_.queryFirst(sql); }
