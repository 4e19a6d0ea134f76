#pragma once
// The long-lived objects of the run, built before the first window and released after the last.
//
// The data layer's service objects (dbConnection, programDatabase, masterTables, documentTables,
// genericTables, sqlBuilder, systemSettings) and the login state (common/session.h) are objects
// of static duration; the shell's own are declared here. createGlobalObjects puts every one of
// them in its start state and releaseGlobalObjects releases them, each in declaration order;
// the working objects of later windows join the two sets as those windows arrive.
#include <vector>

#include "common/toolbar/toolbar.h"

// A window rectangle in screen coordinates.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The main window's toolbar buttons, as built from the "toolbar" layout.
extern ToolbarButtons mainToolbarButtons;
// The main window's rectangle before it was fitted to the work area, and whether it fills it.
extern WindowRect mainWindowSavedRect;
extern bool mainWindowFillsWorkArea;

void createFirstGlobalSet();
void createSecondGlobalSet();
void releaseFirstGlobalSet();
void releaseSecondGlobalSet();
