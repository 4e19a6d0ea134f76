#pragma once
// LayoutJson: the layout reader of the field panel, the same kind of value as JsonObject under a
// variable of its own, plus reading column definitions into flat records.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/scriptvalue.h"

// One column or field definition of a layout; texts empty and numbers 0 until read.
struct ColumnDefinition {
    std::string key;  // the member name
    std::string c;    // caption
    std::string w;    // width, as text
    std::string a;
    std::string n;
    std::string t;
    std::string f;
    std::string s;
    std::string spare1;  // the three texts and two numbers marked spare are never filled;
    std::string spare2;  // they keep the record's field order
    std::string spare3;
    std::string x;
    std::string g;
    std::string e;
    std::int32_t spareNumber1 = 0;
    std::int32_t spareNumber2 = 0;
    std::string i;
    std::int32_t v = 0;  // member "v" as a number, truncated toward zero
    std::string d;
};

class LayoutJson : private jsondetail::ScriptValue {
public:
    // Every object starts through newLayoutJson and holds an empty object.
    LayoutJson();

    using ScriptValue::init;
    using ScriptValue::parse;
    using ScriptValue::parseStrict;
    // Reads the definitions under `path` ("H" when empty) of a layout text: each member that
    // qualifies, followed by those of its ".co" children (one level only).
    static void readColumnTree(const std::string& layoutText, std::vector<ColumnDefinition>& definitions,
                               const std::string& path = std::string());
    // Appends the definition under `key` of `source` when its width is above zero or its v is 1;
    // 1 when appended, else 0.
    static int readColumnDefinition(const LayoutJson& source, std::vector<ColumnDefinition>& definitions,
                                    const std::string& key);
    using ScriptValue::toText;
    using ScriptValue::setText;
    using ScriptValue::setJson;
    using ScriptValue::setNumber;
    using ScriptValue::getNumber;
    using ScriptValue::getJson;
    using ScriptValue::getText;
    // A new object holding a copy of the member's value.
    LayoutJson getObject(const std::string& path) const;
    using ScriptValue::getLength;
    using ScriptValue::push;
    LayoutJson getElementObject(int index, const std::string& path = std::string()) const;
    using ScriptValue::getElementText;
    using ScriptValue::setElement;
    using ScriptValue::removeElement;
    using ScriptValue::reset;
    using ScriptValue::assign;
    using ScriptValue::has;
    using ScriptValue::getKeys;
    using ScriptValue::getType;

    using ScriptValue::variableName;

private:
    friend void newLayoutJson(LayoutJson& object);
};

// The construction step of every LayoutJson: its own variable name, then a fresh engine.
void newLayoutJson(LayoutJson& object);
