#pragma once
// Registers the staff windows (lists, editors, payroll, attendance, assessments) with the module
// registry.
void registerStaffWindows();
