/*
 * Draws a cell store as a zoomed, scrollable grid and turns mouse, keys and input method text into
 * selection moves and cell edits. The nested Area receives the Qt events and calls back into Grid,
 * which keeps selection, anchor and zoom; cellX() and cellY() give the geometry with zoom and
 * scroll position already in it. Moves by mouse and keys go through selectBlock(), which raises
 * the event and resets the anchor. One line edit serves all cells: finishEdit() has to run before
 * the selection moves, because it writes to whatever cell is current then.
 */
#include "platform/forms/grid.h"

#include "platform/datasrc.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <set>
#include <utility>

namespace forms {

class Grid::Area : public QAbstractScrollArea {
public:
    // Runs before Grid's own members exist, so only the reference is kept; nothing of the grid may
    // be read here.
    Area(Grid& grid, QWidget* parent) : QAbstractScrollArea(parent), grid_(grid)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        viewport()->setAutoFillBackground(false);
        editor = unlimitedLineEdit(new QLineEdit(viewport()));
        editor->hide();
        editor->setFrame(false);
        editor->installEventFilter(this);
    }

    QLineEdit* editor;

    // Total size of the store in pixels.
    QSize contentSize() const
    {
        if (!grid_.source_) return {};
        const platform::DataSrc& s = *grid_.source_;
        // cellX() and cellY() have the scroll position taken off; adding it back gives a size that
        // does not change with scrolling.
        return {grid_.cellX(s.colCount() + 1) + horizontalScrollBar()->value(), grid_.cellY(s.rowCount() + 1) + verticalScrollBar()->value()};
    }
    void updateScrollBars()
    {
        const QSize size = contentSize();
        horizontalScrollBar()->setRange(0, std::max(0, size.width() + 1 - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, size.height() + 1 - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(viewport());
        p.fillRect(event->rect(), QColor(0xE8, 0xE8, 0xE8));
        if (!grid_.source_) return;
        const platform::DataSrc& s = *grid_.source_;
        const QRect whole(grid_.cellX(1), grid_.cellY(1), grid_.cellX(s.colCount() + 1) - grid_.cellX(1),
                          grid_.cellY(s.rowCount() + 1) - grid_.cellY(1));
        p.fillRect(whole, Qt::white);
        // Guide lines around every cell (merged areas whole); they are not printed.
        p.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
        // areaAt() gives the same area for each cell it covers: a merged area of 2 by 3 cells
        // comes up six times and is outlined once.
        std::set<std::pair<int, int>> drawn;
        for (int r = 1; r <= s.rowCount(); ++r)
            for (int c = 1; c <= s.colCount(); ++c) {
                const platform::CellArea a = s.areaAt(r, c);
                if (!drawn.insert({a.row, a.col}).second) continue;
                p.drawRect(rectOf(a).adjusted(0, 0, -1, -1));
            }
        if (grid_.painter_) {
            // Saved and restored so that the shifted origin and the painter's own settings do not
            // reach the selection drawn next.
            p.save();
            p.translate(grid_.cellX(1), grid_.cellY(1));
            grid_.painter_(p, s, grid_.zoom_ / 100.0);
            p.restore();
        }
        if (grid_.top_ > 0) {
            const platform::CellArea block{grid_.top_, grid_.left_, grid_.rows_, grid_.cols_};
            // A merged current cell may count as one row and one column in the block, so its whole
            // area is joined in; the low alpha lets the text show through.
            p.fillRect(rectOf(block).united(rectOf(s.areaAt(grid_.top_, grid_.left_))), QColor(0x33, 0x66, 0xCC, 40));
            p.setPen(QPen(QColor(0x20, 0x40, 0xA0), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rectOf(s.areaAt(grid_.top_, grid_.left_)).adjusted(1, 1, -1, -1));
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollBars();
    }
    void scrollContentsBy(int, int) override
    {
        // The viewport is repainted, not shifted, so the editor has to be moved to its cell by
        // hand.
        if (!editor->isHidden()) placeEditor();
        viewport()->update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Taking the focus sends an open editor a FocusOut, which stores its text even when the
        // press hits no cell.
        setFocus();
        if (event->button() == Qt::LeftButton)
            grid_.pressAt(event->position().toPoint().x(), event->position().toPoint().y(),
                          event->modifiers() & Qt::ShiftModifier);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton) grid_.pressAt(event->position().toPoint().x(), event->position().toPoint().y(), true);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && grid_.top_ > 0) grid_.startEdit(std::string(), true);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
        case Qt::Key_Up: grid_.moveCurrent(-1, 0, extend); return;
        case Qt::Key_Down: grid_.moveCurrent(1, 0, extend); return;
        case Qt::Key_Left: grid_.moveCurrent(0, -1, extend); return;
        case Qt::Key_Right: grid_.moveCurrent(0, 1, extend); return;
        case Qt::Key_Tab: grid_.moveCurrent(0, 1, false); return;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (grid_.top_ > 0) grid_.startEdit(std::string(), true);
            return;
        default:
            break;
        }
        // A printable character opens the editor with itself in place of the old text; Backspace
        // and the like fail isPrint() and go to the base class.
        const QString typed = event->text();
        if (grid_.top_ > 0 && !typed.isEmpty() && typed.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            grid_.startEdit(fromQ(typed), false);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }
    // Chinese typed into a cell arrives from the input method.
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!editor->isHidden()) {
            QApplication::sendEvent(editor, event);
            return;
        }
        if (grid_.top_ > 0 && !event->commitString().isEmpty()) {
            grid_.startEdit(fromQ(event->commitString()), false);
            event->accept();
            return;
        }
        QAbstractScrollArea::inputMethodEvent(event);
    }
    bool focusNextPrevChild(bool next) override
    {
        // Tab moves inside the grid; the editor's Tab stores and moves on.
        if (!editor->isHidden()) return QAbstractScrollArea::focusNextPrevChild(next);
        // False makes Qt deliver Tab to keyPressEvent() instead of moving the focus to another
        // widget.
        return false;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != editor) return false;
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                grid_.finishEdit(false);
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
                grid_.finishEdit(true);
                grid_.moveCurrent(k->key() == Qt::Key_Tab ? 0 : 1, k->key() == Qt::Key_Tab ? 1 : 0, false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !editor->isHidden()) {
            grid_.finishEdit(true);
        }
        return false;
    }

public:
    QRect rectOf(const platform::CellArea& a) const
    {
        return QRect(grid_.cellX(a.col), grid_.cellY(a.row), grid_.cellX(a.lastCol() + 1) - grid_.cellX(a.col),
                     grid_.cellY(a.lastRow() + 1) - grid_.cellY(a.row));
    }
    void placeEditor()
    {
        if (!grid_.source_ || grid_.top_ <= 0) return;
        editor->setGeometry(rectOf(grid_.source_->areaAt(grid_.top_, grid_.left_)).adjusted(1, 1, -1, -1));
    }

private:
    Grid& grid_;
};

Grid::Grid(Window& window, std::string name) : Control(window, std::move(name), new Area(*this, window.widget()))
{
    area_ = static_cast<Area*>(widget());
    watch(area_->viewport());
}

Grid::~Grid() = default;

void Grid::setSource(platform::DataSrc* source)
{
    // refresh() drops an open edit without storing it, so text typed for the old store cannot land
    // in the new one.
    source_ = source;
    refresh();
}

void Grid::setCellPainter(CellPainter painter)
{
    painter_ = std::move(painter);
    area_->viewport()->update();
}

// Raises no event, even when the selection is cut or cleared. In a store shrunk to 5 rows, a block
// of 3 from row 4 keeps min(3, 5 - 4 + 1) = 2.
void Grid::refresh()
{
    if (!area_->editor->isHidden()) finishEdit(false);
    if (!source_ || top_ > source_->rowCount() || left_ > source_->colCount()) {
        top_ = left_ = 0;
        rows_ = cols_ = 1;
    } else if (top_ > 0) {
        rows_ = std::min(rows_, source_->rowCount() - top_ + 1);
        cols_ = std::min(cols_, source_->colCount() - left_ + 1);
    }
    area_->updateScrollBars();
    area_->viewport()->update();
}

void Grid::selectBlock(int row, int col, int rows, int cols)
{
    if (!source_ || row < 1 || col < 1 || row > source_->rowCount() || col > source_->colCount()) {
        top_ = left_ = 0;
        rows_ = cols_ = 1;
    } else {
        top_ = row;
        left_ = col;
        // Counts below 1 become 1; in a store of 10 rows a block of 5 from row 8 is cut to 3.
        rows_ = std::clamp(rows, 1, source_->rowCount() - row + 1);
        cols_ = std::clamp(cols, 1, source_->colCount() - col + 1);
    }
    anchorRow_ = top_;
    anchorCol_ = left_;
    area_->viewport()->update();
    raise(ev::CurrentCellChanged);
}

void Grid::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    area_->updateScrollBars();
    if (!area_->editor->isHidden()) area_->placeEditor();
    area_->viewport()->update();
}

// An inch holds 254 tenths of a millimetre: at 96 dpi and 100 percent one unit of the store is 96
// / 254, about 0.378 pixels.
double Grid::pixelsPerTenth() const { return area_->viewport()->logicalDpiX() / 254.0 * zoom_ / 100.0; }

// Left edge of a column; colCount() + 1 gives the right edge of the last one. Widths are summed
// first and converted once, so rounding does not add up: at 96 dpi, 100 percent and no scrolling,
// three columns of 100 have edges at 0, 37, 75 and 113, not at multiples of 37.
int Grid::cellX(int col) const
{
    long long sum = 0;
    if (source_)
        for (int c = 1; c < col && c <= source_->colCount(); ++c) sum += source_->columnWidth(c);
    return static_cast<int>(sum * pixelsPerTenth()) - area_->horizontalScrollBar()->value();
}

int Grid::cellY(int row) const
{
    long long sum = 0;
    if (source_)
        for (int r = 1; r < row && r <= source_->rowCount(); ++r) sum += source_->rowHeight(r);
    return static_cast<int>(sum * pixelsPerTenth()) - area_->verticalScrollBar()->value();
}

int Grid::cellWidth(int col) const { return cellX(col + 1) - cellX(col); }
int Grid::cellHeight(int row) const { return cellY(row + 1) - cellY(row); }

// The ranges are half open: with edges at 0, 37 and 75, x = 37 is in column 2. Inside a merged
// area this gives the cell struck, not the area's first.
bool Grid::cellAt(int x, int y, int& row, int& col) const
{
    if (!source_) return false;
    row = col = 0;
    for (int r = 1; r <= source_->rowCount() && row == 0; ++r)
        if (y >= cellY(r) && y < cellY(r + 1)) row = r;
    for (int c = 1; c <= source_->colCount() && col == 0; ++c)
        if (x >= cellX(c) && x < cellX(c + 1)) col = c;
    return row > 0 && col > 0;
}

QWidget* Grid::viewport() const { return area_->viewport(); }

bool Grid::editing() const { return !area_->editor->isHidden(); }

void Grid::pressAt(int x, int y, bool extend)
{
    int row = 0, col = 0;
    if (!cellAt(x, y, row, col)) return;
    if (editing()) finishEdit(true);
    if (!extend || top_ <= 0) {
        const platform::CellArea a = source_->areaAt(row, col);
        if (row == top_ && col == left_ && rows_ == 1 && cols_ == 1) return;
        selectBlock(a.row, a.col);
        return;
    }
    // From anchor (5, 4) to a point in (3, 6) the block starts at (3, 4) and has 3 rows and 3
    // columns.
    const int r0 = std::min(anchorRow_, row), c0 = std::min(anchorCol_, col);
    const int rows = std::abs(row - anchorRow_) + 1, cols = std::abs(col - anchorCol_) + 1;
    // Mouse moves within one cell end here, so a drag raises the event only when the block
    // changes.
    if (r0 == top_ && c0 == left_ && rows == rows_ && cols == cols_) return;
    // selectBlock() puts the anchor at the block's top-left, which would lose the fixed corner of
    // a drag going up or left.
    const int ar = anchorRow_, ac = anchorCol_;
    selectBlock(r0, c0, rows, cols);
    anchorRow_ = ar;
    anchorCol_ = ac;
}

void Grid::moveCurrent(int dRow, int dCol, bool extend)
{
    if (!source_) return;
    if (top_ <= 0) {
        selectBlock(1, 1);
        return;
    }
    // The far corner lies opposite the anchor: with the anchor in row 5 and rows 3 to 5 selected
    // it is row 3, and Shift+Down moves it to 4, leaving rows 4 and 5.
    if (extend) {
        // The far corner moves; the anchor stays.
        int farRow = top_ == anchorRow_ ? top_ + rows_ - 1 : top_;
        int farCol = left_ == anchorCol_ ? left_ + cols_ - 1 : left_;
        farRow = std::clamp(farRow + dRow, 1, source_->rowCount());
        farCol = std::clamp(farCol + dCol, 1, source_->colCount());
        const int ar = anchorRow_, ac = anchorCol_;
        selectBlock(std::min(ar, farRow), std::min(ac, farCol), std::abs(farRow - ar) + 1, std::abs(farCol - ac) + 1);
        anchorRow_ = ar;
        anchorCol_ = ac;
        return;
    }
    const platform::CellArea a = source_->areaAt(top_, left_);
    // Down and right leave from a merged area's far side: from rows 2 to 4, Down goes to row 5 and
    // Up to row 1.
    int row = dRow > 0 ? a.lastRow() + 1 : top_ + dRow;
    int col = dCol > 0 ? a.lastCol() + 1 : left_ + dCol;
    row = std::clamp(row, 1, source_->rowCount());
    col = std::clamp(col, 1, source_->colCount());
    // Landing inside a merged area selects its first cell. At the store's edge the clamp can lead
    // back to the same cell, and the event is raised all the same.
    const platform::CellArea to = source_->areaAt(row, col);
    selectBlock(to.row, to.col);
}

void Grid::startEdit(const std::string& start, bool keep)
{
    if (!source_ || top_ <= 0) return;
    area_->placeEditor();
    area_->editor->setText(toQ(keep ? source_->text(top_, left_) : start));
    area_->editor->show();
    area_->editor->setFocus();
    // Cursor at the end with nothing marked, so the next character follows the one that opened the
    // editor.
    area_->editor->end(false);
}

void Grid::finishEdit(bool store)
{
    QLineEdit* editor = area_->editor;
    if (editor->isHidden() || finishing_) return;
    // setFocus() below sends the editor a FocusOut, which eventFilter() answers with
    // finishEdit(true); without the flag that nested call would store text that Escape was to
    // discard.
    finishing_ = true;
    const std::string text = fromQ(editor->text());
    area_->setFocus();
    editor->hide();
    finishing_ = false;
    // Unchanged text is neither written nor announced.
    if (!store || !source_ || top_ <= 0 || text == source_->text(top_, left_)) return;
    // Written before the event, so a handler finds the new text in the store.
    source_->setText(top_, left_, text);
    area_->viewport()->update();
    raise(ev::CellEditEnded, top_, left_);
}

}  // namespace forms
