/*
 * Fills a list view with thumbnails of a document's stored pictures and draws the two built-in
 * pictures it needs. For each pic row the stored bytes are fetched, or replaced by the
 * placeholder, then decoded and scaled into an image list whose indexes tie the items to their
 * thumbnails. The add symbol takes the same path from bytes to thumbnail and comes last.
 */
#include "workorders/documentpictures.h"

#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/lists.h"
#include "platform/forms/picture.h"
#include "workorders/orderpictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture stretched to the thumbnail size, its proportions not kept.
forms::Picture thumbnailOf(const std::string& bytes)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    QImage thumbnail(64, 64, QImage::Format_RGB32);
    // The white ground stays as the whole thumbnail when the bytes cannot be decoded, so a damaged
    // picture still gets an item.
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) painter.drawImage(QRect(0, 0, 64, 64), image);
    return forms::Picture(thumbnail);
}

}  // namespace

std::string placeholderPictureBytes()
{
    QImage image(79, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(160, 160, 160);
    painter.setPen(QPen(grey, 2));
    // The frame covers x 22 to 56 and y 4 to 32. The hills and the sun below must stay within it,
    // and the caption starts under it at y 36.
    painter.drawRect(QRect(22, 4, 34, 28));
    QPainterPath hills;
    hills.moveTo(24, 30);
    hills.lineTo(34, 16);
    hills.lineTo(41, 24);
    hills.lineTo(46, 19);
    hills.lineTo(54, 30);
    hills.closeSubpath();
    painter.fillPath(hills, grey);
    painter.setBrush(grey);
    painter.drawEllipse(QPoint(47, 11), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(grey);
    painter.drawText(QRect(0, 36, 79, 22), Qt::AlignCenter, QString::fromUtf8("暂无图片"));
    // Drawing has to be finished before the image is encoded.
    painter.end();
    return pictureFileBytes(image, "PNG");
}

std::string addSymbolPictureBytes()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawEllipse(QRect(4, 4, 56, 56));
    painter.setBrush(Qt::white);
    // Both bars are centred on 32, the middle of the 64-pixel square: 29 + 6/2 and 16 + 32/2.
    painter.drawRect(QRect(29, 16, 6, 32));
    painter.drawRect(QRect(16, 29, 32, 6));
    painter.end();
    return pictureFileBytes(image, "PNG");
}

std::string fetchDocumentPicture(const std::string& fileName, const std::string& /*pictureId*/)
{
    std::string bytes;
    // A refusal is only reported here. The choice of the placeholder hangs on the bytes alone, so
    // an empty picture without an error is replaced too.
    if (std::string refused = documentTables.fetchPicture(fileName, bytes); !refused.empty()) showMessageBox(refused);
    return bytes.empty() ? placeholderPictureBytes() : bytes;
}

void listDocumentPictures(forms::ListView& list, forms::DrawPanel& /*canvas*/, const std::string& ownerId, int kind)
{
    forms::showWaitCursor();
    // Stays empty for an owner that is not above 0, and the list then shows just the add item.
    RecordList pictures;
    if (isAboveZero(ownerId))
        pictures = masterTables.listPictures(" where DJID = " + quoteSql(ownerId) + " and TYPE =" +
                                             quoteSql(std::to_string(kind)));
    forms::ImageList thumbnails(64, 64);
    list.clear();
    for (const RecordRow& picture : pictures) {
        const forms::Picture thumbnail = thumbnailOf(fetchDocumentPicture(picture.get("LJ"), picture.get("ID")));
        // The index that add returns ties the item to its thumbnail, since item data already holds
        // the picture ID.
        const int image = thumbnails.add(thumbnail, thumbnail.pixel(0, 0));
        list.setItemImage(list.addItem(picture.get("MC"), static_cast<int>(picture.getId())), image);
    }
    const forms::Picture add = thumbnailOf(addSymbolPictureBytes());
    // Added after all stored pictures, so its index is count() - 1: with three pictures they take
    // 0 to 2 and the symbol 3.
    thumbnails.add(add, add.pixel(0, 0));
    list.setImageList(thumbnails);
    list.setItemImage(list.addItem("新增", kAddPictureItem), thumbnails.count() - 1);
    forms::restoreCursor();
}
