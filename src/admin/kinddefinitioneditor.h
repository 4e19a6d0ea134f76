#pragma once
// The document-kind definition as an indented tree of members, without its window: the rows an
// opened member adds, their captions and choices from the caption template, the value an editor's
// text stores, and the exchange of two neighbouring members.
#include <string>
#include <vector>

#include "platform/json/jsonobject.h"

// One row of the tree below the root: a member of the definition.
struct DefinitionRow {
    std::string caption;
    std::string value;  // the display text; empty for a group row
    bool group = false;  // the member holds an object and can be opened
    int indent = 1;
    std::string path;  // member names from the root joined by "."
    bool absent = false;  // a rule the definition lacks, shown with the value its absence stands for
};

// The caption of member K under the parent path P: the five sections by name, else the first
// caption found at P.K.c or head.K.c in the caption source, then in the caption template.
std::string definitionRowCaption(const JsonObject& captionSource, const std::string& member, const std::string& parentPath);

// The choices of the member at the path (from the caption template) and the display of a value
// among them. No items: the member takes free text and shows its value as it stands.
struct DefinitionChoices {
    std::vector<std::string> items;
    std::string display;
};
DefinitionChoices definitionValueChoices(const std::string& path, const std::string& value);

// The rows of the members of the object at the path ("" the whole definition), in member order;
// "toJSON" is never listed. Under the rules "B" the rules of the caption template that the
// definition lacks follow, in template order, so that a shop can turn one on.
std::vector<DefinitionRow> definitionMemberRows(const JsonObject& definition, const JsonObject& captionSource,
                                                const std::string& path, int indent);

// The step rules and any member whose path holds ZT are not edited in place.
bool definitionValueLocked(const std::string& path);

// Stores the editor's value at the path: with choices, the chosen item (进/出 and the alignments
// as their texts, any other item as its position); without, the typed text, a width ("...w") as a
// number. The value goes in through the object's setters, never as script.
void storeDefinitionValue(JsonObject& definition, const std::string& path, const DefinitionChoices& choices,
                          int chosenItem, const std::string& typed);

// The refusal of moving the row up (direction -1) or down (1), from the indents of every row of
// the tree (row 0 the root); "" when it may move.
std::string definitionMoveRefusal(const std::vector<int>& indents, int row, int direction);

// Exchanges the member at the path with the member at the other path, its neighbour in the same
// object; every other member keeps its place. When one of them is an absent rule, the absent rules
// are written first with the values they stand for, so the order stored is the order shown. False, and nothing changed, when the result does not
// read back.
bool exchangeDefinitionMembers(JsonObject& definition, const std::string& path, const std::string& otherPath);
