#include "reports/repairreceipts.h"

#include "common/money.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "reports/reportparts.h"

PageQuery repairReceiptsQuery;

namespace repairreceipts {

namespace {
constexpr const char* kAmountFields[] = {"CJHJ", "BCJS", "YHHJ", "YHJS"};
}

std::string statement(std::string_view column, std::string_view from, std::string_view to, std::string_view storeCondition,
                      std::string_view orderType)
{
    const std::string d = "wxsj." + std::string(column);
    std::string sql = "select ID,KID,DJLX,BH,RQ,WGRQ,KHXM,CJHJ,BCJS,YHHJ,YHJS,BZ from wxsj where " + d + ">=" + quoteSql(from) + " and " +
                      d + "<=" + quoteSql(to) + " and KID='1'" + std::string(storeCondition);
    const std::string type = platform::trimBlanks(orderType);
    if (!type.empty()) sql += " and wxsj.DJLX like " + quoteSql("%" + type + "%");
    return sql + " order by " + d + ",wxsj.ID";
}

std::vector<std::string> orderCells(const RecordRow& row, int n)
{
    return {std::to_string(n), row.get("DJLX"), row.get("BH"),   row.get("RQ"),   row.get("WGRQ"), row.get("KHXM"),
            row.get("CJHJ"),   row.get("BCJS"), row.get("YHHJ"), row.get("YHJS"), row.get("BZ"),
            reports::rowKey(row.get("ID"), row.get("KID"))};
}

std::array<double, 4> orderAmounts(const RecordRow& row)
{
    std::array<double, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = readNumber(row.get(kAmountFields[i]));
    return out;
}

std::vector<std::string> totalCells(const std::array<double, 4>& sums)
{
    std::vector<std::string> cells(kColumns);
    cells[1] = "合计";
    for (std::size_t i = 0; i < sums.size(); ++i) cells[kFirstAmountColumn + i] = twoDecimalText(sums[i]);
    return cells;
}

}  // namespace repairreceipts
