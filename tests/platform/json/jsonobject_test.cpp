/*
 * Checks a JSON value that lives in a script engine and is read and changed through paths such as
 * H.KFID.w. Most tests fill an object with parse, which evaluates script literals, or with the
 * setters, and then compare the strict JSON that toText writes. parseStrict is the other way in
 * and takes JSON only, without running it. Much of the rest fixes the quiet outcomes: a missing
 * path, a broken script or an unusable number gives an empty text, zero or an unchanged value.
 * Copies share one engine and value, so a change through one shows in the others until init is
 * called.
 */
#include "platform/json/jsonobject.h"
#include "platform/inputbound.h"

#include <gtest/gtest.h>

#include "support/peakmemory.h"

#include <cmath>
#include <string>
#include <limits>

namespace {

// Mixes what strict JSON forbids, bare names, single quotes and a function, with widths given once
// as a number and once as a text.
const char* kLayout =
    "{c:'导航主按钮', w:80, f:function(){return 1;}, H:{KFID:{c:'客户',w:150,n:'KHMC'}, "
    "BZ:{c:'备注',w:'120.5'}}, list:[{ID:7},{ID:8}]}";

// The result of parse is dropped, so a mistake in a literal shows up only later, as a value of
// null.
JsonObject parsed(const std::string& text)
{
    JsonObject o;
    o.parse(text);
    return o;
}

}  // namespace

TEST(JsonObject, NewObjectIsEmptyObject)
{
    JsonObject o;
    EXPECT_EQ("da", o.variableName());
    EXPECT_EQ("{}", o.toText());
    // The stale entry shows that getKeys replaces the content of the vector and does not append to
    // it.
    std::vector<std::string> names{"stale"};
    o.getKeys(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(0, o.getLength());
}

TEST(JsonObject, ParseEvaluatesLiteralsAndWritesStrictJson)
{
    JsonObject o;
    EXPECT_TRUE(o.parse(kLayout));
    // Names and texts in double quotes, the function member left out, insertion order kept.
    EXPECT_EQ("{\"c\":\"导航主按钮\",\"w\":80,\"H\":{\"KFID\":{\"c\":\"客户\",\"w\":150,\"n\":\"KHMC\"},"
              "\"BZ\":{\"c\":\"备注\",\"w\":\"120.5\"}},\"list\":[{\"ID\":7},{\"ID\":8}]}",
              o.toText());
    // The function is left out of the written JSON but is still in the value, and reading it gives
    // its source text.
    EXPECT_EQ("function", o.getText("f").substr(0, 8));
}

TEST(JsonObject, ParseFailures)
{
    JsonObject o;
    EXPECT_FALSE(o.parse(""));
    EXPECT_EQ("", o.toText());  // undefined
    // A failing script leaves null, whereas the empty text above left undefined. toText tells the
    // two apart: null is written as a word, undefined as nothing.
    EXPECT_FALSE(o.parse("nosuchname"));
    EXPECT_EQ("null", o.toText());
    EXPECT_FALSE(o.parse("{a:"));
    EXPECT_EQ("null", o.toText());
    EXPECT_FALSE(o.parse("null"));

    // A null value takes no member until the whole value is replaced.
    o.setText("a", "1");
    EXPECT_EQ("null", o.toText());
    o.reset(4);
    o.setText("a", "1");
    EXPECT_EQ("{\"a\":\"1\"}", o.toText());

    EXPECT_TRUE(o.parse("[]"));
    EXPECT_TRUE(o.parse("0"));  // anything but null or undefined counts
}

TEST(JsonObject, QuotedTextIsEvaluatedOnceMore)
{
    JsonObject o;
    // The first evaluation gives the text 1+2, the second the number 3. In the same way plainword
    // becomes a name that the engine does not know, so that parse fails.
    EXPECT_TRUE(o.parse("'1+2'"));
    EXPECT_EQ("3", o.toText());
    EXPECT_FALSE(o.parse("'plainword'"));
}

TEST(JsonObject, PathsAndTargetRules)
{
    JsonObject o = parsed(kLayout);
    // An empty path, a malformed one such as H..w and a missing parent all read as an empty text,
    // so a caller cannot tell them from a member that holds one.
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"H.KFID.w", "150"},   {"H.KFID.c", "客户"}, {"list[1].ID", "8"}, {"H.NONE.w", ""},
        {"NONE.x.y", ""},      {"", ""},            {"H..w", ""},        {"w", "80"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, o.getText(c.path)) << c.path;

    JsonObject a = parsed("[{ID:'甲'},{ID:2}]");
    EXPECT_EQ("甲", a.getText("[0].ID"));
    EXPECT_EQ("2", a.getText("[1].ID"));
    // Optional-path operations take no bracket path.
    EXPECT_EQ(0, a.getLength("[0].ID"));
    std::vector<std::string> names;
    a.getKeys(names, "[0]");
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(0, a.getType("[0]"));
    EXPECT_EQ(2, a.getLength());
    EXPECT_EQ(2, o.getLength("list"));
    EXPECT_EQ(2, o.getLength("H.KFID.c"));  // a text counts its characters
    EXPECT_EQ(4, o.getLength("H.KFID.n"));
}

TEST(JsonObject, NumbersReadAndWritten)
{
    JsonObject o;
    // setJson evaluates its text, so 1/3 is stored as a number. The members set by setText below
    // stay texts and are converted only when getNumber reads them.
    o.setJson("third", "1/3");
    o.setJson("sum", "0.1+0.2");
    o.setJson("big", "1e21");
    o.setText("t", "12.5");
    o.setText("pad", " 7 ");
    o.setText("bad", "12abc");
    o.setText("hex", "0x10");
    o.setText("e", "1e3");

    EXPECT_EQ("0.333333333333333", o.getText("third"));  // up to 15 significant digits
    // The sum in doubles is 0.30000000000000004, which rounds to 0.3 at 15 digits.
    EXPECT_EQ("0.3", o.getText("sum"));
    EXPECT_EQ("1000000000000000000000", o.getText("big"));  // an integer has no exponent
    o.setJson("id", "1000000000000000");
    EXPECT_EQ("1000000000000000", o.getText("id"));
    o.setJson("id", "123456789012345678");
    // Doubles of this size lie 16 apart, and the nearest to 123456789012345678 is
    // 123456789012345680. Longer identifiers therefore have to be kept as texts.
    EXPECT_EQ("123456789012345680", o.getText("id"));
    EXPECT_DOUBLE_EQ(12.5, o.getNumber("t"));
    EXPECT_DOUBLE_EQ(7, o.getNumber("pad"));
    // The whole text must be a decimal number, apart from blanks around it. 12abc gives 0 and not
    // 12, and 0x10 gives 0 and not 16, while 1e3 is accepted.
    EXPECT_DOUBLE_EQ(0, o.getNumber("bad"));
    EXPECT_DOUBLE_EQ(0, o.getNumber("hex"));
    EXPECT_DOUBLE_EQ(1000, o.getNumber("e"));
    EXPECT_DOUBLE_EQ(0, o.getNumber("missing"));
    EXPECT_DOUBLE_EQ(0, o.getNumber("missing.deeper"));

    o.setNumber("x", 1.0 / 3.0);
    EXPECT_EQ("{", o.toText().substr(0, 1));
    // setNumber keeps 13 significant digits, fewer than the 15 that getText shows for a number
    // calculated in the engine, so the stored value is not exactly the double passed in.
    EXPECT_NE(std::string::npos, o.toText().find("\"x\":0.3333333333333}"));
    EXPECT_DOUBLE_EQ(0.3333333333333, o.getNumber("x"));
    o.setNumber("n", 80);
    EXPECT_EQ("80", o.getText("n"));
    o.setNumber("n", 1234567890123456.0);
    EXPECT_DOUBLE_EQ(1234567890123000.0, o.getNumber("n"));  // 13 significant digits survive
    o.setNumber("n", -2.5e-20);
    EXPECT_DOUBLE_EQ(-2.5e-20, o.getNumber("n"));
    // Neither NaN nor infinity is stored: the member keeps the value it had before.
    o.setNumber("n", std::numeric_limits<double>::quiet_NaN());
    o.setNumber("n", INFINITY);
    EXPECT_DOUBLE_EQ(-2.5e-20, o.getNumber("n"));
    o.setNumber("no.parent", 1);
    EXPECT_FALSE(o.has("no"));
}

TEST(JsonObject, TextsStoreExactly)
{
    // Each text goes in by setText, push, setElement and assign. A backslash is dropped only where
    // it stands before a quote, so a\"b is stored as a"b, while the backslashes of C:\new\tab stay
    // and never turn into a line break or a tab.
    struct Case {
        std::string given, stored;
    } cases[] = {
        {"O'Brien", "O'Brien"},
        {"line one\nline two\r\n", "line one\nline two\r\n"},
        {"x'; da=null; '", "x'; da=null; '"},
        {"a\\\"b", "a\"b"},                  // as escapeQuotesForJson writes a quote
        {"it\\\"s \\\"新\\\"", "it\"s \"新\""},  // escapeQuotesForJson of: it's "新"
        {"a\\'b", "a'b"},
        {"C:\\new\\tab", "C:\\new\\tab"},
        {"end\\", "end\\"},
        {"维修单：张三", "维修单：张三"},
        {"", ""},
    };
    for (const Case& c : cases) {
        JsonObject o;
        o.setText("v", c.given);
        EXPECT_EQ(c.stored, o.getText("v")) << c.given;
        EXPECT_EQ(6, o.getType("v")) << c.given;

        // An empty array as the root is what lets push and setElement work without a path. push
        // fills index 0, and setElement at index 1 then lengthens the array by one.
        o.reset(5);
        o.push(c.given);
        o.setElement(1, c.given);
        EXPECT_EQ(c.stored, o.getElementText(0)) << c.given;
        EXPECT_EQ(c.stored, o.getElementText(1)) << c.given;

        o.assign(c.given);
        EXPECT_EQ(6, o.getType()) << c.given;
    }
}

TEST(JsonObject, FreeTextNeverRunsAsScript)
{
    // The value is held in a script variable called da. Pasted between single quotes, these texts
    // would end the literal and assign to da, so they have to arrive in the engine as plain
    // characters.
    JsonObject o;
    o.setText("a", "1");
    o.setText("b", "'; da={hacked:1}; '");
    o.push("'); da=1; ('", "list");
    o.assign("x'+(da=2)+'");
    EXPECT_EQ("\"x'+(da=2)+'\"", o.toText());
}

TEST(JsonObject, JsonFlagInsertsScript)
{
    // With the last argument true the text is evaluated and its value stored; without it the same
    // characters would be stored as a text. Only script from the program itself belongs here.
    JsonObject o;
    o.push("{a:1,b:'二'}", "list", true);
    o.push("5", "list", true);
    EXPECT_EQ("{\"list\":[{\"a\":1,\"b\":\"二\"},5]}", o.toText());
    o.assign("[1,{c:2}]", true);
    EXPECT_EQ("[1,{\"c\":2}]", o.toText());
    o.setElement(0, "{d:3}", true);
    EXPECT_EQ("[{\"d\":3},{\"c\":2}]", o.toText());
}

TEST(JsonObject, SetJsonAndMissingParents)
{
    JsonObject o;
    // No setter creates a parent on the way. H has to exist before H.KFID can be set, and H.KFID
    // before x, so this first call changes nothing.
    o.setText("H.KFID.x", "1");
    EXPECT_EQ("{}", o.toText());
    o.setJson("H", "{}");
    o.setJson("H.KFID", "{c:'客户',w:150}");
    o.setText("H.KFID.x", "1");
    EXPECT_EQ("{\"H\":{\"KFID\":{\"c\":\"客户\",\"w\":150,\"x\":\"1\"}}}", o.toText());
    // Set again, a member keeps its place; an empty JSON text leaves it out.
    o.setJson("H.KFID.c", "['顾客']");
    o.setJson("H.KFID.w", "");
    EXPECT_EQ("{\"H\":{\"KFID\":{\"c\":[\"顾客\"],\"x\":\"1\"}}}", o.toText());
    EXPECT_EQ("{\"c\":[\"顾客\"],\"x\":\"1\"}", o.getJson("H.KFID"));
    EXPECT_EQ("", o.getJson("H.none"));
    // An empty path does not stand for the whole value here, unlike the optional path of getKeys
    // or getLength; toText is the call for that.
    EXPECT_EQ("", o.getJson(""));
}

TEST(JsonObject, PushOntoMissingObjectOrArray)
{
    // Whatever is not an array is replaced by a new one: the member a of obj and the number 3 are
    // lost. Replaced members keep their place in the order, and a new one goes to the end.
    JsonObject o = parsed("{obj:{a:1}, arr:['x'], num:3}");
    o.push("v", "missing");
    o.push("v", "obj");
    o.push("v", "arr");
    o.push("v", "num");
    EXPECT_EQ("{\"obj\":[\"v\"],\"arr\":[\"x\",\"v\"],\"num\":[\"v\"],\"missing\":[\"v\"]}", o.toText());
    o.push("w");  // the root object itself becomes an array
    EXPECT_EQ("[\"w\"]", o.toText());
}

TEST(JsonObject, ElementsAtTheRootOnly)
{
    JsonObject o = parsed("['a','b','c']");
    // Removing an element moves the later ones down, so b is now at index 0 and the length is 2.
    // Setting index 2 therefore appends.
    o.removeElement(0);
    EXPECT_EQ("[\"b\",\"c\"]", o.toText());
    o.setElement(2, "d");
    EXPECT_EQ("[\"b\",\"c\",\"d\"]", o.toText());
    EXPECT_EQ("c", o.getElementText(1));
    // The last argument asks for the JSON form, in which a text has its quotes.
    EXPECT_EQ("\"c\"", o.getElementText(1, "", true));
    EXPECT_EQ("", o.getElementText(9));

    JsonObject m = parsed("{list:[1,2]}");
    // removeElement takes an index and no path, so it leaves an object at the root alone, even one
    // that holds an array.
    m.removeElement(0);
    EXPECT_EQ("{\"list\":[1,2]}", m.toText());
    EXPECT_EQ("2", m.getElementText(1, "list"));
}

TEST(JsonObject, ResetKinds)
{
    // Kind 5 gives an empty array, and 4 and 0 an empty object. The other numbers tried leave the
    // value as it was, including 3 and 6, so reset cannot be used to make a text.
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{5, "[]"}, {4, "{}"}, {0, "{}"}, {3, "[1]"}, {6, "[1]"}, {-1, "[1]"}};
    for (const Case& c : cases) {
        JsonObject o = parsed("[1]");
        o.reset(c.kind);
        EXPECT_EQ(c.text, o.toText()) << c.kind;
    }
    JsonObject o = parsed("[1]");
    o.clear();
    EXPECT_EQ("{}", o.toText());
}

TEST(JsonObject, HasAndTypes)
{
    JsonObject o = parsed("{n:0, b:false, t:true, e:'', s:'x', z:null, u:undefined, o:{}, a:[], "
                          "f:function(){}, d:new Date(0), num:1.5}");
    // The type numbers are 2 for a number, 5 for an array, 6 for a text and 0 for null, undefined
    // or missing. 4 covers objects, booleans, functions and dates alike. has goes by presence and
    // not by truth: 0, false and an empty text count as present, null does not.
    struct Case {
        const char* path;
        bool has;
        int type;
    } cases[] = {
        {"n", true, 2},  {"num", true, 2}, {"b", true, 4}, {"t", true, 4},  {"e", true, 6},
        {"s", true, 6},  {"z", false, 0},  {"u", false, 0}, {"o", true, 4}, {"a", true, 5},
        {"f", true, 4},  {"d", true, 4},   {"missing", false, 0}, {"missing.x", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.has, o.has(c.path)) << c.path;
        EXPECT_EQ(c.type, o.getType(c.path)) << c.path;
    }
    EXPECT_EQ(4, o.getType());
    EXPECT_FALSE(o.has(""));
    o.reset(5);
    EXPECT_EQ(5, o.getType());
}

TEST(JsonObject, KeysSplitAtCommas)
{
    JsonObject o = parsed("{a:1, 'b,c':2, '客户,名称':3, '':4}");
    std::vector<std::string> names{"old"};
    o.getKeys(names);
    // The names come back as if joined with commas and split again, so four members give six
    // names. A name with a comma can be neither counted nor looked up from this list.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "客户", "名称", ""}), names);

    JsonObject a = parsed("{list:['x','y','z'], H:{'编号':1,'名称':2}}");
    a.getKeys(names, "list");
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), names);
    a.getKeys(names, "H");
    EXPECT_EQ((std::vector<std::string>{"编号", "名称"}), names);
    a.getKeys(names, "none");
    EXPECT_TRUE(names.empty());
    a.getKeys(names, "none.deeper");
    EXPECT_TRUE(names.empty());
}

TEST(JsonObject, ObjectReadsMatchJsonTexts)
{
    // getObject returns a JSON text and getElementObject an object, yet both must agree with the
    // text getters when those are asked for JSON.
    JsonObject o = parsed("{v:{o:{a:[1,'二']}, a:[1,{b:2}], n:12.5, t:true, f:false, z:null}, "
                          "l:[0,{o:1},[2],3.5,true,null]}");
    for (const char* member : {"o", "a", "n", "t", "f", "z"}) {
        std::string path = std::string("v.") + member;
        EXPECT_EQ(o.getText(path, true), o.getObject(path)) << path;
        // Even false and null give a JSON text. An empty result is left for what is missing, as
        // the checks further down show.
        EXPECT_NE("", o.getObject(path)) << path;
    }
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(o.getElementText(i, "l", true), o.getElementObject(i, "l").toText()) << i;
    EXPECT_EQ("{\"o\":1}", o.getElementObject(1, "l").toText());

    // A text is evaluated once more: a plain word names nothing.
    JsonObject t = parsed("{w:'plainword', n:'42', l:['word']}");
    EXPECT_EQ("null", t.getObject("w"));
    // The text 42 is evaluated to a number, so it comes back without quotes.
    EXPECT_EQ("42", t.getObject("n"));
    EXPECT_EQ("null", t.getElementObject(0, "l").toText());
    EXPECT_EQ("", t.getObject("missing"));
    EXPECT_EQ("", t.getElementObject(5, "l").toText());

    JsonObject r = parsed("[{ID:1},{ID:2}]");
    EXPECT_EQ("{\"ID\":1}", r.getObject("[0]"));
}

TEST(JsonObject, CopiesShareOneValue)
{
    JsonObject copy;
    {
        JsonObject a;
        a.setText("x", "1");
        // Copied after x is set but before y is. That y still shows up in copy below proves that
        // one value is shared and that nothing was duplicated here.
        copy = a;
        JsonObject b(a);
        b.setText("y", "二");
        EXPECT_EQ("二", a.getText("y"));
    }
    // The engine lives on with the last copy.
    EXPECT_EQ("{\"x\":\"1\",\"y\":\"二\"}", copy.toText());

    // Elements taken out are copies with an engine of their own.
    JsonObject list = parsed("[{a:1}]");
    JsonObject element = list.getElementObject(0);
    element.setText("a", "changed");
    EXPECT_EQ("[{\"a\":1}]", list.toText());

    // init gives this object a new engine; earlier copies keep the old one.
    JsonObject c = list;
    c.init();
    EXPECT_EQ("{}", c.toText());
    EXPECT_EQ("[{\"a\":1}]", list.toText());
}

TEST(JsonObject, ChineseTextsRoundTrip)
{
    JsonObject o;
    ASSERT_TRUE(o.parse("{'客户名称':'张三', 地址:'北京市海淀区', 备注:'≠℃'}"));
    EXPECT_EQ("张三", o.getText("客户名称"));
    EXPECT_EQ("北京市海淀区", o.getText("地址"));
    EXPECT_EQ("≠℃", o.getText("备注"));
    EXPECT_EQ(6, o.getLength("地址"));  // characters in the engine
    o.setText("电话", "１３８");
    EXPECT_EQ("{\"客户名称\":\"张三\",\"地址\":\"北京市海淀区\",\"备注\":\"≠℃\",\"电话\":\"１３８\"}", o.toText());
    JsonObject back;
    // What toText writes must be readable by the strict parser, since the script form is not the
    // one handed out.
    EXPECT_TRUE(back.parseStrict(o.toText()));
    EXPECT_EQ(o.toText(), back.toText());
}

TEST(JsonObject, WrittenJsonEscapesOnlyWhatItMust)
{
    JsonObject o;
    // Control characters, the soft hyphen, the zero-width joiner kind, the line separator and the
    // byte order mark stay as escapes, while the slash and Chinese characters are written as they
    // are.
    ASSERT_TRUE(o.parseStrict("{\"a\":\"q\\\"b\\\\c/\\n\\t\\u0001\\u007f\\u00ad\\u200c\\u2028\\ufeff中\"}"));
    EXPECT_EQ("{\"a\":\"q\\\"b\\\\c/\\n\\t\\u0001\\u007f\\u00ad\\u200c\\u2028\\ufeff中\"}", o.toText());
    // JSON has no infinity or NaN, so both become null. A function or undefined is dropped as a
    // member but becomes null in an array, where dropping it would shift the elements after it.
    o.parse("{x:1/0, y:0/0, f:function(){}, u:undefined, arr:[undefined, function(){}]}");
    EXPECT_EQ("{\"x\":null,\"y\":null,\"arr\":[null,null]}", o.toText());
}

// A character outside the basic plane reaches a JSON text from outside as a \u escape pair: it is one
// character again when read, named by its code point in a text kept as received, and written back as
// the escapes it came as. A lone or reversed half is one character GBK lacks, never bytes of its own.
TEST(JsonObject, EscapedSurrogatePairsAreOneCharacter)
{
    JsonObject o;
    // A pair is worked out as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00), so d83d de00
    // gives 1F600 and d840 dc00 gives 20000. In g the first half has no partner and the next two
    // form a pair, hence two characters. d55c lies just below the halves and is an ordinary
    // character.
    ASSERT_TRUE(o.parseStrict(R"({"a":"王\ud83d\ude00先生","b":"\ud83d","c":"x\ude00","d":"\ud55c\u00e9","e":"\ude00\ud83d",)"
                              R"("f":"\ud840\udc00","g":"\ud83d\ud83d\ude00"})"));
    struct Case {
        const char* key;
        const char* text;
        const char* received;
    } cases[] = {
        {"a", "王?先生", "王[U+1F600]先生"}, {"b", "?", "[U+D83D]"},
        {"c", "x?", "x[U+DE00]"},          {"d", "?é", "[U+D55C]é"},
        {"e", "??", "[U+DE00][U+D83D]"},   {"f", "?", "[U+20000]"},
        {"g", "??", "[U+D83D][U+1F600]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, o.getText(c.key)) << c.key;
        EXPECT_EQ(c.received, o.getReceivedText(c.key)) << c.key;
    }
    o.clear();
    o.setText("d", "é");
    o.setJson("x", R"(["王\ud83d\ude00先生","\ud83d","x\ude00","\ude00\ud83d","\ud840\udc00"])");
    // The question marks belong to getText alone: the value keeps both halves, so writing it gives
    // back the same escapes.
    EXPECT_EQ(R"({"d":"é","x":["王\ud83d\ude00先生","\ud83d","x\ude00","\ude00\ud83d","\ud840\udc00"]})", o.toText());
    JsonObject back;
    ASSERT_TRUE(back.parseStrict(R"({"a":"王\ud83d\ude00先生"})"));
    ASSERT_TRUE(back.parseStrict(back.toText()));
    EXPECT_EQ("王[U+1F600]先生", back.getReceivedText("a"));

    // Many of them, well inside the bound: each pair one named character.
    std::string many = "[\"";
    // A pair is 12 characters of escapes, which makes the text 600004 bytes long.
    for (int i = 0; i < 50000; ++i) many += "\\ud83d\\ude00";
    many += "\"]";
    ASSERT_LT(many.size(), platform::kJsonBound.bytes);
    JsonObject large;
    ASSERT_TRUE(large.parseStrict(many));
    const std::string named = large.getReceivedText("[0]");
    // The name [U+1F600] is 9 bytes, so the last 18 compared below are exactly two of them.
    EXPECT_EQ(50000u * 9, named.size());
    EXPECT_EQ("[U+1F600][U+1F600]", named.substr(named.size() - 18));
}

TEST(JsonObject, ParseStrictNeverEvaluates)
{
    JsonObject o;
    EXPECT_TRUE(o.parseStrict("{\"H\":{\"KFID\":{\"c\":\"客户\",\"w\":150}},\"l\":[1,2]}"));
    EXPECT_EQ("150", o.getText("H.KFID.w"));
    EXPECT_EQ("客户", o.getText("H.KFID.c"));

    // Each refusal also replaces the value by null, the empty text included, where parse would
    // leave undefined. The JSON word null is well formed but reports false, because null counts as
    // no value.
    struct Case {
        const char* text;
        bool result;
        const char* after;
    } cases[] = {
        {"{a:1}", false, "null"},           // a script literal is no JSON
        {"{'a':1}", false, "null"},
        {"(function(){return {a:1};})()", false, "null"},
        {"", false, "null"},
        {"null", false, "null"},
        {"\"plainword\"", true, "\"plainword\""},  // a JSON text value, not run as script
        {" [1, 2] ", true, "[1,2]"},
        {"[1,2", false, "null"},
    };
    for (const Case& c : cases) {
        JsonObject s;
        EXPECT_EQ(c.result, s.parseStrict(c.text)) << c.text;
        EXPECT_EQ(c.after, s.toText()) << c.text;
    }
}

TEST(JsonObject, FailingScriptsStayQuiet)
{
    // Reading o as a text calls its toString, which throws. The error must end in the getter as an
    // empty text or zero and not reach the caller.
    JsonObject o = parsed("{o:{toString:function(){throw new Error('x');}}, l:[1]}");
    EXPECT_EQ("", o.getText("o"));
    // Paths become part of a script, so a stray bracket or an added statement is a script error,
    // with the same quiet result as a missing member.
    EXPECT_EQ("", o.getText("l)("));
    EXPECT_EQ("", o.getText("l;throw 1"));
    EXPECT_DOUBLE_EQ(0, o.getNumber("o"));
    EXPECT_FALSE(o.has("))"));
    o.setJson("x", "{a:");
    o.setText("((", "v");
    EXPECT_FALSE(o.parse("throw new Error('no')"));
    // Endless recursion must end as a failed parse, and the parse after it shows that the same
    // engine can still be used.
    EXPECT_FALSE(o.parse("(function f(){ return 1 + f(); })()"));  // runs out of stack
    EXPECT_TRUE(o.parse("{ok:1}"));
    EXPECT_EQ("1", o.getText("ok"));
    // The engine has no host functions to reach anything outside itself.
    EXPECT_FALSE(o.parse("print('x')"));
    EXPECT_FALSE(o.parse("require('fs')"));
}

// A text from outside past its bound is no value, however well formed: the engine's values take many
// times the bytes of their text.
TEST(JsonObject, AStrictTextPastItsBoundIsNoValue)
{
    JsonObject o;
    std::string text = "[0";
    while (text.size() <= platform::kJsonBound.bytes) text += ",0,0,0,0,0,0,0,0";
    text += "]";
    // Measuring begins once the text is built, so only the growth caused by parseStrict counts. It
    // stays small only if the length is checked before any values are made.
    const testsupport::PeakMemory peak;
    EXPECT_FALSE(o.parseStrict(text));
    EXPECT_EQ("null", o.toText());
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 16);
    }
    // The refusal leaves the object usable. The single number of 1000 digits is far beyond the
    // range of a double, but the text is short and well formed, so it is accepted.
    EXPECT_TRUE(o.parseStrict("[" + std::string(1000, '1') + "]"));
}
