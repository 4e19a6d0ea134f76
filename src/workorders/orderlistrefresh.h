#pragma once
// The order lists a save keeps up to date: the repair-order list (WorkOrderListForm) and the
// installation list (InstallationListForm). While one is open it registers how it re-reads one
// order into its grid row (its WorkOrderListPanel.refreshRow); when it closes it removes that
// again. A list that is not open refreshes nothing.
#include <functional>
#include <string>

using OrderRowRefresher = std::function<void(const std::string& orderId)>;

enum class OrderList { Repair, Installation };

// An empty refresher marks the list closed.
void setOrderListRefresher(OrderList list, OrderRowRefresher refresher);
bool isOrderListOpen(OrderList list);

// The saved order's row in the open installation list, or in the open repair-order list.
void refreshInstallationListRow(const std::string& orderId);
void refreshRepairListRow(const std::string& orderId);

// After a save: installation orders (open mode "1") are refreshed in the installation list when
// it is open, every other order in the repair-order list when that one is open.
void refreshSavedOrderRow(const std::string& openMode, const std::string& orderId);
