/*
 * Lays out a line grid from a JSON definition, adds rows to it and recalculates its amounts. The
 * build returns a column list whose item k describes grid column k, and the total looks up its
 * columns through that list, so the list must stay with the grid it was built for. The caption row
 * doubles as the template for alignment in the rows added later. The part ID sits in the last
 * column, which the total finds by position and not by key.
 */
#include "documents/documentgrid.h"

#include "common/dialogs/gridsetup.h"
#include "documents/engineparts.h"
#include "platform/forms/egrid.h"
#include "platform/json/jsonobject.h"

namespace {

constexpr int kStripeOdd = 0xFFFFFF;   // RGB(255, 255, 255)
constexpr int kStripeEven = 0xF5F5F5;  // RGB(245, 245, 245)

// The decimals of a number format such as "0.00": the length of its part after the one point;
// -1 when the format is not two parts around one point, or its decimals are more than 9.
int formatDecimals(const std::string& format)
{
    const auto point = format.find('.');
    if (point == std::string::npos || format.find('.', point + 1) != std::string::npos) return -1;
    // For "0.00" the size is 4 and the point is at 1, so 4 - 1 - 1 = 2 decimals; "0." gives 0,
    // which still counts as a number format.
    const auto decimals = format.size() - point - 1;
    return decimals <= 9 ? static_cast<int>(decimals) : -1;
}

}  // namespace

RecordList buildDocumentGrid(forms::EGrid& grid, const std::string& definition)
{
    JsonObject layout;
    if (!layout.parse(definition)) return {};

    // Each key with the path of its description, L first, then R.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const char* section : {"L", "R"}) {
        if (layout.getType(section) != 4) continue;
        std::vector<std::string> names;
        layout.getKeys(names, section);
        for (const std::string& name : names) keys.emplace_back(name, std::string(section) + "." + name + ".");
    }

    // Back to the row number column alone; the loop then widens the grid by one column per key.
    grid.setColCount(1);
    RecordList columns;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Column 0 holds the row numbers, so keys[0] goes to column 1 and matches item 1 of the
        // returned list.
        const int col = static_cast<int>(k) + 1;
        const auto& [key, path] = keys[k];
        grid.setColCount(col + 1);
        // The default for the whole column; "right" or "left" below replaces it on the caption
        // cell, which is the cell new rows copy.
        grid.setAlignment(0, col, grid.rowCount() - 1, col, 2);
        const std::string caption = layout.getText(path + "c");
        RecordRow item;
        item.set("LM", key);
        item.set("SZMC", caption);
        columns.add(std::move(item));
        grid.setCellText(0, col, caption);
        grid.setColumnWidth(col, jsondetail::truncateToInt(jsondetail::textToNumber(layout.getText(path + "w"))));
        const std::string align = layout.getText(path + "a");
        if (align == "right")
            grid.setAlignment(0, col, 0, col, 3);
        else if (align == "left")
            grid.setAlignment(0, col, 0, col, 1);
        // Editing has to be granted: a missing "e", or one other than "1", leaves the column
        // read-only.
        grid.setReadOnly(0, col, 0, col, layout.getText(path + "e") != "1");
        const int decimals = formatDecimals(layout.getText(path + "f"));
        if (decimals >= 0) {
            grid.setColumnKind(col, forms::column::Number);
            grid.setColumnDecimals(col, decimals);
        }
        // Comes after the number format, so these keys become check boxes even when they carry
        // one.
        if (key == "JJRK" || key == "XHY" || key == "XAZ") grid.setColumnKind(col, forms::column::CheckBox);
    }
    // With 5 keys the id column is 6 and the grid has 7 columns. It must stay last, because
    // recomputeGridTotals takes colCount() - 1 as the part column.
    const int idColumn = static_cast<int>(keys.size()) + 1;
    grid.setColCount(idColumn + 1);
    grid.setAlignment(0, idColumn, grid.rowCount() - 1, idColumn, 2);
    grid.setReadOnly(0, idColumn, 0, idColumn, false);
    grid.setCellText(0, idColumn, "id");
    grid.setColumnWidth(grid.colCount() - 1, 0);
    // Only the caption row is left, so line rows are to be added after the build.
    grid.setRowCount(1);
    grid.setAlternateRowColours(kStripeOdd, kStripeEven);
    return columns;
}

int documentGridColumn(const RecordList& columns, std::string_view key)
{
    // The loop runs to the end so that a later duplicate replaces an earlier one. Column 0 is
    // never a key's column, which leaves 0 free to mean "none".
    int found = 0;
    for (long long k = 1; k <= columns.count(); ++k)
        if (columns.at(k).view("LM") == key) found = static_cast<int>(k);
    return found;
}

int appendDocumentGridRow(forms::EGrid& grid, std::vector<std::string>& rowSourceLineIds)
{
    // With only the caption row this passes 0, which means the cursor row or the end; as there is
    // no line row yet, the new row goes to the end.
    return insertDocumentGridRow(grid, &rowSourceLineIds, grid.rowCount() - 1);
}

int insertDocumentGridRow(forms::EGrid& grid, std::vector<std::string>* rowSourceLineIds, int row)
{
    // The argument may be 0, so from here on the index returned for the new row is used.
    row = insertGridRowAfter(grid, rowSourceLineIds, row);
    // Alignment is a property of the column, shown by every row.
    for (int c = 1; c < grid.colCount(); ++c) grid.setAlignment(row, c, row, c, grid.cellAlignment(0, c));
    return row;
}

std::optional<std::string> recomputeGridTotals(forms::EGrid& grid, const RecordList& columns)
{
    const int amountCol = documentGridColumn(columns, "JE");
    if (amountCol <= 0) return std::nullopt;
    const int quantityCol = documentGridColumn(columns, "SL");
    const int priceCol = documentGridColumn(columns, "DJ");
    const int partCol = grid.colCount() - 1;
    double total = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        // Written before the amount is read for the total, so the total uses the fresh value: SL 2
        // and DJ 3.5 give JE 7. Without both columns the amount already in the cell stands.
        if (quantityCol > 0 && priceCol > 0)
            grid.setCellText(row, amountCol,
                             engine::plainNumber(engine::amount(grid.cellText(row, quantityCol)) *
                                                 engine::amount(grid.cellText(row, priceCol))));
        // A row without a part still gets its amount and row number but adds nothing to the total.
        if (!grid.cellText(row, partCol).empty()) total += engine::amount(grid.cellText(row, amountCol));
        grid.setCellText(row, 0, std::to_string(row));
    }
    return engine::plainNumber(total);
}
