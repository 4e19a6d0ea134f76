#pragma once
// Registers the staff windows (StaffListForm, StaffEditForm) with the module registry.
void registerStaffWindows();
