#include "staff/staffwindows.h"

#include "common/modules/windowregistry.h"
#include "staff/staffeditform.h"
#include "staff/stafflistform.h"

#include <memory>

void registerStaffWindows()
{
    registerWindow("StaffListForm", [](const WindowRequest&) { return std::make_unique<StaffListForm>(); });
    registerWindow("StaffEditForm", [](const WindowRequest&) { return std::make_unique<StaffEditForm>(); });
}
