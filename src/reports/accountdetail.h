#pragma once
// The account detail without its window: the list statement of the documents (or document lines)
// behind one coded line of the business-status statement, and the cells of a listed row.
#include "data/paging.h"
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

// What the statement's drill-down hands to the detail page just before it opens it.
struct AccountDetailArgs {
    std::string code;         // the subject code of the line
    std::string periodStart;  // yyyy-mm-dd
    std::string periodEnd;    // yyyy-mm-dd 23:59
    std::string subjectName;  // kjkm.MC, looked up when the page is created
    std::string storeId;      // the chosen store's ID; 0 or less for all stores
    // The store condition the statement applied (" and wxsj.MDID = '<id>'", "", or one that holds
    // for no row): the detail lists what the statement counted.
    std::string storeCondition;
    std::string dateColumn;  // the repair-order date column the statement used; "" reads the setting
};
extern AccountDetailArgs accountDetailArgs;
// The wxsj date column of the repair-order lists, as the setting holds it.
extern std::string accountDetailDateField;
// The statement of the page and its page number (100 rows a page whatever the list setting).
extern PageQuery accountDetailQuery;

namespace accountdetail {

constexpr int kColumns = 11;
constexpr int kIncreaseColumn = 7, kDecreaseColumn = 8;

// The list statement for a subject code, ordered by date, document and line so that pages neither
// overlap nor skip; "" for a code without a list.
std::string listStatement(std::string_view code, std::string_view repairDateField, std::string_view start,
                          std::string_view end, std::string_view storeCondition);

struct ListedRow {
    std::vector<std::string> cells;  // the eleven grid cells
    double signedAmount = 0;         // what the row adds to the page total
};
// A fetched row as the grid shows it, numbered n on its page.
ListedRow listedRow(const RecordRow& row, int n, const AccountDetailArgs& args);
// The two cells spliced into the pager bar: a spacer and the page's net total.
std::string totalCells(double net);

}  // namespace accountdetail
