#pragma once
// The check every document save runs on its header before it writes anything: the header fields
// are copied into the header row, required fields and the document date are checked, and a
// customer typed only as text becomes a partner ID (found by phone, chosen among namesakes, or
// registered on the spot). The generic document window and the work-order window both call it.
#include <string>

#include "data/record.h"

class FieldPanel;

// "" when the header may be saved (its DWID then holds a partner, or there is no visible customer
// field); "取消" when the operator closed the namesake chooser; otherwise the message. fromWorkOrder
// 1 files a new customer under 维修自分类, 0 under 所有分类. The header keeps what was copied.
std::string validateHeaderAndResolveCustomer(FieldPanel& panel, RecordRow& header, int fromWorkOrder);

// The column that keeps the catalogue record of a picked appliance field (DQPP PPID, DQLB LBID,
// DQXH XHID); null for other keys.
const char* applianceIdColumn(const std::string& key);

// Writes a new customer, its code and the partner counter in one batch; "" with the new ID in the
// record, or the failure (nothing written).
std::string insertNewCustomer(RecordRow& record);
