/*
 * Compares the texts of a field panel with the rules of the table columns that store them, and
 * marks input widgets with the same limits. checkPanelValues walks the fields, asks storedColumnOf
 * where each text goes and stops at the first refusal. The holdToColumn overloads leave column,
 * width and caption as properties on the widget; heldWidthProblem reads width and caption back
 * from a combo box's line edit, so the box must be held first.
 */
#include "common/fieldpanel/panelvalues.h"

#include "common/fieldpanel/fieldpanel.h"
#include "data/storedvalueguard.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/qtbridge.h"
#include "platform/typedinput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

std::string checkStoredWidth(std::string_view table, std::string_view column, std::string_view caption, std::string_view text)
{
    const StoredColumnRule rule = storedColumnRule(table, column);
    // Number columns pass here whatever their length; checkPanelValues reads them as numbers
    // instead.
    if (!rule.known || rule.number) return std::string();
    const std::string problem = platform::widthProblem(text, rule.width);
    return problem.empty() ? problem : platform::fieldProblem(caption, problem);
}

std::string storedColumnOf(const FieldPanel& panel, int i, std::string_view table, const ShownColumns& shownIn)
{
    const std::string key = panel.getFieldKey(i);
    const std::string type = panel.getFieldType(i);
    // The quotes around the key make the search match whole keys: 'ID' is not found inside 'PID'.
    if (table.empty() || key.empty() || key == "-" || panel.getFieldP(i) != 0 || type == "0" || type == "2" ||
        type == "-1" || panel.idBoundKeys().find("'" + key + "'") != std::string::npos)
        return std::string();
    const auto shown = shownIn.find(key);
    // An entry in shownIn wins over the key even when its name is empty, and the empty name then
    // takes the field out of the check.
    const std::string column = shown != shownIn.end() ? shown->second : key;
    return !column.empty() && storedColumnRule(table, column).known ? column : std::string();
}

namespace {

void holdWidgetToColumn(QWidget* widget, std::string_view table, std::string_view column, std::string_view caption)
{
    const StoredColumnRule rule = column.empty() ? StoredColumnRule{} : storedColumnRule(table, column);
    if (!widget) return;
    // A column the guard has no rule for (TEXT) holds any length.
    if (column.empty() || rule.number) {
        // Setting an invalid QVariant removes a dynamic property, so a box held earlier loses its
        // old column and width.
        widget->setProperty(forms::kStoredColumn, QVariant());
        widget->setProperty(forms::kStoredWidth, QVariant());
        // Still named by a refusal of characters no column holds.
        widget->setProperty(forms::kFieldCaption, caption.empty() ? QVariant() : QVariant(forms::toQ(std::string(caption))));
        return;
    }
    widget->setProperty(forms::kStoredColumn, forms::toQ(std::string(table) + "." + std::string(column)));
    widget->setProperty(forms::kStoredWidth, rule.width);
    widget->setProperty(forms::kFieldCaption, forms::toQ(std::string(caption)));
}

}  // namespace

void holdToColumn(forms::EditBox& box, std::string_view table, std::string_view column, std::string_view caption)
{
    holdWidgetToColumn(box.widget(), table, column, caption);
}

void holdToColumn(forms::ComboBox& box, std::string_view table, std::string_view column, std::string_view caption)
{
    // The combo box's own line edit takes the typing; one made editable later is held then.
    auto* combo = qobject_cast<QComboBox*>(box.widget());
    // lineEdit() is null while the combo box is not editable, and holdWidgetToColumn then sets
    // nothing.
    holdWidgetToColumn(combo ? combo->lineEdit() : nullptr, table, column, caption);
}

std::string heldWidthProblem(forms::ComboBox& box, std::string_view text)
{
    auto* combo = qobject_cast<QComboBox*>(box.widget());
    const QLineEdit* line = combo ? combo->lineEdit() : nullptr;
    // Without a line edit, or with no width property on it, the width passed is 0.
    const std::string problem = platform::widthProblem(text, line ? line->property(forms::kStoredWidth).toInt() : 0);
    return problem.empty() ? problem : platform::fieldProblem(forms::fromQ(line->property(forms::kFieldCaption).toString()), problem);
}

std::string checkPanelValues(FieldPanel& panel) { return checkPanelValues(panel, panel.storedTable(), panel.shownIn()); }

std::string checkPanelValues(FieldPanel& panel, std::string_view table, const ShownColumns& shownIn)
{
    // Field numbers start at 1. Numbers are rewritten as the loop goes, so a refusal at field 5
    // can leave fields 1 to 4 already in plain form.
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string column = storedColumnOf(panel, i, table, shownIn);
        if (column.empty()) continue;
        const StoredColumnRule rule = storedColumnRule(table, column);
        const std::string text = panel.getFieldText(i);
        if (rule.number) {
            // A number field left blank, or holding only spaces and tabs, is accepted and keeps
            // its text.
            if (text.find_first_not_of(" \t") == std::string::npos) continue;
            const platform::TypedNumber number = platform::readTypedNumber(text, {.negative = rule.negative});
            if (!number.problem.empty()) return platform::fieldProblem(panel.getFieldCaption(i), number.problem);
            // Only a text with other characters is replaced: "1,000" becomes 1000, while "007"
            // stays as typed.
            if (text.find_first_not_of("0123456789.-") != std::string::npos) panel.setFieldText(i, number.text);
        } else if (std::string refused = checkStoredWidth(table, column, panel.getFieldCaption(i), text);
                   !refused.empty()) {
            return refused;
        }
    }
    return std::string();
}
