#pragma once
// Registers the windows of the master data (partners, catalogue, items, dictionary, stores,
// regions) with the module window registry.
void registerMasterDataWindows();
