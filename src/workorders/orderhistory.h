#pragma once
// The order-history search of the work-order window: Enter in a phone or machine-number field lists
// up to 20 earlier orders whose phones, or whose machine number, hold the typed text.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/datetime.h"

// The list's columns: caption, width and the wxsj column each entry shows ("" none).
struct OrderHistoryColumn {
    const char* caption;
    int width;
    const char* field;
};
extern const std::vector<OrderHistoryColumn> orderHistoryColumns;

// The condition for the text typed into the header field: GDDH and YDDH search both phones, JH1
// the machine number, from lookupDays (the setting 机号查询天数, read as a number) days before now
// when that is above 0. "" for any other field or an empty text. The text is a quoted literal.
std::string orderHistoryCondition(const std::string& key, const std::string& text, const std::string& lookupDays,
                                  platform::DateTime now);

// At most 20 orders that meet the condition for the typed text, the earliest (lowest IDs) first; a
// failed read shows the database's message and gives none. A phone or a machine number is looked up
// as the repair list looks it up, through the substring index's candidates.
RecordList findOrderHistory(const std::string& key, const std::string& text, const std::string& lookupDays,
                            platform::DateTime now);
