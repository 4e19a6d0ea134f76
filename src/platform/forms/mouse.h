#pragma once
// Mouse gestures a few windows need beyond the common events of their controls.
namespace forms {

class Control;
class ListView;

// Called on a left button press at (x, y) in the control: until the button is released the control
// follows the mouse inside its container, as a window follows its title bar.
void dragWithMouse(Control& control, int x, int y);
// Called on a left button press at (x, y) in the control: until the button is released the
// control's window follows the mouse, as if its title bar were dragged (a caption strip of a
// window without one).
void dragWindowWithMouse(Control& control, int x, int y);

// The item of the list at (x, y) in its item area, as the list's mouse events give them; -1 where
// there is none.
int listItemAt(const ListView& list, int x, int y);

}  // namespace forms
