#pragma once
// The pager bar under a paged list: an HTML table with the totals and links whose event text is
// "page:" followed by a page number.
#include "data/paging.h"

#include <string>
#include <string_view>

// The bar of the pager; afterwards the pager also holds its page count, previous and next page
// and the numbered links.
std::string renderPagerHtml(Pager& pager);

// The page a link's event text asks for: the number after "page:"; false for any other text.
bool pageLinkTarget(std::string_view eventText, int& page);

// The bar in place of the counts when a list's read did not answer: the note alone, no links.
std::string pagerNoteHtml(std::string_view note);
// What a list, a chart or a statement shows after the operator stopped its read: none of its old
// figures stay under the new conditions.
inline constexpr const char* kNothingReadText = "已取消，这次查询没有读出数据。";
