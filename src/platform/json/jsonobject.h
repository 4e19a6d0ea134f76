#pragma once
// JsonObject: one JSON value held in a JavaScript engine of its own.
//
// Stored layout texts are JavaScript object literals (unquoted names, function members), so
// parse() evaluates its text as script, in an engine that can reach nothing outside itself; texts
// that come from outside the program go through parseStrict(), which never evaluates. What is
// written back is compact JSON. Nothing reports an error: a failing operation gives "", 0 or false.
//
// Paths are member-access tails in script syntax ("H.KFID.w", "data[0].img"; getText also takes
// "[0].ID" on a root array). Copies share one engine and so one value; the engine goes with the
// last copy.
#include <string>
#include <vector>

#include "platform/json/scriptvalue.h"

class JsonObject : private jsondetail::ScriptValue {
public:
    // Every object starts through initJsonObject and holds an empty object.
    JsonObject();

    using ScriptValue::init;
    // True when the text gave a value other than null or undefined.
    using ScriptValue::parse;
    // As parse, for strict JSON only; invalid text leaves the value null.
    using ScriptValue::parseStrict;
    using ScriptValue::toText;
    // Without the JSON flag a value is stored as text exactly (a backslash before a quote, as
    // escapeQuotesForJson writes it, gives the bare quote); with it the value is read as script.
    using ScriptValue::setText;
    using ScriptValue::setJson;
    using ScriptValue::setNumber;
    using ScriptValue::getNumber;
    using ScriptValue::getJson;
    using ScriptValue::getText;
    using ScriptValue::getReceivedText;
    // The member's value as JSON, read once more the way parse reads a text.
    std::string getObject(const std::string& path) const;
    using ScriptValue::getLength;
    using ScriptValue::push;
    // A new object holding a copy of the element.
    JsonObject getElementObject(int index, const std::string& path = std::string()) const;
    using ScriptValue::getElementText;
    using ScriptValue::setElement;
    using ScriptValue::removeElement;
    // 0 or 4: an empty object; 5: an empty array; anything else: no change.
    using ScriptValue::reset;
    using ScriptValue::assign;
    using ScriptValue::has;
    using ScriptValue::getKeys;
    // 0 missing/null, 2 number, 4 object (and true/false, functions), 5 array, 6 text.
    using ScriptValue::getType;
    using ScriptValue::clear;

    using ScriptValue::variableName;

private:
    friend void initJsonObject(JsonObject& object);
};

// The construction step of every JsonObject: variable "da", then a fresh engine.
void initJsonObject(JsonObject& object);
