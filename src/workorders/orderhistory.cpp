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

std::string orderHistoryCondition(const std::string& key, const std::string& text, const std::string& lookupDays,
                                  platform::DateTime now)
{
    if (text.empty()) return std::string();
    const std::string contains = likeContaining(text);
    if (key == "GDDH" || key == "YDDH") return "GDDH like " + contains + " or YDDH like " + contains;
    if (key != "JH1") return std::string();
    const double days = readNumber(lookupDays);
    const std::string serial = "JH1 like " + contains;
    if (!engine::isPositiveAmount(days)) return serial;
    return "RQ>= " + quoteSql(formatDate(now - days, 0)) + " and " + serial;
}

RecordList findOrderHistory(const std::string& key, const std::string& text, const std::string& lookupDays,
                            platform::DateTime now)
{
    const std::string condition = orderHistoryCondition(key, text, lookupDays, now);
    if (condition.empty()) return RecordList();
    if (key != "GDDH" && key != "YDDH") return documentTables.listDocuments(" where " + condition + " limit 0,20");
    return documentTables.listDocuments(" where " + searchindex::candidates({"GDDH", "YDDH"}, text) + "(" + condition +
                                        ") order by wxsj.ID limit 0,20");
}
