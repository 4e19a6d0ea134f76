#pragma once
// The state of GenericDocumentForm: globals that live for the run and that every handler of the
// window shares. Each load of the window overwrites what it sets; the inputs documentKindId and
// documentId live with the other module window inputs (common/modules/windowinputs.h).
#include <string>
#include <vector>

#include "common/fieldpanel/fieldpanel.h"
#include "data/record.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "platform/forms/control.h"

namespace forms {
class SuperBtn;
}
class GenericDocumentForm;

// The item of the document menu that lists the referenced documents.
constexpr const char* kReferenceItem = "引用单据";

// The kind's klb row, its ID as decimal text (the KID of new documents), its definition and rules.
extern RecordRow currentDocumentKind;
extern std::string currentDocumentKindId;
extern std::string documentLayout;
extern DocumentKindRules documentKindRules;
// The where clause for browsing to the previous and next document of the kind.
extern std::string documentBrowseFilter;
// The kind's print templates (dylb rows).
extern RecordList documentPrintTemplates;
// The toolbar buttons in layout order.
extern std::vector<forms::ControlRef<forms::SuperBtn>> documentToolbarButtons;
// The header fields.
extern FieldPanel documentFieldPanel;
// One item per line-grid column (LM the column key, SZMC its caption).
extern RecordList documentGridColumns;
// The window now open, by which the window's other handlers reach it; null while none is.
extern GenericDocumentForm* currentDocumentWindow;
// The header row shown, the lines as read (saving and auditing hand them on), and its SH ("3"
// audited).
extern RecordRow currentDocumentHeader;
// The header as loaded or last saved, against which a save finds what the window changed.
extern RecordRow loadedDocumentHeader;
extern RecordList documentLineList;
extern std::string documentAuditState;
// Values that prefill every new document of the window (JSON), set by the work-order window that
// opens it for a linked document; cleared when the window goes.
extern std::string documentPrefill;
// Per line row, the wxmx ID of the referenced line it came from; kept in step with the grid.
extern std::vector<std::string> documentRowSourceLineIds;
// Set by a window that filled the new document shown from its own rows (a count's lines): the
// save runs it under its lock. Cleared when the document is saved or another one is shown.
extern SourceMarks documentSourceMarks;

// Puts every global above in its start state (the program's start and its release at exit).
void resetGenericDocumentState();
