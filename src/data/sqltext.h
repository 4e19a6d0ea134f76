#pragma once
// The one way a text value enters SQL: between single quotes, each quote inside doubled. Every
// builder, assignment text and lookup that puts a value between quotes goes through here, so a
// name such as 张三's 店 is stored as typed and can never end the literal early.
#include <string>
#include <string_view>

// 'value' with every ' inside doubled.
std::string quoteSql(std::string_view value);

// Each value quoted, joined by commas: the inside of an "in (...)" list, which unlike a chain of
// "or" terms has no depth limit.
template <class Values>
std::string quotedList(const Values& values)
{
    std::string list;
    for (const auto& value : values) {
        if (!list.empty()) list += ",";
        list += quoteSql(value);
    }
    return list;
}

// "(C is null or C='')": a column never written reads as empty, as a row written with '' does.
// Kept apart from ifnull(C,'') so an index on the column still serves the test.
std::string isEmptyTextSql(std::string_view column);

// "K = I||''": the lines whose text key K (a CHAR column such as DJID) names the row whose INTEGER ID
// is the expression I (a join's column). Written "K = I" the engine compares as numbers and no index on
// K serves; compared as text it seeks the key. Keys are stored in one form, the integer's digits
// (data/documentkeys.h rewrites another program's '123.0' at the opening), so one spelling is sought;
// a key known as a value is compared plainly, "K = '123'". No bracket: a list's join rewrite takes
// the first ")" after a join for its chain's.
std::string documentKeyIs(std::string_view key, std::string_view id);

// Bytes as a blob literal X'...' of hex digits, which no byte of the value can end early.
std::string blobSql(std::string_view bytes);

// An operator's search text as a LIKE pattern and its escape clause, to follow " like ": "%", "_"
// and "\" typed match themselves. Containing: '%text%' escape '\'; starting: 'text%' escape '\'.
std::string likeContaining(std::string_view text);
std::string likeStartingWith(std::string_view text);
// " and C like '%text%' escape '\'" for a typed text, nothing for an empty box: a box left empty
// limits nothing, and a LIKE would drop the rows whose column was never written.
std::string andContaining(std::string_view column, std::string_view text);
