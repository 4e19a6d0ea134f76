#pragma once
// What the overdue reminder page counts and lists: the navigation entries with their counts, the
// statements of the categories, the stock-alarm test of a part, and the page's layout. Ages are
// measured against the local clock, as the order dates hold local time; state names enter the
// statements quoted.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/datetime.h"

namespace overdue {

// Entry numbers: below 100 the ID of an order state, then the fixed categories.
constexpr int kFollowUps = 101;
constexpr int kAppointments = 201;
constexpr int kStockAlarm = 301;
constexpr int kMessages = 401;

// A category that lists work orders.
inline bool isOrderCategory(int number) { return number < 100 || number == kFollowUps || number == kAppointments; }

struct NavigationEntry {
    std::string text;
    int number = 0;
};

// " select count(*) as count from " + table + " where " + condition; 0 without a row. A failing
// query is reported by the query service and counts 0.
int countRowsWhere(const std::string& table, const std::string& condition);

// The number a text begins with, written back as text ("1.5", "3"; "0" when it begins with none).
std::string leadingNumberText(const std::string& text);
// The state's part of an entry text: up to its first "_".
std::string stateNameOf(const std::string& entryText);

// stores, in the conditions and statements below: a condition on wxsj.MDID (" and ..."), the stores
// whose orders count; "" for all.
std::string stateCountCondition(const std::string& state, const std::string& dayLimit, const std::string& stores = {});
// The last completion date that counts as overdue: now less the limit's whole days.
std::string followUpCutoff(platform::DateTime now, const std::string& limit);
// The overdue follow-ups, counted and listed alike: not followed up, completed on or before the cut-off.
std::string followUpCondition(const std::string& cutoff, const std::string& stores = {});
std::string appointmentCondition(platform::DateTime now, const std::string& stores = {});

// One entry per order state with a name and a limit (counted), then the follow-ups, the
// appointments and the stock alarm, in that order.
std::vector<NavigationEntry> countOverdueEntries(platform::DateTime now, const std::string& followUpLimit,
                                                const std::string& stores = {});
// The entry of the operator's internal notices, counting those he has not read.
NavigationEntry noticeEntry(const std::string& operatorId);

// The statements of the categories' lists.
std::string stateListStatement(const std::string& entryText, const std::string& stores = {});
std::string followUpListStatement(platform::DateTime now, const std::string& followUpLimit, const std::string& stores = {});
std::string appointmentListStatement(platform::DateTime now, const std::string& stores = {});
// warehouses: a condition on pjkc.KFID (" and ..."), the warehouses whose stock counts; "" for all.
std::string stockAlarmStatement(const std::string& warehouses);
// The notices addressed to the operator or published by him, his unread ones first.
std::string messageListStatement(const std::string& operatorId);

// A part row of the stock statement lies outside its limits: its two limit texts differ and its
// stock is below the lowest or above the highest (exactly at a limit is no alarm).
bool stockInAlarm(const RecordRow& part);

// The order columns of a list: one per member of "H" of the work-order kind's layout, hidden ones
// included.
struct OrderColumn {
    std::string key;
    std::string caption;
    int width = 0;
};
std::vector<OrderColumn> overdueOrderColumns();

// Where the page's controls go at the client size W x H.
struct OverdueLayout {
    int menuLeft = 8, menuTop = 8;
    int listLeft = 0, listTop = 4, listWidth = 0, listHeight = 0;
    int pagerLeft = 0, pagerTop = 0, pagerWidth = 0;
    int checkLeft = 0, checkTop = 0;
};
OverdueLayout overdueLayout(int width, int height, int menuWidth, int pagerHeight, int checkWidth);

}  // namespace overdue
