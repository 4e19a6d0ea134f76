#pragma once
// The lists of the call log and the SMS centre: their grids hold a tick box in column 0 and the
// record's ID in the last column. A page filled with its rows numbered from 1, ticking every row,
// and the delete of the ticked records with its question, its entry in the operation log and its
// messages.
#include <functional>
#include <string>
#include <vector>

#include "data/paging.h"
#include "data/record.h"
#include "messaging/calllog.h"

namespace forms {
class EGrid;
class SimpleHtml;
class Window;
}

namespace calllogticks {

// The cells of a row from column 1 on, given its number on the page (from 1) and its record.
using PageRowCells = std::function<std::vector<std::string>(int number, const RecordRow& record)>;
// One page of the query: the wait sheet over the window, the grid cut to its header and given a
// row per record, unticked; the pager bar fitted to its line and the window laid out again.
void fillNumberedPage(forms::Window& window, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query, int page,
                      const PageRowCells& cells, const std::function<void()>& layout);

// Every data row's tick box set to the state.
void tickAllRows(forms::EGrid& grid, bool ticked);
// The ticked data rows, top to bottom, with the number in the column given.
std::vector<messaging::TickedRow> tickedGridRows(const forms::EGrid& grid, int numberColumn);

// The table the rows come from and its number column; the log text's start, which the numbers
// follow between "{" and "}", and the log entry's document ID.
struct TickedDelete {
    std::string table;
    std::string numberColumn;
    std::string logHead;
    std::string logDocumentId;
};
// Asks, then deletes the ticked rows that still stand as listed (another workstation's changes are
// left out and named), logs the numbers deleted and says so. True when the list is to be searched
// again; false when nothing was ticked, the operator said no, or the delete failed (its message
// shown).
bool deleteTickedRows(const forms::EGrid& grid, int numberColumn, const TickedDelete& target);

}  // namespace calllogticks
