#pragma once
// The clock-in window's seven-segment clock: the geometry of the segments of each character cell,
// the glyph table, and the drawing of a time text on a drawing panel.
#include "platform/datetime.h"
#include "platform/forms/drawpanel.h"

#include <array>
#include <string>
#include <vector>

using SegmentPolygon = std::vector<forms::DrawPanel::Point>;
// Per cell: 0 top, 1 upper-left, 2 upper-right, 3 lower-left, 4 lower-right, 5 bottom, 6 middle.
using SegmentCell = std::array<SegmentPolygon, 7>;

// The six points p0, p1, p3, p2, p3 moved down by t, p1 moved down by t.
SegmentPolygon quadToSegmentPolygon(const std::array<forms::DrawPanel::Point, 4>& corners, int t);
// Per character of the text: its seven segments; the first six hold the four points of their
// trapezoid, the middle its six.
std::vector<SegmentCell> layoutSegmentGlyphs(const std::string& text, int W, int S, int L, int T, int t, int g);
// Whether the digit lights the segment.
bool segmentLit(char digit, int segment);

// hh:mm:ss, 24-hour clock.
std::string formatClockTime(platform::DateTime value);

struct SegmentStyle {
    int digitWidth = 33;
    int spacing = 5;
    int left = 3;
    int top = 3;
    int thickness = 6;
    int gap = 3;
    int colour = 0x00FF00;
};
// Clears the panel to its background and draws the text: digits by their lit segments, ":" as
// two square dots, anything else as an empty cell.
void drawSegmentText(forms::DrawPanel& panel, const std::string& text, const SegmentStyle& style);
