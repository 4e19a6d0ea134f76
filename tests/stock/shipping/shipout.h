#pragma once
// The ship-out of a stored document as the shipping desk confirms it: its marked lines as listed,
// the waybill given, no logistics company.
#include "documents/engineparts.h"
#include "stock/shipping.h"

#include <string>

namespace shippingtest {

inline std::string shipOut(const std::string& id, const std::string& waybill)
{
    std::string failure;
    shipping::ShownDocument shown{engine::readDocument(id, failure), engine::readRows(shipping::shipmentLinesSql(id), failure)};
    shipping::ShipmentFields fields;
    fields.waybill = waybill;
    fields.companyId = "-1";
    return shipping::shipDocument(id, fields, shown);
}

}  // namespace shippingtest
