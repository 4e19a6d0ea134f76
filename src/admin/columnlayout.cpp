#include "admin/columnlayout.h"

#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdefaults.h"
#include "common/text.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/json/jsonobject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEpsilon = 1e-7;

std::string member(const std::string& key, const char* section = "H") { return std::string(section) + "[\"" + key + "\"]"; }

// The basis default of a master-data list: "H" is the table's catalogue member.
std::string basisLayout(const std::string& key)
{
    JsonObject layout;
    const std::string set = masterFieldSet(key);
    if (!set.empty()) layout.setJson("H", set);
    return layout.toText();
}

// A document kind's definition lists its line columns in two groups; the editor shows them as one.
constexpr const char* kLineSections[] = {"L", "R"};

// The line-column group (0 "L", 1 "R") that holds the key, else -1.
int lineSectionOf(const JsonObject& layout, const std::string& key)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        layout.getKeys(keys, kLineSections[i]);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return i;
    }
    return -1;
}

// The definition with its line columns as the lines list them: each column stays in its group and
// keeps its other members (alignment, editing, decimals); columns the editor does not list stay
// behind the listed ones, and the rest of the definition is untouched.
std::string documentDefinitionText(const std::vector<ColumnLayoutLine>& lines, const std::string& layoutText)
{
    JsonObject definition;
    definition.parse(layoutText);
    JsonObject sections[2];
    for (JsonObject& section : sections) section.setJson("H", "{}");
    for (const ColumnLayoutLine& line : lines) {
        const int i = lineSectionOf(definition, line.key);
        if (i < 0) continue;
        const std::string path = member(line.key);
        sections[i].setJson(path, definition.getJson(member(line.key, kLineSections[i])));
        sections[i].setText(path + ".c", line.caption);
        sections[i].setNumber(path + ".w", line.shown == "√" ? readNumber(line.width) : 0);
    }
    for (int i = 0; i < 2; ++i) {
        if (definition.getType(kLineSections[i]) != 4) continue;
        std::vector<std::string> keys;
        definition.getKeys(keys, kLineSections[i]);
        for (const std::string& k : keys)
            if (!sections[i].has(member(k))) sections[i].setJson(member(k), definition.getJson(member(k, kLineSections[i])));
        definition.setJson(kLineSections[i], sections[i].getJson("H"));
    }
    return definition.toText();
}

}  // namespace

namespace {

// A toolbar saved before a module was added still offers it, not shown; what the built-in toolbar
// never offers (a negative width) stays so. True when a module was added.
bool offerMissingToolbarModules(JsonObject& layout)
{
    JsonObject builtIn;
    builtIn.parse(mainToolbarLayout());
    std::vector<std::string> modules;
    builtIn.getKeys(modules, "H");
    bool added = false;
    for (const std::string& module : modules) {
        if (module == "-" || layout.has(member(module))) continue;
        layout.setJson(member(module), builtIn.getJson(member(module)));
        if (readNumber(layout.getText(member(module) + ".w")) > kEpsilon) layout.setText(member(module) + ".w", "0");
        added = true;
    }
    return added;
}

}  // namespace

bool columnLayoutKeyRefused(const std::string& key) { return key.empty() || key == "ok"; }

ColumnLayoutSource loadColumnLayoutSource(const std::string& key, const std::string& argument)
{
    ColumnLayoutSource source;
    if (argument != "lpzadd") {
        std::string condition = " where BH =" + quoteSql(key);
        if (readNumber(argument) > kEpsilon) condition += " and ID = " + quoteSql(argument);
        const RecordList rows = masterTables.listSystemSettings(condition);
        if (rows.count() >= 1) source.row = rows.at(1);
    }
    JsonObject layout;
    if (layout.parse(source.row.get("SZ"))) {
        source.layoutText = source.row.get("SZ");
        if (key == "toolbar" && layout.getType("H") == 4 && offerMissingToolbarModules(layout)) source.layoutText = layout.toText();
    } else if (argument == "basis") {
        source.layoutText = basisLayout(key);
    } else {
        layout.parse(loadLayoutSetting(key));
        if (key == "toolbar" && !layout.has("H")) layout.setJson("H", "{}");
        if (key == "toolbar") {
            const RecordList kinds = documentTables.queryList("select * from klb where XT='1'");
            for (long long i = 1; i <= kinds.count(); ++i) {
                const RecordRow& kind = kinds.at(i);
                const std::string path = member("c913" + std::to_string(kind.getId()) + "01");
                layout.setJson(path, "{}");
                layout.setText(path + ".c", kind.get("MC"));
                layout.setText(path + ".w", "0");
                layout.setText(path + ".i", "30");
            }
        }
        source.layoutText = layout.toText();
    }
    // A document kind's definition is stored under the kind's code; its columns are its lines'.
    JsonObject edited;
    edited.parse(source.layoutText);
    source.lineColumns = argument != "basis" && (edited.getType("L") == 4 || edited.getType("R") == 4) &&
                         masterTables.findDocumentKind(" where KMC = " + quoteSql(key)).getId() > 0;
    if (argument == "basis")
        source.referenceText = basisLayout(key);
    else if (source.lineColumns)
        source.referenceText = builtinLayoutDefaults(key);
    else
        source.referenceText = loadLayoutSetting("rp_fixed");
    return source;
}

std::vector<ColumnLayoutLine> columnLayoutLines(const std::string& layoutText, const std::string& referenceText,
                                                bool lineColumns)
{
    JsonObject layout, reference;
    layout.parse(layoutText);
    reference.parse(referenceText);
    std::vector<const char*> sections{"H"};
    if (lineColumns) sections.assign(std::begin(kLineSections), std::end(kLineSections));
    std::vector<ColumnLayoutLine> lines;
    std::size_t position = 0;
    for (const char* section : sections) {
        std::vector<std::string> keys;
        layout.getKeys(keys, section);
        for (const std::string& k : keys) {
            ++position;
            const std::string widthText = layout.getText(member(k, section) + ".w");
            const double w = readNumber(widthText);
            if (w < -kEpsilon) continue;
            lines.push_back({std::to_string(position), reference.getText(member(k, section) + ".c"),
                             layout.getText(member(k, section) + ".c"), w > kEpsilon ? "√" : "", widthText, k});
        }
    }
    return lines;
}

std::string columnLayoutText(const std::string& key, const std::string& name, const std::vector<ColumnLayoutLine>& lines,
                             const std::string& layoutText, bool lineColumns)
{
    if (lines.empty()) return std::string();
    JsonObject edited, text;
    edited.parse(layoutText);
    if (lineColumns) return documentDefinitionText(lines, layoutText);
    text.setText("c", key);
    text.setText("n", name);
    text.setJson("H", "{}");
    for (const ColumnLayoutLine& line : lines) {
        const std::string path = member(line.key);
        text.setJson(path, "{}");
        // Set as a text, so any quote or backslash of the caption reaches the JSON escaped.
        text.setText(path + ".c", line.caption);
        text.setNumber(path + ".w", line.shown == "√" ? readNumber(line.width) : 0);
        for (const char* extra : {".t", ".i"}) {
            const std::string value = edited.getText(path + extra);
            if (!value.empty()) text.setNumber(path + extra, readNumber(value));
        }
    }
    return text.toText();
}

namespace {

// The stored layout row, written only while its text is still the one the window read.
std::string writeLayoutText(const RecordRow& row, const std::string& name, const std::string& text)
{
    const std::string id = std::to_string(row.getId());
    return writeLoadedRecord({"sysinfo", id, row, "列设置“" + name + "”"}, {"SZ"}, [&] {
        return masterTables.updateSystemSettingsWhere(" SZ =" + quoteSql(text) + " where ID = " + quoteSql(id));
    });
}

}  // namespace

std::string storeColumnLayout(RecordRow& row, const std::string& key, const std::string& name, const std::string& text)
{
    if (row.getId() > 0) {
        std::string error = writeLayoutText(row, name, text);
        // A later save from the same window relies on what this one stored.
        if (error.empty()) row.set("SZ", text);
        return error;
    }
    RecordRow fresh;
    fresh.set("BH", key);
    fresh.set("MC", name);
    fresh.set("SZ", text);
    fresh.set("XS", "");
    // A list template is one of several rows under its key; any other key has one row, which another
    // workstation may have stored since this window found none: that one is kept, not doubled.
    std::string refusal;
    const std::string error = runUnderWriteLock([&]() -> std::string {
        if (key != "rp_templet_setting") {
            const RecordList stored = dbConnection.query("select ID from sysinfo where BH = " + quoteSql(key) + " limit 1");
            if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
            if (stored.count() > 0) {
                refusal = changedRecordMessage({"sysinfo", "", fresh, "列设置“" + name + "”"}, stored.at(1));
                return {};
            }
        }
        return masterTables.insertSystemSetting(fresh);
    });
    if (!error.empty()) return error;
    if (refusal.empty()) row = fresh;
    return refusal;
}

std::string clearStoredColumnLayout(const RecordRow& row)
{
    if (row.getId() <= 0) return std::string();
    return writeLayoutText(row, row.get("MC"), "");
}

void toggleColumnLine(ColumnLayoutLine& line)
{
    if (line.shown == "√") {
        line.shown.clear();
        return;
    }
    line.shown = "√";
    if (std::fabs(readNumber(line.width)) < kEpsilon) line.width = "80";
}
