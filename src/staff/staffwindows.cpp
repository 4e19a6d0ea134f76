/*
 * Ties the names of the staff windows to factories that build them. Registration itself creates no
 * window: a form is constructed when its factory is called, and the caller then owns it through
 * the returned unique_ptr. Nearly all the factories ignore the request and build unconditionally;
 * the staff editor's first reads a window input and may answer with no window.
 */
#include "staff/staffwindows.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "staff/attendancesettingsform.h"
#include "staff/attendancesheetform.h"
#include "staff/clerkassessmentform.h"
#include "staff/clockinform.h"
#include "staff/commissionschemeform.h"
#include "staff/payrollcalcform.h"
#include "staff/payrollqueryform.h"
#include "staff/repairmanassessmentform.h"
#include "staff/rewardpenaltyform.h"
#include "staff/rewardpenaltylistform.h"
#include "staff/staffeditform.h"
#include "staff/stafflistform.h"
#include "staff/staffrules.h"

#include <memory>

void registerStaffWindows()
{
    // Each call of a factory makes a fresh form, so no typed content is shared between two
    // openings through the factory.
    registerWindow("StaffListForm", [](const WindowRequest&) { return std::make_unique<StaffListForm>(); });
    // The return type is spelled out because the two returns, nullptr and a unique_ptr to the
    // form, would not deduce to one type. staffEditId must be set before the window is asked for:
    // "15" goes straight to the editor, while "0" means a new member and needs the right first.
    registerWindow("StaffEditForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        // Every opener that adds a member comes through here: the staff list, the permissions
        // window and the pickers of staff fields.
        if (readNumber(staffEditId) <= 0 && !checkModuleRight(kStaffAddRight, 1)) return nullptr;
        return std::make_unique<StaffEditForm>();
    });
    registerWindow("ClockInForm", [](const WindowRequest&) { return std::make_unique<ClockInForm>(); });
    registerWindow("AttendanceSettingsForm", [](const WindowRequest&) { return std::make_unique<AttendanceSettingsForm>(); });
    registerWindow("PayrollCalcForm", [](const WindowRequest&) { return std::make_unique<PayrollCalcForm>(); });
    registerWindow("PayrollQueryForm", [](const WindowRequest&) { return std::make_unique<PayrollQueryForm>(); });
    registerWindow("CommissionSchemeForm", [](const WindowRequest&) { return std::make_unique<CommissionSchemeForm>(); });
    registerWindow("RewardPenaltyListForm", [](const WindowRequest&) { return std::make_unique<RewardPenaltyListForm>(); });
    registerWindow("RewardPenaltyForm", [](const WindowRequest&) { return std::make_unique<RewardPenaltyForm>(); });
    registerWindow("AttendanceSheetForm", [](const WindowRequest&) { return std::make_unique<AttendanceSheetForm>(); });
    registerWindow("ClerkAssessmentForm", [](const WindowRequest&) { return std::make_unique<ClerkAssessmentForm>(); });
    registerWindow("RepairmanAssessmentForm", [](const WindowRequest&) { return std::make_unique<RepairmanAssessmentForm>(); });
}
