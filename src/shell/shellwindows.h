#pragma once
// The shell's three top-level windows and their lifetimes. A window exists from its load until it
// is destroyed; destroying one from inside an event lets that event end first, as the form runtime
// does, and the window's destroyed event runs then.
class StartupForm;
class LoginForm;
class MainForm;

// The window while it exists, else null.
StartupForm* startupForm();
LoginForm* loginForm();
MainForm* mainForm();

// Each makes a new window and loads it, not modal and without owner.
void loadStartupForm();
void loadLoginForm();
void loadMainForm();

// The window stops existing at once and closes once the current event has been handled.
void destroyStartupForm();
void destroyLoginForm();
void destroyMainForm();

// Closes and frees every shell window now (after the message loop, and between tests).
void releaseShellWindows();
