#pragma once
// What the manufacturer settlement window works out without its controls: the order query with the
// four fees a manufacturer pays on each order, the grid cells of an order, which picked orders are
// new to the grid, the counted fees and totals under the fee options, and the header and receipt
// lines its save and audit hand the document engine.
#include <string>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"

namespace settlement {

// The order grid: 17 columns, the order's wxsj ID in the hidden last one.
constexpr int kColumnCount = 17;
constexpr int kEmptyRowCount = 16;
constexpr int kInspectionColumn = 8, kOtherColumn = 9, kMaterialColumn = 10, kServiceColumn = 11, kIdColumn = 16;
constexpr int kFeeColumnWidth = 80;
const std::vector<int>& columnWidths();
const std::vector<std::string>& columnCaptions();

// A fee option: the sysinfo key (empty for the service fee, which has no stored row), the menu
// item's caption and the grid column it shows and counts.
struct FeeOption {
    const char* key;
    const char* caption;
    int column;
};
// In the order the counted fees add them: inspection, other, material, service.
const std::vector<FeeOption>& feeOptions();
// The option of a sysinfo key; null for any other key.
const FeeOption* feeOptionOfKey(const std::string& key);

// Which fee kinds count, by column.
struct FeeTicks {
    bool inspection = true, other = true, material = true, service = true;
    bool counts(int column) const;
};

// The condition that lists these orders: one in-list of quoted IDs (a chain of "or" terms grows
// past the engine's expression depth when many orders are picked). "" for no IDs.
std::string orderCondition(const std::vector<std::string>& ids);
// The grouped order query for a condition on wxsj: one row per order in ascending ID, each fee
// summed over its own table so that part and service lines do not multiply.
std::string ordersSql(const std::string& condition);
// The listed orders (the grid's rows, blank ones skipped) as a save or audit relies on them: the
// fees that count under the ticks, as the grid shows them, each order named by its number.
std::vector<GuardedRow> listedOrders(const std::vector<std::vector<std::string>>& rows, const FeeTicks& ticks);
// The 17 cells of an order's grid row.
std::vector<std::string> orderCells(const RecordRow& order);

// The IDs of a picker result ("#"-joined) that no grid row lists yet; an empty piece matches a
// blank row and is skipped, and so is a repeated one.
std::vector<std::string> newOrderIds(const std::string& pickerResult, const std::vector<std::string>& listedIds);

// The counted fees of a row (its cells by column) as a number text.
std::string countedFees(const std::vector<std::string>& cells, const FeeTicks& ticks);
// The total of the rows' counted fees ("" without rows) and the rows that hold an order.
struct Totals {
    std::string total;
    int count = 0;
};
Totals totals(const std::vector<std::vector<std::string>>& rows, const FeeTicks& ticks);

// A non-blank 本次结算 that is no amount of money: the refusal naming the field; else "", the
// text then in its plain form.
std::string checkSettleNow(std::string& text);
// The audit's refusal of a warehouse the settled orders' goods left (their lines that carry a value,
// mirror lines aside), where it books their cost out of the warehouse's store: gone, retired or not
// one the operator may use (warehousesRefusal), by "工单 <number> 的仓库". Read as the rows stand:
// call it under the audit's write lock. "" when every one may be booked.
std::string settledWarehousesRefusal(const std::vector<std::string>& orderIds);
// True when another settlement of the kind carries the number (the kind's own wxsj rows).
bool numberTaken(const std::string& kindId, const std::string& number, const std::string& documentId);

// What the save reads from the window.
struct Entries {
    std::string number, date, partnerId, partnerName, handlerId, method, accountId, total, settledNow, remark;
    std::string kindId, storeId, operatorName, now;
    // The kind's step-1 direction begins with "i": the amounts are stored negated.
    bool paymentSide = false;
};
void fillHeader(RecordRow& header, const Entries& entries);

// One receipt line (sfkmx) per listed order, with its counted fees.
struct LineEntries {
    std::string documentId, now, storeId, partnerId, kindId, accountId;
};
RecordList receiptLines(const LineEntries& entries, const std::vector<std::vector<std::string>>& rows,
                        const FeeTicks& ticks);

// The option rows as a window read them, one per keyed option in feeOptions' order, held from the
// rows read (listSystemSettings of the three keys).
std::vector<ShownSetting> shownFeeOptions(const RecordList& read);
// The tick an option's rows as held give: the last row's "真"; no row leaves it ticked.
bool shownFeeTick(const ShownSetting& shown);
// The option row's new value written: the update of the row read or the insert of a new one when none
// was read, only while the option stands as read (shown, taken again as written). One stored, changed
// or deleted by another workstation meanwhile is kept: its refusal naming the option, refusal then
// Deleted or Changed and shown taken again as it stands. Else the connection's error text, "" when stored.
std::string storeFeeOption(ShownSetting& shown, const FeeOption& option, bool ticked, Refusal* refusal = nullptr);

}  // namespace settlement
