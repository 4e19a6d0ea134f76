// The cells a legacy .xls workbook states for its sheets, read from the compound file's workbook
// stream without the reading library, which gives every stated cell a slot when it opens a file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/workbook/sources.h"

namespace platform::workbook {
namespace {

// Also what u32 returns for a read past the end. No sector table is long enough to hold this
// index, so a chain that runs into missing bytes simply stops.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// Little-endian. The top byte is widened before its shift because p[3] << 24 could overflow a
// signed int.
std::uint32_t u32(const std::string& b, std::size_t at)
{
    if (at + 4 > b.size()) return kEndOfChain;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

unsigned u16(const std::string& b, std::size_t at)
{
    if (at + 2 > b.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | (p[1] << 8);
}

// Follows sector chains through an OLE2 file held in memory. load() must have succeeded before
// stream() is called, since it sets the sector sizes and gathers the allocation table (fat_) that
// chain() walks.
class CompoundFile {
public:
    explicit CompoundFile(const std::string& bytes) : b_(bytes) {}

    bool load()
    {
        // With at least 512 bytes present, the fixed header fields read below all lie inside the
        // file.
        if (b_.size() < 512 || b_.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
        shift_ = u16(b_, 0x1E);
        miniShift_ = u16(b_, 0x20);
        // Sizes are powers of two, so a shift of 9 means 512 bytes. The lower limit keeps
        // perSector at 32 or more, so perSector - 1 below cannot wrap.
        if (shift_ < 7 || shift_ > 16 || miniShift_ > shift_) return false;
        const std::size_t perSector = (std::size_t{1} << shift_) / 4;
        std::vector<std::uint32_t> fatSectors;
        // The header lists the first 109 table sectors, filling it exactly: 0x4C + 4 * 109 = 512.
        for (std::size_t i = 0; i < 109; ++i) fatSectors.push_back(u32(b_, 0x4C + 4 * i));
        std::uint32_t difat = u32(b_, 0x44);
        // Further table sectors are listed in a chain whose last slot links to the next: with 512
        // bytes, 127 numbers and one link. The guard ends a chain that loops.
        for (std::size_t guard = 0; difat < kEndOfChain - 2 && guard < sectors(); ++guard) {
            const std::size_t at = offset(difat);
            for (std::size_t i = 0; i + 1 < perSector; ++i) fatSectors.push_back(u32(b_, at + 4 * i));
            difat = u32(b_, at + 4 * (perSector - 1));
        }
        for (std::uint32_t s : fatSectors) {
            // Unused slots hold numbers far beyond the file and drop out here too.
            if (s >= sectors()) continue;
            for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(u32(b_, offset(s) + 4 * i));
        }
        return true;
    }

    // The stream's bytes: the named stream of the directory, from the mini stream below the cut-off.
    bool stream(const char16_t* name, std::string& out)
    {
        const std::string dir = chain(fat_, u32(b_, 0x30), shift_, b_, ~std::size_t{0});
        for (std::size_t e = 0; e + 128 <= dir.size(); e += 128) {
            const unsigned nameBytes = u16(dir, e + 64);
            std::size_t n = 0;
            while (name[n] && 2 * n < 64 && u16(dir, e + 2 * n) == name[n]) ++n;
            // The stored length is in bytes and counts the terminator: "Workbook" must state 2 *
            // (8 + 1) = 18. Type 2 is a stream, so a storage of the same name is passed over.
            if (name[n] || nameBytes != 2 * (n + 1) || dir[e + 66] != 2) continue;
            const std::uint32_t start = u32(dir, e + 116);
            const std::size_t size = u32(dir, e + 120);
            if (size >= u32(b_, 0x38)) {
                out = chain(fat_, start, shift_, b_, size);
            } else {
                std::vector<std::uint32_t> miniFat;
                const std::string table = chain(fat_, u32(b_, 0x3C), shift_, b_, ~std::size_t{0});
                for (std::size_t i = 0; i + 4 <= table.size(); i += 4) miniFat.push_back(u32(table, i));
                // The first directory entry is the root, whose own chain holds the mini stream.
                const std::string mini = chain(fat_, u32(dir, 116), shift_, b_, ~std::size_t{0});
                out = chain(miniFat, start, miniShift_, mini, size, false);
            }
            return true;
        }
        return false;
    }

private:
    std::size_t sectors() const { return b_.size() >> shift_; }
    // The header takes the place of one sector, so with a shift of 9 sector 0 starts at 512.
    std::size_t offset(std::uint32_t sector) const { return (static_cast<std::size_t>(sector) + 1) << shift_; }

    // A chain of sectors of the file (or, headless, of the mini stream), cut to the size; a loop or a
    // sector outside the source ends it.
    static std::string chain(const std::vector<std::uint32_t>& table, std::uint32_t start, unsigned shift,
                             const std::string& source, std::size_t size, bool header = true)
    {
        std::string out;
        const std::size_t sector = std::size_t{1} << shift;
        // No valid chain has more steps than the table has entries, so the step count stops a
        // loop.
        for (std::size_t steps = 0; start < table.size() && steps < table.size() && out.size() < size; ++steps) {
            const std::size_t at = (static_cast<std::size_t>(start) + (header ? 1 : 0)) << shift;
            if (at + sector > source.size()) break;
            out.append(source, at, sector);
            start = table[start];
        }
        // Whole sectors were appended: a stream of 5000 bytes collects ten of 512, 5120 bytes, and
        // loses the last 120.
        if (out.size() > size) out.resize(size);
        return out;
    }

    const std::string& b_;
    unsigned shift_ = 9, miniShift_ = 6;
    std::vector<std::uint32_t> fat_;
};

}  // namespace

// The sum over all sheets, or 0 when the bytes are no compound file or hold no workbook stream.
unsigned long long statedXlsCells(const std::string& fileBytes)
{
    CompoundFile file(fileBytes);
    std::string book;
    if (!file.load() || (!file.stream(u"Workbook", book) && !file.stream(u"Book", book))) return 0;
    unsigned long long cells = 0;
    for (std::size_t at = 0; at + 4 <= book.size();) {
        // Each record is a type, a length and that many bytes of data. If the data is cut off, the
        // column count reads as 0 and the record adds nothing.
        const unsigned type = u16(book, at), length = u16(book, at + 2);
        // DIMENSIONS: rows to and columns to, past the last, as 32-bit rows (BIFF8) or 16-bit.
        if (type == 0x0200 && length >= 14)
            cells += static_cast<unsigned long long>(u32(book, at + 8)) * u16(book, at + 14);
        else if (type == 0x0200 && length >= 10)
            cells += static_cast<unsigned long long>(u16(book, at + 6)) * u16(book, at + 10);
        // Moves on by at least 4, so records of length 0 cannot stall the loop.
        at += 4 + length;
    }
    return cells;
}

}  // namespace platform::workbook
