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
