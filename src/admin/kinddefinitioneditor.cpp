/*
 * Presents a document-kind definition, held as a JSON object, as rows of an indented tree and
 * writes edits back into it. Members are addressed by dotted paths, and a caption template parsed
 * once supplies captions, choice lists and the rules that can still be added. definitionMemberRows
 * builds one opened level with the help of definitionRowCaption and definitionValueChoices.
 * storeDefinitionValue goes the other way and needs the choices computed for the same path. A move
 * is first checked by definitionMoveRefusal on indents alone, then done by
 * exchangeDefinitionMembers on the JSON.
 */
#include "admin/kinddefinitioneditor.h"

#include <cstddef>
#include <utility>

#include "data/tablepatterns.h"
#include "documents/kindcaptions.h"

namespace {

// The template is parsed on the first call and kept; later calls return the same object, so
// lookups cost no new parse.
const JsonObject& captionTemplate()
{
    static const JsonObject text = [] {
        JsonObject t;
        t.parse(definitionCaptionTemplate());
        return t;
    }();
    return text;
}

// The first text that is not empty at one of the paths.
std::string firstText(const JsonObject& object, const std::string& first, const std::string& second)
{
    // An empty first path is skipped, which is how definitionRowCaption leaves out the own path of
    // a member under the root.
    std::string text = first.empty() ? std::string() : object.getText(first);
    return text.empty() ? object.getText(second) : text;
}

std::string lastMember(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// A top-level member has no dot and gets an empty parent, which exchangeDefinitionMembers refuses.
std::string parentOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

// A member name as a JSON text, for a script path or an object written out.
std::string quotedName(const std::string& name)
{
    // Quotes and backslashes are escaped so that they cannot end the text early: a"b becomes
    // "a\"b".
    std::string quoted = "\"";
    for (char ch : name) {
        if (ch == '"' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"";
}

// The items stored as texts rather than as their positions, and the texts shown for them.
constexpr std::pair<const char*, const char*> kTextItems[] = {
    {"进", "i,o"}, {"出", "o,i"}, {"左对齐", "left"}, {"居中", "center"}, {"右对齐", "right"}};

constexpr const char* kRulesPath = "B";

// The rules of the template the definition lacks, in template order. Only single-valued rules
// are offered: the step rules are locked and rbA has no caption.
std::vector<std::string> absentRules(const JsonObject& definition)
{
    std::vector<std::string> names, absent;
    captionTemplate().getKeys(names, kRulesPath);
    for (const std::string& name : names) {
        const std::string path = std::string(kRulesPath) + "." + name;
        // A template rule counts only when it is of type 4 and has a caption under c; the next
        // test passes over one whose t is itself of type 4.
        if (captionTemplate().getType(path) != 4 || captionTemplate().getText(path + ".c").empty()) continue;
        if (captionTemplate().getType(path + ".t") == 4) continue;
        if (!definition.has(path)) absent.push_back(name);
    }
    return absent;
}

// What an absent rule stands for: not set, which is position 0 of its choices, or no text.
void writeAbsentRules(JsonObject& definition)
{
    // The list of absent rules is computed once, before the first write, so adding rules inside
    // the loop does not disturb it.
    for (const std::string& name : absentRules(definition)) {
        const std::string path = std::string(kRulesPath) + "." + name;
        if (definitionValueChoices(path, std::string()).items.empty())
            definition.setText(path, std::string());
        else
            definition.setNumber(path, 0);
    }
}

}  // namespace

// For member w under H.x the paths tried are H.x.w.c and then H.w.c, first both in the caption
// source, then both in the template. A caption in the source therefore wins over the template even
// when it was found at the shorter path.
std::string definitionRowCaption(const JsonObject& captionSource, const std::string& member, const std::string& parentPath)
{
    static constexpr std::pair<const char*, const char*> kSections[] = {
        {"H", "单据头"}, {"R", "单据右边"}, {"L", "单据左边"}, {"F", "服务反馈"}, {"B", "单据行为"}};
    for (const auto& [name, caption] : kSections)
        if (member == name) return caption;
    // Under the root the member's own path has nothing before it.
    const std::string own = parentPath.empty() ? std::string() : parentPath + "." + member + ".c";
    const std::size_t dot = parentPath.find('.');
    const std::string head = dot == std::string::npos ? parentPath : parentPath.substr(0, dot + 1);
    const std::string caption = firstText(captionSource, own, head + member + ".c");
    return caption.empty() ? firstText(captionTemplate(), own, head + member + ".c") : caption;
}

// A top-level member or one without a choice list comes back with no items and the value as its
// display; storeDefinitionValue takes the empty list as the sign of free text.
DefinitionChoices definitionValueChoices(const std::string& path, const std::string& value)
{
    DefinitionChoices choices;
    if (path.find('.') == std::string::npos) {
        choices.display = value;
        return choices;
    }
    std::string list = captionTemplate().getText(path + ".val");
    // The first two characters are taken as a one-letter section and its dot, so H.x.a falls back
    // to H.a.val.
    if (list.empty()) list = captionTemplate().getText(path.substr(0, 2) + lastMember(path) + ".val");
    if (list.empty()) {
        choices.display = value;
        return choices;
    }
    // Splits at commas and keeps empty parts, because an item's position is what gets stored:
    // "a,,b" gives three items and b stays at position 2.
    for (std::size_t from = 0;;) {
        const std::size_t comma = list.find(',', from);
        choices.items.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // "left" is not among them: it reads as position 0, which is 左对齐 where alignments are offered.
    for (const auto& [shown, stored] : kTextItems)
        if (value == stored && value != "left") {
            choices.display = shown;
            return choices;
        }
    // Values that are not text items are read as positions: with the items a,b,c a stored 2 shows
    // c. A number that equals no position leaves the display empty.
    const double position = readNumber(value);
    for (std::size_t i = 0; i < choices.items.size(); ++i)
        if (position == static_cast<double>(i)) choices.display = choices.items[i];
    return choices;
}

// Lists one level only; a group's own members need another call with its path. The indent comes
// from the caller and is set on each row unchanged.
std::vector<DefinitionRow> definitionMemberRows(const JsonObject& definition, const JsonObject& captionSource,
                                                const std::string& path, int indent)
{
    std::vector<std::string> names;
    definition.getKeys(names, path);
    std::vector<DefinitionRow> rows;
    for (const std::string& name : names) {
        if (name == "toJSON") continue;
        DefinitionRow row;
        row.path = path.empty() ? name : path + "." + name;
        row.indent = indent;
        row.caption = definitionRowCaption(captionSource, name, path);
        const std::string text = definition.getText(row.path);
        // The script's default text for a plain object marks a group, which gets no value of its
        // own.
        row.group = text == "[object Object]";
        if (!row.group) row.value = definitionValueChoices(row.path, text).display;
        rows.push_back(std::move(row));
    }
    // Only the rules object is extended, and only when the definition holds it as type 4;
    // otherwise the rows end with the stored members.
    if (path != kRulesPath || definition.getType(path) != 4) return rows;
    // These rows exist only in the returned list. The definition gains such a rule when a value is
    // stored at its path or when an exchange involves an absent rule.
    for (const std::string& name : absentRules(definition)) {
        DefinitionRow row;
        row.path = path + "." + name;
        row.indent = indent;
        row.caption = definitionRowCaption(captionSource, name, path);
        row.value = definitionValueChoices(row.path, std::string()).display;
        row.absent = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool definitionValueLocked(const std::string& path)
{
    // The step tests need a dot on both sides: B.S1.c is locked, the path B.S1 itself is not. ZT
    // locks a path wherever it occurs.
    return path.find(".S1.") != std::string::npos || path.find(".S2.") != std::string::npos ||
           path.find("ZT") != std::string::npos;
}

void storeDefinitionValue(JsonObject& definition, const std::string& path, const DefinitionChoices& choices,
                          int chosenItem, const std::string& typed)
{
    if (choices.items.empty()) {
        // The last letter of the path decides: a path ending in w stores a number, any other free
        // text is stored as typed.
        if (!path.empty() && path.back() == 'w')
            definition.setNumber(path, readNumber(typed));
        else
            definition.setText(path, typed);
        return;
    }
    // With no item chosen, such as index -1, nothing is written and the old value stays.
    if (chosenItem < 0 || chosenItem >= static_cast<int>(choices.items.size())) return;
    // Text items are recognised by their shown text, not their position, so 居中 stores "center"
    // wherever it stands in the list.
    for (const auto& [shown, stored] : kTextItems)
        if (choices.items[static_cast<std::size_t>(chosenItem)] == shown) {
            definition.setText(path, stored);
            return;
        }
    // The position stored here is what definitionValueChoices later uses to find the item again.
    definition.setNumber(path, chosenItem);
}

// Works on indents alone. With 0,1,2,2,1, row 3 may move up past row 2, but not down, as row 4 is
// shallower; row 4 may not move up, because the deeper row 3 shows that the member above is open.
std::string definitionMoveRefusal(const std::vector<int>& indents, int row, int direction)
{
    // Rows outside the tree read as indent 0, so the last row, at indent 1 or deeper, is found to
    // have no sibling below.
    auto indent = [&indents](int r) { return r >= 0 && r < static_cast<int>(indents.size()) ? indents[static_cast<std::size_t>(r)] : 0; };
    const int own = indent(row);
    constexpr const char* kOpen = "必须收起子项目才能移动！";
    if (direction < 0) {
        if (indent(row - 1) < own) return "该结点是第一个，不能继续向上移动！";
        // A deeper row above means the upper neighbour is open; a deeper row below means the moved
        // row itself is. Both must be closed, so that the two exchanged members are adjacent
        // single rows.
        if (indent(row - 1) > own || indent(row + 1) > own) return kOpen;
        return std::string();
    }
    if (indent(row + 1) < own) return "该结点是最后一个，不能继续向下移动！";
    // Moving down, the next row tells whether this member is open and the one after it whether the
    // lower neighbour is.
    if (indent(row + 1) > own || indent(row + 2) > own) return kOpen;
    return std::string();
}

// Rebuilds the parent object with the two names exchanged in the walk, each keeping its own value:
// a,b,c with a and b exchanged is written as b,a,c.
bool exchangeDefinitionMembers(JsonObject& definition, const std::string& path, const std::string& otherPath)
{
    const std::string parent = parentOf(path);
    if (parent.empty() || parent != parentOf(otherPath)) return false;
    const std::string one = lastMember(path), other = lastMember(otherPath);
    // Must come before the names are read, so that the rules just written take part in the walk.
    if (parent == kRulesPath && (!definition.has(path) || !definition.has(otherPath))) writeAbsentRules(definition);
    std::vector<std::string> names;
    definition.getKeys(names, parent);
    std::string object;
    for (std::string name : names) {
        if (name == one)
            name = other;
        else if (name == other)
            name = one;
        // Function members have no JSON form; serialisation drops them all the same.
        const std::string value = definition.getJson(parent + "[" + quotedName(name) + "]");
        if (value.empty()) continue;
        object += (object.empty() ? "" : ",") + quotedName(name) + ":" + value;
    }
    JsonObject moved;
    // The text is parsed in a separate object first, so one that does not read back never replaces
    // the parent.
    if (!moved.parseStrict("{" + object + "}") || moved.getType() != 4) return false;
    definition.setJson(parent, moved.toText());
    return !definition.toText().empty();
}
