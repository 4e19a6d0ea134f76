#pragma once
// The statement of a work-order list (the repair list and the installation list share it), its
// sort order and totals, and the texts its grid and pager bar show. Plain text work: the panel
// reads its controls into OrderListConditions and hands the results back to them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/datetime.h"

namespace orderlists {

// The list kind of the installation list; the repair list's is the empty text.
inline constexpr const char* kInstallationKind = "1";
// The search box's hint, which counts as no text.
inline constexpr const char* kSearchHint = "输入搜索内容...";

// One field of the search-column panel: the wxsj column it searches, what it shows, its hidden id.
struct SearchField {
    std::string key;
    std::string text;
    std::string id;
};

// What a search of the list reads from its header, state boxes and search area.
struct OrderListConditions {
    std::string listKind;
    // Header row: the own-orders rule applies only with at least three fields.
    int headerFieldCount = 0;
    // Fields 1 and 2 of the header, whatever its field count; empty where it has no such field.
    std::string startDate;
    std::string endDate;
    // The store the list keeps to, whatever the header holds (listedStore): nullopt for every store.
    std::optional<std::string> store;
    // The store was picked in the header by an operator who may pick any (90012), not imposed.
    bool storeChosen = false;
    bool dateBoxTicked = true;
    std::string dateColumnSetting = "RQ";  // sys.ini [查询日期] 维修查询日期
    bool ownOrdersOnly = false;            // the operator holds right 90010
    std::string operatorName;
    std::vector<std::string> tickedStates;  // captions of the ticked state boxes, in order
    bool searchBoxShown = true;
    std::string searchText;
    std::vector<SearchField> searchFields;
};

// Whether a name is a column of wxsj; keys that are not stay out of the statement.
using ColumnCheck = std::function<bool(const std::string&)>;
// The check against the open database's wxsj (names without regard to letter case).
bool isOrderColumn(const std::string& name);

// The column the date range filters: the setting when it names one of the date columns the list
// offers (any letter case), else RQ.
std::string dateColumnOf(const std::string& setting);
// Search-column keys the header covers (its dates, the state boxes), never shown as search columns.
bool isHeaderCoveredKey(const std::string& key);
// DWID is shown and searched as the customer's name.
std::string listColumnName(const std::string& key);

// The page's statement keeps the indexes on the kind and the dates out (a unary plus), so that
// newest first it walks the key and stops after a page rather than sorting every order of the
// range; the statement that counts them, and sums their totals, uses those indexes, unless the
// substring index picks the orders of a searched fragment: then it leads both, the count only
// where no date bound is ticked or a fragment has fewer candidates than kCandidatesTheCountReads;
// the values a box of few values matched (valuesearch.h) lead the page too only there.
// A ticked range of fewer than kFewDatedOrders orders, or of fewer than kDatedOrdersTheListSorts
// whose newest order has kWalkedRowsPerSortedOrder times as many orders keyed above it, is read by the
// page through the dates' index too (counted there, no further than kDatedOrdersTheListSorts): the
// walk would pass them all. A range that holds the kind's newest order and at least
// kNewestDatedOrdersWalked orders is walked all the same: its page lies at the top of the walk.
// A value typed into a box of few values, without a ticked range, is paged by the walk where the
// newest kNewestOrdersProbed orders hold it at least kValueOrdersTheWalkFinds times (the page finds
// itself among them, and gathering a third of the shop's orders as candidates would cost more than
// the page); its count is read from the value's index either way.
enum class StatementUse { Page, Count };
inline constexpr int kNewestOrdersProbed = 2000;
inline constexpr int kValueOrdersTheWalkFinds = 100;
inline constexpr int kCandidatesTheCountReads = 2000;
inline constexpr int kFewDatedOrders = 2000;
inline constexpr int kNewestDatedOrdersWalked = 500;
inline constexpr int kDatedOrdersTheListSorts = 100000;
inline constexpr int kWalkedRowsPerSortedOrder = 3;

// A date the list's range takes: a real calendar day from 1900 to 2100 (time of day allowed).
bool isSearchableDate(const std::string& text);
// The message refusing a search whose date range holds a bound that is no such date, naming the
// date box by its caption; empty when the range may be searched. An empty bound limits nothing.
std::string dateRangeRefusal(const std::string& startDate, const std::string& endDate, const std::string& caption);
// The same message for one bound: the start date, or the end date.
std::string dateBoundRefusal(const std::string& caption, bool endDate);

// " where KID ='1' ..." with every value quoted.
std::string orderListWhere(const OrderListConditions& conditions, const ColumnCheck& isColumn,
                           StatementUse use = StatementUse::Count);
// "select ygsj.MC as ygmc,wxsj.<columns>,RQ,... from wxsj left join ygsj on wxsj.YGID = ygsj.ID " and
// the where clause. columnNames are the LM of the grid's column list, in order.
std::string orderListStatement(const std::vector<std::string>& columnNames, const OrderListConditions& conditions,
                               const ColumnCheck& isColumn, StatementUse use = StatementUse::Page);
// The page's statement and its count's, as orderListStatement writes them, the search header's
// fragments looked up once for both.
struct OrderListStatements {
    std::string page, count;
    // The candidates lead the page: few rows, each read by its key, worth
    // reading a page further to spare the count (DocumentTables::queryPage's readOn).
    bool candidatesLead = false;
};
OrderListStatements orderListStatements(const std::vector<std::string>& columnNames, const OrderListConditions& conditions,
                                        const ColumnCheck& isColumn);
// " order by wxsj.id", " order by wxsj.WXYXM" or " order by wxsj.id desc": the first switch wins.
std::string orderListSortClause(bool oldestFirst, bool byRepairer);

// Every order the list statement finds (its text from the first "where"), newest first and at most
// 10,000, with the columns named (DWID as the customer's name; keys that are no column left out).
inline constexpr int kExportAllLimit = 10000;
std::string exportAllStatement(const std::vector<std::string>& columnKeys, const std::string& listStatement,
                               const ColumnCheck& isColumn);

// The totals statement over every order the list statement finds (its text from the first "where").
std::string orderTotalsStatement(const std::string& listStatement);
// The cells the pager bar's row ends with, from the totals row (sums read in double precision).
std::string orderTotalsCells(const RecordRow& totals);
// The pager bar with the cells put before each "</tr></table>".
std::string withTotals(const std::string& pagerHtml, const std::string& cells);
// The pager bar with " #" after "当前第[1]页", where the selected row's number goes later.
std::string markedPagerText(const std::string& pagerHtml);

// Column 0 of an order's row: days/hours from intake to completion (or now, to the minute) as
// "2/47小时"; empty for a cancelled order (QJRQ holds a date).
std::string processingTimeText(const std::string& intake, const std::string& completed, const std::string& cancelled,
                               platform::DateTime now);

// The whole days of the stored date window ("7.9" gives 7; no number gives 0).
int dateWindowDays(const std::string& stored);
// The days from the start date to now, as the decimal text stored for the next opening.
std::string dateWindowText(const std::string& startDate, platform::DateTime now);

// The n-th "|"-separated part of a text (from 1); the whole text for n 1 when it has no "|".
std::string getKeyPart(const std::string& text, int n);

}  // namespace orderlists
