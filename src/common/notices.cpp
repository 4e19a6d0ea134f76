/*
 * Builds the SQL conditions that sort an operator's notices into addressed, unread and read, and
 * repeats the read test on a row already loaded. Both sides take the mark from one helper, so a
 * change to its form reaches the query and the row test together.
 */
#include "common/notices.h"

#include "data/sqltext.h"

namespace {

// The leading bar keeps operator 1 from matching the mark "|11-@".
std::string readMark(const std::string& operatorId) { return "|" + operatorId + "-@"; }

}  // namespace

std::string addressedNoticeCondition(const std::string& operatorId)
{
    // Between bars, so that operator 1 is not matched by |11|.
    return "SYGID like " + quoteSql("%|" + operatorId + "|%");
}

std::string unreadNoticeCondition(const std::string& operatorId)
{
    // ifnull matters: comparing a null YGID or YDBZ gives null, which would drop an unread notice
    // from the result.
    return addressedNoticeCondition(operatorId) + " and ifnull(YGID,'') <> " + quoteSql(operatorId) +
           " and ifnull(YDBZ,'') not like " + quoteSql("%" + readMark(operatorId) + "%");
}

std::string noticeListStatement(const std::string& operatorId)
{
    return "select * from xx where " + addressedNoticeCondition(operatorId) + " or YGID = " + quoteSql(operatorId) +
           " order by case when " + unreadNoticeCondition(operatorId) + " then 0 else 1 end, ID desc";
}

std::string newestUnreadNoticeStatement(const std::string& operatorId)
{
    return "select * from xx where " + unreadNoticeCondition(operatorId) + " order by ID desc limit 0,1";
}

std::string noticeOpenMode(const RecordRow& notice, const std::string& operatorId)
{
    return notice.get("YGID") == operatorId ? "修改" : "查看";
}

bool noticeRead(const RecordRow& notice, const std::string& operatorId)
{
    return notice.get("YGID") == operatorId || notice.get("YDBZ").find(readMark(operatorId)) != std::string::npos;
}
