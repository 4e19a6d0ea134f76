#pragma once
// Overwrite typing in a date edit box: the key-down handler of such a box returns this.
namespace forms {
class EditBox;
}

// Applies the key to the box's selection (see applyDateSegmentKey) and tells whether the key goes
// through (true) or is swallowed (false).
bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode);
