/*
 * Parses a layout text once, in the constructor, then answers questions about it by dotted path;
 * an empty path means the top level.
 */
#pragma once
// Reading a layout text in tests: member names and values by path.
#include "platform/json/jsonobject.h"

#include <string>
#include <vector>

struct LayoutText {
    explicit LayoutText(const std::string& text) { parsed = json.parse(text); }
    std::vector<std::string> keys(const std::string& path = std::string()) const
    {
        std::vector<std::string> names;
        json.getKeys(names, path);
        return names;
    }
    std::string text(const std::string& path) const { return json.getText(path); }
    std::string object(const std::string& path) const { return json.getJson(path); }
    bool has(const std::string& path) const { return json.has(path); }

    JsonObject json;
    // False until the constructor has parsed; the query methods do not check it.
    bool parsed = false;
};
