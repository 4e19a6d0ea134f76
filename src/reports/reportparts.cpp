/*
 * Supplies the pieces that report windows share: checking a picked period, choosing a store within
 * the operator's scope, telling of failed reads, cutting pages from rows already in memory, and
 * packing a document and kind into a row's key cell. Most are free functions working on the
 * controls passed in; StoreChoice alone keeps state, the scope read when its box is filled.
 */
#include "reports/reportparts.h"

#include "common/dates.h"
#include "common/pagerbar.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/bars.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "reports/cashflow.h"

#include <algorithm>
#include <climits>

namespace reports {

// The picked dates go through the same range check as typed ones. On false the operator has
// already been told, so the caller just stops.
bool pickedRangeTaken(const forms::DatePicker& from, const forms::DatePicker& to, const std::string& caption)
{
    const DateRangeRead range = readDateRange(caption, formatDate(from.value(), 0), formatDate(to.value(), 0));
    if (range.problem.empty()) return true;
    showMessageBox(range.problem, 0);
    return false;
}

// Must run before condition, which uses the scope stored here. The operator's own store is
// preselected if it has an entry; otherwise entry 0 is taken when any store may be seen, and
// nothing is selected when not.
void StoreChoice::fill(forms::ComboBox& box)
{
    scope_ = operatorStoreScope();
    const int ownEntry = fillStoreEntries(box, scope_);
    box.setCurrentIndex(ownEntry > 0 ? ownEntry : scope_.anyStore ? 0 : -1);
    box.setEnabled(scope_.anyStore);
}

std::string StoreChoice::condition(std::string_view column, const forms::ComboBox& box) const
{
    const int chosen = box.currentIndex();
    // Entry 0 and no selection (-1) both pass an empty choice, leaving the scope alone to limit
    // the rows.
    return storeScopeCondition(column, scope_, chosen > 0 ? std::to_string(box.itemData(chosen)) : std::string());
}

namespace {

// A failed read is told in a box and leaves the bar as it was; a stopped one is told nowhere else.
void showNothingRead(forms::EGrid& grid, forms::SimpleHtml* pagerBar, bool stopped)
{
    // Row 0, the heading, is all that remains, so rows of an earlier read cannot be taken for the
    // result.
    grid.setRowCount(1);
    if (pagerBar && stopped) pagerBar->setContent(pagerNoteHtml(kNothingReadText));
}

}  // namespace

// A true result means the message and the emptied grid are already dealt with, and the caller must
// not fill the page.
bool failedPageRead(const Pager& pager, PageQuery& query, forms::EGrid& grid, forms::SimpleHtml* pagerBar)
{
    const std::string error = genericTables.getLastError();
    if (!cashflow::pageReadFailed(pager, query.getOffset(), error)) return false;
    // Stopped by the operator: the wait sheet has said so.
    const bool stopped = error == longread::kStoppedText;
    showNothingRead(grid, pagerBar, stopped);
    // The data layer has told the engine's text; the window says what became of the page.
    if (!stopped) showMessageBox(error.empty() ? std::string(kPageReadFailedText) : error, 0);
    return true;
}

Pager pagerOf(PageQuery& query, RecordList rows, long long total)
{
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setPageSize(query.getPageSize());
    // The pager counts in int, so a larger total is capped: 3000000000 becomes 2147483647 instead
    // of wrapping round.
    pager.setTotal(static_cast<int>(std::min<long long>(total, INT_MAX)));
    pager.setRows(std::move(rows));
    return pager;
}

// Records count from 1. With an offset of 40, a page size of 20 and 45 records, records 41 to 45
// are copied and the total stays 45; an offset past the end gives an empty page.
Pager pageOf(PageQuery& query, const RecordList& all)
{
    RecordList rows;
    const long long offset = query.getOffset();
    for (long long i = offset + 1; i <= all.count() && i <= offset + query.getPageSize(); ++i) rows.add(all.at(i));
    return pagerOf(query, std::move(rows), all.count());
}

// Judges by the error text alone, without a pager, and shows the general message rather than the
// engine's own text.
bool failedPartsRead(forms::EGrid& grid, forms::SimpleHtml* pagerBar)
{
    const std::string error = genericTables.getLastError();
    if (error.empty()) return false;
    const bool stopped = error == longread::kStoppedText;
    showNothingRead(grid, pagerBar, stopped);
    if (!stopped) showMessageBox(kPageReadFailedText, 0);
    return true;
}

std::string spliceIntoPagerRow(const std::string& pagerHtml, const std::string& cells)
{
    return platform::replaceGbkText(pagerHtml, "</tr></table>", cells + "</tr></table>");
}

// Neither id may contain the bar, because splitRowKey accepts exactly two parts: "12|3" splits
// into 12 and 3, while "12" and "12|3|4" give nothing.
std::string rowKey(std::string_view documentId, std::string_view kindId)
{
    return std::string(documentId) + "|" + std::string(kindId);
}

std::optional<RowKey> splitRowKey(std::string_view key)
{
    const std::vector<std::string> parts = platform::splitGbkText(key, '|');
    if (parts.size() != 2) return std::nullopt;
    return RowKey{parts[0], parts[1]};
}

// Relies on the key being in the last column; the heading row and a focus outside the rows give
// nothing.
std::optional<RowKey> currentRowKey(const forms::EGrid& grid)
{
    const int row = grid.focusRow();
    if (row < 1 || row >= grid.rowCount() || grid.colCount() < 1) return std::nullopt;
    return splitRowKey(grid.cellText(row, grid.colCount() - 1));
}

void writeRedRow(forms::EGrid& grid, int row, const std::vector<std::string>& cells)
{
    if (!cells.empty()) grid.setRowTexts(row, 0, cells);
    // Colours the whole row, including columns beyond the given cells.
    for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(row, c, 0x0000FF);
}

forms::SuperBtn& addStripButton(forms::Window& w, const char* name, int left, int top, int width, const char* caption,
                                const char* tip)
{
    auto& b = w.add<forms::SuperBtn>(name, left, top, width, 26);
    b.setCaption(caption);
    b.setTip(tip);
    return b;
}

// Tops are given relative to the strip's page area: a top of 8 with a pageTop of 20 ends at 28. A
// second call for the same control would shift it again.
void placeOnStrip(forms::PageControl& strip, std::initializer_list<forms::Control*> controls)
{
    for (forms::Control* c : controls) {
        c->placeIn(strip, 0);
        c->setTop(c->top() + strip.pageTop());
    }
}

double amountOf(std::string_view text) { return readNumber(text); }

}  // namespace reports
