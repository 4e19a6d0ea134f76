/*
 * Turns a time into text and draws that text as seven-segment digits. formatClockTime builds the
 * string, and drawSegmentText takes it with a style, has layoutSegmentGlyphs compute the polygons
 * of all cells, then fills those that segmentLit reports as lit. Bit positions in kGlyphs, the
 * order of the quads and the index into a SegmentCell are one numbering, so they can only change
 * together.
 */
#include "staff/segmentclock.h"

#include "common/dates.h"

#include <algorithm>

namespace {
using Point = forms::DrawPanel::Point;

// Bits 0..6 by segment order: top, upper-left, upper-right, lower-left, lower-right, bottom, middle.
constexpr unsigned char kGlyphs[10] = {
    0b0111111,  // 0
    0b0010100,  // 1
    0b1101101,  // 2
    0b1110101,  // 3
    0b1010110,  // 4
    0b1110011,  // 5
    0b1111011,  // 6
    0b0010101,  // 7
    0b1111111,  // 8
    0b1110111,  // 9
};
}  // namespace

SegmentPolygon quadToSegmentPolygon(const std::array<Point, 4>& p, int t)
{
    // p[3] comes before p[2] because corners arrive as two pairs, and this order walks round the
    // outline without crossing it. With the default style the first middle bar becomes (6,39),
    // (8,37), (31,37), (33,39), (31,42), (8,42).
    return {p[0], p[1], p[3], p[2], {p[3].x, p[3].y + t}, {p[1].x, p[1].y + t}};
}

std::vector<SegmentCell> layoutSegmentGlyphs(const std::string& text, int W, int S, int L, int T, int t, int g)
{
    const int h = t / 2;
    const int M = T + g + W;
    std::vector<SegmentCell> cells;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Colons get a cell too, so cell i belongs to character i. With W 33, S 6 and L 3 the
        // cells start at 3, 42 and 81.
        const int X = L + (W + S) * static_cast<int>(i);
        const std::array<std::array<Point, 4>, 7> quads = {{
            {{{X, T}, {X + W, T}, {X + t, T + t}, {X + W - t, T + t}}},
            {{{X, T + g}, {X + t, T + g + t}, {X, T + g + W}, {X + t, T + g + W - t}}},
            {{{X + W - t, T + g + t}, {X + W, T + g}, {X + W - t, T + g + W - t}, {X + W, T + g + W}}},
            {{{X, T + g + W}, {X + t, T + g + W + t}, {X, T + g + 2 * W}, {X + t, T + g + 2 * W - t}}},
            {{{X + W - t, T + g + W + t}, {X + W, T + g + W}, {X + W - t, T + g + 2 * W - t}, {X + W, T + g + 2 * W}}},
            {{{X + t, T + 2 * g + 2 * W - t}, {X + W - t, T + 2 * g + 2 * W - t}, {X, T + 2 * g + 2 * W}, {X + W, T + 2 * g + 2 * W}}},
            {{{X + g, M}, {X + g + h, M - h}, {X + W - g, M}, {X + W - g - h, M - h}}},
        }};
        SegmentCell cell;
        for (int s = 0; s < 7; ++s) {
            SegmentPolygon polygon = quadToSegmentPolygon(quads[static_cast<std::size_t>(s)], t);
            // The two points moved down by t only make sense for the middle bar; the other
            // segments are complete with four corners.
            if (s < 6) polygon.resize(4);
            cell[static_cast<std::size_t>(s)] = std::move(polygon);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

bool segmentLit(char digit, int segment)
{
    // The range check must come before the table lookup, since digit - '0' is the index into ten
    // entries.
    if (digit < '0' || digit > '9' || segment < 0 || segment > 6) return false;
    return (kGlyphs[digit - '0'] >> segment) & 1;
}

std::string formatClockTime(platform::DateTime value)
{
    const platform::DateTimeParts p = platform::splitDateTime(value);
    return twoDigits(p.hour) + ":" + twoDigits(p.minute) + ":" + twoDigits(p.second);
}

void drawSegmentText(forms::DrawPanel& panel, const std::string& text, const SegmentStyle& style)
{
    const int W = style.digitWidth;
    const int S = style.spacing + 1;
    // Coordinates name both end pixels, so a thickness of 6 is an offset of 5. Zero or negative
    // thickness counts as 1, giving offset 0.
    const int t = std::max(style.thickness, 1) - 1;
    const int g = style.gap;
    const std::vector<SegmentCell> cells = layoutSegmentGlyphs(text, W, S, style.left, style.top, t, g);
    panel.setPenColour(style.colour);
    panel.setBrushColour(style.colour);
    panel.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Must stay the same formula as in layoutSegmentGlyphs, or the dots drift away from the
        // digits.
        const int X = style.left + (W + S) * static_cast<int>(i);
        if (c == ':') {
            const int s = t + 1;
            if (s == 1) {
                panel.setPixel(X + W / 2, style.top + g + W / 2, style.colour);
                panel.setPixel(X + W / 2, style.top + g + W / 2 + W, style.colour);
                continue;
            }
            // Centres the dot in the upper half of the cell: with W 33 and s 6 it starts 13 pixels
            // in. The second dot lies W lower, in the lower half.
            const int x = X + (W - s) / 2;
            const int y = style.top + g + (W - s) / 2;
            panel.fillRect(x, y, x + s, y + s);
            panel.fillRect(x, y + W, x + s, y + W + s);
            continue;
        }
        for (int segment = 0; segment < 7; ++segment)
            if (segmentLit(c, segment)) panel.drawPolygon(cells[i][static_cast<std::size_t>(segment)]);
    }
}
