#pragma once
// What a work-order save writes, worked out from the window's grids without the window: one wxmx
// line per part, one wxyg row per repairer, one wxfwxm row per service, and the order's summary
// columns (SYPJ, WXYID, WXYXM, WXYTC, WXYQTTC, HJFXX, QTF, DQCS). Reads workOrderHeader (completed
// by the save), workOrderPartColumns, loadedWorkOrderLines, workOrderKindRules, workOrderKind and
// workOrderId; writes nothing to the database.
#include <string>
#include <vector>

#include "data/record.h"

// The cell texts of the five grids, row 0 the title row, as the window holds them.
struct WorkOrderGridCells {
    using Cells = std::vector<std::vector<std::string>>;
    Cells parts;       // columns as workOrderPartColumns says; last column the part ID
    Cells repairers;   // 1 name, 2 commission, 3 other commission; last the employee ID
    Cells services;    // 3 settlement type, 4 fee, 5 remark; last the service item ID
    Cells otherFees;   // 1 name, 2 amount, 3 settlement type
    Cells parameters;  // 0 item, 1 content
};

struct WorkOrderRows {
    // "" or the message that stops the save; on a refusal nothing else is filled and the header
    // is left as it was.
    std::string refusal;
    // The page of the feedback tabs that holds what the refusal names (2 the missing old-parts
    // warehouse, 3 an other fee, 4 a parameter); -1 for none.
    int refusalPage = -1;
    RecordList lines;
    RecordList staff;
    RecordList services;
    // "," + ID for each repairer newly put on an order in state 在修, in grid order.
    std::string newRepairerIds;
};

// completionDate: the feedback panel's WGRQ. oldPartsWarehouseId: the item data of the entry chosen
// in the old-parts warehouse box. On success the header's summary columns are written.
WorkOrderRows assembleWorkOrderRows(const WorkOrderGridCells& grids, const std::string& completionDate,
                                    const std::string& oldPartsWarehouseId);

// One HJFXX item: name + "-" + amount + "-" + settlement type + " ", each without blanks. An amount
// that is no plain decimal ("1e2", "+5") is written in the plain number form, so that the reader
// (splitOtherFees) can take the pieces from the right whatever "-" the name holds.
std::string otherFeeEntry(const std::string& name, const std::string& amount, const std::string& settlement);
