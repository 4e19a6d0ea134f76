#pragma once
// The change summary of the work-order window: every value the operator changed against the order
// as loaded (or as saved last), each written caption:{old>>new}. The close question asks when it
// is not empty, and the save logs it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/record.h"
#include "documents/unsavedchanges.h"

class FieldPanel;

// "" when old and new are the same bytes, else caption + ":{" + old + ">>" + new + "}".
std::string describeFieldChange(std::string_view caption, std::string_view oldValue, std::string_view newValue);


// What the window shows of an order beside its record.
struct WorkOrderShownValues {
    const FieldPanel& header;
    const FieldPanel& feedback;
    const FieldPanel& finance;
    // Each data row of the repairers grid: its name (column 1) and commission (column 2).
    std::vector<std::pair<std::string, std::string>> repairers;
    std::string remark;
};

// The summary of the shown values against the record: the header panel, the feedback panel, the
// settlement panel (picked records by their IDs: KFID, TOKFID, DWID, YGID, ZHID, JSDWID; every
// other field by its shown text), then the repairers' names and commissions (each commission as a
// number), then the remark.
std::string collectOrderChanges(const RecordRow& record, const WorkOrderShownValues& shown);

// The same summary for a save, as the order was stored: the record before the save against the
// record it wrote (the registered customer's ID, figures in the form they were stored), the panels
// giving the fields and their captions.
std::string collectStoredOrderChanges(const RecordRow& before, const RecordRow& after, const WorkOrderShownValues& shown);
