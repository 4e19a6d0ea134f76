#pragma once
// Grid: the visible grid over a print grid's cell store (platform::DataSrc), as the template
// designer edits it. Rows and columns count from 1 as in the store; a selection is a block whose
// top-left cell is the current cell (row 0: nothing selected). The cells are drawn by a painter
// the owner hands in (the print painter, so that the screen matches the paper); the grid adds the
// guide lines, the selection and the cell editor.
//
// Events: ev::CurrentCellChanged (no arguments) when the selection moves; ev::CellEditEnded (a =
// row, b = column) when the operator typed a cell's new text (stored already); the common key,
// mouse and right-button events.
#include <functional>
#include <string>

#include "platform/forms/control.h"

class QPainter;
class QWidget;

namespace platform {
class DataSrc;
}

namespace forms {

class Grid : public Control {
public:
    // Paints the cells of the whole store with the painter's origin at the top-left of cell (1, 1);
    // scale 1 is true size.
    using CellPainter = std::function<void(QPainter&, const platform::DataSrc&, double scale)>;

    Grid(Window& window, std::string name);
    ~Grid() override;

    // The store shown; it belongs to the owner and outlives the grid. Call refresh() after the
    // owner changed it.
    void setSource(platform::DataSrc* source);
    platform::DataSrc* source() const { return source_; }
    void setCellPainter(CellPainter painter);
    // Keeps the selection inside the store and shows the store anew.
    void refresh();

    int selTop() const { return top_; }
    int selLeft() const { return left_; }
    int selRows() const { return top_ > 0 ? rows_ : 0; }
    int selCols() const { return top_ > 0 ? cols_ : 0; }
    int currentRow() const { return top_; }
    int currentCol() const { return left_; }
    // Selects the block (cut at the store's edge) and raises ev::CurrentCellChanged; row 0 or a
    // cell outside the store selects nothing.
    void selectBlock(int row, int col, int rows = 1, int cols = 1);
    void setCurrentCell(int row, int col) { selectBlock(row, col); }

    // Display scale in percent of true size (10 to 400).
    int zoom() const { return zoom_; }
    void setZoom(int percent);

    // Screen geometry of a cell inside the control (pixels), for clicks.
    int cellX(int col) const;
    int cellY(int row) const;
    int cellWidth(int col) const;
    int cellHeight(int row) const;
    // The cell at a point of the control; false outside every cell.
    bool cellAt(int x, int y, int& row, int& col) const;

    // While the operator types into a cell.
    bool editing() const;
    // The area the cells are drawn in (cellX and cellY are inside it); it takes the mouse.
    QWidget* viewport() const;

private:
    class Area;
    friend class Area;
    double pixelsPerTenth() const;
    void startEdit(const std::string& start, bool keep);
    void finishEdit(bool store);
    void pressAt(int x, int y, bool extend);
    void moveCurrent(int dRow, int dCol, bool extend);

    Area* area_;
    platform::DataSrc* source_ = nullptr;
    CellPainter painter_;
    int top_ = 0, left_ = 0, rows_ = 1, cols_ = 1;
    int anchorRow_ = 0, anchorCol_ = 0;
    int zoom_ = 100;
    bool finishing_ = false;
};

}  // namespace forms
