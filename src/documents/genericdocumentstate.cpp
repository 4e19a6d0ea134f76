/*
 * Holds the prefill handed to the next document window and finds the newest one.
 */
#include "documents/genericdocumentstate.h"

#include "documents/genericdocumentform.h"
#include "platform/forms/superbtn.h"

std::string documentPrefill;

GenericDocumentForm* newestDocumentWindow() { return GenericDocumentForm::newestLoaded(); }

void resetGenericDocumentState() { documentPrefill.clear(); }
