/*
 * Does the picture arithmetic and file conversion for a picture view without holding any state. A
 * view asks for the fitted size, has the picture stretched to it and may turn it; export and
 * upload encode an image to a file or to bytes. File types are judged by the name's extension
 * alone, in lower case, not by the content.
 */
#include "workorders/orderpictures.h"

#include "data/picturenames.h"
#include "platform/files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <QString>

namespace {

// The name's extension in lower case, "" when it has none. Only ASCII is folded, so GBK bytes of
// the name are never changed.
std::string lowerExtension(std::string_view name)
{
    std::string extension(pictureExtension(name));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

// A frame without area leaves the size as it is. For a picture too big, the stronger reduction of
// the two sides rules both: 2000 x 1000 in 800 x 600 gives ratios 2.5 and 1.67, so 800 x 400
// results, fractions being cut off.
PictureSize fitPictureSize(int width, int height, int frameWidth, int frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0 || (height <= frameHeight && width <= frameWidth)) return {width, height};
    const double byHeight = static_cast<double>(height) / frameHeight;
    const double byWidth = static_cast<double>(width) / frameWidth;
    const double ratio = byWidth - byHeight > 1e-7 ? byWidth : byHeight;
    return {static_cast<int>(width / ratio), static_cast<int>(height / ratio)};
}

const char* exportFormatOf(std::string_view fileName)
{
    const std::string extension = lowerExtension(fileName);
    if (extension == "jpg" || extension == "jpeg") return "JPEG";
    if (extension == "png") return "PNG";
    return "BMP";
}

bool isPictureFileName(std::string_view fileName)
{
    const std::string extension = lowerExtension(fileName);
    for (const char* known : {"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff"})
        if (extension == known) return true;
    return false;
}

std::string exportPictureFile(const QImage& picture, std::string_view path)
{
    const std::string native = platform::toNativePath(path);
    const bool written = !picture.isNull() &&
                         picture.save(QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())), exportFormatOf(path));
    return written ? "数据导出成功" : "数据导出失败";
}

QImage stretchedPicture(const QImage& picture, int width, int height)
{
    QImage shown(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // White shows through transparent pixels and is all that a null picture gives.
    shown.fill(Qt::white);
    if (picture.isNull()) return shown;
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown.rect(), picture);
    return shown;
}

// Qt's y axis points down, so a positive angle turns clockwise.
QImage rotatedClockwise(const QImage& picture) { return picture.transformed(QTransform().rotate(90)); }

std::string pictureFileBytes(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}
