#pragma once
// The main window. For now an empty window: the login opens it and its creation closes the login
// window; closing it ends the program.
#include "platform/forms/window.h"

class MainForm : public forms::Window {
public:
    MainForm();

    // 1 while the window fills the work area: dragging and resizing by the border are off then.
    int maximised = 0;

    void onMainFormCreated();
};

// Toggles the window between the work area (the screen less the taskbar's height) and the
// rectangle it had before.
void fitMainWindowToWorkArea(MainForm& window);
// The height in pixels of the desktop's panels docked at the top or bottom of the screen.
int queryTaskbarHeight();
