#include "data/documenttables.h"

#include "data/longread.h"

#include <climits>

// The methods are defined one table group a file (documenttables_<group>.cpp); this file holds the
// object and the generic queries.
DocumentTables documentTables;

// The generic queries: one page with its total, a list, a first row.
Pager DocumentTables::queryPage(PageQuery& query) { return queryPage(query, query.getSql()); }

Pager DocumentTables::queryPage(PageQuery& query, std::string_view countSql)
{
    // The page and its count are one read for the operator: once he stops one, the other asks nothing.
    const longread::Scope read;
    Pager pager = queryPageOfTotal(query, 0);
    const long long total = builder_.countRows(countSql);
    pager.setTotal(static_cast<int>(total > INT_MAX ? INT_MAX : total));
    return pager;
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
