/*
 * Checks the reading of column definitions from layout texts into plain records, and the JSON
 * object class that carries those layouts. readColumnDefinition decides from width and visibility
 * whether one column counts and appends it. readColumnTree parses a whole layout and lists each
 * accepted column followed by its direct children, in the order of the text. Both append to the
 * caller's vector and never empty it.
 */
#include "platform/json/layoutjson.h"

#include <gtest/gtest.h>

namespace {

// Starts from an empty vector, so the result holds only what this layout gives. An empty path
// reads the columns under H, as the tree test confirms.
std::vector<ColumnDefinition> readTree(const std::string& layout, const std::string& path = std::string())
{
    std::vector<ColumnDefinition> defs;
    LayoutJson::readColumnTree(layout, defs, path);
    return defs;
}

// Keeps the order of the records, so comparing the keys also checks that children follow their
// parent.
std::vector<std::string> keysOf(const std::vector<ColumnDefinition>& defs)
{
    std::vector<std::string> keys;
    for (const ColumnDefinition& d : defs) keys.push_back(d.key);
    return keys;
}

}  // namespace

TEST(LayoutJson, OwnVariableAndSameWorking)
{
    LayoutJson l;
    // The script variable differs from the da of JsonObject, so script text written for the one
    // does not fit the other.
    EXPECT_NE("da", l.variableName());
    EXPECT_EQ("{}", l.toText());
    EXPECT_TRUE(l.parse("{c:'字段',H:{KHMC:{c:'客户',w:150,f:function(){}}}}"));
    EXPECT_EQ("{\"c\":\"字段\",\"H\":{\"KHMC\":{\"c\":\"客户\",\"w\":150}}}", l.toText());
    EXPECT_EQ("150", l.getText("H.KHMC.w"));
    l.setText("H.KHMC.c", "O'Brien");
    EXPECT_EQ("O'Brien", l.getText("H.KHMC.c"));
    EXPECT_FALSE(l.parseStrict("{c:1}"));
    EXPECT_EQ("null", l.toText());
}

TEST(LayoutJson, GetObjectGivesAnOwnObject)
{
    LayoutJson l;
    l.parse("{H:{A:{w:1},B:{w:2}}, list:[{x:1},{x:2}]}");
    // Here getObject returns an object and not a text as in JsonObject. It has its own value, so
    // setting A.w to 9 in h leaves the 1 in l.
    LayoutJson h = l.getObject("H");
    std::vector<std::string> names;
    h.getKeys(names);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), names);
    h.setNumber("A.w", 9);
    EXPECT_EQ("1", l.getText("H.A.w"));

    l.getObject("missing").getKeys(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ("{\"x\":2}", l.getElementObject(1, "list").toText());
    EXPECT_EQ("{\"x\":1}", l.getObject("list[0]").toText());
}

TEST(LayoutJson, ReadsEveryAttribute)
{
    std::vector<ColumnDefinition> defs;
    LayoutJson src;
    src.parse("{KHMC:{c:'客户名称',w:150,a:'左',n:'khmc',t:'文本',f:'F',s:'S',x:'X',g:'G',e:'E',"
              "i:'I',v:'1.9',d:'默认'}}");
    // The result is the number of records appended, 0 or 1.
    EXPECT_EQ(1, LayoutJson::readColumnDefinition(src, defs, "KHMC"));
    ASSERT_EQ(1u, defs.size());
    const ColumnDefinition& d = defs[0];
    EXPECT_EQ("KHMC", d.key);
    EXPECT_EQ("客户名称", d.c);
    EXPECT_EQ("150", d.w);
    EXPECT_EQ("左", d.a);
    EXPECT_EQ("khmc", d.n);
    EXPECT_EQ("文本", d.t);
    EXPECT_EQ("F", d.f);
    EXPECT_EQ("S", d.s);
    EXPECT_EQ("X", d.x);
    EXPECT_EQ("G", d.g);
    EXPECT_EQ("E", d.e);
    EXPECT_EQ("I", d.i);
    // v is a whole number in the record, and the text 1.9 is cut to 1, not rounded to 2.
    EXPECT_EQ(1, d.v);
    EXPECT_EQ("默认", d.d);
    EXPECT_EQ("", d.spare1);
    EXPECT_EQ(0, d.spareNumber1);

    // A missing definition appends nothing and keeps what the array held.
    EXPECT_EQ(0, LayoutJson::readColumnDefinition(src, defs, "NONE"));
    EXPECT_EQ(1u, defs.size());
}

TEST(LayoutJson, WidthOrVisibleDecides)
{
    // A column counts if its width is above a tiny threshold or v is 1. Width is read from the
    // leading digits: 80px gives 80 and is taken, px80 gives 0 and is not. 0.000001 passes and
    // 0.00000001 does not. A v of 2 does not make a column visible.
    struct Case {
        const char* member;
        int appended;
    } cases[] = {
        {"{w:150}", 1},      {"{w:0}", 0},          {"{w:0,v:1}", 1},     {"{v:1}", 1},
        {"{w:'80px'}", 1},   {"{w:'px80'}", 0},     {"{w:''}", 0},        {"{w:-5}", 0},
        {"{w:0.00000001}", 0}, {"{w:0.000001}", 1}, {"{w:0,v:2}", 0},     {"{w:0,v:'1'}", 1},
        {"{c:'x'}", 0},      {"{w:' 12'}", 1},
    };
    for (const Case& c : cases) {
        LayoutJson src;
        src.parse(std::string("{K:") + c.member + "}");
        std::vector<ColumnDefinition> defs;
        EXPECT_EQ(c.appended, LayoutJson::readColumnDefinition(src, defs, "K")) << c.member;
        EXPECT_EQ(static_cast<size_t>(c.appended), defs.size()) << c.member;
    }
}

TEST(LayoutJson, ColumnTree)
{
    // Two definitions, the second of width 0 without v: only the first.
    auto defs = readTree("{H:{KHMC:{c:'客户',w:150},BZ:{c:'备注',w:0}}}");
    ASSERT_EQ(1u, defs.size());
    EXPECT_EQ("KHMC", defs[0].key);
    EXPECT_EQ("150", defs[0].w);
    EXPECT_EQ("客户", defs[0].c);

    // Parents followed by their children; one level only; children of a skipped parent unread.
    const char* nested =
        "{H:{P1:{c:'一',w:100,co:{C1:{w:50,co:{G1:{w:10}}},C2:{w:0},C3:{w:0,v:1}}},"
        "P2:{w:0,co:{C4:{w:30}}},P3:{w:0,v:1,co:{C5:{w:20}}},P4:{w:60}},"
        "B:{X1:{w:5},X2:{w:6}}}";
    EXPECT_EQ((std::vector<std::string>{"P1", "C1", "C3", "P3", "C5", "P4"}), keysOf(readTree(nested)));
    EXPECT_EQ((std::vector<std::string>{"P1", "C1", "C3", "P3", "C5", "P4"}), keysOf(readTree(nested, "H")));
    EXPECT_EQ((std::vector<std::string>{"X1", "X2"}), keysOf(readTree(nested, "B")));
    // With a deeper path the children become the parents.
    EXPECT_EQ((std::vector<std::string>{"C1", "G1", "C3"}), keysOf(readTree(nested, "H.P1.co")));

    EXPECT_TRUE(readTree(nested, "none").empty());
    // A layout that does not parse gives no columns, just like a path that names nothing, so the
    // caller gets no separate sign of the error.
    EXPECT_TRUE(readTree("{H:").empty());
    EXPECT_TRUE(readTree("").empty());

    // Records are appended after what the array already holds.
    std::vector<ColumnDefinition> more(2);
    LayoutJson::readColumnTree(nested, more, "B");
    EXPECT_EQ(4u, more.size());
    EXPECT_EQ("X2", more[3].key);
}
