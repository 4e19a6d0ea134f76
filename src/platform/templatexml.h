#pragma once
// The template text of a print template (dylb.BBWB): the XML form written from a grid, with its
// page-settings literal inside the table element. The upgrade program converts old grid templates
// into it; the printing library reads it back into a grid.
#include <string>

#include "platform/datasrc.h"

namespace platform {

// "#" and the lowest three bytes of the colour value, highest first, in lower-case hexadecimal:
// blue, green, red (pure red gives #0000ff).
std::string colourToHexText(CellColour colour);

// The page-settings literal of the print settings ("{paper:'2',...,datarows:'2'};"). A custom size
// or none is paper 0; margins are millimetres with the tenth where there is one (127 -> 12.7mm).
std::string pageSetupLiteral(const PrintInf& inf);

// The template text of the grid: page goes into the table's pagesetup attribute, f4 and prop into
// theirs. Quotes of any kind come out as apostrophes.
std::string buildTemplateTableXml(const DataSrc& grid, const std::string& page, const std::string& f4,
                                  const std::string& prop);

// XML as the XML layer saved it, in the template text's form: &quot; and &apos; as apostrophes.
std::string asTemplateText(const std::string& savedXml);

// The template text with the literal of the grid's own print settings.
std::string writePrintTemplateText(const DataSrc& grid);

}  // namespace platform
