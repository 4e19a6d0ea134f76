#include "admin/columnlayout.h"

#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdefaults.h"
#include "common/text.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/json/jsonobject.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 1e-7;

std::string member(const std::string& key) { return "H[\"" + key + "\"]"; }

// The basis default of a master-data list: "H" is the table's catalogue member.
std::string basisLayout(const std::string& key)
{
    JsonObject layout;
    const std::string set = masterFieldSet(key);
    if (!set.empty()) layout.setJson("H", set);
    return layout.toText();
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
    source.referenceText = argument == "basis" ? basisLayout(key) : loadLayoutSetting("rp_fixed");
    return source;
}

std::vector<ColumnLayoutLine> columnLayoutLines(const std::string& layoutText, const std::string& referenceText)
{
    JsonObject layout, reference;
    layout.parse(layoutText);
    reference.parse(referenceText);
    std::vector<std::string> keys;
    layout.getKeys(keys, "H");
    std::vector<ColumnLayoutLine> lines;
    for (std::size_t p = 0; p < keys.size(); ++p) {
        const std::string& k = keys[p];
        const std::string widthText = layout.getText(member(k) + ".w");
        const double w = readNumber(widthText);
        if (w < -kEpsilon) continue;
        lines.push_back({std::to_string(p + 1), reference.getText(member(k) + ".c"), layout.getText(member(k) + ".c"),
                         w > kEpsilon ? "√" : "", widthText, k});
    }
    return lines;
}

std::string columnLayoutText(const std::string& key, const std::string& name, const std::vector<ColumnLayoutLine>& lines,
                             const std::string& layoutText)
{
    if (lines.empty()) return std::string();
    JsonObject edited, text;
    edited.parse(layoutText);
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

std::string storeColumnLayout(RecordRow& row, const std::string& key, const std::string& name, const std::string& text)
{
    if (row.getId() > 0)
        return masterTables.updateSystemSettingsWhere(" SZ =" + quoteSql(text) + " where ID = " +
                                                     quoteSql(std::to_string(row.getId())));
    RecordRow fresh;
    fresh.set("BH", key);
    fresh.set("MC", name);
    fresh.set("SZ", text);
    fresh.set("XS", "");
    const std::string error = masterTables.insertSystemSetting(fresh);
    if (error.empty()) row = fresh;
    return error;
}

std::string clearStoredColumnLayout(const RecordRow& row)
{
    if (row.getId() <= 0) return std::string();
    return masterTables.updateSystemSettingsWhere(" SZ  = '' where ID  =" + quoteSql(std::to_string(row.getId())));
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
