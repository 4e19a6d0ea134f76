#include "data/generictables.h"

#include "data/dbconnection.h"
#include "data/sqlbuilder.h"
#include "platform/dialogs.h"

GenericTables genericTables;

int GenericTables::saveUniqueCode(std::string_view, std::string_view, forms::EditBox&, std::string_view) { return 0; }

std::string GenericTables::lookupValue(std::string_view, std::string_view, std::string&) { return {}; }

std::string GenericTables::lookupValue(std::string_view table, std::string_view column, std::string_view condition)
{
    std::string text(condition);
    return lookupValue(table, column, text);
}

std::string GenericTables::lastCode(std::string_view table)
{
    return queryFirst(" select BH from " + std::string(table) + " order by id desc limit 0,1").get("BH");
}
std::string GenericTables::getLastError() const { return dbConnection.getLastError(); }
std::string GenericTables::executeBatch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }
std::string GenericTables::remoteCall(std::string_view action, std::string_view arguments)
{
    return dbConnection.remoteCall("sign=" + std::string(action) + "&" + std::string(arguments));
}
std::string GenericTables::remoteCallAlt(std::string_view action, std::string_view arguments) { return remoteCall(action, arguments); }
std::string GenericTables::readBlob(std::string_view sql)
{
    std::string bytes = dbConnection.queryBytes(sql);
    std::string error = dbConnection.getLastError();
    if (error.empty()) return bytes;
    showMessageBox(error, 0, "");
    return {};
}
RecordRow GenericTables::queryFirst(std::string_view sql) { return dbConnection.queryFirst(sql); }
RecordList GenericTables::queryList(std::string_view sql) { return dbConnection.queryList(sql); }
Pager GenericTables::loadPage(PageQuery& query)
{
    int offset = query.getOffset();
    int pageSize = query.getPageSize();
    PageResult result = queryPageWithTotal(offset, pageSize, query.getSql());
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setRows(result.getRows());
    pager.setPageSize(pageSize);
    pager.setTotal(result.getTotal());
    return pager;
}

// The same page and count queries as the builder's.
PageResult GenericTables::queryPageWithTotal(long long offset, long long pageSize, std::string_view sql)
{
    return sqlBuilder.queryPageWithTotal(offset, pageSize, sql);
}

RecordList GenericTables::queryPage(long long offset, long long pageSize, std::string_view sql)
{
    return sqlBuilder.queryPage(offset, pageSize, sql);
}
long long GenericTables::countRows(std::string_view sql) { return dbConnection.countRows(sql); }
