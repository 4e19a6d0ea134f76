/*
 * Sorts a block of grid rows by taking the key texts out, ordering them in a separate list and
 * writing the rows back. sortGridByColumn feeds each key to findSortPosition, which compares
 * through sortKeyNumber or compareSortText, and the list is inserted into as it grows, so it is in
 * order at every step. Only then are the cells copied out, cleared and rewritten in the new order,
 * and the heading marks renewed. moveGridRow shares the same cell copying to exchange two
 * neighbouring rows.
 */
#include "common/dialogs/gridsort.h"

#include <cmath>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/gbktext.h"
#include "data/tolerance.h"

const char* const kSortAscendingMark = "△";
const char* const kSortDescendingMark = "▽";

namespace {

// A double-byte character (lead * 256 + trail) as its upper-case form: the lower-case rows of
// GBK's full-width Latin, Greek and Cyrillic letters and its small Roman numerals.
unsigned upperDoubleByte(unsigned v)
{
    if (v >= 0xA3E1 && v <= 0xA3FA) return v - 0x20;  // ａ..ｚ to Ａ..Ｚ
    if (v >= 0xA6C1 && v <= 0xA6D8) return v - 0x20;  // α..ω to Α..Ω
    if (v >= 0xA7D1 && v <= 0xA7F1) return v - 0x30;  // а..я to А..Я
    if (v >= 0xA2A1 && v <= 0xA2AA) return v + 0x50;  // ⅰ..ⅹ to Ⅰ..Ⅹ
    return v;
}

// Characters of a GBK text: a lead byte with its trail byte counts as one.
unsigned characterAt(const std::string& s, std::size_t& i, bool caseSensitive)
{
    // Steps i past the character it returns. A lead byte with nothing after it counts as a single
    // byte. Without case sensitivity ASCII folds to lower case ('B', 66, gives 98) but double-byte
    // letters fold to upper case; the two cannot collide, since double-byte values start at
    // 0x8100.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x81 && i + 1 < s.size()) {
        const unsigned v = c * 256u + static_cast<unsigned char>(s[i + 1]);
        i += 2;
        return caseSensitive ? v : upperDoubleByte(v);
    }
    ++i;
    return (!caseSensitive && c >= 'A' && c <= 'Z') ? c + 32u : c;
}

}  // namespace

double sortKeyNumber(const std::string& text)
{
    const std::string s = platform::toHalfWidthGbk(text);
    const char* start = s.c_str();
    while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
    // Only a decimal number: strtod alone would also read hexadecimal, "inf" and "nan".
    const char* p = start;
    // p passes the sign only to test what follows; start stays on it, so the sign is part of the
    // number cut out below.
    if (*p == '+' || *p == '-') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)) &&
        !(*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))))
        return 0;
    std::string number;
    const char* q = p;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (*q == '.') {
        ++q;
        while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    }
    // An exponent counts only when digits follow it: "5e3" reads as 5000, while "5e" and "5ex"
    // read as 5.
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            q = e;
            while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
        }
    }
    number.assign(start, q);
    return std::strtod(number.c_str(), nullptr);
}

int compareSortText(const std::string& a, const std::string& b, bool caseSensitive)
{
    // Each text has its own index because a character takes one byte or two, so equally many
    // characters may end at different offsets.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned x = characterAt(a, i, caseSensitive);
        const unsigned y = characterAt(b, j, caseSensitive);
        if (x != y) return x < y ? -1 : 1;
    }
    // All shared characters were equal, so the shorter text sorts first: "ab" before "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int findSortPosition(const std::vector<SortEntry>& sorted, const SortEntry& entry, bool textMode, bool caseSensitive)
{
    const int count = static_cast<int>(sorted.size());
    if (count == 0) return 1;
    auto key = [&](int pos) -> const std::string& { return sorted[static_cast<std::size_t>(pos - 1)].key; };
    int lo = 1, hi = count;
    if (!textMode) {
        const double x = sortKeyNumber(entry.key);
        // The two ends are settled first. A key equal to the last one goes behind it, so input
        // already in ascending order is appended without a search, and a list of one entry never
        // reaches the loop.
        if (x - sortKeyNumber(key(1)) < -kTolerance) return 1;
        if (!(x - sortKeyNumber(key(count)) < -kTolerance)) return count + 1;
        // Here key(lo) is not above x and key(hi) is above it, within the tolerance. For 20 in the
        // list 10, 20, 30: lo 1 and hi 3 give mid 2, which matches, and the result is 3. Among
        // several equal keys the place depends on where the halving meets one, so equal rows need
        // not keep their order.
        while (lo < hi - 1) {
            const int mid = (lo + hi) / 2;
            const double y = sortKeyNumber(key(mid));
            if (std::fabs(x - y) <= kTolerance) {
                lo = mid;
                break;
            }
            if (x - y > kTolerance)
                lo = mid;
            else
                hi = mid;
        }
        return lo + 1;
    }
    if (compareSortText(entry.key, key(1), caseSensitive) < 0) return 1;
    if (compareSortText(entry.key, key(count), caseSensitive) >= 0) return count + 1;
    while (lo < hi - 1) {
        const int mid = (lo + hi) / 2;
        // Only identical bytes stop the search. A key that differs just by folded case compares as
        // 0 and takes the hi branch, which puts the entry in front of it.
        if (entry.key == key(mid)) {
            lo = mid;
            break;
        }
        if (compareSortText(entry.key, key(mid), caseSensitive) > 0)
            lo = mid;
        else
            hi = mid;
    }
    return lo + 1;
}

namespace {

// What moves with a row: the cell's contents and its background.
struct CellCopy {
    std::string text;
    int background = 0;
    bool checked = false;
    int itemData = 0;
    forms::Picture picture;
};

CellCopy copyCell(const forms::EGrid& g, int r, int c)
{
    // The values fill CellCopy in the order of its fields; a field added there needs its place
    // here and a line in writeCell, or it stays behind when rows move.
    return {g.cellText(r, c), g.cellBackground(r, c), g.cellChecked(r, c), g.cellItemData(r, c), g.cellPicture(r, c)};
}

void writeCell(forms::EGrid& g, int r, int c, const CellCopy& cell)
{
    g.setCellText(r, c, cell.text);
    g.setCellBackground(r, c, cell.background);
    g.setCellChecked(r, c, cell.checked);
    g.setCellItemData(r, c, cell.itemData);
    g.setCellPicture(r, c, cell.picture);
}

// Removes every occurrence of the two-byte mark, walking whole GBK characters so that a mark is
// never matched across two characters; true when there was one.
bool removeMark(std::string& caption, const std::string& mark)
{
    // The answer lets the caller write back only the captions that changed.
    if (platform::findGbkText(caption, mark) == std::string::npos) return false;
    caption = platform::replaceGbkText(caption, mark, "");
    return true;
}

}  // namespace

int sortGridByColumn(forms::EGrid& grid, int keyColumn, int kind, bool caseSensitive, bool ascending, int firstRow,
                     int lastRow, int firstColumn, int lastColumn)
{
    const int rows = grid.rowCount(), cols = grid.colCount();
    // The defaults are resolved before the checks, so an empty grid gives -1 here and is refused
    // below. Row 0 is accepted as firstRow and would be sorted like any other, so a caller that
    // wants its heading left in place passes 1.
    if (lastRow == -1) lastRow = rows - 1;
    if (lastColumn == -1) lastColumn = cols - 1;
    if (kind < 1 || kind > 7) return 1;
    if (firstRow < 0 || firstRow > rows - 1) return 2;
    if (lastRow < 0 || lastRow > rows - 1) return 3;
    if (firstRow > lastRow) return -1;
    if (firstColumn < 0 || firstColumn > cols - 1) return 4;
    if (lastColumn < 0 || lastColumn > cols - 1) return 5;
    if (firstColumn > lastColumn) return -1;

    // Each refusal has returned by now, so the wait cursor is always paired with restoreCursor at
    // the end.
    forms::showWaitCursor();
    std::vector<SortEntry> sorted;
    for (int r = firstRow; r <= lastRow; ++r) {
        SortEntry e{grid.cellText(r, keyColumn), r};
        const int pos = findSortPosition(sorted, e, kind != 2, caseSensitive);
        sorted.insert(sorted.begin() + (pos - 1), std::move(e));
    }
    const int n = lastRow - firstRow + 1;
    // A check-box column 0 left out of the block still belongs to its row: the ticks travel, so the
    // rows shown ticked stay the rows the operator ticked.
    const bool ticksTravel = firstColumn > 0 && grid.columnKind(0) == forms::column::CheckBox;

    // The whole block is copied before anything is written: a row written in place could overwrite
    // one that still has to be read.
    std::vector<std::vector<CellCopy>> copy(static_cast<std::size_t>(n));
    std::vector<bool> ticks(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
        // Descending order reads the same list from its end: of 3 entries, p 0 takes index 2.
        const int source = sorted[static_cast<std::size_t>(ascending ? p : n - 1 - p)].row;
        for (int c = firstColumn; c <= lastColumn; ++c) copy[static_cast<std::size_t>(p)].push_back(copyCell(grid, source, c));
        ticks[static_cast<std::size_t>(p)] = grid.cellChecked(source, 0);
    }

    grid.clearRange(firstRow, firstColumn, lastRow, lastColumn);
    for (int p = 0; p < n; ++p) {
        for (int c = firstColumn; c <= lastColumn; ++c)
            writeCell(grid, firstRow + p, c, copy[static_cast<std::size_t>(p)][static_cast<std::size_t>(c - firstColumn)]);
        if (ticksTravel) grid.setCellChecked(firstRow + p, 0, ticks[static_cast<std::size_t>(p)]);
    }

    // Old marks are taken off every column before the new one is appended, so one column carries a
    // mark and repeated sorting does not pile them up.
    for (int c = 0; c < cols; ++c) {
        std::string caption = grid.cellText(0, c);
        if (removeMark(caption, kSortAscendingMark) || removeMark(caption, kSortDescendingMark))
            grid.setCellText(0, c, caption);
    }
    grid.setCellText(0, keyColumn, grid.cellText(0, keyColumn) + (ascending ? kSortAscendingMark : kSortDescendingMark));
    forms::restoreCursor();
    return 0;
}

void moveGridRow(forms::EGrid& grid, int direction)
{
    // The grid reports no focus row as 0, the heading.
    const int current = grid.focusRow() >= 1 ? grid.focusRow() : -1;
    // Direction 1 from row 3 gives 2, and -1 gives 4. With no focus row, -1 - (-1) is 0, which is
    // why that case gets the message for the top.
    const int target = current - direction;
    if (target == 0) {
        showMessageBox("到顶了无法移动了！");
        return;
    }
    if (target == grid.rowCount()) {
        showMessageBox("到底了无法移动了！");
        return;
    }
    // Up with no focus row names no row at all.
    if (current < 1 || target < 1) return;
    for (int c = 0; c < grid.colCount(); ++c) {
        // The moving cell is held aside, since the next line overwrites it.
        const CellCopy moving = copyCell(grid, current, c);
        writeCell(grid, current, c, copyCell(grid, target, c));
        writeCell(grid, target, c, moving);
    }
    grid.setFocusCell(target, grid.focusCol());
}
