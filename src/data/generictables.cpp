#include "data/generictables.h"

#include "data/dbconnection.h"

GenericTables genericTables;

int GenericTables::saveUniqueCode(std::string_view, std::string_view, EditBox&, std::string_view) { return 0; }

std::string GenericTables::lookupValue(std::string_view, std::string_view, std::string&) { return {}; }

std::string GenericTables::lookupValue(std::string_view table, std::string_view column, std::string_view condition)
{
    std::string text(condition);
    return lookupValue(table, column, text);
}

std::string GenericTables::lastCode(std::string_view) { return {}; }
std::string GenericTables::getLastError() const { return dbConnection.getLastError(); }
std::string GenericTables::executeBatch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }
std::string GenericTables::remoteCall(std::string_view, std::string_view) { return {}; }
std::string GenericTables::remoteCallAlt(std::string_view action, std::string_view arguments) { return remoteCall(action, arguments); }
std::string GenericTables::readBlob(std::string_view) { return {}; }
RecordRow GenericTables::queryFirst(std::string_view sql) { return dbConnection.queryFirst(sql); }
RecordList GenericTables::queryList(std::string_view sql) { return dbConnection.queryList(sql); }
Pager GenericTables::loadPage(PageQuery&) { return {}; }
PageResult GenericTables::queryPageWithTotal(long long, long long, std::string_view) { return {}; }
RecordList GenericTables::queryPage(long long, long long, std::string_view) { return {}; }
long long GenericTables::countRows(std::string_view sql) { return dbConnection.countRows(sql); }
