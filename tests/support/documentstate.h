#pragma once
// The state of the document window opened last, for tests that reach into it as the operator's
// typing would.
#include <cassert>

#include "documents/genericdocumentform.h"

namespace testsupport {

inline GenericDocumentState& documentState()
{
    GenericDocumentForm* window = GenericDocumentForm::newestLoaded();
    assert(window);
    return window->doc;
}

}  // namespace testsupport
