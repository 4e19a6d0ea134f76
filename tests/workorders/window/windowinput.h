#pragma once
// Input to the work-order window's grids and timer as the tests give it: the typing pause held by
// the test, and a cell typed into as the operator does.
#include "platform/forms/egrid.h"
#include "platform/forms/qtbridge.h"
#include "workorders/edittimer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace workordertest {

// The pause as the window sees it; the test fires it.
class HeldPause : public EditPauseTimer {
public:
    void setInterval(int milliseconds) override { interval_ = milliseconds; }
    int interval() const override { return interval_; }

private:
    int interval_ = 0;
};

// Types the text into the grid's cell as the operator does: a key opens the cell's editor, Enter
// ends the edit.
inline void typeIntoCell(forms::EGrid& grid, int row, int col, const std::string& text)
{
    auto* view = static_cast<QTableView*>(grid.widget());
    grid.setFocusCell(row, col);
    view->edit(view->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) editor = view->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor) << "the cell did not open for editing";
    editor->selectAll();
    QTest::keyClicks(editor, forms::toQ(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

}  // namespace workordertest
