#pragma once
// Registers the staff windows (StaffListForm, StaffEditForm, CommissionSchemeForm, ClockInForm,
// AttendanceSettingsForm) with the module registry.
void registerStaffWindows();
