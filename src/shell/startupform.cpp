/*
 * Sets up the splash in its created event: no border, centred, the two ini paths recorded. The
 * step to the login window is queued, so it runs from the message loop after this window's load.
 */
#include "shell/startupform.h"

#include "common/session.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "shell/artwork.h"
#include "shell/shellwindows.h"

namespace {
constexpr int kStartupWidth = 533, kStartupHeight = 353;
}

StartupForm::StartupForm()
    : forms::Window("StartupForm", kStartupWidth, kStartupHeight),
      背景(add<forms::PicBox>("背景", 0, 0, kStartupWidth, kStartupHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 300, 528, 20))
{
    背景.setPicture(startupBackgroundPicture(kStartupWidth, kStartupHeight));
    showAsPlainLine(简单超文本框1);
    on(forms::ev::Created, [this](const forms::Event&) {
        onStartupFormCreated();
        return 0;
    });
}

void StartupForm::onStartupFormCreated()
{
    setBorderless(true);
    // On a 1920 by 1080 screen this gives left (1920 - 533) / 2 = 693 and top (1080 - 353) / 2 =
    // 363.
    setOuterRect((forms::screenWidth() - kStartupWidth) / 2, (forms::screenHeight() - kStartupHeight) / 2, kStartupWidth, kStartupHeight);
    sysIniPath = platform::runFolder() + "/sys.ini";
    gsglIniPath = platform::runFolder() + "/sys_gsgl.ini";
    简单超文本框1.setTop(clientHeight() - 简单超文本框1.height());
    // The first activation follows once the window is up.
    forms::postToLoop([this] {
        // If the window has gone by now, the getter no longer returns it and no login window is
        // opened.
        if (startupForm() == this) onStartupFormShown();
    });
}

void StartupForm::onStartupFormShown() { loadLoginForm(); }
