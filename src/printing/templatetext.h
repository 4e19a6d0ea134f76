#pragma once
// PrintTemplateText, the XML form of a template kept in dylb.BBWB (platform/templatexml.h writes
// it), rendered back into a grid for batch printing.
#include <string>
#include <string_view>

#include "platform/datasrc.h"


// The table element's attributes that renderTemplateXmlToGrid hands back when asked.
struct TemplateTextExtras {
    std::string* pageSetup = nullptr;
    std::string* f4 = nullptr;
    std::string* prop = nullptr;
};

// Rebuilds the grid's cells, sizes and merges from the text; its print settings stay. A text that
// does not parse, or that declares more than kMaxGridRows rows or kMaxGridCols columns, leaves the
// grid as it was. Picture cells take run folder\temp\<n>.jpg, n counting picture cells from 1.
void renderTemplateXmlToGrid(platform::DataSrc& grid, std::string_view text, const TemplateTextExtras& extras = {});

// The value of one item of a style attribute ("WIDTH : 45mm;" -> "45mm"); "" when absent.
std::string readStyleItem(std::string_view style, std::string_view item);
// The number of the leading digits and points of a text ("45.7mm" -> 45.7).
float leadingNumber(std::string_view text);
// "#BBGGRR" -> the colour value with red in its lowest byte; 0 for an empty text.
platform::CellColour colourFromHexText(std::string_view text);
