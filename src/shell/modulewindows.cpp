/*
 * Ties the names used to open windows and routines to the code that makes or runs them.
 * registerModuleWindows calls the subsystems' own registrations, adds two shell windows and ends
 * with the shell routines. It has to run before anything is opened by name, so startProgram calls
 * it ahead of the startup form. The dispatch table knows its targets by name alone, so a name
 * changed on one side must change on the other.
 */
#include "shell/modulewindows.h"

#include "common/modules/windowregistry.h"
#include "documents/documentwindows.h"
#include "finance/financewindows.h"
#include "masterdata/masterdatawindows.h"
#include "orderlists/orderlistforms.h"
#include "orderlists/overduereminderform.h"
#include "printing/gridprintform.h"
#include "reports/reportwindows.h"
#include "admin/adminwindows.h"
#include "admin/backup.h"
#include "common/dialogs/dateconditionform.h"
#include "customers/customerswindows.h"
#include "messaging/windows/messagingwindows.h"
#include "shell/aboutform.h"
#include "shell/exitform.h"
#include "shell/mainform.h"
#include "shell/shellwindows.h"
#include "shell/noticeform.h"
#include "staff/staffwindows.h"
#include "stock/stockwindows.h"
#include "workorders/workorderwindows.h"

void registerModuleWindows()
{
    registerDocumentWindows();
    registerMasterDataWindows();
    registerWorkOrderWindows();
    registerOrderListWindows();
    registerOverdueReminderWindow();
    registerAdminWindows();
    registerStaffWindows();
    registerPrintingWindows();
    registerFinanceWindows();
    registerCustomerWindows();
    registerStockWindows();
    registerReportWindows();
    registerMessagingWindows();
    registerDateConditionForm();
    // Both factories make a new form at each call and ignore the request, so its tag does not
    // reach the constructor.
    registerWindow("AboutForm", [](const WindowRequest&) { return std::make_unique<AboutForm>(); });
    registerWindow("NoticePopupForm", [](const WindowRequest&) { return std::make_unique<NoticePopupForm>(); });
    registerShellRoutines();
}

void registerShellRoutines()
{
    // The main window is looked up when the routine runs, because registration comes before the
    // startup form is loaded. Without a main window nothing happens.
    registerRoutine("backupDatabaseDialog", [] {
        if (MainForm* form = mainForm()) backupDatabaseDialog(form->通用对话框1);
    });
    // After a restore the program must not go on with the database it had open.
    registerRoutine("restoreDatabaseDialog", [] {
        if (MainForm* form = mainForm())
            if (restoreDatabaseDialog(form->通用对话框1) != RestoreOutcome::NotDone) destroyMainForm();
    });
    registerRoutine("logOff", [] { logOff(); });
    registerRoutine("exitProgram", [] { exitProgram(); });
    // The end after work that leaves the program no choice (a rebuild's restart): no question, the
    // main window goes and the program with it.
    registerRoutine("endProgram", [] { destroyMainForm(); });
    registerRoutine("showCompanyBanner", [] {
        if (MainForm* form = mainForm()) form->showCompanyBanner();
    });
}
