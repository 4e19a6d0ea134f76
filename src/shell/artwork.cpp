#include "shell/artwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"

namespace {

QImage blueGradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(31, 122, 210));
    gradient.setColorAt(1, QColor(7, 84, 160));
    p.fillRect(image.rect(), gradient);
    // A few soft arcs, so the band does not look flat.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(width * 0.85, height * 1.1), width * 0.45, height * 0.9);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(width * 0.15, -height * 0.3), width * 0.35, height * 0.8);
    return image;
}

}  // namespace

forms::Picture startupBackgroundPicture(int width, int height)
{
    QImage image = blueGradient(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(30);
    p.setFont(font);
    p.drawText(QRect(0, height / 2 - 40, width, 50), Qt::AlignCenter, forms::toQ("Korvel家电维修管理系统"));
    return forms::Picture(image);
}

forms::Picture loginHeaderPicture(int width, int height) { return forms::Picture(blueGradient(width, height)); }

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
    return forms::Picture(image);
}

void showAsPlainLine(forms::SimpleHtml& box)
{
    forms::HtmlView& view = box.view();
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.viewport()->setAutoFillBackground(false);
    view.setStyleSheet(QStringLiteral("background: transparent"));
}
