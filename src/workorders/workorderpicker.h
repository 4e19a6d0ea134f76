#pragma once
// The work-order picker without its window: the search statement from the search boxes, the date
// field the operator chose last (kept in sys.ini), and the answer the picker hands back.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datetime.h"

// The window tag that selects settlement mode (ticks, many orders).
extern const char* const kOrderPickerSettlementTag;  // "厂家结算"
// sys.ini [查询日期] 维修多项查询日期: the date field's event name ("WGRQ", "FJRQ"), "完工日期" at first.
extern const char* const kOrderPickerDateSection;
extern const char* const kOrderPickerDateKey;
// Orders listed per page.
inline constexpr int kOrderPickerPageSize = 100;

// What the search boxes hold, as the operator left them (untrimmed; a combo without a selection
// gives "").
struct OrderPickerSearch {
    std::string customerName;
    std::string brand;
    std::string category;
    std::string model;
    std::string orderNumber;
    std::string factoryNumber;
    std::string repairer;
    std::string warranty;
    std::string orderType;
    std::string state;
    std::string store;
    // The item data of the chosen settlement unit; 0 for none.
    int partnerId = 0;
    // The stored date-field choice (see orderPickerDateField).
    std::string dateChoice;
    platform::DateTime start;
    platform::DateTime end;
};

// The balloon text of the date-field chooser: links WGRQ 完工日期 and FJRQ 发件日期.
extern const char* const kOrderDateFieldMenu;
// "ifnull(COLUMN,'') like '%text%'", the text quoted whole, so that an empty column matches an empty box.
std::string orderTextLike(const char* column, const std::string& text);

// The compared column of a stored choice: "FJRQ" when it reads FJRQ in any case, else "WGRQ".
std::string orderPickerDateField(std::string_view choice);
// The date label for a stored choice: "发件日期" for FJRQ in any case, else "完工日期".
std::string orderPickerDateLabel(std::string_view choice);

// The statement of a search: every box a like condition on its column, orders in state 取消 left
// out, the opener's filter, the settlement unit and the date range (the end day up to 23:59), in
// the order the orders were made.
// Every typed text enters as a quoted literal; the filter is the opener's own SQL.
std::string orderPickerStatement(const OrderPickerSearch& search, const std::string& openerFilter);

// One grid row as the answer sees it: its tick and its order ID (the last column).
struct PickerRowMark {
    bool ticked = false;
    std::string id;
};
// The answer of "选择": in settlement mode the IDs of the ticked rows in grid order joined by "#";
// when that gives nothing, the current row's ID (currentRow indexes rows; -1 for none); else "".
std::string pickedOrderIds(const std::vector<PickerRowMark>& rows, int currentRow, bool settlementMode);
