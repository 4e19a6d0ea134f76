/*
 * Writes the visible columns of a grid to an .xlsx workbook, and reads sheet names and one row of
 * a sheet back through a database connection. An export asks for the path first, then picks the
 * columns, cleans each cell and passes it to the workbook writer, with progress shown row by row.
 * The reading side opens its own connection on each call, with the import prefix followed directly
 * by the file name. Only the last listing error is kept between calls.
 */
#include "common/excelexchange.h"

#include "common/ado.h"
#include "common/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/lists.h"
#include "platform/gbktext.h"
#include "platform/inputbound.h"
#include "platform/typedinput.h"
#include "platform/workbook/workbook.h"

ExcelExchange excelExchange;

namespace {
constexpr int kIconError = 16;
constexpr int kCutAboveChars = 200;
}  // namespace

void setExcelConnectionTemplates(ExcelExchange& exchange)
{
    // The workbook path is appended straight after "data source=", so both prefixes must end
    // there.
    exchange.exportTemplate = "provider=Microsoft.ACE.OLEDB.12.0;Extended Properties='Excel 12.0;hdr=no';data source=";
    exchange.importTemplate = exchange.exportTemplate;
    const std::string piece = "hdr=no';data source=";
    const std::size_t at = exchange.importTemplate.find(piece);
    // The import prefix is the export one with its tail swapped. The searched piece must stand
    // letter for letter in the export prefix: if it did not, find would give npos and replace
    // would throw.
    exchange.importTemplate.replace(at, piece.size(), "HDR=NO;IMEX=2;User id=admin;Password=;';data source=");
}

ExcelExchange::ExcelExchange() { setExcelConnectionTemplates(*this); }

std::vector<int> exportColumns(const forms::EGrid& grid)
{
    int n = grid.colCount();
    // Only the last column is tested: with five columns and the last captioned "Id", n becomes 4.
    // An "ID" column further left is exported.
    if (n > 0 && platform::upperAsciiGbk(grid.cellText(0, n - 1)) == "ID") --n;
    std::vector<int> columns;
    // The limit counts the columns kept, not those looked at, so hidden columns do not use it up.
    for (int c = 0; c < n && static_cast<int>(columns.size()) < kExportColumnLimit; ++c)
        if (grid.columnWidth(c) > 0) columns.push_back(c);
    return columns;
}

std::string cleanExportText(std::string text)
{
    // Only CR LF pairs go; a lone CR or LF stays in the text.
    text = platform::replaceGbkText(text, "\r\n", "");
    // The test counts characters but the cut counts bytes: 200 two-byte characters pass whole,
    // while 201 of them are cut to 100.
    if (countTextChars(text) > kCutAboveChars) text = leftTextChars(text, kCutAboveChars);
    return text;
}

std::string exportCellText(const forms::EGrid& grid, int row, int col)
{
    if (grid.columnKind(col) == forms::column::CheckBox) return grid.cellChecked(row, col) ? "真" : "假";
    return cleanExportText(grid.cellText(row, col));
}

// fileName is written only when the dialog was confirmed; after a cancel it keeps what the caller
// had in it.
bool askWorkbookPath(forms::CommonDlg& saveDialog, std::string& fileName)
{
    saveDialog.setKind(forms::CommonDlg::Save);
    saveDialog.filter = "EXCEL文件|*.xlsx";
    saveDialog.defaultExtension = "*.xlsx";
    saveDialog.overwritePrompt = true;
    if (!saveDialog.open()) return false;
    fileName = saveDialog.fileName;
    return true;
}

bool ExcelExchange::exportGrid(forms::EGrid& grid, forms::CommonDlg& saveDialog, forms::ProgressBar& progressBar, bool quiet)
{
    std::string fileName;
    if (!askWorkbookPath(saveDialog, fileName)) return false;

    forms::showWaitCursor();
    // Counts the caption row too. With 10 rows the loop below steps the bar 9 times, and the last
    // step is made once the file is finished.
    const int rows = grid.rowCount();
    progressBar.setMaximum(rows);
    progressBar.setPosition(0);
    progressBar.setVisible(true);

    // The workbook is built beside the chosen file and replaces it only once it is complete.
    const std::vector<int> columns = exportColumns(grid);
    platform::WorkbookWriter book(fileName);
    // The sheet column is the place in the list, not the grid column, so hidden columns leave no
    // gaps: with columns 0, 2 and 3 kept, grid column 2 lands in sheet column 1.
    for (std::size_t k = 0; k < columns.size(); ++k) book.setText(0, static_cast<int>(k), grid.cellText(0, columns[k]));
    for (int r = 1; r < rows; ++r) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int c = columns[k];
            const int kind = grid.columnKind(c);
            const std::string text = exportCellText(grid, r, c);
            // A figure the sheet can sum, not its text.
            const platform::TypedNumber number = platform::readTypedNumber(text);
            // An empty cell in a numeric column stays empty text instead of becoming a number, and
            // a text that does not read as a number is kept as it stands.
            if ((kind == forms::column::Number || kind == forms::column::Money) && !text.empty() && number.problem.empty())
                book.setNumber(r, static_cast<int>(k), number.value);
            else
                book.setText(r, static_cast<int>(k), text);
        }
        progressBar.setPosition(progressBar.position() + 1);
        // Lets the bar repaint after each row. Other handlers can run here, while the row count
        // and column list stay those read before the loop.
        forms::pumpEvents();
    }
    if (!book.finish()) {
        progressBar.setVisible(false);
        forms::restoreCursor();
        showMessageBox("复制文件错误", 0);
        return false;
    }
    progressBar.setPosition(progressBar.maximum());
    progressBar.setVisible(false);
    forms::restoreCursor();
    if (!quiet) showMessageBox("导出已完成！\r\n\r\n" + platform::systemPath(fileName), 0);
    return true;
}

bool exportGridToExcel(forms::EGrid& grid, forms::CommonDlg& saveDialog, forms::ProgressBar& progressBar, bool quiet)
{
    // A separate object, so the shared exchange's templates and last error play no part in an
    // export.
    ExcelExchange exchange;
    return exchange.exportGrid(grid, saveDialog, progressBar, quiet);
}

void ExcelExchange::importFile(const std::string& fileName)
{
    if (!platform::fileExists(fileName)) {
        showMessageBox("文件不存在，无法开始导入工作！", 0);
        return;
    }
    std::vector<std::string> sheets;
    listSheets(fileName, sheets);
}

void ExcelExchange::listSheets(const std::string& fileName, std::vector<std::string>& sheets)
{
    // Both results are emptied before the file is opened, so a failed call cannot leave the sheets
    // or the error of an earlier one.
    sheets.clear();
    error_.clear();
    AdoConnection connection;
    connection.setConnectionString(importTemplate + fileName);
    if (!connection.open()) {
        // Other failures to open leave the error empty; the caller then sees just an empty list.
        if (const std::string why = connection.lastError(); platform::isTooLargeMessage(why)) error_ = why;
        return;
    }
    AdoRecordset tables = connection.openSchema(20);
    tables.moveFirst();
    while (!tables.isEof()) {
        std::string name = tables.getValueText("TABLE_NAME");
        // A row without a name ends the listing; it is not skipped.
        if (name.empty()) break;
        sheets.push_back(std::move(name));
        tables.moveNext();
    }
    tables.close();
    connection.close();
}

bool ExcelExchange::loadSheet(const std::string& fileName, const std::string& sheetName, forms::ListView& list, int headerRow)
{
    AdoConnection connection;
    AdoRecordset records;
    // Emptied before the connection is tried, so a failure leaves an empty list.
    list.clear();
    connection.setConnectionString(importTemplate + fileName);
    if (!connection.open()) {
        showMessageBox("连接到数据源失败。", kIconError, "提示");
        return false;
    }
    records.setActiveConnection(connection.getComObject());
    records.setSource("Select * From [" + sheetName + "]");
    if (!records.open()) {
        const std::string why = connection.lastError();
        showMessageBox(!platform::isTooLargeMessage(why) ? "打开记录集失败。" + std::to_string(records.getStatus()) : why, kIconError, "提示");
        connection.close();
        return false;
    }
    list.setVisible(false);
    // Walks forward from row 1: for headerRow 3 it moves on twice and then reads the fields. A
    // headerRow below 1 or past the last row leaves the list empty, and the result is still true.
    for (int row = 1; !records.isEof(); ++row) {
        if (row == headerRow) {
            for (int f = 0; f < records.getFieldCount(); ++f) {
                const int item = list.addItem(records.getValueText(records.getFieldName(f)));
                list.setItemText(item, 1, " -> ");
            }
            break;
        }
        records.moveNext();
    }
    list.setVisible(true);
    records.close();
    connection.close();
    return true;
}
