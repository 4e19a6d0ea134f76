#pragma once
// A window rendered with a pop-up of its own (a balloon, a menu) drawn where it shows on the
// screen, into one PNG, so a rendering shows what the operator sees.
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <string>

#include "platform/forms/htmlview.h"

namespace testsupport {

// False when the file could not be written.
inline bool saveWithPopup(QWidget* window, QWidget* popup, const std::string& path)
{
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect area = window->rect().united(QRect(at, popup->size()));
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), window->grab());
    painter.drawPixmap(at - area.topLeft(), popup->grab());
    painter.end();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    return picture.save(QString::fromStdString(path));
}

// A click on the first link with the code, where the view draws it; false when it shows none.
inline bool clickLink(forms::HtmlView& view, const std::string& code)
{
    const QPoint at = view.linkPosition(code);
    if (at.x() < 0) return false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    return true;
}

}  // namespace testsupport
