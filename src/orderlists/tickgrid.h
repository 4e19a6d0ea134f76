#pragma once
// The tick-box lists of the batch and hand-over windows: column 0 a tick box, the record's ID in
// the last column, every other cell read-only once a page is filled.
#include <string>
#include <vector>

namespace forms {
class EGrid;
class SimpleHtml;
}  // namespace forms

// The tip of the windows' search box: what a search looks in.
constexpr const char* kTickListSearchHint = "搜索项：姓名，电话1，电话2，地址，品牌";

// Every cell right of the tick column read-only, so only the ticks change.
void lockAllButTicks(forms::EGrid& grid);
// The hidden IDs of the ticked rows in grid order (an ID of 0 or less is no record).
std::vector<std::string> tickedGridIds(const forms::EGrid& grid);
// The pager line fills the bar's few pixels without a scroll bar.
void fitPagerBar(forms::SimpleHtml& bar);
