#pragma once
// The value box of a panel field as its text "left,top,width,height", and the number rules the
// panel's arithmetic shares.
#include <string>

// Comparisons of computed positions allow this much.
constexpr double kFieldTolerance = 0.0000001;

// A computed position or size as a whole number, truncated toward zero.
int wholeNumber(double value);

struct FieldBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// Splits the box text at ","; false when it has fewer than four pieces, or, with exactlyFour,
// any other number than four.
bool splitFieldBox(const std::string& box, FieldBox& out, bool exactlyFour);
std::string joinFieldBox(int left, int top, int width, int height);
