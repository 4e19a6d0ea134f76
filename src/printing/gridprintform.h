#pragma once
// GridPrintForm, the list grids' own print: the preview of gridToPrint as it is shown.
#include <memory>
#include <string>
#include <vector>

#include "platform/datasrc.h"
#include "printing/gridpainter.h"

namespace forms {
class EGrid;
class Window;
}

// The grid's captions and rows as a print grid: hidden columns (width 0) left out; texts with
// their column's decimals; alignment, colours and sizes kept; every line drawn.
platform::DataSrc listGridToDataSrc(const forms::EGrid& grid);
// Adds the title lines above the grid, each over the whole width (the first larger), and the
// closing line below it, its cells by the list's columns (hidden ones left out as in the grid);
// answers the number of rows above the captions.
int addListPrintFrame(platform::DataSrc& out, const forms::EGrid& grid, const std::vector<std::string>& title,
                      const std::vector<std::string>& totals);
// Landscape when the grid is wider than a portrait page, and scaled down when it is wider than a
// landscape one too; the caption row repeats on every page.
GridPrintOptions fitListGridToPaper(platform::DataSrc& grid);

// The preview window of gridToPrint; none while no list has set it.
std::unique_ptr<forms::Window> makeGridPrintForm();

// The print windows and the routines printCurrentDocument, batchPrintOrders and
// designBatchPrintTemplate.
void registerPrintingWindows();
