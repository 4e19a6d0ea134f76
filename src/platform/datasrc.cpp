/*
 * Holds a template as a grid of cells with column widths, row heights, borders and merged areas,
 * and turns it into a checksummed byte string and back. Cells lie row by row in one vector while
 * callers count from 1, so a change of size rebuilds the vector and adjusts widths, heights and
 * merges with it. Edits cut their area to the grid first, so what lies outside is ignored. Merged
 * areas do not overlap and are larger than one cell; later steps rely on that. GridFileReader
 * fills a fresh DataSrc, which replaces the caller's grid only after the whole file has passed its
 * checks.
 */
#include "platform/inputbound.h"
#include "platform/datasrc.h"

#include "platform/files.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform {

namespace {

const GridCell& blankCell()
{
    // One shared blank cell lets cell return a reference for positions outside the grid too.
    static const GridCell blank;
    return blank;
}

// Also used as a test by the reader: an alignment that this function would change is not accepted
// from a file.
int clampAlignment(int alignment) { return alignment >= 1 && alignment <= 14 ? alignment : 1; }

// Where an old row (or column) index lands after lines are inserted or deleted; 0 when it goes.
using LineMap = std::function<int(int)>;

// A merged area along one axis (start, length) after the lines moved; length 0 when it is gone.
void remapSpan(int& start, int& length, const LineMap& map)
{
    // The map must keep the order of the lines. With rows 3 and 4 deleted, a span over rows 2 to 5
    // maps to 2, 0, 0, 3 and becomes start 2, length 2.
    int first = 0, last = 0;
    for (int i = start; i < start + length; ++i)
        if (int to = map(i); to > 0) {
            if (first == 0) first = to;
            last = to;
        }
    start = first;
    length = first == 0 ? 0 : last - first + 1;
}

}  // namespace

bool DataSrc::setSize(int rows, int cols)
{
    // A refused size leaves the grid as it was.
    if (rows < 1 || cols < 1 || rows > kMaxGridRows || cols > kMaxGridCols) return false;
    if (rows == rows_ && cols == cols_) return true;
    std::vector<GridCell> next(static_cast<std::size_t>(rows) * cols);
    // The old cells are read through at while cols_ still holds the old width; the new index uses
    // the new width. That is why rows_ and cols_ change only further down.
    for (int r = 1; r <= std::min(rows, rows_); ++r)
        for (int c = 1; c <= std::min(cols, cols_); ++c)
            next[static_cast<std::size_t>(r - 1) * cols + (c - 1)] = std::move(at(r, c));
    cells_ = std::move(next);
    widths_.resize(cols, kDefaultColumnWidth);
    heights_.resize(rows, kDefaultRowHeight);
    rows_ = rows;
    cols_ = cols;
    // cut works with the new size by now. An area wholly outside comes back with a count below 1,
    // and one reduced to a single cell is no longer a merge; both are dropped.
    std::vector<CellArea> kept;
    for (const CellArea& m : merges_)
        if (CellArea a = cut(m); a.rows > 0 && a.cols > 0 && a.rows * a.cols > 1) kept.push_back(a);
    merges_ = std::move(kept);
    return true;
}

int DataSrc::columnWidth(int col) const { return col >= 1 && col <= cols_ ? widths_[col - 1] : 0; }
void DataSrc::setColumnWidth(int col, int width)
{
    // Negative widths become 0, which the file reader relies on: it refuses a negative width or
    // height.
    if (col >= 1 && col <= cols_) widths_[col - 1] = std::max(0, width);
}
int DataSrc::rowHeight(int row) const { return row >= 1 && row <= rows_ ? heights_[row - 1] : 0; }
void DataSrc::setRowHeight(int row, int height)
{
    if (row >= 1 && row <= rows_) heights_[row - 1] = std::max(0, height);
}

const GridCell& DataSrc::cell(int row, int col) const
{
    if (row < 1 || row > rows_ || col < 1 || col > cols_) return blankCell();
    // The reference points into cells_, so it does not survive a resize, an insertion or a
    // deletion.
    return cells_[static_cast<std::size_t>(row - 1) * cols_ + (col - 1)];
}

CellArea DataSrc::cut(const CellArea& area) const
{
    // In a grid of 5 rows an area of 4 rows from row 4 becomes 2 rows. An area outside the grid
    // gets a row or column count of 0 or less, which callers must expect.
    CellArea a;
    a.row = std::max(1, area.row);
    a.col = std::max(1, area.col);
    a.rows = std::min(rows_, area.lastRow()) - a.row + 1;
    a.cols = std::min(cols_, area.lastCol()) - a.col + 1;
    return a;
}

template <class F>
void DataSrc::forEach(const CellArea& area, F f)
{
    // An empty cut leaves the loops without a pass, so the setters below quietly ignore cells
    // outside the grid.
    const CellArea a = cut(area);
    for (int r = a.row; r <= a.lastRow(); ++r)
        for (int c = a.col; c <= a.lastCol(); ++c) f(at(r, c));
}

void DataSrc::setText(int row, int col, const std::string& text)
{
    forEach({row, col, 1, 1}, [&](GridCell& g) { g.text = text; });
}
void DataSrc::setKind(int row, int col, int kind)
{
    // Kinds other than picture are stored as text, since the file format knows only these two.
    forEach({row, col, 1, 1}, [&](GridCell& g) { g.kind = kind == kCellPicture ? kCellPicture : kCellText; });
}
void DataSrc::setPicture(int row, int col, const std::string& bytes)
{
    forEach({row, col, 1, 1}, [&](GridCell& g) { g.picture = bytes; });
}
void DataSrc::setFontSize(const CellArea& area, int size)
{
    forEach(area, [&](GridCell& g) { g.fontSize = size; });
}
void DataSrc::setAlignment(const CellArea& area, int alignment)
{
    forEach(area, [&](GridCell& g) { g.alignment = clampAlignment(alignment); });
}
void DataSrc::setFontStyle(const CellArea& area, int style)
{
    // Only the low three bits are kept; the reader refuses a style above 7.
    forEach(area, [&](GridCell& g) { g.fontStyle = style & 7; });
}
void DataSrc::setTextColour(const CellArea& area, CellColour colour)
{
    forEach(area, [&](GridCell& g) { g.textColour = colour; });
}
void DataSrc::setBackground(const CellArea& area, CellColour colour)
{
    forEach(area, [&](GridCell& g) { g.background = colour; });
}
void DataSrc::clearBlock(const CellArea& area)
{
    // Only the content goes: font, alignment, colours, borders and merges stay.
    forEach(area, [](GridCell& g) {
        g.text.clear();
        g.picture.clear();
        g.kind = kCellText;
    });
}

// An edge between two cells is recorded in both. Setting the right side of (2, 3) also sets the
// left side of (2, 4), and clearing works the same way, so the two cells agree about their common
// line.
void DataSrc::setSide(int row, int col, int side, bool on)
{
    auto mark = [&](int r, int c, int bit) {
        // At the rim of the grid the neighbour does not exist, and only the cell's own side
        // changes.
        if (r < 1 || r > rows_ || c < 1 || c > cols_) return;
        int& b = at(r, c).borders;
        b = on ? (b | bit) : (b & ~bit);
    };
    mark(row, col, side);
    switch (side) {
    case border::Left: mark(row, col - 1, border::Right); break;
    case border::Right: mark(row, col + 1, border::Left); break;
    case border::Top: mark(row - 1, col, border::Bottom); break;
    case border::Bottom: mark(row + 1, col, border::Top); break;
    default: break;
    }
}

namespace {
void changeBorders(const CellArea& a, int mask, const std::function<void(int, int, int)>& side)
{
    // The area comes from cut and may be empty; without this test an area with rows but no columns
    // would still reach the left and right sides.
    if (a.rows < 1 || a.cols < 1) return;
    for (int r = a.row; r <= a.lastRow(); ++r) {
        if (mask & border::Left) side(r, a.col, border::Left);
        if (mask & border::Right) side(r, a.lastCol(), border::Right);
        // Inner lines are drawn as right sides of all columns but the last, and below as bottom
        // sides of all rows but the last; setSide adds the matching side of the neighbour.
        if (mask & border::InnerVertical)
            for (int c = a.col; c < a.lastCol(); ++c) side(r, c, border::Right);
        if ((mask & border::InnerHorizontal) && r < a.lastRow())
            for (int c = a.col; c <= a.lastCol(); ++c) side(r, c, border::Bottom);
    }
    for (int c = a.col; c <= a.lastCol(); ++c) {
        if (mask & border::Top) side(a.row, c, border::Top);
        if (mask & border::Bottom) side(a.lastRow(), c, border::Bottom);
    }
}
}  // namespace

void DataSrc::addBorders(const CellArea& area, int mask)
{
    changeBorders(cut(area), mask, [this](int r, int c, int s) { setSide(r, c, s, true); });
}
void DataSrc::removeBorders(const CellArea& area, int mask)
{
    changeBorders(cut(area), mask, [this](int r, int c, int s) { setSide(r, c, s, false); });
}

void DataSrc::merge(int row, int col, int rows, int cols)
{
    // Counts below 1 are taken as 1, then the area is cut to the grid.
    CellArea area = cut({row, col, std::max(1, rows), std::max(1, cols)});
    if (area.rows < 1 || area.cols < 1) return;
    // Each merge that meets the area is absorbed into their common rectangle, and the search
    // starts over, because the larger rectangle may meet areas passed before and erase has
    // invalidated the iterator. Merging 2 x 2 cells at (2, 2) with an existing 2 x 2 area at (1,
    // 1) gives 3 x 3 cells at (1, 1).
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = merges_.begin(); it != merges_.end(); ++it)
            if (it->meets(area)) {
                const int top = std::min(area.row, it->row), left = std::min(area.col, it->col);
                const int bottom = std::max(area.lastRow(), it->lastRow()), right = std::max(area.lastCol(), it->lastCol());
                area = {top, left, bottom - top + 1, right - left + 1};
                merges_.erase(it);
                grew = true;
                break;
            }
    }
    // A single cell is not stored, as areaAt answers 1 x 1 for cells without a merge.
    if (area.rows * area.cols > 1) merges_.push_back(area);
}

void DataSrc::split(int row, int col)
{
    // Any cell of the merged area will do, not only its top left one.
    std::erase_if(merges_, [&](const CellArea& m) { return m.contains(row, col); });
}

CellArea DataSrc::areaAt(int row, int col) const
{
    // Merges do not overlap, so the first match is the only one.
    for (const CellArea& m : merges_)
        if (m.contains(row, col)) return m;
    return {row, col, 1, 1};
}

bool DataSrc::covered(int row, int col) const
{
    const CellArea a = areaAt(row, col);
    // True for the cells of a merge other than its top left one, which stands for the whole area.
    return a.row != row || a.col != col;
}

void DataSrc::insertRows(int before, int count)
{
    // The position rows_ + 1 is allowed and appends at the end.
    before = std::clamp(before, 1, rows_ + 1);
    // Near the limit fewer rows are inserted than asked for, possibly none.
    count = std::min(count, kMaxGridRows - rows_);
    if (count < 1) return;
    const int oldRows = rows_;
    // The old cells are moved out first, because at already addresses the enlarged grid when they
    // are put back.
    std::vector<GridCell> old = std::move(cells_);
    cells_.assign(static_cast<std::size_t>(oldRows + count) * cols_, GridCell());
    rows_ = oldRows + count;
    for (int r = 1; r <= oldRows; ++r)
        for (int c = 1; c <= cols_; ++c)
            at(r < before ? r : r + count, c) = std::move(old[static_cast<std::size_t>(r - 1) * cols_ + (c - 1)]);
    heights_.insert(heights_.begin() + (before - 1), count, kDefaultRowHeight);
    // A merge starting at the insertion point or below moves down; one that the point cuts through
    // grows. For a merge over rows 2 to 4, two rows before row 3 make it 2 to 6, and before row 2
    // make it 4 to 6.
    for (CellArea& m : merges_) {
        if (m.row >= before)
            m.row += count;
        else if (m.lastRow() >= before)
            m.rows += count;
    }
}

void DataSrc::insertCols(int before, int count)
{
    before = std::clamp(before, 1, cols_ + 1);
    count = std::min(count, kMaxGridCols - cols_);
    if (count < 1) return;
    const int oldCols = cols_;
    std::vector<GridCell> old = std::move(cells_);
    cells_.assign(static_cast<std::size_t>(rows_) * (oldCols + count), GridCell());
    cols_ = oldCols + count;
    // The old vector has to be read with oldCols as its row length, while at uses the new cols_.
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= oldCols; ++c)
            at(r, c < before ? c : c + count) = std::move(old[static_cast<std::size_t>(r - 1) * oldCols + (c - 1)]);
    widths_.insert(widths_.begin() + (before - 1), count, kDefaultColumnWidth);
    for (CellArea& m : merges_) {
        if (m.col >= before)
            m.col += count;
        else if (m.lastCol() >= before)
            m.cols += count;
    }
}

namespace {
// The span [first, first + count) cut to 1..size, leaving at least one line.
bool cutDeletion(int& first, int& count, int size)
{
    // The end is worked out before first is raised to 1, so a start of 0 with count 2 deletes only
    // row 1. Deleting all 5 lines of 5 is reduced to 4, which leaves the last one.
    const int last = std::min(size, first + count - 1);
    first = std::max(1, first);
    count = std::min(last - first + 1, size - 1);
    return count >= 1;
}
}  // namespace

void DataSrc::deleteRows(int first, int count)
{
    if (!cutDeletion(first, count, rows_)) return;
    // Captures first and count after cutDeletion has adjusted them. Deleting 2 rows from row 3
    // maps 2 to 2, 3 and 4 to 0, and 5 to 3.
    const LineMap map = [&](int r) { return r < first ? r : (r < first + count ? 0 : r - count); };
    std::vector<GridCell> old = std::move(cells_);
    const int oldRows = rows_;
    rows_ -= count;
    cells_.assign(static_cast<std::size_t>(rows_) * cols_, GridCell());
    for (int r = 1; r <= oldRows; ++r)
        if (int to = map(r); to > 0)
            for (int c = 1; c <= cols_; ++c) at(to, c) = std::move(old[static_cast<std::size_t>(r - 1) * cols_ + (c - 1)]);
    heights_.erase(heights_.begin() + (first - 1), heights_.begin() + (first - 1 + count));
    // The same map moves the cells and the merges, so an area shrinks by just the rows it loses.
    for (CellArea& m : merges_) remapSpan(m.row, m.rows, map);
    // The product is 0 for an area that is gone and 1 for one shrunk to a single cell; neither may
    // stay in the list.
    std::erase_if(merges_, [](const CellArea& m) { return m.rows * m.cols <= 1; });
}

void DataSrc::deleteCols(int first, int count)
{
    if (!cutDeletion(first, count, cols_)) return;
    const LineMap map = [&](int c) { return c < first ? c : (c < first + count ? 0 : c - count); };
    std::vector<GridCell> old = std::move(cells_);
    const int oldCols = cols_;
    cols_ -= count;
    cells_.assign(static_cast<std::size_t>(rows_) * cols_, GridCell());
    // The source index needs oldCols, as cols_ has already been lowered.
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= oldCols; ++c)
            if (int to = map(c); to > 0) at(r, to) = std::move(old[static_cast<std::size_t>(r - 1) * oldCols + (c - 1)]);
    widths_.erase(widths_.begin() + (first - 1), widths_.begin() + (first - 1 + count));
    for (CellArea& m : merges_) remapSpan(m.col, m.cols, map);
    std::erase_if(merges_, [](const CellArea& m) { return m.rows * m.cols <= 1; });
}

// ---- The template file ----------------------------------------------------------------------
//
// "KVPGRID" 0x1A, version, payload length and the payload's CRC-32 (each four bytes, lowest
// first), then the payload: row and column counts, the print settings, widths, heights, the
// merged areas and every cell row by row. Every field has one encoding, so a file reads back to
// the same bytes.

namespace {

// The list has exactly eight characters and no closing zero, so sizeof kMagic is the number of
// bytes written and compared.
constexpr char kMagic[8] = {'K', 'V', 'P', 'G', 'R', 'I', 'D', 0x1A};
constexpr std::uint32_t kVersion = 1;
// Eight magic bytes and three four-byte numbers: 8 + 3 * 4 = 20.
constexpr std::size_t kHeaderSize = 20;
// The smallest cell record: text length, font size, three code bytes, two colours, kind, picture length.
constexpr std::size_t kMinCellRecord = 4 + 4 + 3 + 8 + 1 + 4;

void putU32(std::string& out, std::uint32_t v)
{
    // Shifting instead of copying memory fixes the byte order on all machines: 0x01020304 is
    // written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Negative values travel as their unsigned 32-bit pattern, which i32 in the reader turns back.
void putI32(std::string& out, int v) { putU32(out, static_cast<std::uint32_t>(v)); }
void putBytes(std::string& out, const std::string& bytes)
{
    putU32(out, static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
}

std::uint32_t crcOf(const char* data, std::size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, which may be narrower than size_t, so long data goes
        // through in pieces of at most 2^30 bytes. The running value is passed on, so the result
        // equals that of a single pass.
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::string saveGridFile(const DataSrc& grid)
{
    // The payload is built first because the header needs its length and checksum. The order of
    // the writes here is the format: GridFileReader::read takes the fields in the same order, so
    // the two must change together.
    std::string payload;
    putI32(payload, grid.rowCount());
    putI32(payload, grid.colCount());
    const PrintInf& p = grid.printInf();
    for (int v : {p.paper, p.orientation, p.left, p.top, p.right, p.bottom, p.customWidth, p.customHeight})
        putI32(payload, v);
    for (int c = 1; c <= grid.colCount(); ++c) putI32(payload, grid.columnWidth(c));
    for (int r = 1; r <= grid.rowCount(); ++r) putI32(payload, grid.rowHeight(r));
    putU32(payload, static_cast<std::uint32_t>(grid.merges().size()));
    for (const CellArea& m : grid.merges())
        for (int v : {m.row, m.col, m.rows, m.cols}) putI32(payload, v);
    for (int r = 1; r <= grid.rowCount(); ++r)
        for (int c = 1; c <= grid.colCount(); ++c) {
            const GridCell& g = grid.cell(r, c);
            putBytes(payload, g.text);
            putI32(payload, g.fontSize);
            // Alignment, style, borders and kind take one byte each, which is enough for the
            // ranges the reader accepts.
            payload.push_back(static_cast<char>(g.alignment));
            payload.push_back(static_cast<char>(g.fontStyle));
            payload.push_back(static_cast<char>(g.borders));
            putU32(payload, g.textColour);
            putU32(payload, g.background);
            payload.push_back(static_cast<char>(g.kind));
            putBytes(payload, g.picture);
        }
    std::string out(kMagic, sizeof kMagic);
    putU32(out, kVersion);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    putU32(out, crcOf(payload.data(), payload.size()));
    return out + payload;
}

// A cursor over the file's bytes with a failure flag that stays set. A read past the end returns 0
// or an empty string without moving pos, so read can fetch several fields and test ok once
// afterwards.
struct GridFileReader {
    const std::string& bytes;
    std::size_t pos = 0;
    bool ok = true;

    // Cannot wrap below zero, because pos moves only after the bytes have been found to be there.
    std::size_t left() const { return bytes.size() - pos; }
    std::uint32_t u32()
    {
        if (left() < 4) return ok = false, 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    int u8()
    {
        if (left() < 1) return ok = false, 0;
        return static_cast<unsigned char>(bytes[pos++]);
    }
    std::string block()
    {
        const std::uint32_t n = u32();
        // The stored length is compared with the bytes present before anything is copied, so a
        // wrong length cannot cause a large allocation.
        if (!ok || n > left()) return ok = false, std::string();
        std::string s = bytes.substr(pos, n);
        pos += n;
        return s;
    }

    bool read(DataSrc& g)
    {
        if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
        pos = sizeof kMagic;
        if (u32() != kVersion) return false;
        const std::uint32_t length = u32();
        const std::uint32_t crc = u32();
        // The payload must have exactly the stated length, so added bytes are refused as well as
        // missing ones, and the checksum is tested before a payload field is read.
        if (length != bytes.size() - kHeaderSize || crc != crcOf(bytes.data() + kHeaderSize, length)) return false;
        const int rows = i32(), cols = i32();
        // Covers a payload that is too short as well: the failed read gives 0, which is below 1.
        if (rows < 1 || cols < 1 || rows > kMaxGridRows || cols > kMaxGridCols) return false;
        g.rows_ = rows;
        g.cols_ = cols;
        PrintInf& p = g.printInf_;
        for (int* v : {&p.paper, &p.orientation, &p.left, &p.top, &p.right, &p.bottom, &p.customWidth, &p.customHeight})
            *v = i32();
        g.widths_.resize(cols);
        g.heights_.resize(rows);
        for (int& w : g.widths_)
            if ((w = i32()) < 0) return false;
        for (int& h : g.heights_)
            if ((h = i32()) < 0) return false;
        const std::uint32_t merges = u32();
        // A merge takes four numbers of four bytes, so a count that the remaining bytes cannot
        // hold is refused before the loop.
        if (!ok || merges > left() / 16) return false;
        for (std::uint32_t i = 0; i < merges; ++i) {
            // Values in braces are evaluated from left to right, so the four reads follow the
            // order in the file.
            CellArea m{i32(), i32(), i32(), i32()};
            // Bounds checked without forming row + rows, which a forged file can overflow.
            if (m.row < 1 || m.col < 1 || m.rows < 1 || m.cols < 1 || m.row > rows || m.col > cols ||
                m.rows > rows - m.row + 1 || m.cols > cols - m.col + 1 || (m.rows == 1 && m.cols == 1))
                return false;
            // Checked against the merges already accepted, as areaAt counts on areas that do not
            // meet.
            for (const CellArea& o : g.merges_)
                if (o.meets(m)) return false;
            g.merges_.push_back(m);
        }
        const std::size_t cells = static_cast<std::size_t>(rows) * cols;
        // The smallest record has 24 bytes, so 100 cells need at least 2400. Testing this first
        // keeps a short file from having a huge grid allocated for it.
        if (!ok || left() / kMinCellRecord < cells) return false;
        g.cells_.assign(cells, GridCell());
        for (GridCell& c : g.cells_) {
            c.text = block();
            c.fontSize = i32();
            c.alignment = u8();
            c.fontStyle = u8();
            c.borders = u8();
            c.textColour = u32();
            c.background = u32();
            c.kind = u8();
            c.picture = block();
            // Out-of-range values are refused, not corrected: a corrected cell would be saved with
            // other bytes than were read.
            if (!ok || c.alignment != clampAlignment(c.alignment) || c.fontStyle > 7 || c.borders > 15 ||
                (c.kind != kCellText && c.kind != kCellPicture))
                return false;
        }
        // Bytes left over after the last cell make the file invalid.
        return ok && pos == bytes.size();
    }
};

bool loadGridFile(const std::string& bytes, DataSrc& grid)
{
    // Read into a separate grid, so a failure halfway leaves the caller's grid unchanged.
    DataSrc loaded;
    GridFileReader reader{bytes};
    if (!reader.read(loaded)) return false;
    grid = std::move(loaded);
    return true;
}

bool saveGridFileTo(const DataSrc& grid, const std::string& gbkPath) { return writeFileAtomic(gbkPath, saveGridFile(grid)); }

bool loadGridFileFrom(const std::string& gbkPath, DataSrc& grid)
{
    std::string bytes;
    // The bytes are parsed only when the read within kTemplateBound has finished; in both cases of
    // failure grid keeps its content.
    return readFileWithin(gbkPath, kTemplateBound, bytes) == BoundedRead::Done && loadGridFile(bytes, grid);
}

}  // namespace platform
