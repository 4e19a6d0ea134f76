/*
 * Turns text typed into an order header field into an SQL condition and reads the matching earlier
 * orders with it. One private builder serves both public functions: the condition handed out has
 * the plain date test, while the search picks that test's form once it knows whether the substring
 * index supplied candidates. An empty condition stands for nothing to search, and the search then
 * ends before any read.
 */
#include "workorders/orderhistory.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"

const std::vector<OrderHistoryColumn> orderHistoryColumns{
    {"", 30, ""},          {"工单编号", 90, "BH"}, {"客户姓名", 90, "KHXM"}, {"维修措施", 90, "WXCS"},
    {"类别", 80, "DQLB"},  {"品牌", 80, "DQPP"},   {"型号", 80, "DQXH"},     {"机号1", 80, "JH1"},
    {"机号2", 80, "JH2"},  {"维修员姓名", 80, "WXYXM"}, {"报修故障", 100, "BXGZ"}, {"", 0, "ID"},
};

namespace {

// The condition; keepDatesIndexOut puts a unary plus before the date, so that the index's candidates
// lead rather than the dates' index over every recent order.
std::string historyCondition(const std::string& key, const std::string& text, const std::string& lookupDays, platform::DateTime now,
                             bool keepDatesIndexOut)
{
    if (text.empty()) return std::string();
    const std::string contains = likeContaining(text);
    if (key == "GDDH" || key == "YDDH") return "GDDH like " + contains + " or YDDH like " + contains;
    if (key != "JH1") return std::string();
    const double days = readNumber(lookupDays);
    const std::string serial = "JH1 like " + contains;
    // With "30" in lookupDays only orders dated 30 days before now or later qualify; "0" leaves
    // the serial test alone.
    if (!engine::isPositiveAmount(days)) return serial;
    return (keepDatesIndexOut ? "+RQ>= " : "RQ>= ") + quoteSql(formatDate(now - days, 0)) + " and " + serial;
}

}  // namespace

std::string orderHistoryCondition(const std::string& key, const std::string& text, const std::string& lookupDays,
                                  platform::DateTime now)
{
    return historyCondition(key, text, lookupDays, now, false);
}

RecordList findOrderHistory(const std::string& key, const std::string& text, const std::string& lookupDays,
                            platform::DateTime now)
{
    if (orderHistoryCondition(key, text, lookupDays, now).empty()) return RecordList();
    const std::vector<std::string> columns = key == "JH1" ? std::vector<std::string>{"JH1"} : std::vector<std::string>{"GDDH", "YDDH"};
    const std::string candidates = searchindex::candidates(columns, text);
    const std::string condition = historyCondition(key, text, lookupDays, now, !candidates.empty());
    // The parentheses keep the two phone tests together: AND binds tighter than OR, so the
    // candidates would otherwise narrow only the first.
    return documentTables.listDocuments(" where " + candidates + "(" + condition + ") order by wxsj.ID limit 0,20");
}
