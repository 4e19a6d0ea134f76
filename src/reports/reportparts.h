#pragma once
// What every report window repeats: the store box (all stores first, the own store chosen, locked
// without right 90012 and then failing closed), the page totals spliced into the pager bar, and the
// hidden "ID|KID" row key by which a listed document is opened, deleted or un-audited.
#include "common/listwindow/storefilter.h"
#include "data/paging.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {
class ComboBox;
class DatePicker;
class Control;
class EGrid;
class PageControl;
class SimpleHtml;
class SuperBtn;
class Window;
}  // namespace forms

namespace reports {

// The store box of a report window and the condition it puts on a store column.
class StoreChoice {
public:
    // Fills the box from mdxx: "所有门店" (item data -1) first, the own store chosen (all stores
    // when it is not listed); disabled without right 90012.
    void fill(forms::ComboBox& box);
    // With 90012: the chosen store (item value above 0), else none. Without it the own store
    // whatever the box holds, and nothing at all when the own store has no mdxx row.
    std::string condition(std::string_view column, const forms::ComboBox& box) const;
    const StoreScope& scope() const { return scope_; }

private:
    StoreScope scope_;
};

// After a page's read: whether it failed, the engine's last error standing or the page empty
// although the count holds rows, or the operator stopped it. A failed page leaves the grid with its
// header row alone and is told, in the engine's text or else a text of its own, the pager bar left
// as it was; after the operator stopped it the pager bar, when given, says that nothing was read
// rather than keep the last search's counts.
bool failedPageRead(const Pager& pager, PageQuery& query, forms::EGrid& grid, forms::SimpleHtml* pagerBar = nullptr);
// After the reads of a page in parts, each of which has told its own failure: whether one failed
// (or the operator stopped them). The grid keeps its header row alone and the window says what
// became of the page, after the engine's text; the pager bar as above.
bool failedPartsRead(forms::EGrid& grid, forms::SimpleHtml* pagerBar = nullptr);
// The range of the two date pickers under the caption: false, the refusal told by the caption, when
// it starts after it ends (nothing is read then).
bool pickedRangeTaken(const forms::DatePicker& from, const forms::DatePicker& to, const std::string& caption);
// The pager of a page read in parts: the query's page and size, the page's rows and the total.
Pager pagerOf(PageQuery& query, RecordList rows, long long total);
// The query's page of every row read.
Pager pageOf(PageQuery& query, const RecordList& all);
inline constexpr const char* kPageReadFailedText = "读取数据失败，请重新统计！";

// The pager bar with the cells put before the closing of its row: every "</tr></table>" of the
// bar becomes cells + "</tr></table>".
std::string spliceIntoPagerRow(const std::string& pagerHtml, const std::string& cells);

// The hidden last column of a document list: ID + "|" + KID.
std::string rowKey(std::string_view documentId, std::string_view kindId);
struct RowKey {
    std::string documentId;
    std::string kindId;
};
// The key split at "|"; nothing unless it splits into exactly two parts.
std::optional<RowKey> splitRowKey(std::string_view key);
// The key in the last column of the grid's current row; nothing on the header or an empty grid.
std::optional<RowKey> currentRowKey(const forms::EGrid& grid);
// The total row's cells into the row, all of its texts red.
void writeRedRow(forms::EGrid& grid, int row, const std::vector<std::string>& cells);

// A button of a report's search strip, 26 pixels high, with its caption and tip.
forms::SuperBtn& addStripButton(forms::Window& w, const char* name, int left, int top, int width, const char* caption,
                                const char* tip);
// Moves the controls onto the strip's first page, their tops counted from under its tab row.
void placeOnStrip(forms::PageControl& strip, std::initializer_list<forms::Control*> controls);

// A cell's text as a number for a total: 0 when it is not one.
double amountOf(std::string_view text);

}  // namespace reports
