/*
 * Links dates to order states and classifies edits in the order panels. A date field's key leads
 * to a caption, the caption to the order status whose ZHSJ holds it, and that row's MC is the
 * state. Applying the rule can write the state into the header panel and the date into the header
 * record; the length tip and the pending-edit test only read the panels.
 */
#include "workorders/orderstate.h"

#include "common/fieldpanel/fieldpanel.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"

std::string_view dateStateCaption(std::string_view key)
{
    if (key == "PGRQ") return "派工日期";
    if (key == "WGRQ") return "完工日期";
    if (key == "FJRQ") return "发件日期";
    if (key == "YYRQ") return "预约日期";
    if (key == "SHRQ") return "审核日期";
    return {};
}

// error is written only when a lookup runs; a key without a caption leaves it as the caller passed
// it.
std::string stateOfDate(std::string_view key, std::string& error)
{
    const std::string_view caption = dateStateCaption(key);
    if (caption.empty()) return std::string();
    const RecordRow status = masterTables.findOrderStatus(" where ZHSJ=" + quoteSql(caption));
    error = genericTables.getLastError();
    return error.empty() ? status.get("MC") : std::string();
}

std::string applyDateStateRule(std::string_view key, const std::string& value, RecordRow& header,
                               FieldPanel& headerPanel)
{
    const std::string_view caption = dateStateCaption(key);
    if (caption.empty()) return std::string();
    if (platform::isEmptyDate(platform::textToDateTime(value))) return std::string();
    // An unchanged date ends here, so it cannot overwrite a state set since.
    if (value == header.view(key)) return std::string();

    std::string error;
    const std::string state = stateOfDate(key, error);
    if (!error.empty()) {
        showMessageBox(error, 0, std::string());
        return std::string();
    }
    // The audit writes its state itself.
    if (key == "SHRQ") return state;
    // With a blank state neither the panel nor the header changes.
    if (!platform::trimGbkSpaces(state).empty()) {
        headerPanel.setFieldText(headerPanel.findField("HHZT"), state);
        header.set(std::string(key), value);
    }
    return state;
}

std::string typedLengthTip(const FieldPanel& headerPanel, const std::string& editorText)
{
    const std::string key = headerPanel.getCurrentFieldKey();
    if (key != "GDDH" && key != "YDDH" && key != "JH1") return std::string();
    // Counts bytes, not characters: an 11-digit phone number gives "11".
    return std::to_string(editorText.size());
}

PendingEdit pendingEditOf(int pendingEditPanel, int pendingEditField, const FieldPanel& header,
                          const FieldPanel& feedback, const FieldPanel& finance)
{
    // Fields are numbered from 1, so anything lower means that no edit is pending.
    if (pendingEditField < 1) return PendingEdit::None;
    switch (pendingEditPanel) {
    case 3:
        return finance.getFieldKey(pendingEditField) == "JCF" ? PendingEdit::InspectionFee : PendingEdit::None;
    case 2: {
        const std::string key = feedback.getFieldKey(pendingEditField);
        if (key == "HJJE") return PendingEdit::ChargeAmount;
        if (key == "WGRQ") return PendingEdit::CompletionDate;
        return PendingEdit::None;
    }
    case 1: {
        const std::string type = header.getFieldType(pendingEditField);
        return type == "6" || type == "7" ? PendingEdit::HeaderDate : PendingEdit::TypedLength;
    }
    default:
        return PendingEdit::None;
    }
}
