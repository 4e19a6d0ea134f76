#include "platform/forms/drawpanel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <algorithm>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {

// The panel's bitmap holds only the band of rows drawn into since the last clear; every other row
// is the background colour. A canvas that is made tall for a layout and drawn near its top (or a
// background drawn on only at its foot) so never fills memory it does not show.
class DrawPanel::Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {}
    QImage band;
    int bandTop = 0;
    int back = 0xFFFFFF;
    // The times fit changed the band to the panel's new size.
    std::uint64_t refits = 0;

    int panelWidth() const { return std::max(1, width()); }
    int panelHeight() const { return std::max(1, height()); }

    // A painter on the band, grown to hold rows top to bottom (clipped to the panel) and following
    // the panel's size, keeping what was drawn; it paints in panel coordinates.
    // After the panel was resized: rows and columns it no longer has are dropped, as a bitmap of the
    // panel's own size would drop them.
    void fit()
    {
        if (band.isNull()) return;
        const int rows = std::min(band.height(), panelHeight() - bandTop);
        if (rows <= 0) {
            ++refits;
            band = QImage();
        } else if (rows != band.height() || band.width() != panelWidth()) {
            ++refits;
            QImage next(panelWidth(), rows, QImage::Format_ARGB32);
            next.fill(toQColour(back));
            QPainter copy(&next);
            copy.drawImage(0, 0, band);
            copy.end();
            band = std::move(next);
        }
    }

    void paintOn(QPainter& p, int top, int bottom)
    {
        fit();
        top = std::clamp(top, 0, panelHeight() - 1);
        bottom = std::clamp(bottom, top + 1, panelHeight());
        int newTop = top, newBottom = bottom;
        if (!band.isNull()) {
            newTop = std::min(newTop, bandTop);
            // Drawings run down the panel row by row (a field panel's fields): growing with room
            // to spare makes a band for the next rows too, rather than a new one for each.
            if (newBottom > bandTop + band.height())
                newBottom = std::min(panelHeight(), newBottom + std::max(32, band.height() / 2));
            newBottom = std::max(newBottom, bandTop + band.height());
        }
        if (band.isNull() || newTop != bandTop || newBottom != bandTop + band.height()) {
            QImage next(panelWidth(), newBottom - newTop, QImage::Format_ARGB32);
            next.fill(toQColour(back));
            if (!band.isNull()) {
                QPainter copy(&next);
                copy.drawImage(0, bandTop - newTop, band);
            }
            band = std::move(next);
            bandTop = newTop;
        }
        p.begin(&band);
        p.translate(0, -bandTop);
    }
    // An opaque picture as wide as the blank panel becomes its band as it is: drawn on the band of
    // background it would give the same pixels, after a fill and a copy.
    bool adopt(int x, int y, const QImage& image)
    {
        fit();
        if (!band.isNull() || x != 0 || y < 0 || image.format() != QImage::Format_ARGB32 || image.width() != panelWidth() ||
            y + image.height() > panelHeight())
            return false;
        for (int row = 0; row < image.height(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            if (!std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; })) return false;
        }
        band = image;
        bandTop = y;
        return true;
    }
    void clear() { band = QImage(); }
    // The whole panel as one image.
    QImage whole()
    {
        fit();
        QImage image(panelWidth(), panelHeight(), QImage::Format_ARGB32);
        image.fill(toQColour(back));
        if (!band.isNull()) {
            QPainter p(&image);
            p.drawImage(0, bandTop, band);
        }
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        fit();
        QPainter p(this);
        p.fillRect(rect(), toQColour(back));
        if (!band.isNull()) p.drawImage(0, bandTop, band);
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

DrawPanel& DrawPanel::copy()
{
    DrawPanel& c = window().add<DrawPanel>(copyName(), left(), top(), width(), height());
    c.setPanelBackColour(back_);
    c.pen_ = pen_;
    c.brush_ = brush_;
    c.text_ = text_;
    c.takeOverFrom(*this);
    return c;
}

std::unordered_map<std::string, int>& DrawPanel::measuresFor(std::unordered_map<std::string, int>& measures) const
{
    const QFont& font = canvas_->font();
    const auto* measured = static_cast<const QFont*>(measuredFont_.get());
    // Values fitted to their boxes are measured too, each shortened in turn: kept to a bound.
    if (!measured || *measured != font || widths_.size() + heights_.size() > 4096) {
        measuredFont_ = std::make_shared<const QFont>(font);
        widths_.clear();
        heights_.clear();
    }
    return measures;
}

int DrawPanel::textWidth(const std::string& text) const
{
    auto& widths = measuresFor(widths_);
    if (const auto known = widths.find(text); known != widths.end()) return known->second;
    const int width = QFontMetrics(canvas_->font()).horizontalAdvance(toQ(text));
    widths.emplace(text, width);
    return width;
}

std::uint64_t DrawPanel::drawings() const
{
    // A resize not yet taken by the band counts now, not at the next paint.
    canvas_->fit();
    return drawings_ + canvas_->refits;
}

std::string DrawPanel::fontKey() const { return canvas_->font().key().toStdString(); }

int DrawPanel::textHeight(const std::string& text) const
{
    auto& heights = measuresFor(heights_);
    if (const auto known = heights.find(text); known != heights.end()) return known->second;
    const int height = QFontMetrics(canvas_->font()).boundingRect(QRect(0, 0, 100000, 100000), 0, toQ(text)).height();
    heights.emplace(text, height);
    return height;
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
    ++drawings_;
    canvas_->clear();
    texts_.clear();
    canvas_->update();
}

void DrawPanel::clearArea(int left, int top, int width, int height)
{
    ++drawings_;
    if (width <= 0 || height <= 0) return;
    QPainter p;
    canvas_->paintOn(p, top, top + height);
    p.fillRect(left, top, width, height, toQColour(back_));
    p.end();
    forgetTextsIn(left, top, left + width, top + height);
    canvas_->update();
}

void DrawPanel::drawText(int x, int y, const std::string& text)
{
    ++drawings_;
    const QFontMetrics fm(canvas_->font());
    QPainter p;
    // Room for glyphs that reach beyond the font's line.
    canvas_->paintOn(p, y - 4, y + fm.height() + 4);
    p.setFont(canvas_->font());
    p.setPen(toQColour(text_));
    p.drawText(x, y + fm.ascent(), toQ(text));
    p.end();
    texts_.push_back({x, y, text, text_});
    canvas_->update();
}

void DrawPanel::drawLine(int x1, int y1, int x2, int y2)
{
    ++drawings_;
    QPainter p;
    canvas_->paintOn(p, std::min(y1, y2) - 1, std::max(y1, y2) + 2);
    p.setPen(toQColour(pen_));
    p.drawLine(x1, y1, x2, y2);
    p.end();
    canvas_->update();
}

void DrawPanel::drawRect(int left, int top, int right, int bottom)
{
    ++drawings_;
    // A painter's rectangle of one pixel drew nothing; it still does.
    if (right <= left || bottom <= top || (right - left == 1 && bottom - top == 1)) return;
    // The pen's outline as a filled frame: the painter's own outline of a rectangle some twenty
    // rows tall starts Qt's thread pool to draw its sides (four threads at the start of the
    // program, for the login window's fields). Pen and brush are opaque, so the pixels are the same.
    QPainter p;
    canvas_->paintOn(p, top, bottom);
    p.fillRect(left, top, right - left, bottom - top, toQColour(pen_));
    if (right - left > 2 && bottom - top > 2) p.fillRect(left + 1, top + 1, right - left - 2, bottom - top - 2, toQColour(brush_));
    p.end();
    forgetTextsIn(left, top, right, bottom);
    canvas_->update();
}

void DrawPanel::fillRect(int left, int top, int right, int bottom)
{
    ++drawings_;
    if (right <= left || bottom <= top) return;
    QPainter p;
    canvas_->paintOn(p, top, bottom);
    p.fillRect(left, top, right - left, bottom - top, toQColour(brush_));
    p.end();
    forgetTextsIn(left, top, right, bottom);
    canvas_->update();
}

void DrawPanel::drawPolygon(const std::vector<Point>& points)
{
    ++drawings_;
    if (points.size() < 3) return;
    QPolygon polygon;
    int top = points.front().y, bottom = top, left = points.front().x, right = left;
    for (const Point& pt : points) {
        polygon << QPoint(pt.x, pt.y);
        top = std::min(top, pt.y);
        bottom = std::max(bottom, pt.y);
        left = std::min(left, pt.x);
        right = std::max(right, pt.x);
    }
    QPainter p;
    canvas_->paintOn(p, top, bottom + 1);
    p.setPen(toQColour(pen_));
    p.setBrush(toQColour(brush_));
    p.drawPolygon(polygon);
    p.end();
    forgetTextsIn(left, top, right + 1, bottom + 1);
    canvas_->update();
}

void DrawPanel::setPixel(int x, int y, int colour)
{
    ++drawings_;
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    QPainter p;
    canvas_->paintOn(p, y, y + 1);
    p.fillRect(x, y, 1, 1, toQColour(colour));
    p.end();
    forgetTextsIn(x, y, x + 1, y + 1);
    canvas_->update();
}

void DrawPanel::drawPicture(int x, int y, const Picture& picture)
{
    ++drawings_;
    if (picture.empty()) return;
    if (canvas_->adopt(x, y, picture.image())) {
        canvas_->update();
        return;
    }
    QPainter p;
    canvas_->paintOn(p, y, y + picture.height());
    p.drawImage(x, y, picture.image());
    p.end();
    canvas_->update();
}

Picture DrawPanel::picture() const { return Picture(canvas_->whole()); }

}  // namespace forms
