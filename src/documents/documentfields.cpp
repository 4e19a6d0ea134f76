/*
 * Turns one section of a JSON definition into panel fields, and asks the operator for a column
 * count that is kept in an ini file. The two functions share no state. The first reads a member's
 * settings by dotted path, such as "H.key.w", and sets up a field right after adding it.
 */
#include "documents/documentfields.h"

#include "common/fieldpanel/fieldpanel.h"
#include "common/session.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/menu.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"

void setupDocumentForm(const std::string& definition, FieldPanel& panel, bool build, bool includeZeroWidth,
                       const std::string& sectionName)
{
    const std::string section = sectionName.empty() ? std::string(1, 'H') : sectionName;
    JsonObject layout;
    layout.parse(definition);
    if (!build || layout.getType(section) != 4) return;
    std::vector<std::string> keys;
    layout.getKeys(keys, section);
    for (const std::string& key : keys) {
        const std::string path = section + "." + key + ".";
        const double width = jsondetail::textToNumber(layout.getText(path + "w"));
        // The test is "not above 0", so a negative width is left out like 0.
        if (!(width > 0) && !includeZeroWidth) continue;
        panel.addField(layout.getText(path + "c"), key, jsondetail::truncateToInt(width), 0, layout.getText(path + "cc"));
        // The new field is the last one, so the count read after addField is its index, starting
        // at 1.
        const int i = panel.getFieldCount();
        panel.setFieldType(i, layout.getText(path + "t"));
        panel.setFieldRequired(i, layout.getText(path + "n"));
        panel.setFieldX(i, layout.getText(path + "x"));
        panel.setFieldG(i, layout.getText(path + "g"));
        panel.setFieldL(i, layout.getText(path + "l"));
        panel.setFieldP(i, layout.getText(path + "p") == "1" ? 1 : 0);
    }
}

int askHeaderColumns(const std::string& iniKey)
{
    std::string answer;
    if (!forms::inputBox("输入0：按设置的宽度值接顺序显示\r\n\r\n大于0：按输入数值平分列后显示", "单据头排列", answer)) return -1;
    const double columns = jsondetail::leadingNumber(answer);
    if (columns < -engine::kTolerance) {
        showMessageBox("输入数值不能小于 0 ");
        return -1;
    }
    // The text is stored unrounded while the caller gets the truncated number: "3.7" is stored as
    // typed and returns 3.
    platform::writePrivateProfileString("单据头排列", iniKey, answer, sysIniPath);
    return jsondetail::truncateToInt(columns);
}
