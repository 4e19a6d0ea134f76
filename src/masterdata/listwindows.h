#pragma once
// What the master-data list windows share: the toolbar's button order, the record ID of the
// current row, and the export and print of the grid.
#include <initializer_list>
#include <string>

namespace forms {
class Control;
class EGrid;
class ToolBar;
class Window;
}  // namespace forms

// Toolbar button indexes (separators count).
enum ListButton { kListNew = 1, kListEdit = 2, kListDelete = 3, kListExport = 5, kListPrint = 6, kListClose = 8 };

// 0 separator, 1 " 新增 ", 2 the edit caption, 3 " 删除", 4 separator, 5 "导出" (tip "导出数据"),
// 6 "打印", and with a close caption 7 separator and 8 the close button.
void addListToolbarButtons(forms::ToolBar& bar, const std::string& editCaption = " 修改 ",
                           const std::string& closeCaption = std::string());

// Appends an empty row (its cells set as their header cells) and returns its index.
int appendGridRow(forms::EGrid& grid);

// Labels with their captions at their places, inside the container when one is given.
struct CaptionAt {
    const char* text;
    int left;
    int top;
};
void addCaptionLabels(forms::Window& window, forms::Control* container, std::initializer_list<CaptionAt> captions,
                      int width = 70);

// The last column of the grid's focus row when that is a data row; "" otherwise.
std::string currentRowId(const forms::EGrid& grid);
// currentRowId read as a number; 0 when it is not one above zero.
long long currentRowIdNumber(const forms::EGrid& grid);

// Saves the grid as a workbook the operator names (the window keeps its own save dialog and
// progress bar for it).
void exportListGrid(forms::Window& window, forms::EGrid& grid);
// Prints the grid through the print window of the registry.
void printListGrid(forms::EGrid& grid);
