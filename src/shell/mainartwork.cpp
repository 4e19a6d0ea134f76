#include "shell/mainartwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/forms/qtbridge.h"

namespace {

// A rounded tile with a simple white mark; the mark's shape follows the index.
QImage iconTile(int index)
{
    static const QColor tiles[] = {QColor(7, 121, 205), QColor(46, 160, 67), QColor(230, 126, 34),
                                   QColor(142, 68, 173), QColor(192, 57, 43), QColor(22, 160, 133)};
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tiles[index % 6]);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    switch (index % 5) {
    case 0:  // a document
        p.drawRect(QRectF(7, 5, 10, 14));
        p.drawLine(QPointF(9, 10), QPointF(15, 10));
        p.drawLine(QPointF(9, 14), QPointF(15, 14));
        break;
    case 1:  // a gear-like ring
        p.drawEllipse(QPointF(12, 12), 6, 6);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        break;
    case 2:  // bars of a report
        p.drawLine(QPointF(7, 18), QPointF(7, 12));
        p.drawLine(QPointF(12, 18), QPointF(12, 7));
        p.drawLine(QPointF(17, 18), QPointF(17, 10));
        break;
    case 3:  // a box of goods
        p.drawRect(QRectF(6, 8, 12, 10));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    default:  // a wrench
        p.drawLine(QPointF(7, 17), QPointF(15, 9));
        p.drawEllipse(QPointF(16, 8), 3, 3);
        break;
    }
    return image;
}

// A picture filled with a gradient from one colour to the other, downwards or rightwards.
QImage gradientImage(int width, int height, bool downwards, const QColor& from, const QColor& to)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, downwards ? 0 : width, downwards ? height : 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    return image;
}

}  // namespace

forms::ImageList mainToolbarImages()
{
    forms::ImageList images(24, 24);
    for (int i = 0; i < 36; ++i) images.add(forms::Picture(iconTile(i)));
    return images;
}

forms::Picture mainBackgroundPicture()
{
    QImage image = gradientImage(1000, 701, true, QColor(244, 247, 251), QColor(214, 226, 240));
    QPainter p(&image);
    p.setPen(QColor(190, 205, 224));
    QFont f = p.font();
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(QRect(0, 280, 1000, 80), Qt::AlignCenter, forms::toQ("Korvel家电维修管理系统"));
    return forms::Picture(image);
}

forms::Picture advertBannerPicture()
{
    return forms::Picture(gradientImage(468, 60, false, QColor(7, 121, 205), QColor(31, 160, 230)));
}
