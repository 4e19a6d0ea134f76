/*
 * Reads layout values and flattens a two-level tree of column definitions into one list. Members
 * and elements are handed out by parsing their JSON into a new object, and readColumnTree walks
 * the member names through these, passing each to readColumnDefinition.
 */
#include "platform/json/layoutjson.h"

void newLayoutJson(LayoutJson& object)
{
    object.variableName_ = "lj";
    object.init();
}

LayoutJson::LayoutJson() { newLayoutJson(*this); }

LayoutJson LayoutJson::getObject(const std::string& path) const
{
    LayoutJson member;
    member.parse(memberJson(path));
    return member;
}

LayoutJson LayoutJson::getElementObject(int index, const std::string& path) const
{
    LayoutJson element;
    element.parse(elementJson(index, path));
    return element;
}

int LayoutJson::readColumnDefinition(const LayoutJson& source, std::vector<ColumnDefinition>& definitions,
                                     const std::string& key)
{
    ColumnDefinition d;
    d.key = key;
    d.c = source.getText(key + ".c");
    d.w = source.getText(key + ".w");
    d.n = source.getText(key + ".n");
    d.t = source.getText(key + ".t");
    d.a = source.getText(key + ".a");
    d.x = source.getText(key + ".x");
    d.e = source.getText(key + ".e");
    d.g = source.getText(key + ".g");
    d.s = source.getText(key + ".s");
    d.i = source.getText(key + ".i");
    d.v = jsondetail::truncateToInt(jsondetail::leadingNumber(source.getText(key + ".v")));
    d.f = source.getText(key + ".f");
    d.d = source.getText(key + ".d");
    // Either condition is enough: a width of "0" with v equal to 1 is still appended.
    if (jsondetail::leadingNumber(d.w) > 0.0000001 || d.v == 1) {
        definitions.push_back(d);
        return 1;
    }
    return 0;
}

// Appends to definitions without clearing it, so results of several calls add up.
void LayoutJson::readColumnTree(const std::string& layoutText, std::vector<ColumnDefinition>& definitions,
                                const std::string& path)
{
    LayoutJson layout;
    layout.parse(layoutText);
    LayoutJson members = layout.getObject(path.empty() ? std::string("H") : path);
    std::vector<std::string> names;
    members.getKeys(names);
    for (const std::string& name : names) {
        // A parent that does not qualify takes its children with it, even those that would qualify
        // alone.
        if (readColumnDefinition(members, definitions, name) != 1) continue;
        LayoutJson children = members.getObject(name + ".co");
        std::vector<std::string> childNames;
        children.getKeys(childNames);
        // Children follow their parent directly and carry only their own name as key, with nothing
        // pointing back to the parent.
        for (const std::string& child : childNames) readColumnDefinition(children, definitions, child);
    }
}
