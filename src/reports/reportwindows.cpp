#include "reports/reportwindows.h"

#include "common/modules/windowregistry.h"
#include "reports/documentqueryform.h"

#include <memory>

void registerReportWindows()
{
    registerWindow("DocumentQueryForm", [](const WindowRequest&) { return std::make_unique<DocumentQueryForm>(); });
}
