#pragma once
// Text typed into a grid cell (EGrid) as the operator types it: a click on the cell, the keys, Enter.
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/qtbridge.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

inline void typeIntoCell(const forms::EGrid& grid, int row, int col, const char* text)
{
    clickCell(grid, row, col);
    QWidget* view = gridView(grid);
    // A character of no key on the keyboard (年) comes as X sends it: a key carrying that character.
    for (const QChar c : forms::toQ(text)) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(windowOf(view), c.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, windowOf(view), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, windowOf(view), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    forms::pumpEvents();
    key(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Return);
    forms::pumpEvents();
}

}  // namespace testsupport
