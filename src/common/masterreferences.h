#pragma once
// What names a master row beyond the lists of data/windowdata.h, for the deletes of more than one
// subsystem: a warehouse is named by documents, stock and opening balances.
#include "data/windowdata.h"

#include <string>

// The columns that name a warehouse (KFID and an order's TOKFID, FPKFID).
ReferenceColumns warehouseReferenceColumns();
