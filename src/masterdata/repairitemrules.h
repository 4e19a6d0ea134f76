#pragma once
// The six kinds of install and repair items and the order each kind remembers in sys.ini [排序].
#include <array>
#include <string>
#include <string_view>

struct RepairItemKind {
    std::string_view caption;  // with its two leading blanks, as shown
    std::string_view code;     // LBBM
};

// In the order of the window's kind list, which is not the order of the codes.
extern const std::array<RepairItemKind, 6> repairItemKinds;

// The stored order of a kind: one of the clauses a header click writes ("order by BH",
// "order by MC desc " and so on); any other stored text, or none, gives "".
std::string storedRepairItemOrder(std::string_view kindCode, std::string_view iniPath);

// The header that carries the order's mark ("代码△", "项目名称▽", ...); "" for no known order.
std::string repairItemHeaderMarker(std::string_view order);

// The clause a header click stores: the column behind the caption (代码 BH, 项目名称 MC, 类别
// LBID), descending when the sort just done was; "" for any other caption.
std::string repairItemOrderClause(std::string_view caption, bool descending);

// The list's statement condition: the kind, the name search (quoted), the category and the brand
// when their IDs are above 0, then the order (" order by ID" when there is none).
std::string repairItemListCondition(std::string_view kindCode, std::string_view searchText, int categoryId,
                                    int brandId, const std::string& order);
