#pragma once
// Input as the operator's arrives: QTest events handed to the window system for the window that
// holds the widget, so popups, grabs, focus, shortcuts and mouse tracking take part as they do at
// a desk. An event sent straight to a widget passes all of them by.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

#include "platform/forms/qtbridge.h"

namespace testsupport {

inline QWindow* windowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    top->winId();
    return top->windowHandle();
}

// The widget's point in its window; the widget's middle when none is given.
inline QPoint pointInWindow(QWidget* widget, QPoint at)
{
    return widget->mapTo(widget->window(), at.x() < 0 ? widget->rect().center() : at);
}

inline void click(QWidget* widget, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(windowOf(widget), button, Qt::NoModifier, pointInWindow(widget, at));
}

inline void doubleClick(QWidget* widget, QPoint at = {-1, -1})
{
    QTest::mouseDClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, pointInWindow(widget, at));
}

// A move: with no button held a hover, else a drag.
inline void moveMouse(QWidget* widget, QPoint at = {-1, -1})
{
    QTest::mouseMove(windowOf(widget), pointInWindow(widget, at));
}

inline void pressMouse(QWidget* widget, QPoint at = {-1, -1})
{
    QTest::mousePress(windowOf(widget), Qt::LeftButton, Qt::NoModifier, pointInWindow(widget, at));
}

inline void releaseMouse(QWidget* widget, QPoint at = {-1, -1})
{
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, Qt::NoModifier, pointInWindow(widget, at));
}

// Keys to the window that holds the widget: they reach its focus widget, or what has taken the
// keyboard from it.
inline void key(QWidget* widget, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(windowOf(widget), k, modifiers);
}

inline void type(QWidget* widget, const char* ascii)
{
    for (const char* c = ascii; *c; ++c) QTest::keyClick(windowOf(widget), *c);
}

// GBK text typed into the window that holds the widget: ASCII by its keys, a line break as Return,
// every other character committed by the input method to the focus widget, as Chinese is typed.
inline void typeGbk(QWidget* widget, const std::string& gbk)
{
    for (const QChar ch : forms::toQ(gbk)) {
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(windowOf(widget), Qt::Key_Return);
        } else if (ch.unicode() < 128) {
            QTest::keyClick(windowOf(widget), ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            // The program's focus when it lies in that window or a pop-up took the keyboard; else
            // the window's own focus (another window may be active off screen).
            QWidget* focus = QApplication::focusWidget();
            if (!QApplication::activePopupWidget() && (!focus || focus->window() != widget->window()))
                focus = widget->window()->focusWidget();
            QApplication::sendEvent(focus ? focus : widget, &commit);
        }
    }
}

}  // namespace testsupport
