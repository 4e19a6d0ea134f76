#pragma once
// Registers the staff windows (StaffListForm, StaffEditForm, CommissionSchemeForm, ClerkAssessmentForm, RepairmanAssessmentForm) with the module registry.
void registerStaffWindows();
