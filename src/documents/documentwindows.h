#pragma once
// Registers the windows of the document engine (the generic document window) with the module
// window registry.
void registerDocumentWindows();
