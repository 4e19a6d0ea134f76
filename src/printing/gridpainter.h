#pragma once
// One painter of a print grid for the preview, the PDF file and the printer: templates print at
// true size, paged at whole rows, the columns past the printable width on further pages.
#include <string>
#include <vector>

#include "platform/datasrc.h"

class QPainter;
class QPagedPaintDevice;

struct GridPrintOptions {
    int headerRows = 0;  // the top rows repeated on every page
    double scale = 1.0;  // below 1 shrinks the grid and its fonts
};

// The rows and columns one page shows (besides the header rows); lastRow < firstRow for a page
// of header rows only.
struct GridPage {
    int firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    bool operator==(const GridPage&) const = default;
};

// The pages of the grid on the paper of its print settings, down the rows first, then across.
std::vector<GridPage> layoutGridPages(const platform::DataSrc& grid, const GridPrintOptions& options = {});
// Paints one page with the painter's origin at the top-left corner of the printable area.
void paintGridPage(QPainter& painter, const platform::DataSrc& grid, const GridPage& page,
                   const GridPrintOptions& options = {});
// Paints every page on the device (a printer or a PDF file), whose page layout is already set.
bool paintGridPages(QPagedPaintDevice& device, const platform::DataSrc& grid, const GridPrintOptions& options = {});
// Writes the pages to a PDF file (GBK path) on the paper of the grid's print settings.
bool writeGridPdf(const platform::DataSrc& grid, const std::string& gbkPath, const GridPrintOptions& options = {});
