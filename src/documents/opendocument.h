#pragma once
// The one way a document of any kind is opened: the kind's row decides the window, and the
// window's input globals are set just before it opens.
#include <string>

// kindId: the klb ID; documentId: the wxsj ID, empty for a new document. mode is passed to the
// work-order window only ("1" installation, "0" repair for a new order); flag has no effect.
void openDocument(const std::string& kindId, const std::string& documentId, int mode = 0, int flag = 0);

// Whether the operator may open documents of the kind as its menu item does: the kind's right
// "913" + kind ID + "01". A refusal shows kModuleRefusedText.
bool mayOpenDocumentKind(const std::string& kindId);

// One work order at a time: a WorkOrderForm shown as a page is asked to close first. False when it
// stays open (its own close handling kept it), so that the order it shows keeps its globals.
bool closeLoadedWorkOrder();
