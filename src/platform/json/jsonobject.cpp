#include "platform/json/jsonobject.h"

void initJsonObject(JsonObject& object)
{
    object.variableName_ = "da";
    object.init();
}

JsonObject::JsonObject() { initJsonObject(*this); }

std::string JsonObject::getObject(const std::string& path) const
{
    std::string json = memberJson(path);
    // Objects, arrays, numbers, true/false and null read back as the same text, so only a text
    // value needs the round through a fresh engine (where it is evaluated once more as script).
    if (json.empty() || json[0] != '"') return json;
    JsonObject fresh;
    fresh.parse(json);
    return fresh.toText();
}

JsonObject JsonObject::getElementObject(int index, const std::string& path) const
{
    JsonObject element;
    element.parse(elementJson(index, path));
    return element;
}
