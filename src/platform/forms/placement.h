#pragma once
// Where windows and pop-ups go on the screen: plain rectangle arithmetic, so that the rules can be
// checked without a screen.
namespace forms {

struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const ScreenRect&) const = default;
};

// A window of the outer size centred over the reference (its owner, or the screen), then moved so
// that it lies wholly within the area; in a direction where it is larger than the area it starts
// at the area's edge.
ScreenRect placeWindowOver(const ScreenRect& reference, int width, int height, const ScreenRect& area);

// A pop-up of the size at the anchor's left edge: below the anchor when it fits under it, else
// above it when it fits there, else on the side with more room; moved sideways and up or down to
// stay within the area. gap is the room kept between the anchor and a pop-up below it; one above
// touches it. A point is an anchor of no size.
ScreenRect placePopup(const ScreenRect& anchor, int width, int height, const ScreenRect& area, int gap = 0);

// The area windows may take: the screen less its docked panels (QScreen::availableGeometry), or the
// area a test fixed.
ScreenRect availableArea();
// Tests fix the screen's size and the panel along its bottom edge; a width of 0 gives the real
// screen back.
void setScreenForTesting(int width, int height, int bottomPanel);
// The same with the available area given whole (panels along any edge).
void setScreenForTesting(int width, int height, const ScreenRect& available);

}  // namespace forms
