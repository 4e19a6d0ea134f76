#pragma once
// The program's one message loop and the services around it: the application object, the event
// pump for work inside a handler, the hourglass pointer and the mouse position.
namespace forms {

// Creates the application object once (with the program's default font); later calls do nothing.
void ensureApplication();
// Runs the message loop until quitMessageLoop; returns the exit code.
int runMessageLoop();
void quitMessageLoop(int exitCode = 0);
// Lets queued window events (paint, input, timers) run now.
void pumpEvents();
// Waits for the time while window events go on running.
void pumpEventsFor(int milliseconds);

// The hourglass stacks: each restoreCursor takes back one showWaitCursor.
void showWaitCursor();
void restoreCursor();
bool waitCursorShown();

// Size of the primary screen in pixels (GetSystemMetrics SM_CXSCREEN, SM_CYSCREEN).
int screenWidth();
int screenHeight();

// Mouse position in screen coordinates.
int cursorX();
int cursorY();

}  // namespace forms
