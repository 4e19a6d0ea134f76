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

// Option 9997_05 (order dates may not be typed) as a date box reads it: from the file at the
// first key after the box was entered, then kept until it is left, so that a change in the
// settings counts from the next visit and no key waits for another workstation's write.
class FixedDatesOption {
public:
    bool fixed();
    void boxLeft() { read_ = -1; }

private:
    int read_ = -1;  // -1 not read this visit, else 0 or 1
};
