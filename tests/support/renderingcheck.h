#pragma once
// What a rendering shows, read back from the PNG it was written to, so that a rendering test checks
// the picture and not only that a file appeared.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace testsupport {

inline QImage readRendering(const std::string& path) { return QImage(QString::fromStdString(path)); }

// Where the control stands in the picture of its window.
inline QRect areaIn(const QWidget* window, const QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Pixels inside the area (cut to the picture) within tolerance of the colour in every channel.
inline int pixelsNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 24)
{
    int n = 0;
    const QRect cut = area.intersected(image.rect());
    for (int y = cut.top(); y <= cut.bottom(); ++y)
        for (int x = cut.left(); x <= cut.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    return n;
}

// Pixels inside the area darker than mid grey: text and lines drawn on a light ground.
inline int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect cut = area.intersected(image.rect());
    for (int y = cut.top(); y <= cut.bottom(); ++y)
        for (int x = cut.left(); x <= cut.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++n;
    return n;
}

}  // namespace testsupport
