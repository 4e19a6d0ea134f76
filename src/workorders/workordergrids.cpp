/*
 * Turns the picks made in the service-item and parts pickers into SQL conditions and grid rows,
 * and reads the grid back for the next pick. The last column of a grid holds the ID of the item or
 * part on that line. addServiceItemsToGrid compares that ID to avoid entering an item twice, and
 * partPickerPresetIds gathers it for the parts picker.
 */
#include "workorders/workordergrids.h"

#include <cmath>

#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "documents/partlines.h"
#include "platform/forms/egrid.h"

const char* const kServiceSettlementMenu =
    "<a event =fwf_用户结算>用户结算</a></br><a event =fwf_厂家结算>厂家结算</a>";
const char* const kPartSettlementMenu = "<a event =clf_用户结算>用户结算</a></br><a event =clf_厂家结算>厂家结算</a>";

std::string serviceItemPickerFilter(bool byBrand, const std::string& brandId, bool byCategory,
                                    const std::string& categoryId)
{
    // An ID that is not above 0 adds no condition even with its flag set, so the list stays
    // unrestricted on that side.
    std::string filter;
    if (byBrand && engine::isPositiveId(brandId)) filter += "and PPID=" + quoteSql(brandId);
    if (byCategory && engine::isPositiveId(categoryId)) filter += "and LBID=" + quoteSql(categoryId);
    return filter;
}

std::string pickedIdsCondition(const std::string& ids)
{
    if (ids.empty()) return {};
    if (ids.find('|') == std::string::npos) return " where ID =" + quoteSql(ids);
    std::string condition;
    std::size_t start = 0;
    while (start <= ids.size()) {
        const auto end = ids.find('|', start);
        const std::string piece = ids.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) condition += " or ID =" + quoteSql(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Each piece was added with " or " in front; the first four characters are swapped for " where
    // ". So "3|7" becomes " where ID ='3' or ID ='7'", while a lone "|" leaves the condition
    // empty.
    if (!condition.empty()) condition.replace(0, 4, " where ");
    return condition;
}

int addServiceItemsToGrid(forms::EGrid& grid, const RecordList& items, const std::string& warranty)
{
    const int idCol = grid.colCount() - 1;
    int written = 0;
    for (const RecordRow& item : items) {
        const double id = engine::amount(item.view("ID"));
        bool onOrder = false;
        // Rows written earlier in this call are scanned too, so an item listed twice in the input
        // is entered once.
        for (int row = 1; row < grid.rowCount() && !onOrder; ++row)
            onOrder = std::fabs(engine::amount(grid.cellText(row, idCol)) - id) < engine::kTolerance;
        if (onOrder) continue;
        // An empty last line takes the item; otherwise it goes on a new line at the end.
        if (grid.rowCount() < 2 || !grid.cellText(grid.rowCount() - 1, idCol).empty()) grid.setRowCount(grid.rowCount() + 1);
        const int row = grid.rowCount() - 1;
        grid.setCellText(row, 0, std::to_string(row));
        grid.setCellText(row, 1, item.get("BH"));
        grid.setCellText(row, 2, item.get("MC"));
        grid.setCellText(row, 3, settlementTypeFor(warranty));
        grid.setCellText(row, 4, item.get("JE"));
        grid.setCellText(row, 5, item.get("BZ"));
        grid.setCellText(row, idCol, item.get("ID"));
        ++written;
    }
    if (grid.rowCount() > 1) grid.setReadOnly(1, 1, grid.rowCount() - 1, 3, true);
    return written;
}

std::string partPickerPresetIds(const forms::EGrid& grid)
{
    // Parts 12 and 15 give "|12|15|", so each ID stands between two bars.
    std::string ids = "|";
    const int partCol = grid.colCount() - 1;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (gridRowHoldsPart(grid, row)) ids += grid.cellText(row, partCol) + "|";
    return ids;
}
