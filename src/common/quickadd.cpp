/*
 * Handles the choice of a box's two trailing entries, the separator and the add entry. A typed
 * name passes two width checks, is inserted into the dictionary table, and joins the box under the
 * ID that the insert returned.
 */
#include "common/quickadd.h"

#include "common/fieldpanel/panelvalues.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"

void quickAddListEntry(std::string_view categoryCode, forms::ComboBox& combo, std::string_view caption)
{
    const int chosen = combo.itemData(combo.currentIndex());
    if (chosen != kSeparatorEntry && chosen != kAddEntry) return;
    // Cleared before anything is asked, so a cancelled, empty or refused name leaves the box with
    // no choice.
    combo.setCurrentIndex(-1);
    if (chosen == kSeparatorEntry) return;

    std::string name;
    if (!forms::inputBox("请输入...", "增加:" + std::string(caption), name)) return;
    if (name.empty()) {
        showMessageBox("保存失败！", 0, "");
        return;
    }
    // The entry goes into the list and, once chosen, into the box's own column: it fits both.
    std::string refused = checkStoredWidth("jcxx", "MC", caption, name);
    if (refused.empty()) refused = heldWidthProblem(combo, name);
    if (!refused.empty()) {
        showMessageBox(refused, 0, "提示");
        return;
    }
    const std::string reply =
        masterTables.insertDictionaryEntryFields("MC=" + quoteSql(name) + ",LBBM=" + quoteSql(categoryCode) + ";");
    const std::string error = genericTables.getLastError();
    if (!error.empty()) showMessageBox(error, 0, "");
    // After an error the reply is not read as a number; 0 keeps the box unchanged.
    const long long id = error.empty() ? static_cast<long long>(readNumber(reply)) : 0;
    if (id > 0) {
        // Index 0 keeps the separator and the add entry at the end.
        combo.insertItem(0, name, static_cast<int>(id));
        combo.setCurrentIndex(0);
    }
}
