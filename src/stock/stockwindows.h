#pragma once
// Registers the windows of the stock subsystem with the module registry.
void registerStockWindows();
