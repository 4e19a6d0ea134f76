/*
 * Builds a short script for nearly every read or change of a value held in an engine global, runs
 * it and converts the answer. The path helpers first turn a path into a script target; writes then
 * go through run or store, reads through evalText, evalJsonText, evalNumber or evalBool. Texts
 * turn from GBK to UTF-8 on the way in and back on the way out. The reads do not report a failed
 * script: they answer with an empty text, 0 or false. init makes the engine and needs
 * variableName_ set beforehand, since the name is written into the scripts.
 */
#include "platform/inputbound.h"
#include "platform/json/scriptvalue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/json/scriptengine.h"
#include "platform/codepage.h"
#include "platform/gbktext.h"

namespace jsondetail {
namespace {

// Global that holds a stored text while the storing script runs.
constexpr const char* kValueName = "$sv";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that JSON text keeps as \u escapes besides the control characters: the invisible
// formatting characters that would otherwise vanish or turn into '?' on the way to GBK.
bool keptEscaped(char32_t c)
{
    // A surrogate is half of a character the engine keeps as a pair from a \u escape pair (or a
    // lone half): the escape is the only way it reads back.
    return (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

std::string escapeInvisibles(std::string utf8)
{
    std::size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x7F) ++i;
    if (i == utf8.size()) return utf8;
    std::string out(utf8, 0, i);
    out.reserve(utf8.size() + 16);
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the text's end is taken one byte at a time, so the loop below
        // never reads past it.
        if (i + len > utf8.size()) len = 1;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (keptEscaped(cp)) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u";
            // Four digits are enough, as no range in keptEscaped goes beyond 0xFFFF.
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 0xF];
        } else {
            out.append(utf8, i, len);
        }
        i += len;
    }
    return out;
}

// Undefined, null and a failed evaluation all give an empty text, so a caller cannot tell them
// from an empty string.
std::string engineText(const EngineValue& value, bool nameOthers)
{
    switch (value.kind) {
    case EngineValue::Boolean: return value.boolean ? "true" : "false";
    case EngineValue::Number: return numberToText(value.number);
    case EngineValue::String:
    case EngineValue::Other: return engineTextToGbk(value.text, nameOthers);
    default: return std::string();
    }
}

// On failure end goes back to first, which tells the caller that nothing was read. A number too
// large for a double, such as 1e999, counts as a failure and gives 0.
double fromChars(const char* first, const char* last, const char** end)
{
    double x = 0;
    auto r = std::from_chars(first, last, x, std::chars_format::general);
    *end = r.ec == std::errc() ? r.ptr : first;
    return r.ec == std::errc() ? x : 0;
}

}  // namespace

std::u16string engineUnits(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        bool whole = length != 0 && i + length <= text.size();
        char32_t point = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; whole && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3F);
        }
        // Only one byte is passed over, so a good character right after a broken lead is still
        // read: E4 followed by "A" gives U+FFFD and then "A".
        if (!whole || point > 0x10FFFF) {
            units += u'\xFFFD';
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(point);
        }
        i += length;
    }
    return units;
}

std::string engineTextToGbk(const std::string& text, bool nameOthers)
{
    // Surrogates (three bytes from 0xED) and anything GBK may lack to be named go by their units.
    if (!nameOthers && text.find('\xED') == std::string::npos) return platform::utf8ToGbk(text);
    return platform::ucs2UnitsToGbk(engineUnits(text), nameOthers);
}

int truncateToInt(double x)
{
    if (std::isnan(x)) return 0;
    x = std::trunc(x);
    // The ends are checked before the cast, because converting a double outside int's range is
    // undefined.
    if (x >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (x <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// Expects UTF-8, where a backslash byte is always a backslash; in GBK it can be the second half of
// a character. A backslash before anything but a quote stays, so \n remains two characters.
std::string unescapeQuotes(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\\' && i + 1 < utf8.size() && (utf8[i + 1] == '"' || utf8[i + 1] == '\'')) ++i;
        out += utf8[i];
    }
    return out;
}

double textToNumber(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    // std::from_chars takes no leading plus sign, so it is passed over here.
    if (b < e && text[b] == '+') ++b;
    std::size_t digits = b < e && text[b] == '-' ? b + 1 : b;
    // Only decimal digits may start it: no "inf", "nan" or hexadecimal.
    if (digits >= e || !(std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.')) return 0;
    const char* end = nullptr;
    double x = fromChars(text.data() + b, text.data() + e, &end);
    // The number must reach the end of the trimmed text: " 12 " gives 12, "12px" gives 0.
    return end == text.data() + e ? x : 0;
}

// Finds the number's extent by hand and converts just that part: "12.5px" gives 12.5.
double leadingNumber(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    if (i < n && text[i] == '+') ++i;
    std::size_t start = i;
    if (i < n && text[i] == '-') ++i;
    std::size_t mantissa = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    // No digit was found, only an empty mantissa or a lone point.
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == '.')) return 0;
    // An exponent counts only when digits follow it: "3e2m" gives 300, while "3em" gives 3.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            i = j;
        }
    }
    const char* end = nullptr;
    return fromChars(text.data() + start, text.data() + i, &end);
}

std::string numberToText(double x)
{
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    // Covers negative zero too, which would otherwise read "-0".
    if (x == 0) return "0";
    // An integer keeps all its digits, however large: 1e15 reads "1000000000000000", not "1e+15".
    char buf[400];
    // The buffer has room for the longest fixed form, 309 digits and a sign. Fifteen digits hide
    // binary rounding in fractions: 0.1 + 0.2 reads "0.3".
    auto r = std::trunc(x) == x ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed)
                                : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// ---- engine calls ----

bool ScriptValue::run(const std::string& gbkScript) const
{
    return engine_ && engine_->run(platform::gbkToUtf8(gbkScript));
}

// The value is unescaped only after its conversion to UTF-8, as unescapeQuotes needs. The script
// reaches it through the global kValueName.
bool ScriptValue::runWithValue(const std::string& gbkScript, const std::string& gbkValue) const
{
    return engine_ && engine_->runWithText(platform::gbkToUtf8(gbkScript), kValueName,
                                           unescapeQuotes(platform::gbkToUtf8(gbkValue)));
}

// Reads ask the engine to keep the compiled script, since the same text tends to come again; run
// does not.
std::string ScriptValue::evalText(const std::string& gbkScript, bool nameOthers) const
{
    if (!engine_) return std::string();
    return engineText(engine_->evaluate(platform::gbkToUtf8(gbkScript), true), nameOthers);
}

std::string ScriptValue::evalJsonText(const std::string& gbkTarget) const
{
    if (!engine_) return std::string();
    EngineValue v = engine_->evaluate(platform::gbkToUtf8("JSON.stringify(" + gbkTarget + ")"), true);
    // JSON.stringify gives undefined for a missing member or a function, and the script fails when
    // a parent is missing; both end as an empty text. A null member gives "null".
    if (v.kind != EngineValue::String) return std::string();
    // The escaping has to come before the conversion, while the invisible characters are still
    // there.
    return platform::utf8ToGbk(escapeInvisibles(std::move(v.text)));
}

// A string answer is read as a number as well, so "12" gives 12; booleans, null and failures give
// 0.
double ScriptValue::evalNumber(const std::string& gbkScript) const
{
    if (!engine_) return 0;
    EngineValue v = engine_->evaluate(platform::gbkToUtf8(gbkScript), true);
    if (v.kind == EngineValue::Number) return v.number;
    if (v.kind == EngineValue::String) return textToNumber(v.text);
    return 0;
}

// Only a real boolean true counts; 1 or "true" answers false.
bool ScriptValue::evalBool(const std::string& gbkScript) const
{
    if (!engine_) return false;
    EngineValue v = engine_->evaluate(platform::gbkToUtf8(gbkScript), true);
    return v.kind == EngineValue::Boolean && v.boolean;
}

// For a variable v, setText("a.b", "x") runs v.a.b=$sv while $sv holds x. With the JSON flag the
// value becomes part of the script, so a syntax error in it keeps the whole script from running.
void ScriptValue::store(const std::string& before, const std::string& after, const std::string& value, bool json)
{
    // Without the JSON flag the value is a text: it reaches the engine as a string and is never
    // read as script, whatever quotes or line breaks it holds.
    if (json)
        run(before + value + after);
    else
        runWithValue(before + kValueName + after, value);
}

// ---- target rules ----

std::string ScriptValue::dotted(const std::string& path) const { return variableName_ + "." + path; }

// A path such as [0].a is joined without a point, because v.[0].a would not parse.
std::string ScriptValue::dottedUnlessBracketed(const std::string& path) const
{
    return !path.empty() && path[0] == '[' ? variableName_ + path : dotted(path);
}

// An empty path means the variable itself; any other has to start with a member name.
std::string ScriptValue::optionalPath(const std::string& path) const
{
    return path.empty() ? variableName_ : dotted(path);
}

// ---- operations ----

void ScriptValue::init()
{
    engine_ = std::make_shared<ScriptEngine>();
    run("var " + variableName_ + "={}");
}

bool ScriptValue::parse(const std::string& text)
{
    // Set to null first, so that a text that fails below leaves null and the answer false, not the
    // previous value.
    run("var " + variableName_ + "=null");
    // Standing as an argument, {"a":1} is read as an object and not as a block, and eval returns a
    // non-string unchanged.
    run("var " + variableName_ + "=eval(" + text + ")");
    return evalBool("null !=" + variableName_);
}

bool ScriptValue::parseStrict(const std::string& text)
{
    // decodeJsonInto leaves the global alone on invalid text, so the old value has to go first.
    run("var " + variableName_ + "=null");
    // A text from outside past its bound is no value: its parse could take many times its size.
    if (engine_ && platform::withinBound(text.size(), platform::kJsonBound)) engine_->decodeJsonInto(variableName_.c_str(), platform::gbkToUtf8(text));
    return evalBool("null !=" + variableName_);
}

std::string ScriptValue::toText() const { return evalJsonText(variableName_); }

void ScriptValue::setText(const std::string& path, const std::string& text)
{
    store(dotted(path) + "=", std::string(), text, false);
}

void ScriptValue::setJson(const std::string& path, const std::string& json)
{
    run(dotted(path) + "= eval(" + json + ")");
}

void ScriptValue::setNumber(const std::string& path, double number)
{
    // A non-finite number has no script form; nothing is stored.
    if (!std::isfinite(number)) return;
    char buf[32];
    // Thirteen significant digits are stored: 0.1 + 0.2 becomes 0.3, and a longer integer is
    // rounded.
    auto r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::general, 13);
    run(dotted(path) + "=" + std::string(buf, r.ptr));
}

double ScriptValue::getNumber(const std::string& path) const { return evalNumber(dotted(path)); }

std::string ScriptValue::getJson(const std::string& path) const { return evalJsonText(dotted(path)); }

std::string ScriptValue::getText(const std::string& path, bool json) const
{
    std::string target = dottedUnlessBracketed(path);
    return json ? evalJsonText(target) : evalText(target);
}

std::string ScriptValue::getReceivedText(const std::string& path) const
{
    return evalText(dottedUnlessBracketed(path), true);
}

std::string ScriptValue::memberJson(const std::string& path) const
{
    return evalJsonText(dottedUnlessBracketed(path));
}

// Gives 0 when the target is missing or has no length; a string answers with its own length.
int ScriptValue::getLength(const std::string& path) const
{
    return truncateToInt(evalNumber(optionalPath(path) + ".length"));
}

// Anything at the target that is not an array, a missing member included, is replaced by a new
// array before the value is added. With v={} pushing "x" under a gives {"a":["x"]}.
void ScriptValue::push(const std::string& value, const std::string& path, bool json)
{
    std::string p = optionalPath(path);
    store("if (Object.prototype.toString.call(" + p + ") != '[object Array]') { " + p + "=new Array();} " + p +
              ".push(",
          ")", value, json);
}

// An index outside the array reads as undefined and so gives an empty text.
std::string ScriptValue::elementJson(int index, const std::string& path) const
{
    return evalJsonText(optionalPath(path) + "[" + std::to_string(index) + "]");
}

std::string ScriptValue::getElementText(int index, const std::string& path, bool json) const
{
    std::string target = optionalPath(path) + "[" + std::to_string(index) + "]";
    return json ? evalJsonText(target) : evalText(target);
}

// An index past the end lengthens the array, and the gaps read as null in its JSON text.
void ScriptValue::setElement(int index, const std::string& value, bool json)
{
    store(variableName_ + "[" + std::to_string(index) + "]=", std::string(), value, json);
}

// Later elements move down by one, so their indexes change. A negative index counts from the end,
// as splice does.
void ScriptValue::removeElement(int index)
{
    run(variableName_ + ".splice(" + std::to_string(index) + ",1)");
}

// The numbers agree with getType, 4 for an object and 5 for an array; kinds other than 0, 4 and 5
// leave the value as it is.
void ScriptValue::reset(int kind)
{
    if (kind == 0 || kind == 4)
        run("var " + variableName_ + "={}");
    else if (kind == 5)
        run("var " + variableName_ + "=new Array()");
}

void ScriptValue::assign(const std::string& value, bool json)
{
    store(variableName_ + "=", std::string(), value, json);
}

// A member holding null counts as absent, while 0, false and an empty string count as present. A
// missing parent makes the script fail, which also answers false.
bool ScriptValue::has(const std::string& path) const { return evalBool(dotted(path) + " !=null"); }

void ScriptValue::getKeys(std::vector<std::string>& names, const std::string& path) const
{
    // The script's value is that of its last assignment, so keys a and b give "a,b,". With no keys
    // nothing is assigned in the loop and the text is empty.
    std::string text = evalText("var ary=''; for (var key in " + optionalPath(path) + ") {ary=ary+ key+','; }");
    // ary is a global of the engine and would otherwise hold on to the list.
    run("ary=null");
    names.clear();
    // Split at commas, stepping over two-byte characters; a trailing empty piece is dropped.
    for (std::size_t from = 0; from < text.size();) {
        std::size_t comma = platform::findGbkChar(text, ',', from);
        if (comma == std::string::npos) comma = text.size();
        names.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
}

int ScriptValue::getType(const std::string& path) const
{
    std::string target = optionalPath(path);
    // Null and missing values have to be sorted out first, or their tags would fall through to 4
    // below.
    if (!evalBool(target + " !=null")) return 0;
    std::string tag = evalText("Object.prototype.toString.call(" + target + ") ");
    if (tag == "[object Number]") return 2;
    if (tag == "[object Array]") return 5;
    if (tag == "[object String]") return 6;
    // Objects land here, and so does every other tag, such as that of a boolean.
    return 4;
}

void ScriptValue::clear() { run("var " + variableName_ + "={}"); }

}  // namespace jsondetail
