#pragma once
// The check every document save runs on its header before it writes anything: the header fields
// are copied into the header row, required fields and the document date are checked, and a
// customer typed only as text becomes a partner ID (found by phone, chosen among namesakes, or
// registered on the spot). The generic document window and the work-order window both call it.
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

class FieldPanel;

// "" when the header may be saved (its DWID then holds a partner, or there is no visible customer
// field); "取消" when the operator closed the namesake chooser, or declined to register a new
// customer with less than the header holds (a text his column cannot hold is named in a question
// first); otherwise the message, a warehouse field naming one the operator may not use
// (warehouseRefusal) among them. A phone typed over the walk-in customer finds only the customer it
// is the phone of, blanks and dashes aside; the order otherwise stays his. fromWorkOrder
// 1 files a new customer under 维修自分类, 0 under 所有分类. The header keeps what was copied.
// A new customer is not written here: registration receives the statements that register it, which
// the save runs first in the document's own batch, and the header's DWID the capture name that
// stands for its ID there; so a save refused by its later checks leaves no customer behind.
std::string validateHeaderAndResolveCustomer(FieldPanel& panel, RecordRow& header, int fromWorkOrder,
                                             std::vector<std::string>& registration);
// A document's header is stored in wxsj: its panel says so once set up.
void storeDocumentHeader(FieldPanel& panel);

// The partner picked into the customer field (the walk-in customer a new order starts with too)
// is dropped once the operator types over its name or a phone, so that the save resolves the
// customer typed: by phone, among namesakes, or registered anew.
void dropCustomerWhenTypedOver(FieldPanel& panel);

// After a successful save: a customer registered with the document becomes the ID behind the
// panel's customer field.
void showRegisteredCustomer(FieldPanel& panel, const RecordRow& header);

// The column that keeps the catalogue record of a picked appliance field (DQPP PPID, DQLB LBID,
// DQXH XHID); null for other keys.
const char* applianceIdColumn(const std::string& key);

// The statements that register a new customer under the capture name: its row, its code and the
// partner counter.
std::vector<std::string> newCustomerStatements(const RecordRow& record, std::string_view captureName);
// Writes a new customer, its code and the partner counter in one batch; "" with the new ID in the
// record, or the failure (nothing written).
std::string insertNewCustomer(RecordRow& record);
