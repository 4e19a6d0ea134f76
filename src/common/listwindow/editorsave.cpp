#include "common/listwindow/editorsave.h"

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"

void setEditorButtonsBusy(std::initializer_list<forms::Control*> buttons, bool busy)
{
    for (forms::Control* b : buttons)
        if (b) b->setEnabled(!busy);
    forms::pumpEvents();
}

bool runEditorSave(std::initializer_list<forms::Control*> buttons, const std::function<std::string()>& save)
{
    setEditorButtonsBusy(buttons, true);
    std::string message = save();
    setEditorButtonsBusy(buttons, false);
    if (message.empty()) return true;
    showMessageBox(message, 0);
    return false;
}
