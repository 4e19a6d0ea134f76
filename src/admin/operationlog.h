#pragma once
// The operation log's search and purge without the window: the statement of a search and the
// condition of a purge, every typed text quoted.
#include <string>

#include "platform/datetime.h"

struct OperationLogSearch {
    platform::DateTime from;
    platform::DateTime to;
    // Sought in MC and SZ; an empty one adds no condition.
    std::string who;
    std::string text;
    // Only this document's rows when not empty.
    std::string documentId;
};

// "select * from czjl  where RQ>='from' and RQ<='to 23:59'" and the conditions of the search, in
// stored order.
std::string operationLogStatement(const OperationLogSearch& search);

// The rows of the days from .. to whose DJID is empty, or all of them with includeDocuments.
std::string purgeCondition(platform::DateTime from, platform::DateTime to, bool includeDocuments);

// Deletes those rows; "" when done, else the database's message.
std::string purgeOperationLogRows(platform::DateTime from, platform::DateTime to, bool includeDocuments);

inline constexpr const char* kPurgeQuestionText = "确定进行清理操作吗？\r\n\r\n数据删除后不能再恢复，请慎重操作！";
inline constexpr const char* kPurgeDoneText = "清理已完成！";
