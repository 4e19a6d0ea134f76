#pragma once
// SuperBtn: a button that draws either the usual button face (its built-in look) or its own
// pictures and state colours. Copies made at run time share the original's click handler; the
// handler tells them apart by the event's source.
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {

class SuperBtn : public Control {
public:
    // Pictures by state; the third (grey-text) face is shown while the button is disabled.
    enum Face { Normal = 0, Highlighted = 1, Grey = 2 };
    // State colours.
    enum State { NormalState = 0, HighlightedState = 1 };

    SuperBtn(Window& window, std::string name);

    std::string caption() const { return caption_; }
    void setCaption(const std::string& caption);
    std::string tip() const;
    void setTip(const std::string& tip);
    const Picture& picture(Face face) const { return pictures_[face]; }
    void setPicture(Face face, const Picture& picture);

    // With the built-in look the button is drawn as a plain push button; without it, filled with
    // its state colours and showing its picture and caption.
    bool builtInLook() const { return builtIn_; }
    void setBuiltInLook(bool v);
    int borderColour(State state) const { return border_[state]; }
    int fillColour(State state) const { return fill_[state]; }
    void setStateColours(State state, int border, int fill);
    // The state being drawn (highlighted while the mouse is over the button).
    bool highlighted() const;

    // Presses the button as a click would (raises ev::Clicked when enabled).
    void click();

    // A new SuperBtn beside this one (same container, place, size, font, colours, pictures,
    // caption, tag, tip and look) raising its events through the same handlers. Its name is this
    // one's followed by "_" and a number.
    SuperBtn& copy();

private:
    class Widget;
    Widget* button_;
    std::string caption_;
    Picture pictures_[3];
    bool builtIn_ = true;
    int border_[2] = {0xC0C0C0, 0xC0C0C0};
    int fill_[2] = {0xFFFFFF, 0xEBBB09};
};

}  // namespace forms
