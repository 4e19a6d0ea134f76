#pragma once
// Mouse input on the cells of a grid (EGrid) as the operator's arrives: where a cell is drawn, and
// clicks and double clicks there.
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "support/operatorinput.h"

#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace testsupport {

inline QTableView* gridView(const forms::EGrid& grid) { return static_cast<QTableView*>(grid.widget()); }

// The middle of the cell in the grid's viewport, scrolled into view first.
inline QPoint cellCentre(const forms::EGrid& grid, int row, int col)
{
    QTableView* view = gridView(grid);
    view->scrollTo(view->model()->index(row - 1, col));
    return view->visualRect(view->model()->index(row - 1, col)).center();
}

inline void clickCell(const forms::EGrid& grid, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    click(gridView(grid)->viewport(), cellCentre(grid, row, col), button);
    forms::pumpEvents();
}

// A click on the column's header cell (row 0), in the header's middle.
inline void clickHeaderCell(const forms::EGrid& grid, int col)
{
    QHeaderView* header = gridView(grid)->horizontalHeader();
    click(header->viewport(), QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
    forms::pumpEvents();
}

// A click on the tick box of a check-box cell, drawn at the cell's left.
inline void clickTickBox(const forms::EGrid& grid, int row, int col)
{
    const QPoint centre = cellCentre(grid, row, col);
    const QRect cell = gridView(grid)->visualRect(gridView(grid)->model()->index(row - 1, col));
    click(gridView(grid)->viewport(), QPoint(cell.left() + 10, centre.y()));
    forms::pumpEvents();
}

// A click and then a double click on the cell, with the mouse moved there first: balloons and
// choosers open at the mouse.
inline void doubleClickCell(const forms::EGrid& grid, int row, int col)
{
    clickCell(grid, row, col);
    QCursor::setPos(gridView(grid)->viewport()->mapToGlobal(cellCentre(grid, row, col)));
    doubleClick(gridView(grid)->viewport(), cellCentre(grid, row, col));
    forms::pumpEvents();
}

// Opens the cell's editor as a key would and answers it; nullptr when none opened. Without the
// focus (an offscreen run) the open editor is the one not hidden: a closed one waits for deletion.
inline QLineEdit* openCellEditor(forms::EGrid& grid, int row, int col)
{
    QTableView* view = gridView(grid);
    grid.setFocusCell(row, col);
    view->edit(view->currentIndex());
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : view->findChildren<QLineEdit*>())
        if (!open->isHidden()) editor = open;
    return editor;
}

}  // namespace testsupport
