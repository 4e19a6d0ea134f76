// Korvel家电维修管理系统: the main program. It takes no arguments.
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "platform/forms/app.h"
#include "platform/forms/exitwatch.h"
#include "platform/memoryback.h"
#include "shell/program.h"

int main()
{
    // Before any thread starts: the threads share one heap beside the window thread's.
    platform::boundHeaps();
    // The form runtime first: the application object and the program's own message box, under
    // which modal windows block.
    forms::ensureApplication();
    installMessageBox();
    installWaitWindow();
    // A program that lingers without a window keeps its mark on the database file: it is ended.
    forms::watchTheExit(true);
    return startProgram();
}
