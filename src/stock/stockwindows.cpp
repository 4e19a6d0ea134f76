/*
 * Binds window names to factories, so that other code can open a stock window by its name without
 * including its header. The names must match the texts given to openWindow, for instance
 * "WarehouseEditForm" in the warehouse list.
 */
#include "stock/stockwindows.h"

#include "common/modules/windowregistry.h"
#include "stock/deliverysignoffform.h"
#include "stock/freightlistform.h"
#include "stock/goodslistform.h"
#include "stock/movetocategoryform.h"
#include "stock/parteditform.h"
#include "stock/shipmenteditform.h"
#include "stock/stocktakingform.h"
#include "stock/warehouseforms.h"
#include "stock/stockforms.h"
#include "stock/stockledgerform.h"

#include <memory>

namespace {

// W must be default constructible. The factory ignores the request, so a window takes its input
// from elsewhere, such as shared variables set before opening.
template <class W>
void registerForm(const char* name)
{
    registerWindow(name, [](const WindowRequest&) { return std::make_unique<W>(); });
}

}  // namespace

void registerStockWindows()
{
    registerForm<GoodsListForm>("GoodsListForm");
    registerForm<PartEditForm>("PartEditForm");
    registerForm<MoveToCategoryForm>("MoveToCategoryForm");
    registerForm<WarehouseListForm>("WarehouseListForm");
    registerForm<WarehouseEditForm>("WarehouseEditForm");
    registerForm<StocktakingForm>("StocktakingForm");
    registerForm<BookStockForm>("BookStockForm");
    registerForm<StaffStockForm>("StaffStockForm");
    registerForm<StockLedgerForm>("StockLedgerForm");
    registerForm<FreightListForm>("FreightListForm");
    registerForm<ShipmentEditForm>("ShipmentEditForm");
    registerForm<DeliverySignOffForm>("DeliverySignOffForm");
}
