#pragma once
// The header fields of the document windows, from one section of a kind's definition.
#include <string>

class FieldPanel;

// Adds a field to the panel for each member of the section ("H" when empty), in text order and
// after the fields it holds: caption c, width w, column span cc, type t, required n, picker
// filters x, g and l, read-only when p is "1". Members of width 0 are left out unless
// includeZeroWidth; build false adds nothing.
void setupDocumentForm(const std::string& definition, FieldPanel& panel, bool build, bool includeZeroWidth = false,
                       const std::string& sectionName = {});

// Asks for the number of columns the header fields are arranged in (0: one after another by their
// own widths) and stores the text as typed in sys.ini [单据头排列] under iniKey. The number, or -1
// when the operator cancels or types a negative number (refused with its message, nothing stored).
int askHeaderColumns(const std::string& iniKey);
