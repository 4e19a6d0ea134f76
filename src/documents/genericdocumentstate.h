#pragma once
// The state of one GenericDocumentForm: each open document window holds its own, so a purchase
// opened from the menu while a stocktaking adjustment is open never touches the adjustment's
// header, lines or marks. Only the inputs that the opener sets just before opening (the kind and
// document in common/modules/windowinputs.h, the prefill below) are globals, and the window takes
// them over when it is created.
#include <string>
#include <vector>

#include "common/fieldpanel/fieldpanel.h"
#include "data/record.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "platform/forms/control.h"

namespace forms {
class SuperBtn;
}
class GenericDocumentForm;

// The item of the document menu that lists the referenced documents.
constexpr const char* kReferenceItem = "引用单据";

struct GenericDocumentState {
    // The document shown: its ID as decimal text, empty for a new one.
    std::string id;
    // The kind's klb row, its ID as decimal text (the KID of new documents), its definition and rules.
    RecordRow kind;
    std::string kindId;
    std::string layout;
    DocumentKindRules rules;
    // The where clause for browsing to the previous and next document of the kind.
    std::string browseFilter;
    // The kind's print templates (dylb rows).
    RecordList printTemplates;
    // The toolbar buttons in layout order.
    std::vector<forms::ControlRef<forms::SuperBtn>> toolbarButtons;
    // The header fields.
    FieldPanel fieldPanel;
    // One item per line-grid column (LM the column key, SZMC its caption).
    RecordList gridColumns;
    // The header row shown, the lines as read (saving and auditing hand them on), and its SH ("3"
    // audited).
    RecordRow header;
    // The header as loaded or last saved, against which a save finds what the window changed.
    RecordRow loadedHeader;
    // The document's rows as loaded or last saved, checked under the write lock before a save,
    // audit or cancelled audit built from what the window shows.
    LoadedRows loadedRows;
    RecordList lines;
    std::string auditState;
    // Values that prefill every new document of the window (JSON).
    std::string prefill;
    // Per line row, the wxmx ID of the referenced line it came from; kept in step with the grid.
    std::vector<std::string> rowSourceLineIds;
    // Set by a window that filled the new document shown from its own rows (a count's lines): the
    // save runs it under its lock. Cleared when the document is saved or another one is shown.
    SourceMarks sourceMarks;
};

// Values that prefill every new document of the next document window opened (JSON), set by the
// work-order window that opens it for a linked document; the window takes them over and empties it.
extern std::string documentPrefill;

// The document window loaded last of those still open (the stocktaking window fills the
// adjustment it has just opened); null while none is.
GenericDocumentForm* newestDocumentWindow();

// Puts the inputs above in their start state (the program's start and its release at exit).
void resetGenericDocumentState();
