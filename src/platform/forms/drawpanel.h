#pragma once
// DrawPanel: a canvas with retained drawing. What is drawn stays on the panel's own bitmap, which the
// panel paints itself, so callers draw only when something changes.
#include <memory>
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {

class DrawPanel : public Control {
public:
    DrawPanel(Window& window, std::string name);
    ~DrawPanel() override;

    int backColour() const { return back_; }
    void setPanelBackColour(int colour);
    void setPenColour(int colour) { text_ = colour; }

    // Width and height of a text in the panel's font.
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;

    // Fills the bitmap with the background colour.
    void clear();
    void drawText(int x, int y, const std::string& text);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int left, int top, int right, int bottom, int fillColour = -1);
    void drawPicture(int x, int y, const Picture& picture);
    // The whole bitmap as a picture.
    Picture picture() const;

private:
    class Canvas;
    Canvas* canvas_;
    int back_ = 0xFFFFFF;
    int text_ = 0;
};

}  // namespace forms
