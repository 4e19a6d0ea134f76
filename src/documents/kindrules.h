#pragma once
// DocumentKindRules: the business rules of a document kind, the 26 texts of section "B" of its
// definition. Each document window holds one for the kind it shows and hands it to the document
// engine with every write and audit. A rule counts as set only when its text is exactly "1".
#include <array>
#include <string>
#include <string_view>

class DocumentKindRules {
public:
    // The rule keys, in their fixed order. S1_ and S2_ rules hold the members t, d, a and l of
    // the step objects S1 and S2.
    static constexpr std::array<std::string_view, 26> keys = {
        "q",    "p",    "iq",   "ic",   "ip",   "fc",   "dp", "cm", "acid_fee", "acid_kfee", "S1_t", "S1_d", "S1_a",
        "S1_l", "S2_t", "S2_d", "S2_a", "S2_l", "nw",   "rb", "uA", "uS",       "hp",        "zs",   "cv",   "ap"};

    void setQuantityHint(const std::string& value) { values_[0] = value; }
    std::string getQuantityHint() const { return values_[0]; }
    void setPriceHint(const std::string& value) { values_[1] = value; }
    std::string getPriceHint() const { return values_[1]; }
    void setTracksStockQuantity(const std::string& value) { values_[2] = value; }
    std::string getTracksStockQuantity() const { return values_[2]; }
    void setTracksStockCost(const std::string& value) { values_[3] = value; }
    std::string getTracksStockCost() const { return values_[3]; }
    void setPostsFinance(const std::string& value) { values_[4] = value; }
    std::string getPostsFinance() const { return values_[4]; }
    // Rules fc, dp and cm (like acid_fee, acid_kfee, cv and ap) have no caption and no reader: they
    // are kept so that a definition that carries them reads back unchanged.
    void setFc(const std::string& value) { values_[5] = value; }
    std::string getFc() const { return values_[5]; }
    void setDp(const std::string& value) { values_[6] = value; }
    std::string getDp() const { return values_[6]; }
    void setCm(const std::string& value) { values_[7] = value; }
    std::string getCm() const { return values_[7]; }
    void setStep1Table(const std::string& value) { values_[10] = value; }
    std::string getStep1Table() const { return values_[10]; }
    // Only its first letter decides: "o" goods out and money in, "i" goods in and money out.
    // Empty means the definition is unusable for a document window.
    void setStep1Direction(const std::string& value) { values_[11] = value; }
    std::string getStep1Direction() const { return values_[11]; }
    // The business nature, the index text of an entry of the nature list ("3" 采购).
    void setStep1Nature(const std::string& value) { values_[12] = value; }
    std::string getStep1Nature() const { return values_[12]; }
    void setStep1LinkedTable(const std::string& value) { values_[13] = value; }
    std::string getStep1LinkedTable() const { return values_[13]; }
    void setForbidNegativeStock(const std::string& value) { values_[23] = value; }
    std::string getForbidNegativeStock() const { return values_[23]; }
    std::string getAutoApprove() const { return values_[20]; }
    void setAutoApprove(const std::string& value) { values_[20] = value; }

    // The rule of that key (compared exactly, letter case included); "" for any other key.
    std::string getValue(std::string_view key) const;
    // Stores the value under the rule of that key; false, storing nothing, for any other key.
    bool setValue(std::string_view key, const std::string& value);

    bool operator==(const DocumentKindRules&) const = default;

private:
    std::array<std::string, keys.size()> values_;
};

// True when a rule's text is exactly "1".
inline bool ruleIsSet(const std::string& value) { return value == "1"; }

// A new rules object holding section "B" of a definition text: each member of B that is a rule
// key, and each member t, d, a, l of B.S1 and B.S2 under S1_ / S2_. Rules the text does not
// mention stay empty; a text without B, or one that does not read, gives all 26 empty.
DocumentKindRules fillDocumentKindRules(const std::string& definition);

// loadLayoutSetting(key), and with withRules the caller's rules replaced as a whole by those of
// the text; without it the rules are left alone.
std::string loadLayoutSetting(const std::string& key, DocumentKindRules& rules, bool withRules);
