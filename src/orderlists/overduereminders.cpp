#include "orderlists/overduereminders.h"

#include "common/dates.h"
#include "common/layouts/layoutdefaults.h"
#include "common/notices.h"
#include "data/documenttables.h"
#include "data/listindexes.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"

#include <string>
#include <vector>

namespace overdue {
namespace {

// The engine's 'now' is Coordinated Universal Time; the order dates are local.
const char* const kAgeNow = "julianday('now','localtime')";

std::string earliestDate() { return formatDate(platform::makeDateTime(2000, 1, 1), 0); }

}  // namespace

int countRowsWhere(const std::string& table, const std::string& condition)
{
    const RecordList rows = documentTables.queryList(" select count(*) as count from " + table + " where " + condition);
    if (rows.count() < 1) return 0;
    return static_cast<int>(readNumber(rows.at(1).get("count")));
}

std::string leadingNumberText(const std::string& text) { return engine::plainNumber(readNumber(text)); }

std::string stateNameOf(const std::string& entryText)
{
    const std::size_t at = platform::findGbkChar(entryText, '_');
    return at == std::string::npos ? entryText : entryText.substr(0, at);
}

// Every kind named, so that a state's orders are sought in the kind's index of the states, kind by
// kind, rather than every document read; a document without a kind, which no save writes, is left out.
std::string stateCountCondition(const std::string& state, const std::string& dayLimit, const std::string& stores)
{
    return std::string(listindexes::kEveryDocumentKind) + " and HHZT=" + quoteSql(state) + " and SH<>'3' and  " + kAgeNow +
           " - julianday(wxsj.RQ) > " + dayLimit + stores;
}

std::string followUpCutoff(platform::DateTime now, const std::string& limit)
{
    const auto days = static_cast<long long>(readNumber(limit));
    return formatDate(now - static_cast<double>(days), 0);
}

// The count and the list alike: the completion dates' range is sought in their index, which holds the
// store and the follow-up result beside the date, audited orders included.
std::string followUpCondition(const std::string& cutoff, const std::string& stores)
{
    return "(HFJG='未回访' or " + isEmptyTextSql("HFJG") + ") and WGRQ<=" + quoteSql(cutoff) + " and WGRQ>'" + earliestDate() + "'" +
           stores;
}

// The work orders' appointments sought in their own index of the date, the other kinds' documents
// waiting in 待修 kind by kind in the states' index.
std::string appointmentCondition(platform::DateTime now, const std::string& stores)
{
    const std::string due = "YYRQ>='" + earliestDate() + "' and YYRQ<=" + quoteSql(formatDate(now, 1));
    return "((wxsj.KID='1' and " + due + ") or (" + listindexes::kEveryOtherDocumentKind + " and HHZT='待修' and " + due +
           ")) and SH<>'3' and HHZT='待修'" + stores;
}


std::vector<NavigationEntry> countOverdueEntries(platform::DateTime now, const std::string& followUpLimit,
                                                const std::string& stores)
{
    std::vector<NavigationEntry> entries;
    const RecordList states = masterTables.listOrderStatuses(" where MC<>'' and BJSJ <>''");
    for (long long i = 1; i <= states.count(); ++i) {
        const RecordRow& state = states.at(i);
        const std::string name = state.get("MC");
        const int count = countRowsWhere("wxsj", stateCountCondition(name, leadingNumberText(state.get("BJSJ")), stores));
        entries.push_back({name + "_" + std::to_string(count), static_cast<int>(readNumber(state.get("ID")))});
    }
    const int followUps = countRowsWhere("wxsj", followUpCondition(followUpCutoff(now, followUpLimit), stores));
    entries.push_back({"已超期回访单_" + std::to_string(followUps), kFollowUps});
    const int appointments = countRowsWhere("wxsj", appointmentCondition(now, stores));
    entries.push_back({"未完成预约单_" + std::to_string(appointments), kAppointments});
    entries.push_back({"库存报警", kStockAlarm});
    return entries;
}

std::string stateListStatement(const std::string& entryText, const std::string& stores)
{
    return "select * from wxsj join ztk on wxsj.HHZT=ztk.MC where " + std::string(listindexes::kEveryDocumentKind) +
           " and SH<>'3' AND wxsj.HHZT = " + quoteSql(stateNameOf(entryText)) + " and  " + kAgeNow + " - julianday(wxsj.RQ) > BJSJ" +
           stores;
}

// Newest completion first, as their index holds them: a page reads its own orders only, however
// many are overdue (sorting them by key read every one of them first).
std::string followUpListStatement(platform::DateTime now, const std::string& followUpLimit, const std::string& stores)
{
    return "select * from wxsj  where " + followUpCondition(followUpCutoff(now, followUpLimit), stores) + " order by WGRQ desc, ID desc";
}

std::string appointmentListStatement(platform::DateTime now, const std::string& stores)
{
    return "select * from wxsj  where " + appointmentCondition(now, stores);
}

std::string stockAlarmStatement(const std::string& warehouses)
{
    return "select sum(pjkc.Qty) as xs , pjkc.PJID ,pjsj.BH as BH ,pjsj.MC as MC ,pjsj.ZDKC as ZDKC ,pjsj.ZXKC as ZXKC ,"
           "pjsj.XH as XH ,pjsj.JLDW as JLDW from pjkc INNER JOIN pjsj on pjkc.pjid =pjsj.id where pjsj.ZDKC <> pjsj.ZXKC" +
           warehouses + " group by pjkc.pjid";
}

std::string messageListStatement(const std::string& operatorId) { return noticeListStatement(operatorId); }

NavigationEntry noticeEntry(const std::string& operatorId)
{
    return {"内部消息_" + std::to_string(countRowsWhere("xx", unreadNoticeCondition(operatorId))), kMessages};
}

bool stockInAlarm(const RecordRow& part)
{
    const std::string highest = part.get("ZDKC");
    const std::string lowest = part.get("ZXKC");
    if (highest == lowest) return false;
    const double quantity = readNumber(part.get("xs"));
    return readNumber(lowest) - quantity > 1e-7 || quantity - readNumber(highest) > 1e-7;
}

std::vector<OrderColumn> overdueOrderColumns()
{
    std::vector<OrderColumn> columns;
    JsonObject layout;
    layout.parse(loadLayoutSetting("wxsj"));
    std::vector<std::string> keys;
    layout.getKeys(keys, "H");
    for (const std::string& k : keys)
        columns.push_back({k, layout.getText("H." + k + ".c"), static_cast<int>(readNumber(layout.getText("H." + k + ".w")))});
    return columns;
}

OverdueLayout overdueLayout(int width, int height, int menuWidth, int pagerHeight, int checkWidth)
{
    OverdueLayout l;
    l.listLeft = l.menuLeft + menuWidth + 6;
    l.listWidth = width - menuWidth - 18;
    l.listHeight = height - pagerHeight - 8;
    l.pagerLeft = l.listLeft;
    l.pagerTop = l.listTop + l.listHeight + 1;
    l.pagerWidth = l.listWidth - checkWidth - 30;
    l.checkLeft = width - checkWidth - 15;
    l.checkTop = l.pagerTop + 4;
    return l;
}

}  // namespace overdue
