#pragma once
// Balloon-tip pop-ups: a menu of picture buttons, a menu of text tiles, and a short message beside
// a control. A click on a menu entry reaches the window through the tip's link event with the code.
#include <string>
#include <vector>

namespace forms {
class Control;
class DrawPanel;
class QTip;
}  // namespace forms

// An item is caption'code' (anything after the closing quote is ignored); without a code the
// caption is the code.
struct BalloonItem {
    std::string caption;
    std::string code;
};
BalloonItem splitBalloonItem(const std::string& item);

// Items per row of a pop-up menu: one below 10 items, else a tenth of them, so about ten rows.
int balloonItemsPerRow(int itemCount);

// Paints each caption into a picture on the panel and shows the pictures as a table of links at
// screen (x, y) (0 or less: the mouse's x or y). Shows nothing when the panel is missing or its
// window is not loaded. hotStyle 1 gives the hover style "ls", anything else "d".
void renderIconButtonPanel(forms::QTip& tip, const std::vector<std::string>& items, int x, int y,
                           forms::DrawPanel* panel, int hotStyle = 0);

// Shows the items as text tiles: "-" a filler, a code "-" a grey tile without a link.
void renderStatTiles(forms::QTip& tip, const std::vector<std::string>& items, int x, int y);

// Shows the text next to the anchor: 10 pixels right of its left edge, level with its top.
void showBalloonTip(const forms::Control& anchor, forms::QTip& tip, const std::string& text, int stemHeight = 0);

// The pop-up list of an order's date columns under a window's date button; the calling window's
// link handler receives the chosen column code (RQ, PGRQ, WGRQ, ... SHRQ). extraDates 1 adds
// FJRQ, GJRQ, YYRQ, QJRQ and WXYGH; the two other switches are kept for the callers and change
// nothing. Without an anchor the list opens at the mouse pointer.
void showDateFieldChooser(forms::QTip& tip, const forms::Control* anchor, int firstSwitch, int extraDates,
                          int thirdSwitch);
std::string dateFieldChooserHtml(int extraDates);
