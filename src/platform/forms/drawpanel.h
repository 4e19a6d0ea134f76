#pragma once
// DrawPanel: a canvas with retained drawing. What is drawn stays on the panel's own bitmap, which the
// panel paints itself, so callers draw only when something changes. Drawing uses the panel's
// persistent state: the pen colour outlines rectangles and draws lines, the brush colour fills,
// the text colour writes texts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {

class DrawPanel : public Control {
public:
    DrawPanel(Window& window, std::string name);
    ~DrawPanel() override;

    int backColour() const { return back_; }
    void setPanelBackColour(int colour);
    int penColour() const { return pen_; }
    void setPenColour(int colour) { pen_ = colour; }
    int brushColour() const { return brush_; }
    void setBrushColour(int colour) { brush_ = colour; }
    int textColour() const { return text_; }
    // The colour of drawn texts (hides Control::setTextColour, which it also applies).
    void setTextColour(int colour);

    // Width and height of a text in the panel's font.
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;

    // Fills the bitmap with the background colour.
    void clear();
    // Fills width x height pixels from (left, top) with the background colour.
    void clearArea(int left, int top, int width, int height);
    void drawText(int x, int y, const std::string& text);
    void drawLine(int x1, int y1, int x2, int y2);
    // The rectangle from (left, top) up to, not including, (right, bottom): outlined with the pen
    // and filled with the brush.
    void drawRect(int left, int top, int right, int bottom);
    // The same area filled with the brush, without outline.
    void fillRect(int left, int top, int right, int bottom);
    // The polygon through the points (x, y), closed from the last back to the first: outlined with
    // the pen and filled with the brush, without smoothing, as the platform's polygon call draws.
    // Fewer than three points draw nothing.
    struct Point {
        int x = 0;
        int y = 0;
    };
    void drawPolygon(const std::vector<Point>& points);
    // One pixel in the colour; outside the panel nothing.
    void setPixel(int x, int y, int colour);
    void drawPicture(int x, int y, const Picture& picture);
    // The whole bitmap as a picture.
    Picture picture() const;

    // A new, empty panel beside this one (same container, place, size, font, colours and tag)
    // raising its events through the same handlers; named as SuperBtn::copy names.
    DrawPanel& copy();

    // The texts on the bitmap, in drawing order: each drawn text until the bitmap is cleared or a
    // fill covers the point it was written at.
    struct DrawnText {
        int x = 0;
        int y = 0;
        std::string text;
        int colour = 0;
    };
    const std::vector<DrawnText>& texts() const { return texts_; }

    // Counts the drawings on the bitmap, its clears and the resizes that cut it included: one that
    // notes the count after its own drawing knows at the next whether anything else changed it.
    std::uint64_t drawings() const;
    // Names the font texts are drawn in (family, size, weight...).
    std::string fontKey() const;

private:
    class Canvas;
    void forgetTextsIn(int left, int top, int right, int bottom);
    // The measures kept for the canvas's font, dropped when it changes.
    std::unordered_map<std::string, int>& measuresFor(std::unordered_map<std::string, int>& measures) const;
    Canvas* canvas_;
    int back_ = 0xFFFFFF;
    int pen_ = 0;
    int brush_ = 0xFFFFFF;
    int text_ = 0;
    std::vector<DrawnText> texts_;
    std::uint64_t drawings_ = 0;
    // A panel laid out again (every refill of a window) measures the same captions: measured once
    // for the font.
    mutable std::shared_ptr<const void> measuredFont_;
    mutable std::unordered_map<std::string, int> widths_, heights_;
};

}  // namespace forms
