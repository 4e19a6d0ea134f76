#include "common/fieldpanel/panelvalues.h"

#include "common/fieldpanel/fieldpanel.h"
#include "data/storedvalueguard.h"
#include "platform/typedinput.h"

std::string checkStoredWidth(std::string_view table, std::string_view column, std::string_view caption, std::string_view text)
{
    const StoredColumnRule rule = storedColumnRule(table, column);
    if (!rule.known || rule.number) return std::string();
    const std::string problem = platform::widthProblem(text, rule.width);
    return problem.empty() ? problem : platform::fieldProblem(caption, problem);
}

std::string checkPanelValues(FieldPanel& panel, std::string_view table, const ShownColumns& shownIn)
{
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        const std::string type = panel.getFieldType(i);
        if (key.empty() || key == "-" || panel.getFieldP(i) != 0 || type == "0" || type == "2" || type == "-1" ||
            panel.idBoundKeys().find("'" + key + "'") != std::string::npos)
            continue;
        const auto shown = shownIn.find(key);
        if (shown != shownIn.end() && shown->second.empty()) continue;
        const StoredColumnRule rule = storedColumnRule(table, shown != shownIn.end() ? shown->second : key);
        if (!rule.known) continue;
        const std::string text = panel.getFieldText(i);
        if (rule.number) {
            if (text.find_first_not_of(" \t") == std::string::npos) continue;
            const platform::TypedNumber number = platform::readTypedNumber(text, {.negative = rule.negative});
            if (!number.problem.empty()) return platform::fieldProblem(panel.getFieldCaption(i), number.problem);
            if (text.find_first_not_of("0123456789.-") != std::string::npos) panel.setFieldText(i, number.text);
        } else if (std::string refused = checkStoredWidth(table, shown != shownIn.end() ? shown->second : key,
                                                            panel.getFieldCaption(i), text);
                   !refused.empty()) {
            return refused;
        }
    }
    return std::string();
}
