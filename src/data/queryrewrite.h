#pragma once
// Text rewriting of SELECT statements: join chains in the nested style flattened, a list query
// turned into a count of its rows, and the where guard of single statements. All of them look
// only at the SQL outside quoted values, so a search text such as 'Joint' or 'PJ0001' passes
// through exactly as typed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sqlrewrite {

// The statement with the parentheses of a nested join chain taken out; join and from are words in
// any letter case.
std::string normalizeJoins(std::string_view sql);
// A second flattening that closes no brackets after join, left or where.
std::string nestJoins(std::string_view sql);
// The statement that counts the rows of a list query; its one column is named count. It is the
// statement itself, without its final order by, inside " select count(*) as count from ( ... ) as a"
// (what the statement returns, exactly); a statement that is a count of its own (one item
// count(...) named count, not grouped) is answered as it stands, lowered outside its quoted values.
std::string countQuery(std::string_view sql);
// What the count rewriting needs to know of a table: its column names and the name of its row key
// (an INTEGER PRIMARY KEY), both empty for a table that is not there.
struct TableColumns {
    std::vector<std::string> names;
    std::string rowKey;
};
using TableLookup = std::function<TableColumns(std::string_view table)>;

// The count query without the left joins that only bring shown columns: a "left join T on x.C=T.K"
// whose K is T's row key yields exactly one row for every row before it, so when nothing else in the
// statement names T (qualified, bare, or by one of T's column names) the count is the same without it.
// Anything it cannot read for certain stays as it is.
std::string withoutShownJoins(std::string_view countSql, const TableLookup& lookup);

// The count query with the items of its statement replaced by 1: the rows or groups are counted,
// so the values of each need not be worked out. The items stay when the statement is distinct or
// compound, when its group by or having may name one of them (an alias, a bare column that ends an
// item, a column number), and, without a grouping, when an item holds an aggregate, a having stands
// or a condition may use a name an item gives.
std::string withoutCountedItems(std::string_view countSql);

// True when a statement of the text begins with update or delete and has no where outside its
// quoted values: such a text is refused before the engine sees it.
bool lacksWhereClause(std::string_view sql);

// The statement from its first character that is neither white space nor an opening bracket:
// where its first keyword starts. The where guards look there, since the engine skips all of
// these before the keyword.
std::string_view statementLead(std::string_view sql);

// The text with every quoted value's bytes, and every double-byte character, replaced by filler
// bytes that no keyword search matches; ASCII letters outside the quotes lowered when asked.
// Same length as the input, so a position found in it is a position in the input.
std::string literalMask(std::string_view sql, bool lower);

}  // namespace sqlrewrite
