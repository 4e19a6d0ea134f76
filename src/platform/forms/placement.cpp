#include "platform/forms/placement.h"

#include <algorithm>

namespace forms {

namespace {

// The start of a span of the length within [low, low + room): as asked where it fits, pushed in
// where it does not, at low when it is longer than the room.
int spanWithin(int start, int length, int low, int room)
{
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

}  // namespace

ScreenRect placeWindowOver(const ScreenRect& reference, int width, int height, const ScreenRect& area)
{
    ScreenRect r{reference.left + (reference.width - width) / 2, reference.top + (reference.height - height) / 2, width,
                 height};
    r.left = spanWithin(r.left, width, area.left, area.width);
    r.top = spanWithin(r.top, height, area.top, area.height);
    return r;
}

ScreenRect placePopup(const ScreenRect& anchor, int width, int height, const ScreenRect& area, int gap)
{
    ScreenRect r{anchor.left, anchor.bottom() + gap, width, height};
    const int below = area.bottom() - (anchor.bottom() + gap);
    const int above = anchor.top - area.top;
    if (height > below && (height <= above || above > below)) r.top = anchor.top - height;
    r.left = spanWithin(r.left, width, area.left, area.width);
    r.top = spanWithin(r.top, height, area.top, area.height);
    return r;
}

}  // namespace forms
