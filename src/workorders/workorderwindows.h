#pragma once
// Registers the windows of the work-order subsystems with the module window registry.
void registerWorkOrderWindows();
