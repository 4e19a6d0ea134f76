#pragma once
// Small steps the administration windows share while they make their controls.
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace adminforms {

// The control moved into the frame (its left and top then count inside the frame).
template <class C>
C& in(C& control, forms::Control& frame)
{
    control.placeIn(frame);
    return control;
}

// A label of one line with its text.
inline forms::Label& label(forms::Window& w, const char* name, int left, int top, int width, const std::string& text)
{
    auto& l = w.add<forms::Label>(name, left, top, width, 20);
    l.setText(text);
    return l;
}

}  // namespace adminforms
