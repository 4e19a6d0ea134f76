#include "shell/artwork.h"

#include <QImage>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"

namespace {

// A vertical blend from a lighter to a darker blue, filled row by row: the start window is on the
// way to the login window, and a painter's gradient and soft arcs cost several times as much.
QImage blueGradient(int width, int height, QImage::Format format)
{
    QImage image(std::max(1, width), std::max(1, height), format);
    const int rows = image.height();
    for (int y = 0; y < rows; ++y) {
        const double t = rows > 1 ? static_cast<double>(y) / (rows - 1) : 0.0;
        const QRgb colour = qRgb(static_cast<int>(31 + (7 - 31) * t), static_cast<int>(122 + (84 - 122) * t),
                                 static_cast<int>(210 + (160 - 210) * t));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + image.width(), colour);
    }
    return image;
}

}  // namespace

forms::Picture startupBackgroundPicture(int width, int height)
{
    QImage image = blueGradient(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(30);
    p.setFont(font);
    p.drawText(QRect(0, height / 2 - 40, width, 50), Qt::AlignCenter, forms::toQ("Korvel家电维修管理系统"));
    // A picture taken while the painter is still open copies the pixels.
    p.end();
    return forms::Picture(image);
}

// In the drawing panel's own format, which then takes it as its bitmap.
forms::Picture loginHeaderPicture(int width, int height)
{
    return forms::Picture(blueGradient(width, height, QImage::Format_ARGB32));
}

forms::Picture loginStatusPicture(bool ok)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ok ? QColor(7, 121, 205) : QColor(214, 48, 38));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    if (ok) {
        p.drawLine(QPointF(4.5, 8.5), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11.5, 5));
    } else {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    p.end();
    return forms::Picture(image);
}

void showAsPlainLine(forms::SimpleHtml& box)
{
    forms::HtmlView& view = box.view();
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.viewport()->setAutoFillBackground(false);
    // A transparent base rather than a style sheet, which builds a style of its own for the box.
    QPalette palette = view.palette();
    palette.setBrush(QPalette::Base, Qt::transparent);
    view.setPalette(palette);
}
