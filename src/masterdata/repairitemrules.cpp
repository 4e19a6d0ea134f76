/*
 * Builds the where and order text for the item list and translates a sort order between its three
 * forms: a header caption, an SQL clause and a marked header. A header click turns a caption into
 * a clause that is kept in the ini file; a fill reads it back, marks the header from it and
 * appends it to the condition. All three translations rely on kOrderColumns.
 */
#include "masterdata/repairitemrules.h"

#include "data/sqltext.h"
#include "platform/gbktext.h"
#include "platform/ini.h"

// The codes are both the LBBM value of stored items and the ini key of each kind's order, so
// changing one cuts the kind off from both.
const std::array<RepairItemKind, 6> repairItemKinds{{
    {"  报修故障", "1010"},
    {"  处理结果", "1030"},
    {"  故障原因", "1015"},
    {"  维修措施", "1020"},
    {"  故障部位", "1025"},
    {"  超期原因", "1035"},
}};

namespace {

struct OrderColumn {
    std::string_view caption;
    std::string_view field;
};
// A column missing here can still be sorted by a click, but its order is not kept. 类别 orders by
// the id in LBID, not by the name the grid shows.
constexpr OrderColumn kOrderColumns[] = {{"代码", "BH"}, {"项目名称", "MC"}, {"类别", "LBID"}};

}  // namespace

std::string repairItemOrderClause(std::string_view caption, bool descending)
{
    for (const OrderColumn& column : kOrderColumns)
        if (column.caption == caption)
            return "order by " + std::string(column.field) + (descending ? " desc " : "");
    return std::string();
}

// Comparing without blanks makes the spacing of the stored text irrelevant: "order by BH desc "
// becomes "orderbyBHdesc" and matches BH descending. A missing key or unknown text gives "".
std::string storedRepairItemOrder(std::string_view kindCode, std::string_view iniPath)
{
    const std::string stored = platform::removeGbkSpaces(platform::getPrivateProfileString("排序", kindCode, "", iniPath));
    // The stored text becomes SQL only as one of the clauses the window itself writes.
    for (const OrderColumn& column : kOrderColumns)
        for (bool descending : {false, true})
            if (stored == "orderby" + std::string(column.field) + (descending ? "desc" : ""))
                return repairItemOrderClause(column.caption, descending);
    return std::string();
}

// For example, "order by LBID desc " gives 类别▽; an empty order gives "", so no header is marked.
std::string repairItemHeaderMarker(std::string_view order)
{
    const std::string plain = platform::removeGbkSpaces(order);
    for (const OrderColumn& column : kOrderColumns)
        for (bool descending : {false, true})
            if (plain == "orderby" + std::string(column.field) + (descending ? "desc" : ""))
                return std::string(column.caption) + (descending ? "▽" : "△");
    return std::string();
}

std::string repairItemListCondition(std::string_view kindCode, std::string_view searchText, int categoryId,
                                    int brandId, const std::string& order)
{
    std::string condition = " where LBBM=" + quoteSql(kindCode) + " and MC like " +
                            likeContaining(std::string(searchText));
    // An id of 0 or less means no filter; 7 adds " and LBID = '7'".
    if (categoryId > 0) condition += " and LBID = '" + std::to_string(categoryId) + "'";
    if (brandId > 0) condition += " and PPID = '" + std::to_string(brandId) + "'";
    // The stored clause follows the condition directly (it brings no blank of its own); the default
    // brings its own.
    return condition + (order.empty() ? std::string(" order by ID") : order);
}
