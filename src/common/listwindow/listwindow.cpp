/*
 * Supplies the common working parts of the list windows: toolbar, paged filling, row lookup by ID,
 * deleting, sorting, export and print. Row 0 of the grid is the header and the last column holds
 * the record ID, on which the lookups rely. A search goes through runListQuery to the window's
 * fillPage, which can use fillListPage to load one page and redraw the pager bar. Dialogs for
 * printing, column layout and moving rows get their input through shared variables that must be
 * set before the window opens.
 */
#include "common/listwindow/listwindow.h"

#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/excelexchange.h"
#include "common/layouts/gridcolumnlayout.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/window.h"

namespace listwindow {

void addListToolbarButtons(forms::ToolBar& toolbar, const std::string& editCaption, const std::string& closeCaption)
{
    toolbar.addSeparator();
    toolbar.addButton(" 新增 ");
    toolbar.addButton(editCaption);
    toolbar.addButton(" 删除");
    toolbar.addSeparator();
    toolbar.addButton("导出", -1, "导出数据");
    toolbar.addButton("打印");
    if (!closeCaption.empty()) {
        toolbar.addSeparator();
        toolbar.addButton(closeCaption);
    }
}

std::string rowIdText(const forms::EGrid& grid, int row)
{
    // The header and rows outside the grid give an empty ID, which callers take as no row.
    if (row < 1 || row >= grid.rowCount()) return std::string();
    return grid.cellText(row, grid.colCount() - 1);
}

std::string currentIdText(const forms::EGrid& grid) { return rowIdText(grid, grid.focusRow()); }

long long currentIdNumber(const forms::EGrid& grid)
{
    const std::string id = currentIdText(grid);
    // Text that is not above zero gives 0, so 0 stands for no current record.
    return isAboveZero(id) ? static_cast<long long>(readNumber(id)) : 0;
}

int findRowById(const forms::EGrid& grid, const std::string& id)
{
    // An empty ID would match the first row that has none; 0, the header's row, means not found.
    if (id.empty()) return 0;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (rowIdText(grid, row) == id) return row;
    return 0;
}

int appendGridRow(forms::EGrid& grid)
{
    // Position 0 puts the row at the end, which is why the last index is returned.
    insertGridRowAt(grid, 0);
    return grid.rowCount() - 1;
}

void writeRecordRow(forms::EGrid& grid, int row, const RecordList& columns, const RecordRow& record)
{
    // Map entry c belongs to grid column c; column 0 is left alone, and so is the ID unless the
    // map names it.
    for (long long c = 1; c <= columns.count(); ++c)
        grid.setCellText(row, static_cast<int>(c), record.get(columns.at(c).get("LM")));
}

RecordList applyListColumns(forms::EGrid& grid, const std::string& layoutKey)
{
    RecordList columns = applyGridColumnLayout(grid, layoutKey);
    grid.setColumnWidth(0, 20);
    return columns;
}

void bindPageLinks(forms::SimpleHtml& pagerBar, const std::function<void(int)>& fillPage)
{
    pagerBar.on(forms::ev::LinkClicked, [fillPage](const forms::Event& e) {
        int page = 0;
        // A link that is no page link is ignored.
        if (pageLinkTarget(e.text, page)) fillPage(page);
        return 0;
    });
}

void fillListPage(forms::Window* waitOver, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query,
                  int page, const RecordList& columns)
{
    showWaitWindow(waitOver);
    // Cut down to the header first, so no cell of the previous page survives into the new one.
    grid.setRowCount(1);
    query.setPage(page);
    Pager pager = genericTables.loadPage(query);
    const RecordList& rows = pager.rows();
    // One more than the records because of the header: 20 records need 21 rows, and record 1 lands
    // in row 1.
    grid.setRowCount(static_cast<int>(rows.count()) + 1);
    for (long long i = 1; i <= rows.count(); ++i) writeRecordRow(grid, static_cast<int>(i), columns, rows.at(i));
    pagerBar.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void recountPagerBar(forms::SimpleHtml& pagerBar, PageQuery& query)
{
    // Without a statement there is nothing to count, and the bar stays as it is.
    if (query.getSql().empty()) return;
    Pager pager;
    // runListQuery asks for page 0, while the bar counts pages from 1.
    pager.setCurrentPage(std::max(1, query.getPage()));
    pager.setPageSize(query.getPageSize());
    const long long total = genericTables.countRows(query.getSql());
    // The count is wider than the pager's int, so it is held between 0 and INT_MAX instead of
    // wrapping.
    pager.setTotal(static_cast<int>(std::clamp<long long>(total, 0, INT_MAX)));
    pagerBar.setContent(renderPagerHtml(pager));
}

void recountPagerBar(forms::SimpleHtml& pagerBar, PageQuery& query, const forms::EGrid& grid)
{
    if (!query.getSql().empty()) return recountPagerBar(pagerBar, query);
    // Before any search the list holds only what its editor saved: the bar counts those rows.
    Pager pager;
    pager.setCurrentPage(1);
    // Before a search the page size may still be 0. The rows in the grid then make up one page,
    // and at least 1 keeps the size above zero for an empty list.
    pager.setPageSize(query.getPageSize() > 0 ? query.getPageSize() : std::max(1, grid.rowCount() - 1));
    pager.setTotal(std::max(0, grid.rowCount() - 1));
    pagerBar.setContent(renderPagerHtml(pager));
}

void fitPagerBar(forms::SimpleHtml& pagerBar, int designedHeight)
{
    // Measured on a copy: the bar keeps laying its line out at its own width, centred.
    const forms::HtmlView& view = pagerBar.view();
    const std::unique_ptr<QTextDocument> line(view.document()->clone());
    // A width of -1 lifts the wrapping width, so the height measured is that of the unwrapped
    // line.
    line->setTextWidth(-1);
    // Rounded up, with the frame added above and below, so that the last pixel row is not cut off.
    const int needed = static_cast<int>(std::ceil(line->size().height())) + 2 * view.frameWidth();
    pagerBar.setHeight(std::max(designedHeight, needed));
}

void showSavedRecord(forms::EGrid& grid, const RecordList& columns, const RecordRow& record, bool isNew)
{
    int row = 0;
    if (isNew) {
        insertGridRowAt(grid, 1);
        row = 1;
    } else {
        row = findRowById(grid, std::to_string(record.getId()));
        // The record is not on the page shown, so there is no row to refresh.
        if (row == 0) return;
    }
    writeRecordRow(grid, row, columns, record);
    // Written apart from the mapped columns: without it a new row could not be found by its ID for
    // later edits or deletes.
    grid.setCellText(row, grid.colCount() - 1, std::to_string(record.getId()));
}

void deleteCurrentRow(forms::EGrid& grid, const std::function<bool(const std::string&)>& deleteRecord)
{
    if (grid.focusRow() < 1) return;
    const std::string id = currentIdText(grid);
    if (!deleteRecord(id)) return;
    // Looked up again by ID, because the callback may have changed the grid and the old row number
    // could then hit another record.
    if (int row = findRowById(grid, id); row > 0) grid.deleteRow(row);
}

bool exportOrPrint(forms::EGrid& grid, int button)
{
    if (button == kExportButton)
        exportListGrid(grid);
    else if (button == kPrintButton)
        printListGrid(grid);
    else
        return false;
    return true;
}

bool confirmDelete() { return showMessageBox("是否确认删除数据？", 4) == kMessageYes; }

bool confirmDelete(std::string_view name) { return showMessageBox(namingRow("是否确认删除数据？", name), 4) == kMessageYes; }

std::string namingRow(std::string_view question, std::string_view name)
{
    return name.empty() ? std::string(question) : std::string(question) + "（" + std::string(name) + "）";
}

std::string listedName(std::string_view table, std::string_view id, std::string_view column)
{
    return genericTables.lookupValue(table, column, "ID =" + quoteSql(id));
}

forms::CommonDlg& exportDialog(forms::Window& window)
{
    // The dialog is made on first use and found by its name afterwards, so repeated exports share
    // one.
    auto* dialog = window.findAs<forms::CommonDlg>("通用对话框2");
    return dialog ? *dialog : window.add<forms::CommonDlg>("通用对话框2", 0, 0, 0, 0);
}

bool exportListGrid(forms::EGrid& grid)
{
    forms::Window& window = grid.window();
    forms::CommonDlg* dialog = &exportDialog(window);
    auto* progress = window.findAs<forms::ProgressBar>("进度条1");
    if (!progress) {
        progress = &window.add<forms::ProgressBar>("进度条1", 0, 0, 0, 0);
        // A progress bar made here starts hidden, so the window's look does not change.
        progress->setVisible(false);
    }
    return exportGridToExcel(grid, *dialog, *progress, false);
}

void printListGrid(forms::EGrid& grid) { printListGrid(grid, {}, {}); }

void printListGrid(forms::EGrid& grid, const std::vector<std::string>& title, const std::vector<std::string>& totals)
{
    gridToPrint = &grid;
    gridPrintTitle = title;
    gridPrintTotals = totals;
    // The print window reads the grid and texts from these shared variables. It is modal, so they
    // can be reset right after; a pointer left behind could outlive its grid.
    openWindow("GridPrintForm", {WindowPlacement::Modal, &grid.window(), std::string()});
    gridToPrint = nullptr;
    gridPrintTitle.clear();
    gridPrintTotals.clear();
}

void runListQuery(PageQuery& query, const std::string& sql, int pageSize, const std::function<void(int)>& fillPage)
{
    // Statement and page size must be in place before fillPage, which runs the query.
    query.setSql(sql);
    query.setPageSize(pageSize);
    fillPage(0);
}

void fillFittedPage(forms::Window* waitOver, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query, int page,
                    const RecordList& columns, const std::function<void()>& layout)
{
    fillListPage(waitOver, grid, pagerBar, query, page, columns);
    // The bar's height depends on the content just set, and layout places the controls by that
    // height, so the three steps keep this order.
    fitPagerBar(pagerBar, kPagerHeight);
    layout();
}

void numberRows(forms::EGrid& grid)
{
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCellText(row, 0, std::to_string(row));
}

void placeGridAndPager(forms::EGrid& grid, forms::SimpleHtml& pagerBar, int left, int top, int width, int gridHeight)
{
    grid.move(left, top, width, gridHeight);
    // Reads the grid's position back after the move, so the bar sits directly under the grid at
    // its actual height.
    pagerBar.move(left, grid.top() + grid.height(), width, pagerBar.height());
}

bool sortByHeader(forms::EGrid& grid, int row, int column, int& direction)
{
    // Only a click on the header sorts, and column 0 with the row numbers does not.
    if (row != 0 || column == 0) return false;
    sortGridByColumn(grid, column, std::max(1, grid.columnKind(column)), false, direction == 1, 1);
    forms::pumpEvents();
    // Flipped after the sort, so the next click on a header sorts the other way. The caller keeps
    // the value between clicks, and it is shared by the columns.
    direction = direction == 0 ? 1 : 0;
    grid.setFocus();
    return true;
}

bool configureColumns(forms::Window& window, const std::string& layoutKey)
{
    columnLayoutArgument = "basis";
    columnLayoutKey = layoutKey;
    openWindow("ColumnLayoutForm", {WindowPlacement::Modal, &window, std::string()});
    // The dialog answers through the variable that carried the layout key in: a number above zero
    // there means it was confirmed.
    return readNumber(columnLayoutKey) > 0;
}

bool moveSelectedRows(forms::Window& window, forms::EGrid& grid, const RecordList& columns, const std::string& table,
                      const std::string& mode, std::initializer_list<std::string_view> reshown)
{
    const int first = grid.selectionFirstRow();
    if (grid.focusRow() < 1 || first < 1) return false;
    forms::showWaitCursor();
    forms::pumpEvents();
    // Emptied first, since rows left from an earlier move would be moved along with these.
    moveToIds.clear();
    moveToRows.clear();
    for (int row = first; row <= grid.selectionLastRow(); ++row) {
        std::string id = rowIdText(grid, row);
        // Skipped before either list grows, so moveToRows and moveToIds stay the same length and
        // in the same order.
        if (id.empty()) continue;
        RecordRow listed;
        for (long long c = 1; c <= columns.count(); ++c) {
            const std::string field = columns.at(c).get("LM");
            // Fields in reshown are left out because their cell text is not the stored value and
            // would compare as a change.
            if (std::find(reshown.begin(), reshown.end(), field) == reshown.end())
                listed.set(field, grid.cellText(row, static_cast<int>(c)));
        }
        listed.set("ID", id);
        moveToRows.push_back(std::move(listed));
        // Moved only after the ID was copied into the row above.
        moveToIds.push_back(std::move(id));
    }
    moveToTable = table;
    moveToMode = mode;
    forms::restoreCursor();
    openWindow("MoveToCategoryForm", {WindowPlacement::Modal, &window, std::string()});
    return true;
}

bool runListButton(forms::EGrid& grid, int button, const ListActions& actions)
{
    switch (button) {
    case kNewButton:
        actions.add();
        return true;
    case kEditButton:
        // Without a current row the click still counts as handled, so no other handler takes it
        // up.
        if (grid.focusRow() >= 1) actions.edit();
        return true;
    case kDeleteButton:
        deleteCurrentRow(grid, actions.remove);
        // Runs even when the delete was refused or no row was current, so it must not assume that
        // a row has gone.
        if (actions.afterDelete) actions.afterDelete();
        return true;
    default:
        return exportOrPrint(grid, button);
    }
}

bool exportPrintOrClose(forms::Window& window, forms::EGrid& grid, int button)
{
    if (button == kCloseButton) {
        window.close();
        return true;
    }
    return exportOrPrint(grid, button);
}

void deleteAsked(const forms::EGrid& grid, const std::function<bool(const std::string&)>& ask,
                 const std::function<std::string(const std::string&)>& remove, const std::function<void()>& removed)
{
    const std::string id = currentIdText(grid);
    // ask runs only for a row with an ID, and its refusal ends the action without a message from
    // here.
    if (id.empty() || !ask(id)) return;
    const std::string error = remove(id);
    if (error.empty())
        removed();
    else
        showMessageBox(error, 0);
}

void appendRowCells(forms::EGrid& grid, std::initializer_list<std::string> texts)
{
    const int row = appendGridRow(grid);
    int col = 0;
    // The texts start at column 0, the row number's column, so the first one takes that cell.
    for (const std::string& text : texts) grid.setCellText(row, col++, text);
}

}  // namespace listwindow
