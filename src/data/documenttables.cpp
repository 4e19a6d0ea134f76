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

Pager pageAndCount(DocumentTables& tables, PageQuery& query, std::string_view countSql, bool shortPageEnds, bool readOn)
{
    // The page and its count are one read for the operator: once he stops one, the other asks nothing.
    const longread::Scope read;
    const long long offset = query.getOffset(), size = query.getPageSize();
    if (!shortPageEnds || size <= 0) {
        Pager pager = tables.queryPageOfTotal(query, 0);
        pager.setTotal(static_cast<int>(std::min<long long>(dbConnection.countRows(countSql), INT_MAX)));
        return pager;
    }
    // A short page ends the list, so it and the rows before it are the whole count: a range of few
    // or no orders asks no second statement. Reading on, the page's statement goes one page past it
    // (those rows only counted, their texts not read), and a list that ends there is counted the
    // same way: a search of a few dozen orders among its candidates is one statement, not a second
    // one prepared and run over the same rows. Only where the caller asks: a date range's page of
    // the repair list came out slower reading on. An empty page past the first may follow a list
    // that shrank meanwhile, and is counted.
    long long yielded = 0;
    const long long reach = readOn ? 2 * size : size;
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setPageSize(static_cast<int>(size));
    const std::string sql = query.getSql() + " limit " + std::to_string(offset) + "," + std::to_string(reach);
    // A search's page is read again with each fragment typed: its shape is kept prepared.
    pager.setRows(dbConnection.query(sqlrewrite::normalizeJoins(sql), static_cast<std::size_t>(size), yielded, readOn));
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
Pager DocumentTables::queryPage(PageQuery& query) { return pageAndCount(*this, query, query.getSql(), false, false); }

Pager DocumentTables::queryPage(PageQuery& query, std::string_view countSql, bool readOn)
{
    return pageAndCount(*this, query, countSql, true, readOn);
}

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
