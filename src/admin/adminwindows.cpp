/*
 * Gathers the admin forms' window registrations into one call, so a caller needs none of the form
 * headers; a new form must be added to this list.
 */
#include "admin/adminwindows.h"

#include "admin/columnlayoutform.h"
#include "admin/documenttypesettingsform.h"
#include "admin/importwizardform.h"
#include "admin/messageeditform.h"
#include "admin/operationlogform.h"
#include "admin/passwordchangeform.h"
#include "admin/permissionsform.h"
#include "admin/systemrebuildform.h"
#include "admin/systemsettingsform.h"
#include "admin/upgradeform.h"
#include "common/modules/windowregistry.h"

#include <memory>

void registerAdminWindows()
{
    // The factory ignores its request, so nothing in it reaches the form; each call builds a fresh
    // one that the caller owns.
    registerWindow("PermissionsForm", [](const WindowRequest&) { return std::make_unique<PermissionsForm>(); });
    registerPasswordChangeForm();
    registerSystemSettingsForm();
    registerColumnLayoutForm();
    registerSystemRebuildForm();
    registerOperationLogForm();
    registerMessageEditForm();
    registerDocumentTypeSettingsForm();
    registerUpgradeForm();
    registerImportWizardForm();
}
