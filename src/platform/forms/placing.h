#pragma once
// Small steps of laying out a window in its constructor's member initialisers.
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace forms {

// A caption label of the standard height 20.
inline Label& addLabel(Window& w, const std::string& name, int left, int top, int width, const std::string& text)
{
    auto& label = w.add<Label>(name, left, top, width, 20);
    label.setText(text);
    return label;
}

// The control, placed in a frame.
template <class C>
C& placed(C& control, Control& frame)
{
    control.placeIn(frame);
    return control;
}

}  // namespace forms
