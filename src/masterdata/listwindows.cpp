/*
 * Helpers shared by list windows that show records in a grid: building the toolbar, finding the
 * current record, exporting, printing and adding rows or labels. They hold no state of their own
 * and work on the window or grid passed in. The current-record functions rely on the grid keeping
 * the record ID in its last column.
 */
#include "masterdata/listwindows.h"

#include "common/dialogs/gridsetup.h"
#include "common/excelexchange.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/tablepatterns.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

void addListToolbarButtons(forms::ToolBar& bar, const std::string& editCaption, const std::string& closeCaption)
{
    bar.addSeparator();
    bar.addButton(" 新增 ");
    bar.addButton(editCaption);
    bar.addButton(" 删除");
    bar.addSeparator();
    bar.addButton("导出", -1, "导出数据");
    bar.addButton("打印");
    if (closeCaption.empty()) return;
    bar.addSeparator();
    bar.addButton(closeCaption);
}

std::string currentRowId(const forms::EGrid& grid)
{
    const int row = grid.focusRow();
    if (row <= 0 || row >= grid.rowCount()) return std::string();
    return grid.cellText(row, grid.colCount() - 1);
}

long long currentRowIdNumber(const forms::EGrid& grid)
{
    const std::string id = currentRowId(grid);
    // The test comes first, so the "" of a missing data row gives 0 without being converted; "17"
    // gives 17.
    return isAboveZero(id) ? static_cast<long long>(readNumber(id)) : 0;
}

void exportListGrid(forms::Window& window, forms::EGrid& grid)
{
    // The dialog and the bar are looked up by name, so a second export from the same window reuses
    // the controls the first one added.
    auto* dialog = window.findAs<forms::CommonDlg>("通用对话框_导出");
    if (!dialog) dialog = &window.add<forms::CommonDlg>("通用对话框_导出", 0, 0, 0, 0);
    auto* bar = window.findAs<forms::ProgressBar>("进度条_导出");
    if (!bar) {
        bar = &window.add<forms::ProgressBar>("进度条_导出", 0, 0, 0, 0);
        bar->setVisible(false);
    }
    exportGridToExcel(grid, *dialog, *bar, false);
}

void printListGrid(forms::EGrid& grid)
{
    // The pointer is set only around the modal call, so it does not outlive the printing and point
    // at a grid whose window has since closed.
    gridToPrint = &grid;
    openWindow("GridPrintForm", {WindowPlacement::Modal, &grid.window(), ""});
    gridToPrint = nullptr;
}

int appendGridRow(forms::EGrid& grid)
{
    // The returned index relies on position 0 placing the new row last.
    insertGridRowAt(grid, 0);
    return grid.rowCount() - 1;
}

void addCaptionLabels(forms::Window& window, forms::Control* container, std::initializer_list<CaptionAt> captions,
                      int width)
{
    for (const CaptionAt& c : captions) {
        auto& label = window.add<forms::Label>(std::string("标签_") + c.text, c.left, c.top, width, 20);
        label.setText(c.text);
        if (container) label.placeIn(*container);
    }
}
