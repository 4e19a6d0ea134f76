/*
 * Exercises an engine that runs scripts on a Duktape heap, and the free functions that turn its
 * text into numbers, numbers into text and text into UTF-16 units. The engine tests define globals
 * with one call and read them back with a later one, so the statements within a test depend on
 * their order. A script error comes back as a failed result and the engine goes on working, while
 * a Duktape fatal error makes it refuse further scripts. The conversion tests need no engine.
 */
#include "platform/json/scriptengine.h"
#include "platform/json/scriptvalue.h"

#include <duktape.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace jsondetail;

TEST(ScriptEngine, FatalErrorReturnsAndLeavesEngineAside)
{
    ScriptEngine engine;
    ASSERT_TRUE(engine.usable());
    EXPECT_TRUE(engine.run("var x=1"));
    bool reached = false;
    auto fatal = [](duk_context* ctx, void* flag) {
        // duk_fatal() never returns to its caller, so the flag below would be set only if control
        // came back here. guarded() must regain control by way of the fatal handler, since
        // Duktape's default one ends the process.
        duk_fatal(ctx, "test");
        *static_cast<bool*>(flag) = true;
    };
    EXPECT_FALSE(engine.guarded(fatal, &reached));
    EXPECT_FALSE(reached);
    EXPECT_FALSE(engine.usable());
    EXPECT_FALSE(engine.run("var y=2"));
    EXPECT_EQ(EngineValue::Failed, engine.evaluate("1").kind);
}

TEST(ScriptEngine, ValuesComeBackByKind)
{
    ScriptEngine engine;
    // A var statement has no completion value, yet it defines the global that later lines use:
    // a+0.5 gives 1.5 and 'x'+a gives x1.
    EXPECT_EQ(EngineValue::Undefined, engine.evaluate("var a=1").kind);
    EXPECT_EQ(EngineValue::Null, engine.evaluate("null").kind);
    EngineValue b = engine.evaluate("1<2");
    EXPECT_EQ(EngineValue::Boolean, b.kind);
    EXPECT_TRUE(b.boolean);
    EngineValue n = engine.evaluate("a+0.5");
    EXPECT_EQ(EngineValue::Number, n.kind);
    EXPECT_DOUBLE_EQ(1.5, n.number);
    EngineValue s = engine.evaluate("'x'+a");
    EXPECT_EQ(EngineValue::String, s.kind);
    EXPECT_EQ("x1", s.text);
    // An array has no kind of its own: it arrives as Other, with its string conversion as the
    // text.
    EngineValue o = engine.evaluate("[1,2]");
    EXPECT_EQ(EngineValue::Other, o.kind);
    EXPECT_EQ("1,2", o.text);
    // With a being 1, a.b is undefined and reading c from it throws at run time; the lone brace
    // below already fails to compile. Both end as the same kind.
    EXPECT_EQ(EngineValue::Failed, engine.evaluate("a.b.c").kind);
    EXPECT_EQ(EngineValue::Failed, engine.evaluate("{").kind);
}

TEST(ScriptEngine, ScratchTextIsRemovedAfterwards)
{
    ScriptEngine engine;
    EXPECT_TRUE(engine.runWithText("var kept=$sv", "$sv", "va'l\"ue"));
    EXPECT_EQ("va'l\"ue", engine.evaluate("kept").text);
    EXPECT_EQ("undefined", engine.evaluate("typeof $sv").text);
    // A throwing script never reaches its end, so the scratch name must be removed on the failing
    // path too.
    EXPECT_FALSE(engine.runWithText("throw 1", "$sv", "x"));
    EXPECT_EQ("undefined", engine.evaluate("typeof $sv").text);
}

TEST(ScriptConversions, TextToNumber)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {" 7 ", 7},   {"-3", -3},    {"+4", 4},     {"1e3", 1000}, {".5", 0.5},
        {"", 0},        {"abc", 0},   {"12abc", 0},  {"0x10", 0},   {"inf", 0},    {"nan", 0},
        {"-", 0},       {"1 2", 0},
    };
    // The whole text must be a decimal number, apart from blanks around it: 12abc gives 0, and so
    // do 0x10, inf and nan, which strtod would accept.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, textToNumber(c.text)) << c.text;
}

TEST(ScriptConversions, LeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"150", 150}, {"150px", 150}, {" 1.9", 1.9}, {"-2.5x", -2.5}, {"1e2", 100}, {"1e", 1},
        {"3.", 3},    {".", 0},       {"px", 0},     {"", 0},         {"+7", 7},    {"0.000001", 0.000001},
    };
    // Here the longest numeric start counts: 150px gives 150, and 1e gives 1, because an exponent
    // mark without digits is no part of the number.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, leadingNumber(c.text)) << c.text;
}

TEST(ScriptConversions, NumberToText)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {80, "80"},           {-0.0, "0"},        {1.0 / 3, "0.333333333333333"}, {0.1 + 0.2, "0.3"},
        {123456789012345, "123456789012345"}, {-1.5, "-1.5"}, {NAN, "NaN"}, {INFINITY, "Infinity"},
        // Integers of any size keep their digits.
        {1e15, "1000000000000000"}, {-4e15, "-4000000000000000"}, {1.23456789012346e17, "123456789012346000"},
        {1e21, "1000000000000000000000"}, {1234567890123.25, "1234567890123.25"},
    };
    // Rounding to 15 significant digits hides binary noise: 0.1 + 0.2 is held as
    // 0.30000000000000004 but reads 0.3. Negative zero loses its sign.
    for (const auto& c : cases) EXPECT_EQ(c.text, numberToText(c.value)) << c.value;
}

TEST(ScriptConversions, UnescapeQuotes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\\"b", "a\"b"}, {"a\\'b", "a'b"}, {"C:\\new", "C:\\new"}, {"\\\\\"", "\\\""},
        {"end\\", "end\\"}, {"plain", "plain"},
    };
    // A backslash goes only where a quote follows it. Of two backslashes before a quote, the first
    // stays and the second is dropped.
    for (const auto& c : cases) EXPECT_EQ(c.out, unescapeQuotes(c.in)) << c.in;
}

TEST(ScriptEngine, KeptCompiledReadsRunAfresh)
{
    ScriptEngine engine;
    engine.run("var da={x:1}");
    EXPECT_DOUBLE_EQ(1, engine.evaluate("da.x", true).number);
    engine.run("da.x=2");
    EXPECT_DOUBLE_EQ(2, engine.evaluate("da.x", true).number);
    engine.run("da=null");
    EXPECT_EQ(EngineValue::Failed, engine.evaluate("da.x", true).kind);
    // Past the number of kept scripts, reads still work, just compiled each time.
    engine.run("var da={}");
    for (int i = 0; i < 1100; ++i) {
        std::string n = std::to_string(i);
        engine.run("da.k" + n + "=" + n);
        ASSERT_DOUBLE_EQ(i, engine.evaluate("da.k" + n, true).number) << i;
    }
    // The loop read k5 early and k1099 last, so a script from each end is read again after its
    // value changed; a remembered result would show the old number.
    engine.run("da.k5=-5");
    engine.run("da.k1099=-1099");
    EXPECT_DOUBLE_EQ(-5, engine.evaluate("da.k5", true).number);
    EXPECT_DOUBLE_EQ(-1099, engine.evaluate("da.k1099", true).number);
}

// The engine's text read as UTF-16 units: its surrogates of three bytes are units of their own, a
// four-byte character a pair, and what is broken (cut short, a stray trail byte, past U+10FFFF)
// U+FFFD for each byte it spoils, never a read past the end.
TEST(ScriptConversions, EngineUnits)
{
    using jsondetail::engineUnits;
    EXPECT_EQ(u"a\u738B", engineUnits("a\xE7\x8E\x8B"));
    // ED A0 BD decodes to D83D and ED B8 80 to DE00, together the same pair that the four-byte
    // form below gives for U+1F600.
    EXPECT_EQ(std::u16string({0xD83D, 0xDE00}), engineUnits("\xED\xA0\xBD\xED\xB8\x80"));
    EXPECT_EQ(std::u16string({0xD83D, 0xDE00}), engineUnits("\xF0\x9F\x98\x80"));
    EXPECT_EQ(std::u16string({0xD83D}), engineUnits("\xED\xA0\xBD"));
    EXPECT_EQ(std::u16string({0xFFFD, 0xFFFD}), engineUnits("\xED\xA0"));
    EXPECT_EQ(std::u16string({0xFFFD, u'x'}), engineUnits("\x80x"));
    // These four bytes would decode to U+110000, one past the last code point.
    EXPECT_EQ(std::u16string({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}), engineUnits("\xF4\x90\x80\x80"));
    EXPECT_EQ(std::u16string({0xFFFD}), engineUnits("\xF0"));
    EXPECT_EQ(u"", engineUnits(""));
}
