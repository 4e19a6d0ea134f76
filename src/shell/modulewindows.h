#pragma once
// Fills the module window registry with the windows of every subsystem the program holds.
void registerModuleWindows();
