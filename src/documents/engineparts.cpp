#include "documents/engineparts.h"

#include "common/dates.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

#include <cstdio>

namespace engine {

double amount(std::string_view text) { return readNumber(text); }

std::string plainNumber(double v)
{
    if (v == 0) v = 0;  // -0 as well
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.13g", v);
    return buf;
}

std::string nowStamp() { return formatDate(getCurrentDateTime(), 2); }

RecordList readRows(std::string_view sql, std::string& failure)
{
    RecordList rows = documentTables.queryList(sql);
    failure = genericTables.getLastError();
    return rows;
}

RecordRow readDocument(std::string_view id, std::string& failure)
{
    RecordRow row = documentTables.getDocument(id);
    failure = genericTables.getLastError();
    return row;
}

InsertPairs& InsertPairs::operator()(std::string_view name, std::string_view value)
{
    if (!pairs_.empty()) pairs_ += ",";
    pairs_.append(name).append("=").append(quoteSql(value));
    return *this;
}

std::string InsertPairs::statement() const { return head_ + sqlBuilder.buildValues(pairs_) + ";"; }

std::string numberingStatement(std::string_view captureName, std::string_view number, std::string_view kindId)
{
    return "clBH," + std::string(captureName) + "," + std::string(number) + "," + std::string(kindId) + ",";
}

std::string addNewHeader(RecordRow& header, std::vector<std::string>& batch)
{
    // The run's fields are split at commas: a typed number holding one would hand the rest of it
    // over as the kind, numbering the document in another kind's series.
    if (header.view("BH").find(',') != std::string_view::npos) return "单据编号中不能含有逗号！";
    header.set("NO", "0");
    batch.push_back("_invoiceid_ insert into wxsj " + sqlBuilder.buildDocumentText(header));
    batch.push_back(numberingStatement("_invoiceid_", header.view("BH"), header.view("KID")));
    return {};
}

std::string runBatch(const std::vector<std::string>& batch, std::string* reply)
{
    std::string answer = genericTables.executeBatch(batch);
    std::string failure = genericTables.getLastError();
    if (failure.empty() && reply) *reply = std::move(answer);
    return failure;
}

}  // namespace engine
