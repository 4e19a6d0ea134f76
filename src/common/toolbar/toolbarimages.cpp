/*
 * Paints the toolbar icons with QPainter and sets the pixels of two small pictures by hand.
 * toolbarImages calls iconTile for each index in turn, so an icon's place in the list is the index
 * it was drawn for. Bars refer to icons by that number, which makes the order part of the
 * contract. Nothing is cached: each call paints its pictures anew.
 */
#include "common/toolbar/toolbarimages.h"

#include <QImage>
#include <QPainter>

#include <vector>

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
    // The colour goes round every 6 indexes and the general marks below every 5. Index 18 gets the
    // first colour and mark 3, and index 30 looks the same as index 0.
    p.setBrush(tiles[index % 6]);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.setPen(QPen(Qt::white, 2));
    // Without a brush the rectangles and circles are outlines, and the tile shows through.
    p.setBrush(Qt::NoBrush);
    // Indexes 1 to 5 have marks of their own and return early; 0 and those from 6 on go to the
    // shared marks.
    switch (index) {
    case 1:  // previous
        p.drawLine(QPointF(15, 6), QPointF(9, 12));
        p.drawLine(QPointF(9, 12), QPointF(15, 18));
        return image;
    case 2:  // next
        p.drawLine(QPointF(9, 6), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        return image;
    case 3:  // a printer
        p.drawRect(QRectF(5, 10, 14, 7));
        p.drawRect(QRectF(8, 5, 8, 5));
        p.drawLine(QPointF(8, 17), QPointF(16, 17));
        return image;
    case 4:  // a disk
        p.drawRect(QRectF(6, 6, 12, 12));
        p.drawRect(QRectF(9, 6, 6, 4));
        return image;
    case 5:  // a tick
        p.drawLine(QPointF(6, 12), QPointF(10, 16));
        p.drawLine(QPointF(10, 16), QPointF(18, 7));
        return image;
    default:
        break;
    }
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

}  // namespace

forms::ImageList toolbarImages()
{
    forms::ImageList images(24, 24);
    // Adding in rising order keeps list position and index equal. A new icon belongs at the end,
    // or the numbers in the layouts would point to other pictures.
    for (int i = 0; i < 36; ++i) images.add(forms::Picture(iconTile(i)));
    return images;
}

forms::Picture tickBoxPicture(bool ticked)
{
    constexpr int size = 16;
    // Grey everywhere at first; the box then covers rows and columns 2 to 13, leaving a border of
    // 2 pixels.
    std::vector<int> pixels(size * size, 0xF0F0F0);
    for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 13; ++x) pixels[y * size + x] = y == 2 || y == 13 || x == 2 || x == 13 ? 0x808080 : 0xFFFFFF;
    if (ticked)
        for (int x = 4; x <= 11; ++x) {
            // The short stroke falls from row 7 at x = 4 to row 9 at x = 6; the long one rises
            // from row 9 at x = 7 to row 5 at x = 11.
            const int y = x <= 6 ? 5 + x - 4 + 2 : 8 - (x - 7) + 1;
            // Draws each point two rows thick. The lowest row reached is 10, still inside the
            // box's outline.
            for (int d = 0; d < 2; ++d) pixels[(y + d) * size + x] = 0x000000;
        }
    return forms::Picture(size, size, pixels);
}

forms::Picture folderPicture()
{
    constexpr int size = 16;
    std::vector<int> pixels(size * size, -1);
    // Windows colours are 0xBBGGRR: a yellow body with a darker tab and outline.
    for (int y = 3; y <= 13; ++y)
        for (int x = 1; x <= 14; ++x) {
            // Rows 3 and 4 hold only the tab, columns 1 to 6; the full width begins at row 5.
            if (y < 5 && x > 6) continue;
            // The last condition draws the body's top edge to the right of the tab, where row 3
            // has no pixels.
            const bool edge = y == 3 || y == 13 || x == 1 || x == 14 || (y == 5 && x > 6);
            pixels[y * size + x] = edge ? 0x0080C0 : 0x40D0F8;
        }
    return forms::Picture(size, size, pixels);
}
