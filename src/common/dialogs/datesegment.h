#pragma once
// Overwrite typing in a date edit box: the key-down handler of such a box returns this.
namespace forms {
class EditBox;
}

// Applies the key to the box's selection (see applyDateSegmentKey) and tells whether the key goes
// through (true) or is swallowed (false).
bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode);

// From now on, while the box shows a date (showDateShape), digits typed go over the date's digits
// one by one from the caret, as selectDateTimeSegment makes them, and a click puts the caret at
// the start of the year, month, day, hour or minute it lands in: digits typed after one click
// replace that part, whatever the window's own key handling does.
void typeOverDateShape(forms::EditBox& editBox);
void showDateShape(forms::EditBox& editBox, bool shows);
