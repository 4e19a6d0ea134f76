#pragma once
// A field panel worked as the operator does: a click in a field's box or on its list button, text
// typed into its editor and Enter, a name chosen in the drop-down that opens under the field.
#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "platform/forms/app.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/qtbridge.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A click in the field's value box opens its editor; with button, on the list button beside it.
inline void clickField(FieldPanel& panel, const std::string& key, bool button = false)
{
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(4, std::sscanf(panel.getFieldOptions(panel.findField(key)).c_str(), "%d,%d,%d,%d", &left, &top, &width,
                             &height))
        << key;
    const QPoint at = button ? QPoint(left + width + 10, top + height / 2) : QPoint(left + width / 2, top + height / 2);
    QWidget* canvas = panel.canvas()->widget();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    forms::pumpEvents();
    ASSERT_EQ(key, panel.getCurrentFieldKey());
}

// Opens the field, types over its text and presses Enter.
inline void typeAndEnter(FieldPanel& panel, const std::string& key, const std::string& text)
{
    clickField(panel, key);
    QWidget* editor = panel.editor()->widget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    for (QChar c : forms::toQ(text)) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    forms::pumpEvents();
}

// The names the open drop-down offers; none when it is closed.
inline std::vector<std::string> dropDownNames()
{
    std::vector<std::string> names;
    if (CalendarForm* popUp = currentCalendarForm())
        for (int k = 0; k < popUp->list.count(); ++k) names.push_back(popUp->list.itemCaption(k));
    return names;
}

// Chooses the name in the open drop-down.
inline void chooseInDropDown(const std::string& name)
{
    CalendarForm* popUp = currentCalendarForm();
    ASSERT_NE(nullptr, popUp) << "no drop-down is open";
    for (int k = 0; k < popUp->list.count(); ++k)
        if (popUp->list.itemCaption(k) == name) {
            popUp->list.choose(k);
            forms::pumpEvents();
            return;
        }
    FAIL() << name << " is not offered";
}

}  // namespace testsupport
