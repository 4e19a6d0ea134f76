/*
 * Rebuilds a grid's columns from a JSON layout and returns a matching list of records, one for
 * each column added. The shorter overload works from a stored layout's key alone and discards the
 * section name.
 */
#include "common/layouts/gridcolumnlayout.h"

#include "common/layouts/layoutdefaults.h"
#include "data/tablepatterns.h"
#include "platform/forms/egrid.h"
#include "platform/json/jsonobject.h"

#include <vector>

RecordList applyGridColumnLayout(const std::string& layoutText, forms::EGrid& grid, int apply, const std::string& key,
                                 int showHidden, std::string& section)
{
    if (section.empty()) section = "H";
    JsonObject layout;
    // The layout stored under key is a fallback, loaded only when the passed text does not parse.
    if (!layout.parse(layoutText) && !key.empty()) layout.parse(loadLayoutSetting(key));
    RecordList columns;
    // With apply 0 the grid stays untouched, but section has already received its default.
    if (apply == 0) return columns;

    std::vector<std::string> keys;
    layout.getKeys(keys, section);
    // Column 0 is kept, so the first record describes grid column 1.
    grid.setColCount(1);
    auto append = [&](const std::string& fieldKey, const std::string& caption, const std::string& listCaption, int width) {
        int c = grid.colCount();
        grid.setColCount(c + 1);
        grid.setCellText(0, c, caption);
        grid.setColumnWidth(c, width);
        grid.setAlignment(0, c, 0, c, 1);
        RecordRow row;
        row.set("LM", fieldKey);
        row.set("SZMC", listCaption);
        columns.add(std::move(row));
    };
    for (const std::string& k : keys) {
        int width = static_cast<int>(readNumber(layout.getText(section + "." + k + ".w")));
        // With showHidden 1, a width of -5 still gets a column, at width 0.
        if (width <= 0 && showHidden != 1) continue;
        std::string caption = layout.getText(section + "." + k + ".c");
        append(k, caption, caption, width > 0 ? width : 0);
    }
    // Comes last at width 0, even when the layout has no keys.
    append("ID", "id", "ID", 0);
    return columns;
}

RecordList applyGridColumnLayout(forms::EGrid& grid, const std::string& key)
{
    std::string section;
    return applyGridColumnLayout(std::string(), grid, 1, key, 0, section);
}
