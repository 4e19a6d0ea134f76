#pragma once
// Registers the windows of the administration with the module window registry.
void registerAdminWindows();
