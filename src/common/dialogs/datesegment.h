#pragma once
// Overwrite typing in a date edit box: the key-down handler of such a box returns this.
namespace forms {
class EditBox;
}

// The key-down handler of a box that holds a time of day ("08:30"): applies the key to the box's
// selection (see applyDateSegmentKey) and tells whether the key goes through (true) or is
// swallowed (false). A box that holds a date (EditBox::typeAsDate) lets every key through to the
// date boxes' one typing rule.
bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode);

// The field panel's editor shows a field of kind 6 (a date), 7 (a date and time) or another (0):
// a date is typed by the date boxes' one rule and a paste replaces it whole.
void showDateShape(forms::EditBox& editBox, int kind);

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
