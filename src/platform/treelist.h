#pragma once
// The byte form in which a tree takes all its items at once: every item in display order as its
// caption in GBK, a 0 byte, then five little-endian 32-bit integers: image, selected image, value,
// state and level (1 = top). The tree control reads it and the data layer writes it.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TreeListItem {
    std::string caption;
    int image = 0;
    int selectedImage = 0;
    int value = 0;
    int state = 0;
    int level = 1;
};

void appendTreeListItem(std::string& list, std::string_view caption, int image, int selectedImage, int value, int state,
                        int level);
// The items of a list; a record cut short ends it.
std::vector<TreeListItem> readTreeList(std::string_view bytes);

}  // namespace platform
