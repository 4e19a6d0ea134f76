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
