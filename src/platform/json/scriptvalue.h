#pragma once
// The common working of JsonObject and LayoutJson: one value held in a named global of a script
// engine of its own, read and changed through short scripts built from the variable name, the
// caller's path and value. Texts are GBK on this side and UTF-8 inside the engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsondetail {

class ScriptEngine;

// Turns a stored text that escapeQuotesForJson prepared back into the text it stood for: each
// backslash + quote (either kind) becomes the bare quote; every other byte stays.
std::string unescapeQuotes(std::string_view utf8);

// How a value's text becomes a number: the whole text (blanks around it allowed) as a decimal
// number, else 0.
double textToNumber(std::string_view text);
// The decimal number at the start of a text (after blanks), 0 when there is none.
double leadingNumber(std::string_view text);
// The engine's text as UTF-16 units. The engine keeps a character outside the basic plane that
// came as a \u escape pair as two surrogates of three bytes each, which no UTF-8 reader takes: read
// by their units, the pair is one character again and a lone half one unit of its own. A broken
// sequence is U+FFFD.
std::u16string engineUnits(std::string_view text);
// The engine's text as GBK: a character GBK has no form for is '?', or with nameOthers its code
// point in brackets ("[U+1F600]", a lone surrogate "[U+D83D]").
std::string engineTextToGbk(const std::string& text, bool nameOthers);
// A number truncated toward zero into an int (NaN gives 0; out of range, the nearest end).
int truncateToInt(double x);
// A number as the engine's answer is shown: an integer with all its digits, never a point or an
// exponent; any other number with up to 15 significant digits.
std::string numberToText(double x);

class ScriptValue {
protected:
    ScriptValue() = default;

    void init();
    bool parse(const std::string& text);
    bool parseStrict(const std::string& text);
    std::string toText() const;
    void setText(const std::string& path, const std::string& text);
    void setJson(const std::string& path, const std::string& json);
    void setNumber(const std::string& path, double number);
    double getNumber(const std::string& path) const;
    std::string getJson(const std::string& path) const;
    std::string getText(const std::string& path, bool json = false) const;
    // As getText, for a text received from outside that is kept rather than refused: a character
    // GBK has no form for reads as its code point in brackets ("[U+1F600]"), never as '?'.
    std::string getReceivedText(const std::string& path) const;
    int getLength(const std::string& path = std::string()) const;
    void push(const std::string& value, const std::string& path = std::string(), bool json = false);
    std::string getElementText(int index, const std::string& path = std::string(), bool json = false) const;
    void setElement(int index, const std::string& value, bool json = false);
    void removeElement(int index);
    void reset(int kind);
    void assign(const std::string& value, bool json = false);
    bool has(const std::string& path) const;
    void getKeys(std::vector<std::string>& names, const std::string& path = std::string()) const;
    int getType(const std::string& path = std::string()) const;
    void clear();

    // The JSON text of the member under the getText path rule / of an element, for the getObject
    // and getElementObject of the two classes.
    std::string memberJson(const std::string& path) const;
    std::string elementJson(int index, const std::string& path) const;

    const std::string& variableName() const { return variableName_; }

    std::shared_ptr<ScriptEngine> engine_;
    std::string variableName_;

private:
    bool run(const std::string& gbkScript) const;
    bool runWithValue(const std::string& gbkScript, const std::string& gbkValue) const;
    std::string evalText(const std::string& gbkScript, bool nameOthers = false) const;
    std::string evalJsonText(const std::string& gbkTarget) const;
    double evalNumber(const std::string& gbkScript) const;
    bool evalBool(const std::string& gbkScript) const;
    // Runs before + value + after: the value as a text, or with the JSON flag as script.
    void store(const std::string& scriptBefore, const std::string& scriptAfter, const std::string& value,
               bool json);

    std::string dotted(const std::string& path) const;
    std::string dottedUnlessBracketed(const std::string& path) const;
    std::string optionalPath(const std::string& path) const;
};

}  // namespace jsondetail
