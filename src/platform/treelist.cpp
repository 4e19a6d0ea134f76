/*
 * Packs tree items into one byte string and unpacks them again; the writer and the reader share
 * the record layout, so a change of field order or size must be made in both.
 */
#include "platform/treelist.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kFieldBytes = 20;

void putLe32(std::string& out, int v)
{
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
                       static_cast<char>((u >> 24) & 0xFF)};
    out.append(b, 4);
}

int getLe32(std::string_view in, std::size_t at)
{
    std::uint32_t u = 0;
    // Without the unsigned cast, a byte of 0x80 or more would extend its sign over the higher
    // bytes.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return static_cast<int>(u);
}

}  // namespace

void appendTreeListItem(std::string& list, std::string_view caption, int image, int selectedImage, int value, int state,
                        int level)
{
    // A 0 byte inside the caption would end it early on reading and shift the fields after it.
    list.append(caption);
    list.push_back('\0');
    for (int v : {image, selectedImage, value, state, level}) putLe32(list, v);
}

std::vector<TreeListItem> readTreeList(std::string_view bytes)
{
    std::vector<TreeListItem> items;
    std::size_t p = 0;
    while (p < bytes.size()) {
        const std::size_t end = bytes.find('\0', p);
        // getLe32 checks no bounds, so the whole record must fit first.
        if (end == std::string_view::npos || end + 1 + kFieldBytes > bytes.size()) break;
        const std::size_t f = end + 1;
        items.push_back(TreeListItem{std::string(bytes.substr(p, end - p)), getLe32(bytes, f), getLe32(bytes, f + 4),
                                     getLe32(bytes, f + 8), getLe32(bytes, f + 12), getLe32(bytes, f + 16)});
        // The fields may hold 0 bytes, so the next search starts after them.
        p = f + kFieldBytes;
    }
    return items;
}

}  // namespace platform
