#pragma once
// The order's state HHZT follows the dates the operator enters: a dispatch, completion, send,
// appointment or audit date moves the order into the state whose ztk.ZHSJ names that date.
#include <string>
#include <string_view>

#include "data/record.h"

class FieldPanel;

// The ztk.ZHSJ caption of a date field key (PGRQ 派工日期, WGRQ 完工日期, FJRQ 发件日期,
// YYRQ 预约日期, SHRQ 审核日期); "" for any other key.
std::string_view dateStateCaption(std::string_view key);

// The name of the first state whose ztk.ZHSJ names the date field key ("" when none names it);
// a failed read leaves the connection's message in error. The work order and the batch audit share
// this one rule.
std::string stateOfDate(std::string_view key, std::string& error);

// The state that entering value into the date field key moves the order into, or "" when the rule
// does not apply (another key, no real date, the date already stored in header, no state row, a
// failed read, shown). For SHRQ only the state is answered; for the other keys a non-blank state is
// shown in the header panel's HHZT and the date stored in header under the key, so that the same
// date does not apply twice.
std::string applyDateStateRule(std::string_view key, const std::string& value, RecordRow& header,
                               FieldPanel& headerPanel);

// The byte length of the text typed into the header editor, as the balloon shows it, when the
// panel's current field is a phone (GDDH, YDDH) or machine number (JH1); "" for any other field.
std::string typedLengthTip(const FieldPanel& headerPanel, const std::string& editorText);

// What the edit timer does when it fires, by the panel typed in last (1 header, 2 feedback,
// 3 finance) and the field of it typed into. While that field is still open its editor holds what
// was typed; once left, the field does.
enum class PendingEdit {
    None,
    InspectionFee,   // finance JCF: write the editor's text into it, recompute
    ChargeAmount,    // feedback HJJE: write the editor's text into it, recompute
    CompletionDate,  // feedback WGRQ: the date rule with the typed text, the field unwritten
    HeaderDate,      // a date or date-time header field: the date rule with the typed text
    TypedLength,     // any other header field: the length tip
};
PendingEdit pendingEditOf(int pendingEditPanel, int pendingEditField, const FieldPanel& header,
                          const FieldPanel& feedback, const FieldPanel& finance);
