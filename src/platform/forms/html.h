#pragma once
// SimpleHtml and Q_tip: controls that show the program's small hypertext (tables, cells with
// bgcolor, font size, color and style=b (bold), line breaks, <image index=...> from an image
// list, and links <a msg=...> or <a event=...>). A click on a link raises ev::LinkClicked with the
// link's code.
#include <memory>
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {

class HtmlView;

class SimpleHtml : public Control {
public:
    SimpleHtml(Window& window, std::string name);
    const std::string& content() const { return content_; }
    // The same text as shown already is left as it is.
    void setContent(const std::string& html);
    void setImageList(const ImageList& images);
    HtmlView& view() const { return *view_; }

private:
    HtmlView* view_;
    std::string content_;
    ImageList images_;
};

// The balloon tip: a pop-up that shows hypertext with its reference point at a screen position.
class QTip : public Control {
public:
    QTip(Window& window, std::string name);
    ~QTip() override;

    void setImageList(const ImageList& images);
    const ImageList& imageList() const { return images_; }
    void setCornerRounding(int width, int height);
    int cornerWidth() const { return cornerW_; }
    int cornerHeight() const { return cornerH_; }
    void setBorderColour(int colour);
    int borderColour() const { return border_; }
    // Height of the pointer from the balloon to its reference point; 0 draws none.
    void setStemHeight(int height) { stem_ = std::max(0, height); }
    int stemHeight() const { return stem_; }

    // Shows the text with the reference point at screen (x, y); raises ev::TipShown.
    void showAt(int x, int y, const std::string& html);
    // Hides the pop-up (a click outside does the same); raises ev::TipHidden.
    void hide();
    void closePopup() override;
    bool shown() const;
    const std::string& text() const { return text_; }
    int x() const { return x_; }
    int y() const { return y_; }
    HtmlView& view() const;
    // The pop-up window itself, to render it.
    QWidget* popup() const;

private:
    class Popup;
    Popup* popup_;
    ImageList images_;
    std::string text_;
    int cornerW_ = 8, cornerH_ = 8, border_ = 0x000000, stem_ = 0, x_ = 0, y_ = 0;
    // The text the view was last given here, and its document's revision then: the same text shown
    // again over an untouched view is not laid out anew.
    std::string viewText_;
    int viewRevision_ = -1;
};

}  // namespace forms
