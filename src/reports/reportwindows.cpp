#include "reports/reportwindows.h"

#include "common/modules/windowregistry.h"
#include "reports/accountdetailform.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/orderstatestatisticsform.h"
#include "reports/repairdetailform.h"
#include "reports/repairorderstatisticsform.h"

#include <memory>

void registerReportWindows()
{
    registerWindow("DocumentQueryForm", [](const WindowRequest&) { return std::make_unique<DocumentQueryForm>(); });
    registerWindow("IncomeStatementForm", [](const WindowRequest&) { return std::make_unique<IncomeStatementForm>(); });
    registerWindow("AccountDetailForm", [](const WindowRequest&) { return std::make_unique<AccountDetailForm>(); });
    registerWindow("RepairOrderStatisticsForm", [](const WindowRequest&) { return std::make_unique<RepairOrderStatisticsForm>(); });
    registerWindow("RepairDetailForm", [](const WindowRequest&) { return std::make_unique<RepairDetailForm>(); });
    registerWindow("OrderStateStatisticsForm", [](const WindowRequest&) { return std::make_unique<OrderStateStatisticsForm>(); });
}
