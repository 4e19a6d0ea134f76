// update: the upgrade program. It takes no arguments: everything comes from its run folder.
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/messagebox.h"
#include "updater/dataupgradeform.h"
#include "updater/upgradestate.h"

int main()
{
    forms::ensureApplication();
    forms::loadToolkitTranslations();
    installMessageBox();
    initUpgradeGlobals(platform::runFolder());
    forms::addExitCallback(freeUpgradeGlobals);
    forms::setEndWhenNoWindowLeft(true);
    int exitCode = 0;
    {
        DataUpgradeForm form;
        form.load();
        exitCode = forms::exitRequested() ? 1 : forms::runMessageLoop();
    }
    forms::setEndWhenNoWindowLeft(false);
    forms::runExitCallbacks();
    return exitCode;
}
