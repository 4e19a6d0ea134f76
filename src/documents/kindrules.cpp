/*
 * Turns the text of a document-kind definition into a rules object and gives access to its values
 * by key. A rule's place in the key array is also its place in the value array, so both must keep
 * the same order.
 */
#include "documents/kindrules.h"

#include "common/layouts/layoutdefaults.h"
#include "platform/json/jsonobject.h"

#include <algorithm>
#include <vector>

namespace {

std::ptrdiff_t keyIndex(std::string_view key)
{
    auto it = std::find(DocumentKindRules::keys.begin(), DocumentKindRules::keys.end(), key);
    // Callers test for -1 before the cast to size_t, which would turn it into a huge index.
    return it == DocumentKindRules::keys.end() ? -1 : it - DocumentKindRules::keys.begin();
}

// Each of these after S1_ or S2_ is a rule key, so setValue cannot fail for them.
bool isStepMember(std::string_view name) { return name == "t" || name == "d" || name == "a" || name == "l"; }

}  // namespace

std::string DocumentKindRules::getValue(std::string_view key) const
{
    std::ptrdiff_t i = keyIndex(key);
    return i < 0 ? std::string() : values_[static_cast<std::size_t>(i)];
}

bool DocumentKindRules::setValue(std::string_view key, const std::string& value)
{
    std::ptrdiff_t i = keyIndex(key);
    if (i < 0) return false;
    values_[static_cast<std::size_t>(i)] = value;
    return true;
}

DocumentKindRules fillDocumentKindRules(const std::string& definition)
{
    DocumentKindRules rules;
    JsonObject text;
    if (!text.parse(definition)) return rules;
    std::vector<std::string> names;
    text.getKeys(names, "B");
    // Members that are no rule are never read, so a stored name never becomes part of a path.
    for (const std::string& name : names) {
        // The step objects are not keys themselves, so the lookup below would drop them. For
        // example, d "o" inside S1 is stored as S1_d, index 11.
        if (name == "S1" || name == "S2") {
            std::vector<std::string> members;
            text.getKeys(members, "B." + name);
            for (const std::string& member : members)
                if (isStepMember(member)) rules.setValue(name + "_" + member, text.getText("B." + name + "." + member));
        } else if (keyIndex(name) >= 0) {
            rules.setValue(name, text.getText("B." + name));
        }
    }
    return rules;
}

std::string loadLayoutSetting(const std::string& key, DocumentKindRules& rules, bool withRules)
{
    // Calls the one-argument overload, not itself.
    std::string text = loadLayoutSetting(key);
    // Assigning a fresh object keeps rules of the previously loaded kind from lingering where this
    // text omits them.
    if (withRules) rules = fillDocumentKindRules(text);
    return text;
}
