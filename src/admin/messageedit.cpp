/*
 * Converts notices between their form values and the columns of table xx, and writes them.
 * noticeFields builds one assignment list that insert and update share; an update goes through the
 * write guard, while a read mark is a single appending statement. Each writer returns an empty
 * text on success and a message otherwise.
 */
#include "admin/messageedit.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"

std::string recipientText(const std::vector<long long>& ids)
{
    // No recipients give an empty text rather than a lone bar.
    if (ids.empty()) return std::string();
    std::string text = "|";
    for (long long id : ids) text += std::to_string(id) + "|";
    return text;
}

std::vector<long long> recipientIds(const std::string& text)
{
    std::vector<long long> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // "|3|7|" splits into an empty part, 3, 7 and another empty part; the empty ones are
        // skipped.
        const std::size_t bar = text.find('|', start);
        const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!part.empty()) {
            try {
                ids.push_back(std::stoll(part));
            } catch (...) {
                // A part that is no number names nobody.
            }
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return ids;
}

std::string noticeTime(platform::DateTime value) { return formatDate(value, 3); }

std::string noticeFields(const NoticeInput& input)
{
    return "MC=" + quoteSql(input.title) + ",YGID=" + quoteSql(input.publisherId) + ",SYGID=" + quoteSql(input.recipients) +
           ",SYGMC=" + quoteSql(input.fileName) + ",RQ=" + quoteSql(input.time) + ",BZ=" + quoteSql(input.text) +
           ",XS=" + quoteSql(input.loop ? "真" : "假");
}

std::string insertNotice(const NoticeInput& input)
{
    documentTables.insertMessageFields(noticeFields(input));
    return genericTables.getLastError();
}

std::string updateNotice(const RecordRow& loaded, const NoticeInput& input)
{
    GuardedRow row;
    row.table = "xx";
    row.id = loaded.get("ID");
    row.name = loaded.get("MC");
    row.what = "消息";
    // These are the columns noticeFields writes, so a column added there belongs here too. YDBZ is
    // left out, so a read mark added meanwhile does not count as a change.
    for (const char* column : {"MC", "YGID", "SYGID", "SYGMC", "RQ", "BZ", "XS"}) row.relied.push_back({column, loaded.get(column)});
    const GuardOutcome outcome =
        writeGuarded({row}, {"update xx set " + noticeFields(input) + " where ID =" + quoteSql(row.id)});
    return outcome.written ? std::string() : outcome.message();
}

std::string markNoticeRead(const std::string& noticeId, const std::string& readerId)
{
    // In SQL, null joined to a text is null, so coalesce lets the first mark start from an empty
    // text. "|3-@" read by 7 becomes "|3-@|7-@".
    documentTables.updateMessagesWhere("YDBZ=coalesce(YDBZ,'')||" + quoteSql("|" + readerId + "-@") +
                                       " where ID=" + quoteSql(noticeId));
    return genericTables.getLastError();
}
