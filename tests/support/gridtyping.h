#pragma once
// Text typed into a grid cell (EGrid) as the operator types it: a click on the cell, the keys, Enter.
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

inline void typeIntoCell(const forms::EGrid& grid, int row, int col, const char* text)
{
    clickCell(grid, row, col);
    QWidget* view = gridView(grid);
    type(view, text);
    forms::pumpEvents();
    key(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Return);
    forms::pumpEvents();
}

}  // namespace testsupport
