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

// The page of a list searched with a count statement, and whether it counted itself. A short page
// ends the list, so it and the rows before it are the whole count: a range of few or no orders asks
// no second statement. Reading on, the page's statement goes one page past it (those rows only
// counted, their texts not read), and a list that ends there is counted the same way: a search of a
// few dozen orders among its candidates is one statement, not a second one prepared and run over
// the same rows. Only where the caller asks: a date range's page of the repair list came out slower
// reading on. An empty page past the first may follow a list that shrank meanwhile, and is counted.
Pager selfCountedPage(PageQuery& query, bool readOn, bool& counted)
{
    long long yielded = 0;
    const long long offset = query.getOffset(), size = query.getPageSize();
    const long long reach = readOn ? 2 * size : size;
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setPageSize(static_cast<int>(size));
    const std::string sql = query.getSql() + " limit " + std::to_string(offset) + "," + std::to_string(reach);
    // A search's page is read again with each fragment typed: its shape is kept prepared.
    pager.setRows(dbConnection.query(sqlrewrite::normalizeJoins(sql), static_cast<std::size_t>(size), yielded, readOn));
    counted = yielded < reach && (yielded > 0 || offset == 0) && !dbConnection.readFailedOrStopped();
    if (counted) pager.setTotal(static_cast<int>(offset + yielded));
    return pager;
}

int countOf(std::string_view countSql)
{
    return static_cast<int>(std::min<long long>(dbConnection.countRows(countSql), INT_MAX));
}

Pager pageAndCount(DocumentTables& tables, PageQuery& query, std::string_view countSql, bool shortPageEnds, bool readOn)
{
    // The page and its count are one read for the operator: once he stops one, the other asks nothing.
    const longread::Scope read;
    if (!shortPageEnds || query.getPageSize() <= 0) {
        Pager pager = tables.queryPageOfTotal(query, 0);
        pager.setTotal(countOf(countSql));
        return pager;
    }
    bool counted = false;
    Pager pager = selfCountedPage(query, readOn, counted);
    if (!counted) pager.setTotal(countOf(countSql));
    return pager;
}

}  // namespace

// The generic queries: one page with its total, a list, a first row. A statement counted as it
// stands may be a count of its own, whose one row is no count of rows.
Pager DocumentTables::queryPage(PageQuery& query) { return pageAndCount(*this, query, query.getSql(), false, false); }

Pager DocumentTables::queryPage(PageQuery& query, std::string_view countSql, bool readOn)
{
    return pageAndCount(*this, query, countSql, true, readOn);
}

Pager DocumentTables::queryPageFirst(PageQuery& query, bool readOn, bool& counted)
{
    if (query.getPageSize() <= 0) {
        counted = false;
        return queryPageOfTotal(query, 0);
    }
    return selfCountedPage(query, readOn, counted);
}

int DocumentTables::countPage(std::string_view countSql) { return countOf(countSql); }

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
