/*
 * Registers names and factories for the work-order windows. A factory written here builds a new
 * form whenever it runs, so registering creates no window. The names are the keys a window is
 * asked for by, so a changed name has to change wherever it is requested.
 */
#include "workorders/workorderwindows.h"

#include "common/modules/windowregistry.h"
#include "workorders/clipboardcaptureform.h"
#include "workorders/missingpartsform.h"
#include "workorders/orderpicturesform.h"
#include "workorders/referencedlinesform.h"
#include "workorders/serviceprogressform.h"
#include "workorders/workorderdetailform.h"
#include "workorders/workorderform.h"
#include "workorders/workorderpickerform.h"

void registerWorkOrderWindows()
{
    registerWindow("WorkOrderForm",
                   [](const WindowRequest&) -> std::unique_ptr<forms::Window> { return std::make_unique<WorkOrderForm>(); });
    registerWindow("ClipboardCaptureForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        return std::make_unique<ClipboardCaptureForm>();
    });
    registerWindow("ReferencedLinesForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        return std::make_unique<ReferencedLinesForm>();
    });
    registerWindow("MissingPartsForm",
                   [](const WindowRequest&) -> std::unique_ptr<forms::Window> { return std::make_unique<MissingPartsForm>(); });
    registerWindow("OrderPicturesForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        return std::make_unique<OrderPicturesForm>();
    });
    registerWindow("WorkOrderDetailForm", [](const WindowRequest&) { return std::make_unique<WorkOrderDetailForm>(); });
    // This form is registered by a function of its own instead of a factory written here.
    registerServiceProgressForm();
    // Of the factories written here only this one uses the request, handing its tag to the
    // constructor.
    registerWindow("WorkOrderPickerForm", [](const WindowRequest& r) { return std::make_unique<WorkOrderPickerForm>(r.tag); });
}
