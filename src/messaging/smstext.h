#pragma once
// The SMS send window's plain routines: the recipient check, the counter, the rows an order gives,
// the templates in jcxx and the fill of their placeholders from an order.
#include <string>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"

namespace messaging {

// Eleven bytes: 1, one of 3 4 5 7 8, nine digits; any other length: exactly five digits.
bool isMobileNumber(const std::string& text);
// Characters of a GBK text: a byte above 0x7F starts a two-byte character.
int countSmsCharacters(const std::string& text);
// " n个字符   p条短信", 70 characters a part.
std::string smsCounterText(const std::string& text);

// smsOrderId as the window reads it: its whole-number value, 0 when it is none.
long long orderIdValue(const std::string& smsOrderId);

struct RecipientRow {
    std::string phone;
    std::string name;
    int value = 0;  // khsj.ID of a partner's row
    bool ticked = false;
};
// The customer's numbers once, then each repairer's, in the order of the staff rows; only numbers
// longer than 10 bytes; none ticked. Nothing for an order that is no repair order.
std::vector<RecipientRow> orderRecipientRows(long long orderId);
// The chosen partners' rows: the fixed line unticked, the mobile ticked (each when longer than 10
// bytes). ids: the picker's answer, split at "|".
std::vector<RecipientRow> partnerRecipientRows(const std::string& ids);
// "|" and every positive row value followed by "|".
std::string pickerPresetFor(const std::vector<int>& rowValues);

// ---- templates (jcxx rows of LBBM '3060') ----
struct SmsTemplate {
    int id = 0;
    std::string name;
    std::string text;
};
std::vector<SmsTemplate> loadSmsTemplates();
std::string smsTemplateText(int id);
// Each answers the data layer's error text, "" when it went; insert sets id.
std::string insertSmsTemplate(const std::string& name, const std::string& text, int& id);
// shown: the template as the window showed it; the update runs only while the stored one still holds it.
std::string updateSmsTemplate(int id, const std::string& name, const std::string& text, const SmsTemplate& shown);
// The template as listed: refused by its name, and nothing written, when it was deleted, renamed or
// rewritten elsewhere; refusal, when given, receives which.
std::string deleteSmsTemplate(const SmsTemplate& shown, Refusal* refusal = nullptr);

// The placeholder chooser: a caption and its field reference.
struct SmsPlaceholder {
    std::string caption;
    std::string field;
};
// From the work-order layout's "H" members ("DWID" gives wxsj.KHXM), then the three staff entries.
std::vector<SmsPlaceholder> smsPlaceholders(const std::string& workOrderLayout);
std::string placeholderToken(const SmsPlaceholder& placeholder);

// The template with every placeholder filled from the order (at most 100 passes): wxsj columns and
// custom column numbers from the order itself, ygsj columns from the employee of its first staff
// row, wxyg columns from that staff row. Unchanged when the order is no order.
std::string fillSmsTemplate(const std::string& text, long long orderId);

}  // namespace messaging
