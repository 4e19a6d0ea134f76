#include "platform/forms/drawpanel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {

class DrawPanel::Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {}
    QImage bitmap;
    int back = 0xFFFFFF;

    // The bitmap follows the panel's size, keeping what was drawn.
    QImage& sized()
    {
        const QSize s(std::max(1, width()), std::max(1, height()));
        if (bitmap.size() != s) {
            QImage next(s, QImage::Format_ARGB32);
            next.fill(toQColour(back));
            QPainter p(&next);
            p.drawImage(0, 0, bitmap);
            p.end();
            bitmap = std::move(next);
        }
        return bitmap;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, sized());
    }
};

DrawPanel::DrawPanel(Window& window, std::string name) : Control(window, std::move(name), new Canvas(window.widget()))
{
    canvas_ = static_cast<Canvas*>(widget());
}

DrawPanel::~DrawPanel() = default;

void DrawPanel::setPanelBackColour(int colour)
{
    back_ = colour;
    canvas_->back = colour;
}

int DrawPanel::textWidth(const std::string& text) const
{
    return QFontMetrics(canvas_->font()).horizontalAdvance(toQ(text));
}

int DrawPanel::textHeight(const std::string& text) const
{
    return QFontMetrics(canvas_->font()).boundingRect(QRect(0, 0, 100000, 100000), 0, toQ(text)).height();
}

void DrawPanel::setTextColour(int colour)
{
    text_ = colour;
    Control::setTextColour(colour);
}

void DrawPanel::forgetTextsIn(int left, int top, int right, int bottom)
{
    std::erase_if(texts_, [&](const DrawnText& t) { return t.x >= left && t.x < right && t.y >= top && t.y < bottom; });
}

void DrawPanel::clear()
{
    canvas_->sized().fill(toQColour(back_));
    texts_.clear();
    canvas_->update();
}

void DrawPanel::clearArea(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    QPainter p(&canvas_->sized());
    p.fillRect(left, top, width, height, toQColour(back_));
    p.end();
    forgetTextsIn(left, top, left + width, top + height);
    canvas_->update();
}

void DrawPanel::drawText(int x, int y, const std::string& text)
{
    QPainter p(&canvas_->sized());
    p.setFont(canvas_->font());
    p.setPen(toQColour(text_));
    const QFontMetrics fm(canvas_->font());
    p.drawText(x, y + fm.ascent(), toQ(text));
    p.end();
    texts_.push_back({x, y, text, text_});
    canvas_->update();
}

void DrawPanel::drawLine(int x1, int y1, int x2, int y2)
{
    QPainter p(&canvas_->sized());
    p.setPen(toQColour(pen_));
    p.drawLine(x1, y1, x2, y2);
    p.end();
    canvas_->update();
}

void DrawPanel::drawRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    QPainter p(&canvas_->sized());
    p.setPen(toQColour(pen_));
    p.setBrush(toQColour(brush_));
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
    p.end();
    forgetTextsIn(left, top, right, bottom);
    canvas_->update();
}

void DrawPanel::fillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    QPainter p(&canvas_->sized());
    p.fillRect(left, top, right - left, bottom - top, toQColour(brush_));
    p.end();
    forgetTextsIn(left, top, right, bottom);
    canvas_->update();
}

void DrawPanel::drawPicture(int x, int y, const Picture& picture)
{
    if (picture.empty()) return;
    QPainter p(&canvas_->sized());
    p.drawImage(x, y, picture.image());
    p.end();
    canvas_->update();
}

Picture DrawPanel::picture() const { return Picture(canvas_->sized()); }

}  // namespace forms
