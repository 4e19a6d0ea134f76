#pragma once
// The document kind settings window's work without its window: the state it keeps for the
// program's run, the numbering scheme read from and written to the kind's klb row, and the save
// and restore of the kind's definition (its sysinfo row under the kind's code).
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/json/jsonobject.h"

// What the window keeps from one opening to the next, made once for the program's run.
struct DocumentKindSettingsState {
    RecordRow editedDocumentKind;
    JsonObject editedKindDefinition;
    JsonObject definitionCaptionSource;
    std::vector<std::string> definitionRowPaths;
    int editedDefinitionRow = -1;
    // The stored definition row as the load read it (ID 0: the kind had none), which the save
    // must still find unchanged.
    RecordRow loadedDefinitionRow;
};
DocumentKindSettingsState& documentKindSettingsState();

// The numbering period: 0 one sequence for all time, 1 by year, 2 by month, 3 by day; -1 none chosen.
int numberingPeriodOf(const std::string& cd);
// The three parts of FGF (date format, separator, placeholder); empty texts with fewer than three.
struct NumberingParts {
    std::string dateFormat, separator, placeholder;
};
NumberingParts splitNumberingParts(const std::string& fgf);
// The first number of the pattern on the date last read from the clock.
std::string numberingExample(const NumberingParts& parts, const std::string& prefix);

// Reads the kind and its definition into the state; false when no kind is given (ID not above 0).
bool loadDocumentKindSettings(const std::string& kindId);
// The kinds whose definition the window does not show.
bool definitionHiddenFor(const std::string& code);

// What the save writes: the name and flag from the definition, the scheme from the window.
struct DocumentKindSave {
    int period = -1;
    NumberingParts parts;
};
// The refusal of the save, or "" after both stores were written as one batch.
std::string saveDocumentKind(const DocumentKindSave& save);

// Removes the kind's stored definition rows: "" when done (also when there were none), else the
// database's message.
std::string removeStoredDefinition(const std::string& code);
