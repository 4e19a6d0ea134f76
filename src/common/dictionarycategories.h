#pragma once
// The fixed categories of the data dictionary (jcxx rows by LBBM): the dictionary window lists
// them, and a field whose key stands here is offered the values of its category.
#include <array>
#include <string_view>

struct DictionaryCategory {
    std::string_view caption;
    int code;
    // The record or field-panel field that takes values of the category.
    std::string_view fieldKey;
};

// In the order of the dictionary window's category list.
extern const std::array<DictionaryCategory, 22> dictionaryCategories;

// The category whose field key is key; null when no category has it.
const DictionaryCategory* findDictionaryCategory(std::string_view fieldKey);

// The category of the regions that RegionTreeForm arranges as a tree.
inline constexpr int kRegionCategoryCode = 2040;
