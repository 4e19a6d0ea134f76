/*
 * Adds a label 22 high or a button 26 high to a window, sets its text and returns the reference.
 */
#pragma once
// Small makers of the SMS windows' captioned controls.
#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace messagingforms {

inline forms::Label& label(forms::Window& w, const char* name, int l, int t, int width, const char* text)
{
    auto& lb = w.add<forms::Label>(name, l, t, width, 22);
    lb.setText(text);
    return lb;
}

// B can be any control class that offers setCaption.
template <class B>
B& button(forms::Window& w, const char* name, int l, int t, int width, const char* caption)
{
    auto& b = w.add<B>(name, l, t, width, 26);
    b.setCaption(caption);
    return b;
}

}  // namespace messagingforms
