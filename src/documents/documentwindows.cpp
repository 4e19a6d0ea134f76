/*
 * Ties the name "GenericDocumentForm" to a factory that makes a new window and ignores the
 * request's contents.
 */
#include "documents/documentwindows.h"

#include "common/modules/windowregistry.h"
#include "documents/genericdocumentform.h"

void registerDocumentWindows()
{
    registerWindow("GenericDocumentForm",
                   [](const WindowRequest&) -> std::unique_ptr<forms::Window> { return std::make_unique<GenericDocumentForm>(); });
}
