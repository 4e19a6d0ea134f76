#pragma once
// What the work-order details window shows of a stored order, filled without the window's other
// machinery: the header and feedback panels, the part lines, services and other fees, all through
// the routines that show an order in the work-order window.
#include <initializer_list>
#include <string>

#include "data/record.h"

class FieldPanel;
namespace forms {
class EGrid;
}

extern const char* const kNoWorkOrderIdMessage;  // "没有能获取到工单的ID号！"

// Reads the order of order's ID (the whole row replaces order) and fills the panels and grids:
// the parts grid ends with one blank row, the services and other-fee grids hold only their
// lines. An ID of 0 or a failed read shows its message and fills nothing.
void fillWorkOrderDetail(RecordRow& order, FieldPanel& header, FieldPanel& feedback, const RecordList& partColumns,
                         forms::EGrid& parts, forms::EGrid& services, forms::EGrid& otherFees);

// Nothing of the shown order takes input: every field of the panels and every grid cell.
void makeWorkOrderDetailReadOnly(FieldPanel& header, FieldPanel& feedback,
                                 std::initializer_list<forms::EGrid*> grids);
