#pragma once
// A customer picked into a header panel's DWID field brings its phones, contact person, address and
// customer type along from khsj; a blacklisted customer raises a warning tip. Serves the header
// panels of the work-order window and of the generic document window.
#include <string>

class FieldPanel;
namespace forms {
class QTip;
}

// What the fill found.
enum class CustomerFill {
    None,         // the field is not DWID, holds no ID, or the partner is missing or unreadable
    Filled,       // the panel's customer fields hold the partner's values
    Blacklisted,  // filled, and the panel's KHLX holds the blacklist type
};

extern const char* const kBlacklistTip;  // "  您当前选择的客户信息类型为【黑名单】！      "

// Fills the panel from the partner of its DWID field: the field i when useGivenIndex is not 0,
// else the panel's current field; nothing unless that field is DWID with an ID. The panel's
// GDDH, YDDH, YZBM, LXDZ and KHLX take the partner's GDDH, YDDH, LXR, LXDZ and DJ (shown texts
// only). A partner whose DJ, trimmed, is "黑名单" shows kBlacklistTip in the balloon, when one is
// given and the panel has a KHLX field.
CustomerFill fillCustomerFromPartner(FieldPanel& panel, int i, int useGivenIndex, forms::QTip* balloon = nullptr);
