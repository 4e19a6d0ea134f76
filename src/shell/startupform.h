#pragma once
// The start window: a borderless splash centred on the screen. It records the ini paths of the
// run folder and opens the login window, whose creation destroys it.
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/window.h"

class StartupForm : public forms::Window {
public:
    StartupForm();

    forms::PicBox& 背景;
    forms::SimpleHtml& 简单超文本框1;

    void onStartupFormCreated();
    void onStartupFormShown();
};
