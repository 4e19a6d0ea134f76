#pragma once
// EGrid, the advanced grid: row 0 is the header row, whose cells are the captions and serve as the
// column template; data rows are 1 to rowCount() - 1. Rows and columns count from 0; reads outside
// the grid give the empty value, writes outside it are ignored.
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {

namespace column {
// A Date cell holds yyyy-mm-dd, a DateTime cell yyyy-mm-dd hh:mm: each reads what it is typed as
// the date box of the same kind reads it.
constexpr int Text = 1, Number = 2, Date = 3, Choice = 4, CheckBox = 5, Picture = 6, Money = 7, DateTime = 8;
}

// A number as a numeric column with the decimals shows it (decimals below 0: the text as it is); a
// text that is no number as it is.
std::string shownNumber(const std::string& text, int decimals);

// On (the default), grids draw plain one-line text cells by a short way that looks the same as the
// style's; off leaves every cell to the style (tests compare the two).
extern bool plainCellPainting;

class EGrid : public Control {
public:
    EGrid(Window& window, std::string name);
    ~EGrid() override;

    int rowCount() const;
    void setRowCount(int rows);  // below 1 is ignored; new rows are empty
    // A new fill of `rows` rows: the grid as setRowCount(1) then setRowCount(rows) leaves it (data
    // cells empty without formats of their own, default heights, nothing current or selected, the
    // top row shown), but the rows the view already has are reused, so only their cells repaint
    // and the scroll bars and frame stay as they are. Below 1 is ignored.
    void resetRows(int rows);
    int colCount() const;
    void setColCount(int cols);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    int rowHeight(int row) const;  // -1 outside the grid
    // One data row's own height (its text wraps within it); the next setRowCount or
    // setDefaultRowHeight gives it the default again. Row 0: the header row's height, kept until
    // set again (0 hides the header row). Ignored outside the grid.
    void setRowHeight(int row, int height);
    // Every column, and columns added later, get the width.
    void setDefaultColumnWidth(int width);
    int columnWidth(int col) const;  // -1 outside the grid
    void setColumnWidth(int col, int width);
    // The column width that shows the cell's text whole on one line, its margins included; 0 outside.
    int cellTextWidth(int row, int col) const;
    int columnKind(int col) const;  // column:: kinds; 0 outside the grid
    void setColumnKind(int col, int kind);
    // The entries a Choice column offers in its drop-down list; the chosen entry's text becomes
    // the cell's text.
    std::vector<std::string> columnChoices(int col) const;
    void setColumnChoices(int col, std::vector<std::string> entries);
    // A numeric column shows its cells' numbers with 0 to 9 decimals (the cell texts stay as
    // written); -1, the default, shows the texts. Other values are ignored.
    int columnDecimals(int col) const;
    void setColumnDecimals(int col, int decimals);
    // Whether a numeric column takes a number below 0 (the default); a count or a price does not.
    bool columnTakesNegative(int col) const;
    void setColumnTakesNegative(int col, bool takes);
    bool editable() const;
    void setEditable(bool v);

    std::string cellText(int row, int col) const;
    void setCellText(int row, int col, const std::string& text);
    // The texts into the row's cells from firstCol on (those past the last column are dropped),
    // told to the view once for the row.
    void setRowTexts(int row, int firstCol, const std::vector<std::string>& texts);
    int cellAlignment(int row, int col) const;  // 1 left, 2 centre, 3 right; -1 outside
    // Ranges are cut at the last row or column; any alignment other than 2 or 3 is left.
    void setAlignment(int row1, int col1, int row2, int col2, int alignment);
    bool cellReadOnly(int row, int col) const;  // also true when the grid is not editable
    bool cellMarkedReadOnly(int row, int col) const;
    void setReadOnly(int row1, int col1, int row2, int col2, bool readOnly);
    // The cell's own background, else its stripe, else the grid's background.
    int cellBackground(int row, int col) const;
    // The cell's own background; -1 when it has none and shows its stripe or the grid's.
    int cellOwnBackground(int row, int col) const;
    void setCellBackground(int row, int col, int colour);  // below 0: none of its own
    int defaultBackground() const { return 0xFFFFFF; }
    // The cell's own text colour; -1 when it has none and shows the grid's.
    int cellTextColour(int row, int col) const;
    void setCellTextColour(int row, int col, int colour);
    bool cellChecked(int row, int col) const;
    void setCellChecked(int row, int col, bool checked);
    int cellItemData(int row, int col) const;
    void setCellItemData(int row, int col, int data);
    Picture cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const Picture& picture);
    int cellFontHeight(int row, int col) const;
    // Empties texts, check marks, pictures and item data; formats stay.
    void clearRange(int row1, int col1, int row2, int col2);
    // Empties every cell and drops the formats too (alignment, read-only marks, backgrounds,
    // merged cells); the size stays.
    void clear();
    // Shows the range as one cell with the text of its top-left cell (row 0 merges side by side).
    void mergeCells(int row1, int col1, int row2, int col2);
    // The columns of the merged area that starts at the cell, 1 when it starts none.
    int mergedColumns(int row, int col) const;

    // Stripes data rows: odd indexes get `odd`, even ones `even`, also rows added later.
    void setAlternateRowColours(int odd, int even);
    bool striped() const;

    // Inserts an empty row before the data row; outside the data rows it appends.
    void insertRow(int before);
    void deleteRow(int row);

    // Row of the focus cell, 0 when no data cell has the focus.
    int focusRow() const;
    int focusCol() const;
    // The data cell under (x, y) of the grid's mouse events (ev::RightButtonDown); false where
    // there is none (the header, below the last row).
    bool dataCellAt(int x, int y, int& row, int& col) const;
    void setFocusCell(int row, int col);
    // Off by default: a click selects its cell only. On: the operator also selects a block of rows
    // (a drag, or Shift with a click).
    void setRangeSelection(bool on);
    // The first and the last data row of the selected block; 0 when no data cell is selected.
    int selectionFirstRow() const;
    int selectionLastRow() const;

private:
    class Model;
    std::unique_ptr<Model> model_;
    void applyLayout();
};

}  // namespace forms
