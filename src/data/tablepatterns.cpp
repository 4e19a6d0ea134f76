#include "data/tablepatterns.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"

#include <cstdlib>

double readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    if (!digits) return 0.0;
    return std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

bool isAboveZero(std::string_view text) { return readNumber(text) > 0.0000001; }

namespace tablepattern {

std::string execute(std::string_view sql) { return dbConnection.execute(sql); }

std::string withText(std::string_view head, std::string_view text) { return std::string(head) + std::string(text); }

std::string insertFields(std::string_view head, const SqlBuilder& builder, std::string_view fields)
{
    return execute(std::string(head) + builder.buildValues(fields) + ";");
}

std::string insertRecord(std::string_view head, const std::string& columnText, RecordRow& record)
{
    std::string reply = execute(std::string(head) + columnText + ";");
    if (!isAboveZero(reply)) return reply;
    record.setId(static_cast<long long>(readNumber(reply)));
    return std::string();
}

std::string updateRecord(std::string_view head, const std::string& columnText, const RecordRow& record)
{
    return execute(std::string(head) + columnText + " where ID = " + quoteSql(record.view("ID")));
}

std::string deleteById(std::string_view head, std::string_view id) { return execute(std::string(head) + quoteSql(id)); }

RecordRow find(std::string_view head, std::string_view text)
{
    return dbConnection.queryFirst(std::string(head) + std::string(text));
}

std::string idCondition(std::string_view id) { return " where ID = " + quoteSql(id); }

RecordList list(std::string_view head, std::string_view text)
{
    return dbConnection.queryList(std::string(head) + std::string(text));
}

std::string otherRowCondition(std::string_view column, const RecordRow& record)
{
    return " where " + std::string(column) + "=" + quoteSql(record.view(column)) + " and ID<>" +
           quoteSql(std::to_string(record.getId()));
}

std::string checkCreate(const CreateRule& rule, const RecordRow& record)
{
    if (!rule.requiredColumn.empty() && record.view(rule.requiredColumn).empty()) return std::string(rule.requiredMessage);
    if (!rule.duplicateMessage.empty() && find(rule.findHead, otherRowCondition("BH", record)).getId() > 0)
        return std::string(rule.duplicateMessage);
    return std::string();
}

std::string createRecord(const SqlBuilder& builder, const CreateRule& rule, RecordRow& record)
{
    std::string refused = checkCreate(rule, record);
    if (!refused.empty()) return refused;
    return insertRecord(rule.insertHead, (builder.*rule.columns)(record), record);
}

}  // namespace tablepattern
