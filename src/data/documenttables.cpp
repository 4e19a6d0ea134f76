#include "data/documenttables.h"

// The methods are defined one table group a file (documenttables_<group>.cpp); this file holds the
// object and the generic queries.
DocumentTables documentTables;

// The generic queries: one page with its total, a list, a first row.
Pager DocumentTables::queryPage(PageQuery& query)
{
    int offset = query.getOffset();
    int pageSize = query.getPageSize();
    PageResult page = builder_.queryPageWithTotal(offset, pageSize, query.getSql());
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setRows(page.getRows());
    pager.setPageSize(pageSize);
    pager.setTotal(page.getTotal());
    return pager;
}
RecordList DocumentTables::queryList(std::string_view sql) { return builder_.queryList(sql); }
RecordRow DocumentTables::queryRow(std::string_view sql) { return builder_.queryFirst(sql); }
