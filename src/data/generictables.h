#pragma once
// The data-access object of everything that is not tied to one table: the success test of the last
// write, batches, first-row, list and paged queries, one value of one row, a table's newest code,
// the uniqueness test of a typed document number, stored bytes and the web-service requests. It
// keeps nothing between calls; every operation works on dbConnection.
#include "data/paging.h"
#include "data/record.h"
#include "platform/targets.h"

#include <string>
#include <string_view>
#include <vector>

class GenericTables {
public:
    // Tests the number typed into codeBox against the other documents of the kind (a kind ID or a
    // kind code KMC). 1: stop the save (a message has been shown); 0: go on.
    int saveUniqueCode(std::string_view kindKey, std::string_view codeColumn, platform::TextTarget& codeBox,
                       std::string_view recordId);
    // The column of the first row of table that the condition selects; "" when there is none. The
    // condition is made into a clause first, and a caller's variable receives the clause.
    std::string lookupValue(std::string_view table, std::string_view column, std::string& condition);
    std::string lookupValue(std::string_view table, std::string_view column, std::string_view condition);
    // BH of the row with the highest ID; "" for an empty table.
    std::string lastCode(std::string_view table);
    // "" when the last statement, query or batch succeeded.
    std::string getLastError() const;
    // dbConnection.executeBatch: the whole reply on success, otherwise the failure text.
    std::string executeBatch(const std::vector<std::string>& statements);
    // "sign=" + action + "&" + arguments to the web service; answers its reply ("" in this edition).
    std::string remoteCall(std::string_view action, std::string_view arguments);
    std::string remoteCallAlt(std::string_view action, std::string_view arguments);
    // The bytes of the last column of the first row; a failure is shown and answers "".
    std::string readBlob(std::string_view sql);
    RecordRow queryFirst(std::string_view sql);
    RecordList queryList(std::string_view sql);
    // One page of the query's list with its total, as the pager bar shows it.
    Pager loadPage(PageQuery& query);
    PageResult queryPageWithTotal(long long offset, long long pageSize, std::string_view sql);
    // The statement + " limit offset,pageSize".
    RecordList queryPage(long long offset, long long pageSize, std::string_view sql);
    long long countRows(std::string_view sql);
};

extern GenericTables genericTables;
