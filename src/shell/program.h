#pragma once
// The main program's entry and its counterpart at exit.
//
// startProgram builds the global objects, registers their release as the exit callback, loads
// StartupForm and runs the message loop. The program ends when no window is left (the main window
// or the login window closed) or when a routine calls forms::exitProgram (the second-copy refusal);
// either way the release runs once, after the last window.

// The program's entry, called once the form runtime is set up (the message box installed); the
// exit code of the path taken (0 after the message loop).
int startProgram();

// The first set of global objects, then the second.
void createGlobalObjects();
// The exit callback: the first set, then the second.
void releaseGlobalObjects();
