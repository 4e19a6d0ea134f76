#pragma once
// The shape every master-data list window shares: a toolbar with the standard buttons, a paged
// grid laid out from a column layout (row 0 the header, column 0 the window's own, the last
// column "id" of width 0 holding each row's record ID), a pager bar, export and print. A list
// window holds its controls and calls these for the common steps; its own statements and rules
// stay with it.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/paging.h"
#include "data/record.h"

namespace forms {
class CommonDlg;
class EGrid;
class SimpleHtml;
class ToolBar;
class Window;
}  // namespace forms

namespace listwindow {

// The pager bar's designed height.
constexpr int kPagerHeight = 34;

// Button indexes of the list toolbar (separators count).
constexpr int kNewButton = 1;
constexpr int kEditButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kExportButton = 5;
constexpr int kPrintButton = 6;
constexpr int kCloseButton = 8;

// 0 separator, 1 " 新增 ", 2 editCaption, 3 " 删除", 4 separator, 5 "导出" (tip "导出数据"), 6 "打印";
// with a close caption also 7 separator and 8 that caption.
void addListToolbarButtons(forms::ToolBar& toolbar, const std::string& editCaption = " 修改 ",
                           const std::string& closeCaption = std::string());

// The record ID text in the row's last column; "" outside the data rows.
std::string rowIdText(const forms::EGrid& grid, int row);
// The current (focus) row's ID text; "" when no data row is current.
std::string currentIdText(const forms::EGrid& grid);
// currentIdText read as a number; 0 when it is not one above zero.
long long currentIdNumber(const forms::EGrid& grid);
// The data row whose last column holds the ID; 0 when none does (or the ID is empty).
int findRowById(const forms::EGrid& grid, const std::string& id);

// Appends an empty row (its cells set as their header cells) and returns its index.
int appendGridRow(forms::EGrid& grid);

// Writes the record into the row: column k (from 1) the field that entry k of the column map names,
// so the last column gets the ID.
void writeRecordRow(forms::EGrid& grid, int row, const RecordList& columns, const RecordRow& record);

// The grid's columns from the layout of the key (applyGridColumnLayout), column 0 narrowed to a
// marker column; answers the column map.
RecordList applyListColumns(forms::EGrid& grid, const std::string& layoutKey);
// A "page:" link of the pager bar fills that page.
void bindPageLinks(forms::SimpleHtml& pagerBar, const std::function<void(int)>& fillPage);

// One page of the query into the grid: wait sheet over the window (none when null), the grid cut to
// its header, the page loaded, a row per record, the pager bar's HTML. A failed query has shown its
// message and leaves the header only.
void fillListPage(forms::Window* waitOver, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query,
                  int page, const RecordList& columns);

// A new statement for the list: its page size set, then page 0 filled.
void runListQuery(PageQuery& query, const std::string& sql, int pageSize, const std::function<void(int)>& fillPage);
// fillListPage, then the pager bar fitted to its line (never below kPagerHeight) and the window laid
// out again.
void fillFittedPage(forms::Window* waitOver, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query, int page,
                    const RecordList& columns, const std::function<void()>& layout);
// Column 0 of every data row shows its row number.
void numberRows(forms::EGrid& grid);
// The grid at `top`, `gridHeight` high, and the pager bar right under it; both at `left`, `width`
// wide.
void placeGridAndPager(forms::EGrid& grid, forms::SimpleHtml& pagerBar, int left, int top, int width, int gridHeight);

// A click on a header cell (row 0, a column after 0) sorts the data rows by that column as its
// kind reads (text at the least), the direction alternating from click to click. False for any
// other cell.
bool sortByHeader(forms::EGrid& grid, int row, int column, int& direction);
// The column layout of the key set up by the operator (ColumnLayoutForm over the window); true
// when it was changed, so that the list applies it and searches again.
bool configureColumns(forms::Window& window, const std::string& layoutKey);
// The IDs of the selected data rows (rows without one left out) to the category chooser
// (MoveToCategoryForm) for the table, with each row as the grid shows it by the column map (but
// the columns reshown, whose cells do not read as stored); false, and nothing opened, without a
// current data row.
bool moveSelectedRows(forms::Window& window, forms::EGrid& grid, const RecordList& columns, const std::string& table,
                      const std::string& mode, std::initializer_list<std::string_view> reshown = {});

// The list's own routines behind the standard toolbar buttons.
struct ListActions {
    std::function<void()> add;
    // Runs only on a current data row.
    std::function<void()> edit;
    // The window's delete of the ID, which asks and tells (deleteCurrentRow).
    std::function<bool(const std::string&)> remove;
    // After the delete, whatever it answered (none when empty).
    std::function<void()> afterDelete;
};
// 新增, 修改, 删除, 导出 and 打印 of the list toolbar; false for any other button.
bool runListButton(forms::EGrid& grid, int button, const ListActions& actions);

// The pager bar again after rows came or went outside a page fill (an editor's save, a delete):
// the list's statement counted as the rows stand now, on the page shown. Nothing before a fill.
void recountPagerBar(forms::SimpleHtml& pagerBar, PageQuery& query);
// The same; before the list ran any statement, the grid's data rows counted.
void recountPagerBar(forms::SimpleHtml& pagerBar, PageQuery& query, const forms::EGrid& grid);

// Makes the pager bar as tall as its line needs, and never lower than designed.
void fitPagerBar(forms::SimpleHtml& pagerBar, int designedHeight);

// After an editor saved a record: the row holding its ID is rewritten; a new record goes in as
// row 1. An existing record that is not on the grid leaves the grid as it is. The database is not
// read again.
void showSavedRecord(forms::EGrid& grid, const RecordList& columns, const RecordRow& record, bool isNew);

// The toolbar's delete: the current row's record through the window's own delete (which asks and
// tells); when that answers true, the row holding the ID leaves the grid (it may have moved while
// the question was open). Nothing without a current data row.
void deleteCurrentRow(forms::EGrid& grid, const std::function<bool(const std::string&)>& deleteRecord);
// The toolbar's export (5) and print (6) of the grid; false for any other button.
bool exportOrPrint(forms::EGrid& grid, int button);

// 导出, 打印 and 关闭 (which closes the window) of a list toolbar; false for any other button.
bool exportPrintOrClose(forms::Window& window, forms::EGrid& grid, int button);
// The delete of the current row's record: nothing without an ID; `ask` first (a question, a check),
// then `remove`, which answers the error text: "" runs `removed`, anything else is told.
void deleteAsked(const forms::EGrid& grid, const std::function<bool(const std::string&)>& ask,
                 const std::function<std::string(const std::string&)>& remove, const std::function<void()>& removed);
// Appends a row with the texts from column 0 on.
void appendRowCells(forms::EGrid& grid, std::initializer_list<std::string> texts);

// "是否确认删除数据？" with Yes and No; true on Yes.
bool confirmDelete();
// The same naming the row ("是否确认删除数据？（甲）"), the plain question for an empty name.
bool confirmDelete(std::string_view name);
// The question with the row's name after it in full-width brackets ("" leaves the question as it is).
std::string namingRow(std::string_view question, std::string_view name);
// What the operator knows the table's row by (its MC), read by its ID: the listed row's, as an ID is
// never handed out twice; "" when the row is gone.
std::string listedName(std::string_view table, std::string_view id, std::string_view column = "MC");

// The window's save dialog for exports, made on first use.
forms::CommonDlg& exportDialog(forms::Window& window);
// Saves the grid as a workbook the operator names (the window's save dialog and progress bar,
// made on first use).
bool exportListGrid(forms::EGrid& grid);
// Prints the grid through the print window of the printing subsystem.
void printListGrid(forms::EGrid& grid);
// The same with title lines above the grid and a closing line (cells by the grid's columns) below.
void printListGrid(forms::EGrid& grid, const std::vector<std::string>& title, const std::vector<std::string>& totals);

}  // namespace listwindow
