#pragma once
// Workbook exchange: every list grid is saved as an .xlsx workbook, and the import wizard lists the
// sheets of a workbook (.xlsx or legacy .xls) and reads the captions of one of their rows.
#include <string>
#include <vector>

namespace forms {
class CommonDlg;
class EGrid;
class ListView;
class ProgressBar;
}  // namespace forms

class ExcelExchange {
public:
    ExcelExchange();  // setExcelConnectionTemplates

    // Connection-text prefixes; the workbook's full path follows them directly.
    std::string importTemplate;
    std::string exportTemplate;

    // Asks for a file name and saves the grid there: captions in row 1, data below; a number in a
    // numeric column as a number, every other cell as text. True when the file has been written whole; a failure leaves an existing file as it was.
    bool exportGrid(forms::EGrid& grid, forms::CommonDlg& saveDialog, forms::ProgressBar& progressBar, bool quiet);
    // Checks that the file exists and lists its sheets (the list is dropped).
    void importFile(const std::string& fileName);
    // The workbook's sheet names; empty when it cannot be read, error() then holding the reader's
    // refusal when the file is past its bounds.
    void listSheets(const std::string& fileName, std::vector<std::string>& sheets);
    const std::string& error() const { return error_; }
    // Fills the list with the cells of one row (from 1) of the sheet, each with " -> " beside it;
    // false when the sheet could not be read (the reason has been shown).
    bool loadSheet(const std::string& fileName, const std::string& sheetName, forms::ListView& list, int headerRow);
    std::string getConnectionPrefix() const { return importTemplate; }

private:
    std::string error_;
};

void setExcelConnectionTemplates(ExcelExchange& exchange);

// The program's one exchange object, used by the import wizard.
extern ExcelExchange excelExchange;

// Asks where a workbook (.xlsx) goes; false when the operator cancels.
bool askWorkbookPath(forms::CommonDlg& saveDialog, std::string& fileName);

// Exports through a temporary ExcelExchange; the callers pass the main window's save dialog and
// progress bar.
bool exportGridToExcel(forms::EGrid& grid, forms::CommonDlg& saveDialog, forms::ProgressBar& progressBar, bool quiet);

// The most columns an export carries.
constexpr int kExportColumnLimit = 100;
// The columns of the grid that are exported, in order: those the list shows (a column of width 0
// holds internal values), without a last column captioned "ID" (any letter case), at most
// kExportColumnLimit.
std::vector<int> exportColumns(const forms::EGrid& grid);
// A cell as exported: its text (a check-box cell "真" or "假"), without CR LF pairs, and cut to
// 200 bytes on a whole character when longer than 200 characters.
std::string exportCellText(const forms::EGrid& grid, int row, int col);
std::string cleanExportText(std::string text);
