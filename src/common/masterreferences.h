#pragma once
// What names a master row, for the deletes of the master lists: data/windowdata.h's lists and the
// rows they leave out (stock adjustments, purchase documents, a part's own warehouse), so that no
// delete leaves a row naming what is gone.
#include "data/windowdata.h"

#include <string>

// The columns that name a warehouse (KFID, a part's own warehouse, an order's TOKFID and FPKFID).
ReferenceColumns warehouseReferenceColumns();
// partReferenceColumns and the stock adjustments.
ReferenceColumns partNamingColumns();
// partnerReferenceColumns, the purchase documents and the stock adjustments.
ReferenceColumns partnerNamingColumns();
