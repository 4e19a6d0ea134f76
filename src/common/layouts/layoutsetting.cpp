// Layout texts looked up by key and by kind code (declared in layoutdefaults.h): the stored text
// of sysinfo when it reads, else the built-in default of the key.
#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdefaults.h"

#include "data/mastertables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/json/jsonobject.h"

std::string builtinLayoutDefaults(const std::string& code)
{
    RecordRow kind = masterTables.findDocumentKind(" where KMC = " + quoteSql(code));
    if (kind.getId() <= 0) {
        showMessageBox("无此类单据类型——" + code, 0);
        return std::string();
    }
    return kindDefinitionFromRow(kind);
}

std::string builtinLayoutText(const std::string& key)
{
    const std::string& fixed = fixedLayoutText(key);
    if (!fixed.empty()) return fixed;
    if (key == "pjsj" || key == "khsj" || key == "ygsj") {
        JsonObject layout;
        layout.setJson("H", masterFieldSet(key));
        return layout.toText();
    }
    if (key == "rp_search_setting" || key == "rp_templet_setting" || key == "rp_fixed")
        return workOrderColumnCatalogue();
    return builtinLayoutDefaults(key);
}

std::string resolveLayoutText(const std::string& key, const std::string& storedText)
{
    if (!storedText.empty()) {
        JsonObject stored;
        if (stored.parse(storedText)) return storedText;
    }
    return builtinLayoutText(key);
}

std::string loadLayoutSetting(const std::string& key)
{
    // The first row counts when several carry the key (the list's column templates).
    return resolveLayoutText(key, masterTables.findSystemSetting(" where BH = " + quoteSql(key)).get("SZ"));
}
