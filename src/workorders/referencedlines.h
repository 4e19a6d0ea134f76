#pragma once
// The search of the referenced-lines window ("引用单据"): lines of earlier documents that still
// have a quantity left to deliver, dated within two days and with a number containing the typed
// text, listed into the window's result grid.
#include <string>

#include "platform/datetime.h"

namespace forms {
class EGrid;
}

// The select: the lines with a quantity left (|XSL| − TYSL above 0), RQ from the first day's
// start to the last day's 23:59, the typed number anywhere in the line's document number, and
// the opener's filter (" and (...)" or "") appended as it stands; in the order the lines were made,
// whichever index the engine reads the range through.
std::string referencedLinesQuery(platform::DateTime from, platform::DateTime to, const std::string& number,
                                 const std::string& filter);

// Empties the grid to its header row and lists the lines: running number, document number, the
// document's partner (a warehouse or an employee where the kind's SHWL says so, else the customer),
// part name and model, the ordered and the undelivered quantity, and the line's ID last.
void searchReferencedLines(forms::EGrid& grid, platform::DateTime from, platform::DateTime to,
                           const std::string& number, const std::string& filter);
