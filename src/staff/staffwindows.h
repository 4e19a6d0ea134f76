#pragma once
// Registers the staff windows (StaffListForm, StaffEditForm, CommissionSchemeForm, RewardPenaltyListForm,
// RewardPenaltyForm, AttendanceSheetForm) with the module registry.
void registerStaffWindows();
