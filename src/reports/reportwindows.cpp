#include "reports/reportwindows.h"

#include "common/modules/windowregistry.h"
#include "reports/accountdetailform.h"
#include "reports/categorystatisticsform.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/repairmanperformanceform.h"

#include <memory>

void registerReportWindows()
{
    registerWindow("DocumentQueryForm", [](const WindowRequest&) { return std::make_unique<DocumentQueryForm>(); });
    registerWindow("IncomeStatementForm", [](const WindowRequest&) { return std::make_unique<IncomeStatementForm>(); });
    registerWindow("AccountDetailForm", [](const WindowRequest&) { return std::make_unique<AccountDetailForm>(); });
    registerWindow("CategoryStatisticsForm", [](const WindowRequest&) { return std::make_unique<CategoryStatisticsForm>(); });
    registerWindow("RepairmanPerformanceForm", [](const WindowRequest&) { return std::make_unique<RepairmanPerformanceForm>(); });
}
