#pragma once
// What WorkOrderForm shows of an order, and what the operator may change of it, worked out without
// the window: the header of a new order, the panel values of a stored one, a part line's cells
// and the access an operator has to the order shown.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "data/record.h"

class FieldPanel;
namespace forms {
class EGrid;
}

// A new repair order: BH "[自动]", NO "0", received now to the minute, state 待修, the default
// customer (the first partner of category -10000000; DWID "0" when there is none), empty
// completion and send dates, no inspection fee or totals, the operator's store, and the operator
// as salesman when he is one and not retired.
RecordRow newWorkOrderHeader();

// A date is real when the runtime reads it as a date other than the empty date: "", 0000-00-00
// and texts that are no date are not.
bool isRealWorkOrderDate(std::string_view text);

// These set the panels' texts without drawing them: every caller arranges the panel afterwards, which
// draws each field once (drawing here too doubled the cost of filling the window after a save).
// The header panel from the record. A date field without a real date shows the empty shape
// ("0000-00-00", or with " 00:00" for date and time), which the record then holds as well.
void showWorkOrderHeader(FieldPanel& panel, RecordRow& header);
// The feedback panel from the record; empty dates show their shape, the record keeps its value.
void showWorkOrderFeedback(FieldPanel& panel, const RecordRow& header);
// The settlement panel from the record: the account and the settling partner by their names.
void showWorkOrderFinance(FieldPanel& panel, const RecordRow& header);

// The text of a stored part line's cell in the column of the key: quantities and amounts stored
// negative (issued stock) show without their sign.
std::string workOrderLineCell(const RecordRow& line, std::string_view key);

// The stored rows of an order, in the order they were saved: its part lines joined with their
// parts, its services joined with their items. A failed read gives none (the query tells).
RecordList readOrderPartLines(const std::string& orderId);
RecordList readOrderServices(const std::string& orderId);
RecordList readOrderRepairers(const std::string& orderId);
// The order's part lines into the parts grid, from its last (blank) row on: item j of the column
// list fills grid column j, tick columns (JJRK, XAZ, XHY) by "真"; the part ID goes into the last
// column and each line is followed by a new blank row, so the grid ends with one.
void showOrderPartLines(forms::EGrid& grid, const RecordList& partColumns, const RecordList& lines);
// One appended row per service: 1 BH, 2 MC, 3 JSLX, 4 FWJE, 5 BZ, the last column FWID.
void showOrderServices(forms::EGrid& grid, const RecordList& services);
// One appended row per HJFXX item: 1 name, 2 amount, 3 settlement type, as far as the item has them.
void showOrderOtherFees(forms::EGrid& grid, const std::string& hjfxx);


// The pages of the lower tab control, from 0; and the right each one needs ("" none).
inline constexpr int kFeedbackPageCount = 8;
inline constexpr std::array<const char*, kFeedbackPageCount> kFeedbackPageRights = {
    "21011", "21025", "21012", "21013", "", "21014", "21019", ""};

// What the operator may do with the order shown, from his rights, the order and its payroll.
struct WorkOrderAccess {
    std::array<bool, kFeedbackPageCount> pageEnabled{};
    bool repairersEnabled = false;   // 21010
    bool audited = false;            // SH "3": stamp shown, settlement and main toolbar locked
    bool mayAudit = false;           // not audited and 913104 held
    bool locked = false;             // audited, or completed under the completion lock 21017
    bool headerReadOnly = false;     // locked, or 2109 missing
    bool autoCommissionEnabled = false;  // 21021
    bool completionDateFixed = false;    // 21023 missing: WGRQ read-only
    bool commissionsHidden = false;      // 21024
    bool intakeClerkFixed = false;       // setting 9997_04: YGID read-only
    std::string payrollDateKey;          // the date field the payroll counted the order on
};
// Whether the main toolbar's button of the key stays usable on an audited order: printing and its
// options do, since an audited order is the one a shop prints; the rest of the bar is locked.
bool toolbarButtonServesAuditedOrder(const std::string& key);

// holds tells whether the operator holds a right code.
WorkOrderAccess decideWorkOrderAccess(const RecordRow& header, const std::function<bool(std::string_view)>& holds,
                                      const std::string& payrollDateKey, bool intakeClerkFixed);

// The date key (JSLX) of the payroll line that includes the order, "" when it is in no payroll.
// A failed read is shown and counts as no payroll.
std::string payrollDateKeyOf(const RecordRow& header);

// After the totals of a loaded order are worked out again, the record takes the form the panels
// show for each recomputed figure (YHHJ, CJHJ, HJJE, JCF) that is the same number as stored
// (0.0 read back, 0.00 shown), so that an untouched order reads as unchanged. A figure that
// really differs stays a change.
void alignRecomputedFigures(RecordRow& header, const FieldPanel& feedback, const FieldPanel& finance);

// A stored commission as the repairers grid shows it: the plain number (50 for 50.0); empty
// stays empty.
std::string commissionCell(const std::string& stored);
