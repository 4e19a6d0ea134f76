#include "shell/mainform.h"

#include "platform/forms/app.h"
#include "shell/globals.h"
#include "shell/shellwindows.h"

MainForm::MainForm() : forms::Window("MainForm", 1024, 720, "Korvel家电维修管理系统")
{
    on(forms::ev::Created, [this](const forms::Event&) {
        onMainFormCreated();
        return 0;
    });
}

void MainForm::onMainFormCreated()
{
    setBackColour(0xF7F1EB);
    int left = 0, top = 0, width = 0, height = 0;
    forms::workAreaRect(left, top, width, height);
    setOuterRect(left + std::max(0, (width - outerWidth()) / 2), top + std::max(0, (height - outerHeight()) / 2),
                 outerWidth(), outerHeight());
    if (loginForm()) destroyLoginForm();
}

int queryTaskbarHeight()
{
    int left = 0, top = 0, width = 0, height = 0;
    forms::workAreaRect(left, top, width, height);
    return std::max(0, forms::screenHeight() - height);
}

void fitMainWindowToWorkArea(MainForm& window)
{
    if (!mainWindowFillsWorkArea) {
        mainWindowSavedRect = {window.left(), window.top(), window.left() + window.outerWidth(),
                               window.top() + window.outerHeight()};
        window.setOuterRect(0, 0, forms::screenWidth(), forms::screenHeight() - queryTaskbarHeight());
        window.maximised = 1;
    } else {
        const WindowRect& r = mainWindowSavedRect;
        window.setOuterRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        window.maximised = 0;
    }
    mainWindowFillsWorkArea = !mainWindowFillsWorkArea;
}
