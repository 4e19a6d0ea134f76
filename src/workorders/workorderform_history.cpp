// WorkOrderForm's order-history search: Enter in a phone or machine-number field lists earlier
// orders in 超级列表框1 under the side tab "维修历史". The search is orderhistory.
#include "workorders/workorderform.h"

#include "platform/forms/app.h"
#include "platform/datetime.h"
#include "data/systemsettings.h"
#include "workorders/orderhistory.h"

namespace {

constexpr int kHistoryPage = 2;

}  // namespace

void WorkOrderForm::searchOrderHistory(int field, const std::string& key, const std::string& text)
{
    forms::showWaitCursor();
    if (field > 0 && !text.empty()) {
        高级选择夹1.setCurrentItem(kHistoryPage);
        高级选择夹1.setItemCaption(kHistoryPage, "维修历史");
        const RecordList orders = findOrderHistory(key, text, systemSettings.getSerialLookupDays(), lastCurrentTime);

        forms::ListView& list = 超级列表框1;
        list.removeAllColumns();
        for (const OrderHistoryColumn& column : orderHistoryColumns) list.addColumn(column.caption, column.width);
        forms::pumpEvents();
        for (const RecordRow& order : orders) {
            const int item = list.addItem(std::string(), static_cast<int>(order.getId()));
            for (std::size_t c = 1; c < orderHistoryColumns.size(); ++c)
                list.setItemText(item, static_cast<int>(c), order.get(orderHistoryColumns[c].field));
        }
    }
    forms::restoreCursor();
}
