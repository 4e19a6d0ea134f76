/*
 * Holds one row-refresh callback per order list and routes a saved order to the list that shows
 * it. An empty callback doubles as the closed state, so registering, closing and the open test
 * share one slot.
 */
#include "workorders/orderlistrefresh.h"

namespace {

OrderRowRefresher& refresherOf(OrderList list)
{
    static OrderRowRefresher repair, installation;
    return list == OrderList::Repair ? repair : installation;
}

void refresh(OrderList list, const std::string& orderId)
{
    // A copy: the list may close while it refreshes.
    const OrderRowRefresher refresher = refresherOf(list);
    if (refresher) refresher(orderId);
}

}  // namespace

void setOrderListRefresher(OrderList list, OrderRowRefresher refresher) { refresherOf(list) = std::move(refresher); }

bool isOrderListOpen(OrderList list) { return static_cast<bool>(refresherOf(list)); }

void refreshInstallationListRow(const std::string& orderId) { refresh(OrderList::Installation, orderId); }

void refreshRepairListRow(const std::string& orderId) { refresh(OrderList::Repair, orderId); }

void refreshSavedOrderRow(const std::string& openMode, const std::string& orderId)
{
    // An installation order never falls through to the repair list, even when the installation
    // list is closed.
    if (openMode == "1") {
        if (isOrderListOpen(OrderList::Installation)) refreshInstallationListRow(orderId);
    } else if (isOrderListOpen(OrderList::Repair)) {
        refreshRepairListRow(orderId);
    }
}
