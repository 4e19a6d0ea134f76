/*
 * Turns a "|"-joined list of IDs into one query and writes the rows it returns into a parts grid.
 * Each source row passes a duplicate check, gets a target row, and is then filled column by
 * column, with quantity, price, amount and settlement type worked out here and the other columns
 * copied by key. The last grid column holds the part ID, which is how both the duplicate check and
 * the test for an occupied row work. Row 0 is the caption, so line rows and the source-line list
 * count from 1.
 */
#include "documents/partlines.h"

#include <cmath>

#include "data/documenttables.h"
#include "data/sqltext.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "documents/unitpricechooser.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"

namespace {

constexpr const char* kIdPlaceholder = "<id>.";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool gridHoldsPart(const forms::EGrid& grid, const std::string& partId)
{
    const int partCol = grid.colCount() - 1;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cellText(row, partCol) == partId) return true;
    return false;
}

// Entry k of the list belongs to row k: set it, or append it when the list ends just before.
void rememberSourceLine(std::vector<std::string>& list, int row, const std::string& lineId)
{
    // With two entries, row 2 overwrites the second and row 3 appends a third; row 4 would leave a
    // gap and is ignored.
    const auto size = static_cast<int>(list.size());
    if (size >= row)
        list[static_cast<std::size_t>(row - 1)] = lineId;
    else if (size == row - 1)
        list.push_back(lineId);
}

}  // namespace

const char* settlementTypeFor(std::string_view warranty) { return warranty == "保内" ? "厂家结算" : "用户结算"; }

bool gridRowHoldsPart(const forms::EGrid& grid, int row)
{
    return engine::isPositiveAmount(engine::amount(grid.cellText(row, grid.colCount() - 1)));
}

void addPickedPartsToLines(const std::string& ids, const RecordList& columns, forms::EGrid& grid,
                           const PartLineOptions& options)
{
    std::string conditions;
    std::size_t start = 0;
    while (start <= ids.size()) {
        const auto end = ids.find('|', start);
        const std::string piece = trimmed(ids.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // The table is not known yet, so the column carries a placeholder. The list "12||15" gives
        // two conditions, the empty piece adding none. No blank follows "or" here; the
        // replacements below bring it with their leading blank.
        if (!piece.empty())
            conditions += (conditions.empty() ? std::string() : std::string(" or")) + kIdPlaceholder + "ID =" + quoteSql(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Without this stop an ID list of blanks and separators would produce an empty where clause.
    if (conditions.empty()) return;

    std::string ownQuery;
    std::string& baseQuery = options.baseQuery ? *options.baseQuery : ownQuery;
    if (baseQuery.empty()) {
        baseQuery = " select * from pjsj ";
        replaceAll(conditions, kIdPlaceholder, " pjsj.");
    } else {
        replaceAll(conditions, kIdPlaceholder, " wxmx.");
    }
    const RecordList sources = documentTables.queryList(baseQuery + " where (" + conditions + ")");

    std::vector<std::string> ownList;
    std::vector<std::string>& sourceLines = options.sourceLineIds ? *options.sourceLineIds : ownList;

    // Never write over the caption row: a grid without a line row gets one first.
    if (grid.rowCount() < 2) insertDocumentGridRow(grid, &sourceLines, grid.rowCount() - 1);
    if (grid.focusRow() <= 0) grid.setFocusCell(grid.rowCount() - 1, 3);
    const int currentRow = grid.focusRow() > 0 ? grid.focusRow() : grid.rowCount() - 1;
    const int partCol = grid.colCount() - 1;

    int target = currentRow;
    int skipped = 0;
    for (const RecordRow& source : sources) {
        const std::string partId = source.get("ID");
        // The grid is searched anew for each source, so a part written earlier in this loop also
        // counts as a duplicate.
        if (gridHoldsPart(grid, partId)) {
            ++skipped;
            continue;
        }
        // The first part fills the current row if that is empty. From then on the row is occupied,
        // so each further part gets a new row, placed relative to the previous target to keep the
        // order of the query. With keepCurrentRow the target stays the current row.
        if (gridRowHoldsPart(grid, currentRow) && !options.keepCurrentRow)
            target = insertDocumentGridRow(grid, &sourceLines, target);
        else
            target = currentRow;

        double quantity = 0, price = 0;
        bool quantitySet = false, priceSet = false;
        for (long long k = 1; k <= columns.count(); ++k) {
            const int col = static_cast<int>(k);
            const std::string key = columns.at(k).get("LM");
            std::string value;
            if (key == "ZT" && options.warranty) {
                value = settlementTypeFor(*options.warranty);
            } else if (key == "SL") {
                const double open = engine::amount(source.view("XSL"));
                // A referenced line offers what is still open: XSL -5 with TYSL 2 gives 3. Where
                // XSL is zero the cell is counted up instead, so 2 becomes 3.
                quantity = engine::isZeroAmount(open)
                               ? engine::amount(grid.cellText(target, col)) + 1
                               : std::fabs(open) - std::fabs(engine::amount(source.view("TYSL")));
                quantitySet = true;
                value = engine::plainNumber(quantity);
            } else if (key == "DJ") {
                // Left empty so that partUnitPrice looks up the name remembered for the kind.
                std::string priceName;
                value = partUnitPrice(priceName, options.partnerId, partId, options.kindId, options.warehouseId);
                price = engine::amount(value);
                priceSet = true;
            } else if (key == "JE") {
                // Uses the values gathered in this pass, so the SL and DJ columns must stand
                // before JE; one not yet met counts as 0.
                value = engine::plainNumber((quantitySet ? quantity : 0) * (priceSet ? price : 0));
            } else {
                value = source.get(key);
            }
            grid.setCellText(target, col, value);
        }
        const std::string lineId = source.get("wxmxid");
        // Only a source with a positive wxmxid is recorded; otherwise the entry for this row is
        // left as it was.
        if (engine::isPositiveAmount(engine::amount(lineId))) rememberSourceLine(sourceLines, target, lineId);
        grid.setCellText(target, partCol, partId);
    }
    if (gridRowHoldsPart(grid, grid.rowCount() - 1)) insertDocumentGridRow(grid, &sourceLines, target);
    if (skipped > 0) showMessageBox("数据不能重复加入，已过滤重复信息：" + std::to_string(skipped) + " 条");
}
