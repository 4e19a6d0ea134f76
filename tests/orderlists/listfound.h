#pragma once
// What the repair list finds for its conditions: the page's order IDs (newest first) and the count,
// read as the panel reads them, for the search tests to compare with a reading of every order.
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/paging.h"
#include "orderlists/orderlistquery.h"

#include <ostream>
#include <string>
#include <vector>

namespace orderlisttest {

struct Found {
    std::vector<std::string> ids;
    long long count = 0;
    bool operator==(const Found& o) const { return ids == o.ids && count == o.count; }
};

inline std::ostream& operator<<(std::ostream& out, const Found& f)
{
    out << f.count << " counted:";
    for (const std::string& id : f.ids) out << ' ' << id;
    return out;
}

// The page statement's rows and the count statement's total, each made on its own.
inline Found listed(const std::vector<std::string>& columns, const orderlists::OrderListConditions& c)
{
    using namespace orderlists;
    Found f;
    const std::string page = orderListStatement(columns, c, isOrderColumn, StatementUse::Page) + orderListSortClause(false, false);
    for (const RecordRow& r : dbConnection.queryList(page)) f.ids.push_back(r.get("ID"));
    f.count = dbConnection.countRows(orderListStatement(columns, c, isOrderColumn, StatementUse::Count));
    return f;
}

// The window's read: the page and count statements made together, a page of 8 and its total
// through the data layer.
inline Found windowRead(const std::vector<std::string>& columns, const orderlists::OrderListConditions& c, int pageNumber)
{
    using namespace orderlists;
    const OrderListStatements statements = orderListStatements(columns, c, isOrderColumn);
    PageQuery page;
    page.setPageSize(8);
    page.setSql(statements.page + orderListSortClause(false, false));
    page.setPage(pageNumber);
    const Pager p = documentTables.queryPage(page, statements.count, statements.candidatesLead);
    Found f;
    for (const RecordRow& r : p.rows()) f.ids.push_back(r.get("ID"));
    f.count = p.getTotal();
    return f;
}

}  // namespace orderlisttest
