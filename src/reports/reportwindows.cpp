#include "reports/reportwindows.h"

#include "common/modules/windowregistry.h"
#include "reports/accountdetailform.h"
#include "reports/documentqueryform.h"
#include "reports/incomestatementform.h"
#include "reports/reportpageforms.h"

#include <memory>

void registerReportWindows()
{
    registerWindow("DocumentQueryForm", [](const WindowRequest&) { return std::make_unique<DocumentQueryForm>(); });
    registerWindow("IncomeStatementForm", [](const WindowRequest&) { return std::make_unique<IncomeStatementForm>(); });
    registerWindow("AccountDetailForm", [](const WindowRequest&) { return std::make_unique<AccountDetailForm>(); });
    registerReportPageWindows();
}
