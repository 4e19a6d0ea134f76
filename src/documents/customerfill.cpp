/*
 * Copies one partner row from khsj into the matching panel fields, driven by a table of field and
 * column pairs. The checks run first, so a wrong field, an empty ID or a partner without a
 * positive ID leaves the panel untouched.
 */
#include "documents/customerfill.h"

#include "common/dialogs/balloon.h"
#include "common/fieldpanel/fieldpanel.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "platform/forms/html.h"
#include "platform/gbktext.h"

const char* const kBlacklistTip = "  您当前选择的客户信息类型为【黑名单】！      ";

namespace {

// Panel field and the partner column it takes.
constexpr std::pair<const char*, const char*> kCustomerFields[] = {
    {"GDDH", "GDDH"}, {"YDDH", "YDDH"}, {"YZBM", "LXR"}, {"LXDZ", "LXDZ"}, {"KHLX", "DJ"}};

}  // namespace

CustomerFill fillCustomerFromPartner(FieldPanel& panel, int i, int useGivenIndex, forms::QTip* balloon)
{
    const int field = useGivenIndex == 0 ? panel.getCurrentField() : i;
    if (panel.getFieldKey(field) != "DWID") return CustomerFill::None;
    const std::string id = panel.getFieldId(field);
    if (id.empty()) return CustomerFill::None;
    const RecordRow partner = documentTables.queryRow(" select * from khsj where ID =" + quoteSql(id) + " limit 0,1");
    if (partner.getId() <= 0) return CustomerFill::None;

    bool blacklisted = false;
    // Panel fields count from 1, so the loop includes the count itself.
    for (int k = 1; k <= panel.getFieldCount(); ++k) {
        const std::string key = panel.getFieldKey(k);
        for (const auto& [fieldKey, column] : kCustomerFields) {
            if (key != fieldKey) continue;
            panel.setFieldText(k, partner.get(column));
            // The type is tested only when the panel has KHLX; spaces around the stored text do
            // not hide a match.
            if (key == "KHLX" && platform::trimGbkSpaces(partner.view("DJ")) == "黑名单") blacklisted = true;
        }
    }
    if (!blacklisted) return CustomerFill::Filled;
    // Without a balloon the result still reports Blacklisted.
    if (balloon) showBalloonTip(*balloon, *balloon, kBlacklistTip);
    return CustomerFill::Blacklisted;
}
