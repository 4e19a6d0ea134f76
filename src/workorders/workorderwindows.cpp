#include "workorders/workorderwindows.h"

#include "common/modules/windowregistry.h"
#include "workorders/clipboardcaptureform.h"
#include "workorders/workorderform.h"

void registerWorkOrderWindows()
{
    registerWindow("WorkOrderForm",
                   [](const WindowRequest&) -> std::unique_ptr<forms::Window> { return std::make_unique<WorkOrderForm>(); });
    registerWindow("ClipboardCaptureForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        return std::make_unique<ClipboardCaptureForm>();
    });
}
