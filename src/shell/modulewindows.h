#pragma once
// Fills the module window registry with the windows of every subsystem the program holds.
void registerModuleWindows();
// The main menu's routines of the shell: backup, restore, log off and exit.
void registerShellRoutines();
