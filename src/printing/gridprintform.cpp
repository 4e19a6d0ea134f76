/*
 * Turns the list behind gridToPrint into a print grid and opens it in a preview. makeGridPrintForm
 * runs the steps in order: copy the visible columns, add totals and title rows, choose orientation
 * and scale, then hand grid and options to PrintPreviewForm. The list counts rows and columns from
 * 0 with its captions in row 0, while the print grid counts from 1, so indexes shift by one
 * between them. The list, its title and its totals are shared variables that have to be set before
 * the window is asked for.
 */
#include "printing/gridprintform.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/forms/egrid.h"
#include "printing/batchprint.h"
#include "printing/paper.h"
#include "printing/printdocument.h"
#include "printing/printpreview.h"
#include "printing/templatedesigner.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Screen pixels (96 to the inch) in tenths of a millimetre.
int tenthsOfPixels(int pixels) { return std::max(0, pixels) * 254 / 96; }

// A list's 9-point writing prints at 6.3 points at this scale.
constexpr double kSmallestListScale = 0.7;

// The two grids code alignment differently: 2 becomes 5, 3 becomes 6 and anything else becomes 4.
// Captions and titles are given 5 directly.
int cellAlignmentOf(int gridAlignment) { return gridAlignment == 2 ? 5 : gridAlignment == 3 ? 6 : 4; }

}  // namespace

platform::DataSrc listGridToDataSrc(const forms::EGrid& grid)
{
    // Position i holds the list column that goes to print column i + 1; with widths 50, 0, 80 it
    // holds 0 and 2.
    std::vector<int> shown;
    for (int c = 0; c < grid.colCount(); ++c)
        if (grid.columnWidth(c) > 0) shown.push_back(c);
    platform::DataSrc out;
    // A list without a visible column ends here. At least one row is asked for, even when the list
    // reports none.
    if (shown.empty() || !out.setSize(std::max(1, grid.rowCount()), static_cast<int>(shown.size()))) return out;
    for (std::size_t i = 0; i < shown.size(); ++i) out.setColumnWidth(static_cast<int>(i) + 1, tenthsOfPixels(grid.columnWidth(shown[i])));
    for (int r = 0; r < out.rowCount(); ++r) {
        out.setRowHeight(r + 1, tenthsOfPixels(grid.rowHeight(r)));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int c = shown[i];
            const platform::CellArea cell{r + 1, static_cast<int>(i) + 1, 1, 1};
            std::string text;
            // Below the captions a check box prints as a tick or nothing and a picture column gets
            // no text; in row 0 both print their caption.
            if (grid.columnKind(c) == forms::column::CheckBox && r > 0)
                text = grid.cellChecked(r, c) ? "√" : "";
            else if (grid.columnKind(c) != forms::column::Picture || r == 0)
                text = r == 0 ? grid.cellText(r, c) : forms::shownNumber(grid.cellText(r, c), grid.columnDecimals(c));
            out.setText(cell.row, cell.col, text);
            // The screen font's pixels as half-points.
            out.setFontSize(cell, std::max(10, grid.cellFontHeight(r, c) * 3 / 2));
            out.setAlignment(cell, r == 0 ? 5 : cellAlignmentOf(grid.cellAlignment(r, c)));
            if (r == 0) out.setFontStyle(cell, 1);
            const int background = grid.cellBackground(r, c);
            // The list's ordinary background is not carried over, so the paper stays unfilled
            // except under cells of another colour. A negative value, here and for the text
            // colour, sets nothing.
            if (background >= 0 && background != grid.defaultBackground()) out.setBackground(cell, static_cast<platform::CellColour>(background));
            if (const int colour = grid.cellTextColour(r, c); colour >= 0) out.setTextColour(cell, static_cast<platform::CellColour>(colour));
        }
    }
    out.addBorders({1, 1, out.rowCount(), out.colCount()}, platform::border::All);
    return out;
}

// Since the titles go in above everything else, the returned count is also the distance by which
// captions, rows and totals have moved down.
int addListPrintFrame(platform::DataSrc& out, const forms::EGrid& grid, const std::vector<std::string>& title,
                      const std::vector<std::string>& totals)
{
    if (out.colCount() <= 0) return 0;
    const int cols = out.colCount();
    if (!totals.empty()) {
        const int row = out.rowCount() + 1;
        out.insertRows(row, 1);
        out.setRowHeight(row, out.rowHeight(row - 1));
        // Counts visible columns the way listGridToDataSrc does, so each total lands under its own
        // column: with widths 50, 0, 80, totals[2] goes to print column 2.
        int shown = 0;
        for (int c = 0; c < grid.colCount(); ++c) {
            if (grid.columnWidth(c) <= 0) continue;
            ++shown;
            // Indexed by list column, hidden ones included; where totals is shorter than the list,
            // the cell stays empty but still gets its border.
            const std::string text = static_cast<std::size_t>(c) < totals.size() ? totals[static_cast<std::size_t>(c)] : std::string();
            out.setText(row, shown, text);
            const platform::CellArea cell{row, shown, 1, 1};
            out.setFontSize(cell, 10);
            out.setFontStyle(cell, 1);
            // Follows the first data row, because captions print with a fixed alignment of their
            // own; a list of captions alone falls back to row 0.
            out.setAlignment(cell, cellAlignmentOf(grid.cellAlignment(std::min(1, grid.rowCount() - 1), c)));
        }
        out.addBorders({row, 1, 1, cols}, platform::border::All);
    }
    const int lines = static_cast<int>(title.size());
    if (lines == 0) return 0;
    out.insertRows(1, lines);
    for (int i = 0; i < lines; ++i) {
        const int row = i + 1;
        const platform::CellArea area{row, 1, 1, cols};
        out.setText(row, 1, title[static_cast<std::size_t>(i)]);
        out.merge(row, 1, 1, cols);
        out.setAlignment(area, 5);
        out.setFontSize(area, i == 0 ? 16 : 11);
        if (i == 0) out.setFontStyle(area, 1);
        // 34 pixels become 34 * 254 / 96 = 89 tenths of a millimetre and 24 become 63, the
        // division dropping the remainder.
        out.setRowHeight(row, tenthsOfPixels(i == 0 ? 34 : 24));
        out.removeBorders(area, platform::border::All);
    }
    return lines;
}

GridPrintOptions fitListGridToPaper(platform::DataSrc& grid)
{
    long long width = 0;
    for (int c = 1; c <= grid.colCount(); ++c) width += grid.columnWidth(c);
    platform::PrintInf inf = grid.printInf();
    // Portrait is measured first, and the room is measured again once the orientation is settled.
    // With 1900 tenths upright and 2770 across, a grid of 3000 turns to landscape at scale 2770 /
    // 3000, about 0.92; one of 5000 would need 0.55 and stops at 0.7.
    inf.orientation = 0;
    if (width > printableWidth(inf)) inf.orientation = 1;
    grid.setPrintInf(inf);
    GridPrintOptions options;
    // Counts the caption row alone; the caller adds whatever rows it has put above it.
    options.headerRows = 1;
    // Shrunk to fit, but never below what a list's writing can be read at: the columns that do not
    // fit then go on further pages, each with the caption row.
    if (const int room = printableWidth(inf); width > room)
        options.scale = std::max(kSmallestListScale, double(room) / double(width));
    return options;
}

std::unique_ptr<forms::Window> makeGridPrintForm()
{
    if (!gridToPrint) return nullptr;
    platform::DataSrc grid = listGridToDataSrc(*gridToPrint);
    // The count is kept because the repeated head has to reach down to the captions: two title
    // lines make it 2 + 1 = 3 rows.
    const int titleRows = addListPrintFrame(grid, *gridToPrint, gridPrintTitle, gridPrintTotals);
    GridPrintOptions options = fitListGridToPaper(grid);
    // The title goes with the captions onto every page.
    options.headerRows += titleRows;
    return std::make_unique<PrintPreviewForm>("GridPrintForm", std::move(grid), options);
}

void registerPrintingWindows()
{
    registerWindow("GridPrintForm", [](const WindowRequest&) { return makeGridPrintForm(); });
    registerWindow("PrintTemplateForm", [](const WindowRequest&) { return makePrintTemplateForm(); });
    // This routine and the next read documentPrintRequest when they run, not when they are
    // registered, so it has to be filled in before either is called.
    registerRoutine("printCurrentDocument", [] { printCurrentDocument(documentPrintRequest); });
    registerRoutine("printWithTemplate", [] {
        printWithTemplate(documentPrintRequest.templateId, documentPrintRequest.documentId, documentPrintRequest.window);
    });
    registerRoutine("batchPrintOrders", [] { batchPrintOrders(); });
    registerRoutine("designBatchPrintTemplate", [] { designBatchPrintTemplate(); });
}
