#pragma once
// A paste as the operator makes it with the mouse: a right click on the box, then a click on 粘贴
// in the menu that pops up. The clipboard holds the text. False when no menu or no 粘贴 came.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QtTest/QTest>

#include "platform/forms/app.h"

namespace testsupport {

inline bool pasteFromContextMenu(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    // A multi-line box takes the mouse on its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(box);
    QWidget* target = area ? area->viewport() : box;
    const QPoint at(5, 5);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().endsWith(keys)) paste = action;
    // The menu goes once closed: nothing of it is read after the click.
    const bool pasted = paste && paste->isEnabled();
    if (pasted) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    forms::pumpEvents();
    if (QWidget* still = QApplication::activePopupWidget()) still->close();
    return pasted;
}

}  // namespace testsupport
