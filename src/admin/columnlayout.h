#pragma once
// The column layout editor's work without its window: which sysinfo row and text a key and argument
// give, the grid lines that text lists, the text the lines save, and the writes.
#include <string>
#include <vector>

#include "data/record.h"

// One listed column: position in "H" (1-based over all members), the reference caption, the
// caption to save, "√" when shown, the width as typed, the member key.
struct ColumnLayoutLine {
    std::string position;
    std::string original;
    std::string caption;
    std::string shown;
    std::string width;
    std::string key;
};

struct ColumnLayoutSource {
    RecordRow row;            // the stored row being edited; ID 0 when none
    std::string layoutText;   // the layout being edited
    std::string referenceText;
    bool lineColumns = false;  // the key is a document kind's code: its line columns are edited
};

// The key is refused (empty or "ok").
bool columnLayoutKeyRefused(const std::string& key);
// The row and texts for a key and argument ("basis", "lpzadd", a row ID, anything else).
ColumnLayoutSource loadColumnLayoutSource(const std::string& key, const std::string& argument);
// The lines of the layout's "H" (with lineColumns, of a document kind's definition: its line
// columns, "L" then "R"); members of negative width are left out.
std::vector<ColumnLayoutLine> columnLayoutLines(const std::string& layoutText, const std::string& referenceText,
                                                bool lineColumns = false);
// {"c": key, "n": name, "H": columns} from the lines in their order; "t" and "i" kept from the
// edited layout. With lineColumns the kind's definition comes back whole with its line columns as
// listed. Empty when there is no line.
std::string columnLayoutText(const std::string& key, const std::string& name, const std::vector<ColumnLayoutLine>& lines,
                             const std::string& layoutText, bool lineColumns = false);
// Writes the text into the row (its SZ only) or, for a row of ID 0, inserts a new row (BH key, MC
// name) and takes its ID. "" on success, else the database's message.
std::string storeColumnLayout(RecordRow& row, const std::string& key, const std::string& name, const std::string& text);
// Empties the stored row's SZ; nothing for a row of ID 0.
std::string clearStoredColumnLayout(const RecordRow& row);
// Toggling a line's 显示: off empties it; on ticks it and a zero width becomes "80".
void toggleColumnLine(ColumnLayoutLine& line);
