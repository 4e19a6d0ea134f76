#pragma once
// Picture-button bars built from a layout text: the main window's toolbar and the button bars of
// the document, work-order and list windows. Each button is a copy of a template SuperBtn whose
// face (icon, caption, drop-down mark) is drawn once on a hidden canvas and kept as its pictures.
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace forms {
class DrawPanel;
class SuperBtn;
class ToolBar;
}  // namespace forms

// The buttons of one bar in creation order; a reference is empty once its button has gone.
using ToolbarButtons = std::vector<forms::ControlRef<forms::SuperBtn>>;

// Faces are this high when no height is given.
constexpr int kToolbarFaceHeight = 32;
// Bars are laid out in rows of this many pixels; the third row is hidden.
constexpr int kToolbarRowWidth = 1000;

// The 5 x 3 drop-down mark drawn after a caption.
const forms::Picture& toolbarDropDownMark();

// An empty list is filled from the layout text of the key (for "toolbar" with the fixed buttons
// 录单 first and 设置工具条 last); then the buttons are laid out. A list that holds buttons is only
// laid out again. icons supplies the pictures by index (may be null).
void buildToolbar(forms::DrawPanel& canvas, ToolbarButtons& buttons, forms::SuperBtn& templateButton,
                  const std::string& layoutKey, const forms::ToolBar* icons);

// The main window's toolbar, whose pictures every other window's bar borrows; null while there is
// no main window (the bars are then built without icons).
void setToolbarIconSource(const forms::ToolBar* icons);
const forms::ToolBar* toolbarIconSource();

// The layout text buildToolbar reads for a key: the stored text or the default, and for "toolbar"
// with the two fixed buttons around its entries.
std::string toolbarLayoutText(const std::string& layoutKey);

// One button copied from the template, its face drawn on the canvas. A part of the tag between two
// apostrophes is cut out of the caller's tag and becomes the tip. height 0 or less: 32.
forms::SuperBtn& createToolbarButton(forms::SuperBtn& templateButton, forms::DrawPanel& canvas,
                                     const std::string& caption, std::string& tag,
                                     const forms::Picture& icon = forms::Picture(), int dropDownMark = 0,
                                     int extraSwitch = 0, int height = 0);
