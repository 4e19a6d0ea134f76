/*
 * Reads and writes the call log, customer and order data behind the caller window. A raw number
 * first passes through normaliseCallerNumber; the result is used to search customers and, when
 * asked for, orders by phone, while the log of one number is searched by the raw form. The
 * functions keep no state, so the caller passes in the customer ID and the memo last shown.
 */
#include "messaging/windows/calleridformdata.h"

#include <cstdlib>
#include <utility>

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"

namespace callerid {
namespace {

// A like pattern that matches the text anywhere; the quoting keeps a quote in the number inside the
// literal.
std::string callerLikePattern(const std::string& text) { return likeContaining(text); }

// Empty or non-numeric text converts to 0 and so counts as no ID.
bool callerPositiveNumber(const std::string& text) { return std::atof(text.c_str()) > 0; }

}  // namespace

std::string normaliseCallerNumber(const std::string& number)
{
    // A number without a leading 0 is returned unchanged.
    if (number.empty() || number[0] != '0') return number;
    std::string rest = number.substr(1);
    if (rest.size() == 11) return rest;
    // Drops the area code: two digits after the 0 when it starts with 1 or 2, else three.
    // "01012345678" gives "12345678" and "05551234567" gives "1234567". When nothing is left
    // behind the code the result is empty, and the window then skips the search.
    const std::size_t areaCode = !rest.empty() && (rest[0] == '1' || rest[0] == '2') ? 2 : 3;
    return rest.size() > areaCode ? rest.substr(areaCode) : std::string();
}

RecordList readTodayCalls(platform::DateTime today)
{
    const std::string first = formatDate(today, 0), last = formatDate(today, 1);
    return documentTables.queryList("select RQ,LDHM,SJ,ID from ldrz where RQ>=" + quoteSql(first) +
                                    " and RQ<=" + quoteSql(last) + " ORDER BY ID DESC  limit 0,50");
}

RecordRow findCallerCustomer(const std::string& normalised)
{
    // Matches the number anywhere in either phone column, so a stored area code does not matter.
    // An empty number would match far too much; lookupCallerOrders calls this with a non-empty
    // one.
    return masterTables.findCustomer(" where GDDH like" + callerLikePattern(normalised) + " or YDDH like " + callerLikePattern(normalised));
}

std::string callerDetailsText(const RecordRow& customer)
{
    static const std::pair<const char*, const char*> fields[] = {{"姓名", "MC"}, {"电话1", "GDDH"}, {"电话2", "YDDH"},
                                                                 {"地址", "LXDZ"}, {"传真", "CZ"},   {"邮件", "DZYJ"},
                                                                 {"日期", "JDRQ"}};
    std::string text;
    for (const auto& [caption, column] : fields) {
        const std::string value = customer.get(column);
        // Empty fields get no line.
        if (!value.empty()) text += std::string(caption) + "： " + value + "\r\n";
    }
    return text;
}

RecordList readCallerHistory(const std::string& normalised, bool byPhone, const std::string& customerId)
{
    std::string condition;
    // The phone choice wins even when a customer is known. Without wildcards like compares the
    // whole column, unlike the search in findCallerCustomer.
    if (byPhone)
        condition = "GDDH like " + quoteSql(normalised) + " or YDDH like " + quoteSql(normalised);
    else if (callerPositiveNumber(customerId))
        condition = "DWID=" + quoteSql(customerId);
    // Neither a phone search nor a customer ID: the where clause would be left bare, so no query
    // is run.
    if (condition.empty()) return RecordList();
    return documentTables.queryList(
        " select wxsj.BH,wxsj.WGRQ,wxsj.DQPP,wxsj.DQXH,wxsj.JH1,wxsj.WXCS,wxsj.WXYXM,wxsj.ID as wxid from wxsj where " +
        condition + " limit 0,20");
}

RecordList readCallsOfNumber(const std::string& number)
{
    return documentTables.queryList("select * from ldrz where LDHM=" + quoteSql(number) + " ORDER BY ID DESC   limit 0,50");
}

std::string readCallMemo(const std::string& callId) { return genericTables.lookupValue("ldrz", "LY", "ID=" + quoteSql(callId)); }

std::string writeCallMemo(const ShownCallMemo& shown, const std::string& memo)
{
    // The error is read directly after the update, and its text, empty on success, is the update's
    // result. The memo last shown goes along in the row below, so the write can be checked against
    // it.
    const auto update = [&] {
        masterTables.updateCallLogsWhere("LY=" + quoteSql(memo) + " where ID=" + quoteSql(shown.callId));
        return genericTables.getLastError();
    };
    return writeLoadedRecord({"ldrz", shown.callId, shownRow(shown.callId, {{"LY", shown.memo}}), "来电“" + shown.call + "”的留言"},
                             {"LY"}, update);
}

std::string callerOrderSourceTag(const std::string& customerId, bool callSelected, const std::string& number)
{
    // Customer 12 gives "来电wxsj_12"; without a customer the number follows a minus sign, which
    // tells the two forms apart. An empty result means there is nothing to start an order from.
    if (callerPositiveNumber(customerId)) return "来电wxsj_" + customerId;
    if (!callSelected) return std::string();
    return "来电wxsj_-" + number;
}

}  // namespace callerid
