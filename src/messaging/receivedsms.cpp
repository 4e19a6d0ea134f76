/*
 * Turns received messages into one insert statement per message and hands the whole batch to the
 * shared database connection, whose last error is the result. An empty list returns at once
 * without touching the connection.
 */
#include "messaging/receivedsms.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "platform/datetime.h"

#include <cstdio>

namespace messaging {
namespace {

std::string nowText()
{
    const platform::DateTimeParts t = platform::splitDateTime(platform::currentDateTime());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

}  // namespace

std::string storeReceivedSms(const std::vector<SmsRecord>& messages)
{
    if (messages.empty()) return {};
    // Taken once before the loop, so every row of a batch carries the same receiving time in ZDRQ,
    // apart from the centre's time in RQ.
    const std::string received = quoteSql(nowText());
    std::vector<std::string> statements;
    statements.reserve(messages.size());
    for (const SmsRecord& sms : messages) {
        const std::string phone = quoteSql(sms.phone), text = quoteSql(sms.text), time = quoteSql(sms.time);
        statements.push_back("insert into dxsj (HM,NR,RQ,ZT,SF,ZDRQ) select " + phone + "," + text + "," + time +
                             ",'收到短信','1'," + received + " where not exists (select ID from dxsj where SF='1' and HM=" +
                             phone + " and NR=" + text + " and RQ=" + time + ")");
    }
    dbConnection.executeBatch(statements);
    return dbConnection.getLastError();
}

}  // namespace messaging
