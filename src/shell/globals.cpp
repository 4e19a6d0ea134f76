#include "shell/globals.h"

#include "common/dialogs/gridsetup.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/systemsettings.h"
#include "documents/genericdocumentstate.h"
#include "shell/loginform.h"
#include "workorders/workordermodel.h"

ToolbarButtons mainToolbarButtons;
WindowRect mainWindowSavedRect;
bool mainWindowFillsWorkArea = false;

void createFirstGlobalSet()
{
    // dbConnection, masterTables, documentTables, genericTables and sqlBuilder keep nothing
    // between calls; the database object stays constructed and closed until the login opens it.
    currentOperatorRow.clear();
    gridColumnKeys.clear();
    gridColumnTitles.clear();
    systemSettings = SystemSettings();
    mainToolbarButtons.clear();
    mainWindowSavedRect = WindowRect();
    mainWindowFillsWorkArea = false;
    loginFieldPanel = FieldPanel();
    resetGenericDocumentState();
    resetWorkOrderState();
}

// The second set holds the download and the batch windows' objects, which arrive with them.
void createSecondGlobalSet() {}

void releaseFirstGlobalSet()
{
    currentOperatorRow.clear();
    currentOperatorName.clear();
    currentOperatorId.clear();
    currentStoreId.clear();
    gridColumnKeys.clear();
    gridColumnTitles.clear();
    systemSettings = SystemSettings();
    mainToolbarButtons.clear();
    // Releasing the database object closes the file when it is open.
    programDatabase.close();
    mainWindowSavedRect = WindowRect();
    loginFieldPanel = FieldPanel();
    resetGenericDocumentState();
    resetWorkOrderState();
}

void releaseSecondGlobalSet() {}
