#pragma once
// The orders' substring index as a program with SQL alone reads it (the sqlite3 tool): an order holds
// a key when the key's token (its tag in lower case, then its bytes in hex, as the engine's hex()
// writes them) lists the order's ID.
#include <cctype>
#include <string>

namespace testsupport {

// The match of a key, tag and text: the whole token, or (prefix) every token that begins with it.
inline std::string keyMatchSql(char tag, const std::string& text, bool prefix = false)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(tag)));
    // The quotes as char(34), so that the statement passes a shell's double quotes whole.
    return std::string("(char(34) || '") + lower + "' || lower(hex('" + text + "')) || char(34) || '" + (prefix ? "*" : "") + "')";
}

// How many orders (or, with id, whether that order) hold the key.
inline std::string keyHeldSql(char tag, const std::string& text, const std::string& id = {}, bool prefix = false)
{
    return "select count(*) from wxsj_substrings where wxsj_substrings match " + keyMatchSql(tag, text, prefix) +
           (id.empty() ? "" : " and rowid = " + id);
}

// The keys the index holds, of the order with id or of all orders.
inline std::string keysHeldSql(const std::string& id = {})
{
    return "create virtual table if not exists temp.kv_keys using fts5vocab(main, 'wxsj_substrings', 'instance'); "
           "select count(*) from temp.kv_keys" + (id.empty() ? "" : " where doc = " + id) + ";";
}

// The highest order ID the index covers, -1 while it is not whole.
inline constexpr const char* kIndexMarkSql = "select ifnull((select ID from wxsj_substrings_mark), -1)";

// Takes every key and the mark out, as an opening cut short before the index was whole leaves it.
inline constexpr const char* kEmptyTheIndexSql =
    "insert into wxsj_substrings (wxsj_substrings) values ('delete-all'); delete from wxsj_substrings_mark;";

}  // namespace testsupport
