#pragma once
// A window rendered with its balloon pop-up drawn where the pop-up shows on the screen: the
// pop-up is a window of its own, which a grab of the window leaves out.
#include "platform/forms/html.h"
#include "platform/forms/window.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline void renderWithBalloon(const forms::Window& form, forms::QTip& balloon, const std::string& path)
{
    QWidget* window = form.widget();
    QWidget* popup = balloon.popup();
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect area = window->rect().united(QRect(at, popup->size()));
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), window->grab());
    painter.drawPixmap(at - area.topLeft(), popup->grab());
    painter.end();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
}

}  // namespace testsupport
