/*
 * Paints two fixed-size pictures in memory with Qt: a shared helper fills the gradient, and the
 * background then gets its title drawn over it.
 */
#include "shell/mainartwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/forms/qtbridge.h"

namespace {

// A picture filled with a gradient from one colour to the other, downwards or rightwards.
QImage gradientImage(int width, int height, bool downwards, const QColor& from, const QColor& to)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // The end point moves along one axis only: 468 x 60 rightwards runs from (0, 0) to (468, 0).
    QLinearGradient g(0, 0, downwards ? 0 : width, downwards ? height : 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    return image;
}

}  // namespace

forms::Picture mainBackgroundPicture()
{
    QImage image = gradientImage(1000, 701, true, QColor(244, 247, 251), QColor(214, 226, 240));
    QPainter p(&image);
    p.setPen(QColor(190, 205, 224));
    QFont f = p.font();
    f.setPixelSize(40);
    p.setFont(f);
    // The band from y 280 to 360 centres the title near 320, slightly above the picture's middle
    // at 350.
    p.drawText(QRect(0, 280, 1000, 80), Qt::AlignCenter, forms::toQ("Korvel家电维修管理系统"));
    return forms::Picture(image);
}

forms::Picture advertBannerPicture()
{
    return forms::Picture(gradientImage(468, 60, false, QColor(7, 121, 205), QColor(31, 160, 230)));
}
