#pragma once
// Registers the staff windows (StaffListForm, StaffEditForm, CommissionSchemeForm) with the module registry.
void registerStaffWindows();
