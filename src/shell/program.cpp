/*
 * Runs the program from start to exit, in an order that matters at both ends. Global objects and
 * the window registry are ready before the startup form loads. At the end the shell windows are
 * released before the exit callbacks free the global objects.
 */
#include "shell/program.h"

#include "platform/forms/app.h"
#include "platform/forms/exitwatch.h"
#include "shell/globals.h"
#include "shell/modulewindows.h"
#include "shell/shellwindows.h"

void createGlobalObjects()
{
    createFirstGlobalSet();
    createSecondGlobalSet();
}

void releaseGlobalObjects()
{
    releaseFirstGlobalSet();
    releaseSecondGlobalSet();
}

int startProgram()
{
    forms::ensureApplication();
    forms::loadToolkitTranslations();
    createGlobalObjects();
    registerModuleWindows();
    forms::addExitCallback(releaseGlobalObjects);
    forms::setEndWhenNoWindowLeft(true);
    loadStartupForm();
    forms::noteExitStage("the message loop");
    const int exitCode = forms::runMessageLoop();
    // Switched off before the remaining windows are closed, as the loop has already ended.
    forms::setEndWhenNoWindowLeft(false);
    // The exit service may have ended the loop with windows still up: they go before the release.
    forms::noteExitStage("closing the windows");
    releaseShellWindows();
    forms::checkForTheLastWindow();
    forms::noteExitStage("the exit callbacks");
    forms::runExitCallbacks();
    forms::noteExitStage("the end of main");
    return exitCode;
}
