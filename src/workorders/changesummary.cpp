#include "workorders/changesummary.h"

#include "common/fieldpanel/fieldpanel.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"

namespace {

// The panel fields whose hidden ID is compared rather than the name shown.
bool comparedById(std::string_view key)
{
    return key == "KFID" || key == "TOKFID" || key == "DWID" || key == "YGID" || key == "ZHID" || key == "JSDWID";
}

// Each field of the panel, the old value from the record against the new one the function gives.
template <class NewValue>
void appendPanelChanges(std::string& summary, const RecordRow& record, const FieldPanel& panel, NewValue newValue)
{
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        // The settlement unit is proposed by the finance page and has no column: showing it changes nothing.
        if (key == "YHJSDWID") continue;
        summary += describeFieldChange(panel.getFieldCaption(i), record.view(key), newValue(i, key));
    }
}

void appendShownChanges(std::string& summary, const RecordRow& record, const FieldPanel& panel, bool byId)
{
    appendPanelChanges(summary, record, panel, [&](int i, const std::string& key) {
        return byId && comparedById(key) ? panel.getFieldId(i) : panel.getFieldText(i);
    });
}

// The commission lists hold the same numbers: the order stores them as typed ("15.50") while the
// repairers grid shows the staff rows' number (15.5). An empty entry matches only an empty one.
bool sameCommissions(std::string_view stored, std::string_view shown)
{
    const std::vector<std::string> a = platform::splitGbkText(stored, ' ');
    const std::vector<std::string> b = platform::splitGbkText(shown, ' ');
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (a[i].empty() || b[i].empty() || !engine::isZeroAmount(engine::amount(a[i]) - engine::amount(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string describeFieldChange(std::string_view caption, std::string_view oldValue, std::string_view newValue)
{
    if (oldValue == newValue) return std::string();
    std::string entry(caption);
    entry += ":{";
    entry += oldValue;
    entry += ">>";
    entry += newValue;
    entry += "}";
    return entry;
}

// The repairers' names and commissions, then the remark, old against new.
void appendTrailingChanges(std::string& summary, const RecordRow& record, std::string_view names,
                           std::string_view commissions, std::string_view remark)
{
    summary += describeFieldChange("维修员姓名", platform::trimGbkSpaces(record.view("WXYXM")), platform::trimGbkSpaces(names));
    const std::string_view storedCommissions = platform::trimGbkSpaces(record.view("WXYTC"));
    const std::string_view newCommissions = platform::trimGbkSpaces(commissions);
    if (!sameCommissions(storedCommissions, newCommissions))
        summary += describeFieldChange("维修员提成", storedCommissions, newCommissions);
    summary += describeFieldChange("备注", record.view("BZ"), remark);
}

std::string collectOrderChanges(const RecordRow& record, const WorkOrderShownValues& shown)
{
    std::string summary;
    appendShownChanges(summary, record, shown.header, true);
    appendShownChanges(summary, record, shown.feedback, false);
    appendShownChanges(summary, record, shown.finance, true);

    // Every row counts, one with no repairer too; the save writes each value followed by a blank.
    std::string names, commissions;
    for (const auto& [name, commission] : shown.repairers) {
        names += name + " ";
        commissions += commission + " ";
    }
    appendTrailingChanges(summary, record, names, commissions, shown.remark);
    return summary;
}

std::string collectStoredOrderChanges(const RecordRow& before, const RecordRow& after, const WorkOrderShownValues& shown)
{
    std::string summary;
    const auto stored = [&](int, const std::string& key) { return after.get(key); };
    for (const FieldPanel* panel : {&shown.header, &shown.feedback, &shown.finance})
        appendPanelChanges(summary, before, *panel, stored);
    appendTrailingChanges(summary, before, after.view("WXYXM"), after.view("WXYTC"), after.view("BZ"));
    return summary;
}
