#include "data/documenttables.h"

#include "data/dbconnection.h"
#include "data/longread.h"
#include "data/queryrewrite.h"

#include <algorithm>
#include <climits>

// The methods are defined one table group a file (documenttables_<group>.cpp); this file holds the
// object and the generic queries.
DocumentTables documentTables;

namespace {

Pager pageAndCount(DocumentTables& tables, PageQuery& query, std::string_view countSql, bool shortPageEnds)
{
    // The page and its count are one read for the operator: once he stops one, the other asks nothing.
    const longread::Scope read;
    const long long offset = query.getOffset(), size = query.getPageSize();
    if (!shortPageEnds || size <= 0) {
        Pager pager = tables.queryPageOfTotal(query, 0);
        pager.setTotal(static_cast<int>(std::min<long long>(dbConnection.countRows(countSql), INT_MAX)));
        return pager;
    }
    // The page's statement reads on one page past it: a list that ends there, and the rows before
    // it, are the whole count (a search of a few dozen orders, a range of few or none), with no
    // second statement to prepare and run over the same rows. The rows past the page are only
    // counted. An empty page past the first may follow a list that shrank meanwhile, and is counted.
    long long yielded = 0;
    const long long reach = 2 * size;
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setPageSize(static_cast<int>(size));
    const std::string sql = query.getSql() + " limit " + std::to_string(offset) + "," + std::to_string(reach);
    pager.setRows(dbConnection.query(sqlrewrite::normalizeJoins(sql), static_cast<std::size_t>(size), yielded));
    if (yielded < reach && (yielded > 0 || offset == 0) && !dbConnection.readFailedOrStopped()) {
        pager.setTotal(static_cast<int>(offset + yielded));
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
