/*
 * Ties each report window's name to a factory that builds it. The factories run only when called,
 * and each call makes a new window and hands its ownership to the caller as a unique_ptr.
 */
#include "reports/reportwindows.h"

#include "common/modules/windowregistry.h"
#include "reports/accountdetailform.h"
#include "reports/cashflowforms.h"
#include "reports/categorystatisticsform.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/orderstatestatisticsform.h"
#include "reports/partnerstatementform.h"
#include "reports/repairdetailform.h"
#include "reports/repairmanperformanceform.h"
#include "reports/repairorderstatisticsform.h"
#include "reports/repairreceiptsform.h"
#include "reports/reportpageforms.h"

#include <memory>

void registerReportWindows()
{
    // The name is a plain string that the compiler does not check against the class, so renaming a
    // class leaves its key as it was, and whoever opens the window by that key must keep using the
    // same text. The request is left unnamed because these windows are built without arguments and
    // take nothing from it.
    registerWindow("DocumentQueryForm", [](const WindowRequest&) { return std::make_unique<DocumentQueryForm>(); });
    registerWindow("IncomeStatementForm", [](const WindowRequest&) { return std::make_unique<IncomeStatementForm>(); });
    registerWindow("AccountDetailForm", [](const WindowRequest&) { return std::make_unique<AccountDetailForm>(); });
    registerWindow("CategoryStatisticsForm", [](const WindowRequest&) { return std::make_unique<CategoryStatisticsForm>(); });
    registerWindow("RepairmanPerformanceForm", [](const WindowRequest&) { return std::make_unique<RepairmanPerformanceForm>(); });
    registerWindow("CashFlowDetailForm", [](const WindowRequest&) { return std::make_unique<CashFlowDetailForm>(); });
    registerWindow("CashFlowSummaryForm", [](const WindowRequest&) { return std::make_unique<CashFlowSummaryForm>(); });
    registerWindow("PartnerStatementForm", [](const WindowRequest&) { return std::make_unique<PartnerStatementForm>(); });
    registerWindow("RepairReceiptsForm", [](const WindowRequest&) { return std::make_unique<RepairReceiptsForm>(); });
    // Further report windows are registered by a function of their own, so this list alone does
    // not show every name in use.
    registerReportPageWindows();
    registerWindow("RepairOrderStatisticsForm", [](const WindowRequest&) { return std::make_unique<RepairOrderStatisticsForm>(); });
    registerWindow("RepairDetailForm", [](const WindowRequest&) { return std::make_unique<RepairDetailForm>(); });
    registerWindow("OrderStateStatisticsForm", [](const WindowRequest&) { return std::make_unique<OrderStateStatisticsForm>(); });
}
