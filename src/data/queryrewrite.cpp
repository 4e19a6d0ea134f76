#include "data/queryrewrite.h"

#include "platform/gbktext.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace sqlrewrite {
namespace {

constexpr char kQuoted = '\x01';
constexpr char kWide = '\x02';

// A byte that can follow a lead byte (the digits begin a four-byte character): a quote after a
// broken lead byte still opens a value, as the engine reads it.
bool continuesWideCharacter(unsigned char c) { return (c >= 0x30 && c <= 0x39) || (c >= 0x40 && c <= 0xFE && c != 0x7F); }
bool isFiller(char c) { return c == kQuoted || c == kWide; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that continues a name: SQLite reads double-byte characters as letters of a name.
bool continuesName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == kWide;
}

// Where word (lower case) stands as a whole word of the lowered mask, from the left.
std::vector<std::size_t> wordPositions(const std::string& mask, std::string_view word, std::size_t end)
{
    std::vector<std::size_t> at;
    for (std::size_t i = mask.find(word); i != std::string::npos && i + word.size() <= end; i = mask.find(word, i + 1)) {
        const std::size_t after = i + word.size();
        if ((i == 0 || !continuesName(mask[i - 1])) && (after == mask.size() || !continuesName(mask[after]))) at.push_back(i);
    }
    return at;
}

}  // namespace

std::string literalMask(std::string_view sql, bool lower)
{
    std::string mask(sql.size(), kQuoted);
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quoted) {
            if (c != '\'') continue;  // stays filler
            if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                ++i;  // a doubled quote is part of the value
                continue;
            }
            quoted = false;
            mask[i] = '\'';
        } else if (c == '\'') {
            quoted = true;
            mask[i] = '\'';
        } else if (platform::isGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < sql.size() &&
                   continuesWideCharacter(static_cast<unsigned char>(sql[i + 1]))) {
            mask[i] = mask[i + 1] = kWide;
            ++i;
        } else {
            mask[i] = (lower && c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
    }
    return mask;
}

std::string normalizeJoins(std::string_view sql)
{
    std::string text(sql);
    std::string mask = literalMask(sql, true);
    const std::vector<std::size_t> joins = wordPositions(mask, "join", mask.size());
    if (joins.empty()) return text;
    const std::size_t firstEnd = joins.front();
    const std::vector<std::size_t> froms = wordPositions(mask, "from", firstEnd);
    const std::size_t lastFrom = froms.empty() ? std::string::npos : froms.back();
    // Each part after a join that closes a bracket takes the first part's last "(" after its from:
    // the brackets of a nested chain, never those of the items or of a cast before the from.
    for (std::size_t k = 0; k < joins.size(); ++k) {
        const std::size_t begin = joins[k] + 4, end = k + 1 < joins.size() ? joins[k + 1] : mask.size();
        const std::size_t close = mask.find(')', begin);
        if (close == std::string::npos || close >= end) continue;
        const std::size_t open = mask.rfind('(', firstEnd - (firstEnd > 0 ? 1 : 0));
        if (firstEnd == 0 || open == std::string::npos) continue;
        if (lastFrom != std::string::npos && open <= lastFrom) continue;
        text[open] = mask[open] = ' ';
        text[close] = mask[close] = ' ';
    }
    std::string out = text.substr(0, firstEnd);
    for (std::size_t k = 0; k < joins.size(); ++k) {
        const std::size_t begin = joins[k] + 4, end = k + 1 < joins.size() ? joins[k + 1] : text.size();
        if (k + 1 == joins.size() && begin == end) break;  // nothing after the last join
        if (!out.empty()) out += " join ";
        out += text.substr(begin, end - begin);
    }
    return out;
}

std::string nestJoins(std::string_view sql)
{
    if (platform::findGbkText(platform::lowerAsciiGbk(sql), "join") == std::string::npos) return std::string(sql);
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = sql.find(')'); at != std::string::npos; at = sql.find(')', from)) {
        parts.emplace_back(sql.substr(from, at - from));
        from = at + 1;
    }
    parts.emplace_back(sql.substr(from));

    std::string out = parts[0];
    int dropped = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string next = platform::lowerAsciiGbk(platform::trimBlanks(parts[i + 1]));
        if (next.starts_with("join") || next.starts_with("left") || next.starts_with("where"))
            ++dropped;
        else
            out += ")";
        out += parts[i + 1];
    }
    dropped = std::min(dropped, 8);
    if (dropped == 0) return out;
    std::string run(static_cast<std::size_t>(dropped), '(');
    for (std::size_t at = out.find(run); at != std::string::npos; at = out.find(run, at)) out.erase(at, run.size());
    return out;
}

std::string_view statementLead(std::string_view sql) { return sql.substr(platform::skipGbkWhiteSpace(sql, 0, "(")); }

namespace {

// One word, mark or quoted value of a statement's mask.
struct Token {
    std::size_t begin;
    std::size_t end;
    std::string word;  // lower-case ASCII (double-byte characters as filler); empty for a mark or a value
    char mark;         // the character of a mark, 0 otherwise
};

std::vector<Token> tokensOf(const std::string& mask)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < mask.size()) {
        char c = mask[i];
        std::size_t start = i;
        if (isSpace(c)) {
            ++i;
        } else if (continuesName(c)) {
            // Double-byte characters are letters of the name they stand in, as the engine reads them.
            while (i < mask.size() && continuesName(mask[i])) ++i;
            tokens.push_back({start, i, mask.substr(start, i - start), 0});
        } else if (isFiller(c)) {
            while (i < mask.size() && isFiller(mask[i])) ++i;
            tokens.push_back({start, i, {}, 0});
        } else {
            ++i;
            tokens.push_back({start, i, {}, c});
        }
    }
    return tokens;
}

// A "left [outer] join T [[as] A] on x.C = T.K" over tokens [first, last].
struct LeftJoin {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string table;
    std::string name;  // the alias, or the table
    std::string key;   // K
};

bool isMark(const std::vector<Token>& t, std::size_t i, char mark) { return i < t.size() && t[i].mark == mark; }
bool isWord(const std::vector<Token>& t, std::size_t i, std::string_view word) { return i < t.size() && t[i].word == word; }
bool isName(const std::vector<Token>& t, std::size_t i) { return i < t.size() && !t[i].word.empty(); }

// Reads "q . c" at i: answers the qualifier and column and moves i past them.
bool qualifiedColumn(const std::vector<Token>& t, std::size_t& i, std::string& qualifier, std::string& column)
{
    if (!isName(t, i) || !isMark(t, i + 1, '.') || !isName(t, i + 2)) return false;
    qualifier = t[i].word;
    column = t[i + 2].word;
    i += 3;
    return true;
}

bool readLeftJoin(const std::vector<Token>& t, std::size_t at, LeftJoin& join)
{
    static const char* const kClauseEnds[] = {"left", "join", "inner", "cross", "where", "group", "order",
                                              "limit", "having", "union", "window"};
    std::size_t i = at;
    if (!isWord(t, i, "left")) return false;
    ++i;
    if (isWord(t, i, "outer")) ++i;
    if (!isWord(t, i, "join") || !isName(t, i + 1)) return false;
    join.first = at;
    join.table = t[i + 1].word;
    join.name = join.table;
    i += 2;
    if (isWord(t, i, "as")) ++i;
    if (isName(t, i) && !isWord(t, i, "on")) join.name = t[i++].word;
    if (!isWord(t, i++, "on")) return false;
    std::string q1, c1, q2, c2;
    if (!qualifiedColumn(t, i, q1, c1) || !isMark(t, i++, '=') || !qualifiedColumn(t, i, q2, c2)) return false;
    if (q2 == join.name && q1 != join.name)
        join.key = c2;
    else if (q1 == join.name && q2 != join.name)
        join.key = c1;
    else
        return false;
    join.last = i - 1;
    if (i == t.size() || isMark(t, i, ')')) return true;
    for (const char* end : kClauseEnds)
        if (isWord(t, i, end)) return true;
    return false;
}

// True when a token outside the join names its table: table or alias, or a column of the table.
bool namedElsewhere(const std::vector<Token>& t, const LeftJoin& join, const TableColumns& columns)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i >= join.first && i <= join.last) continue;
        const std::string& w = t[i].word;
        if (w.empty()) continue;
        if (w == join.name || w == join.table) return true;
        if (i > 0 && isMark(t, i - 1, '.')) continue;  // a column of some other table
        for (const std::string& column : columns.names)
            if (platform::lowerAsciiGbk(column) == w) return true;
    }
    return false;
}

}  // namespace

namespace {

// The statement's tokens with the bracket depth of each; false when its brackets do not pair.
bool depthsOf(const std::vector<Token>& t, std::vector<int>& depth)
{
    int d = 0;
    depth.clear();
    for (const Token& token : t) {
        if (token.mark == ')' && --d < 0) return false;
        depth.push_back(d);
        if (token.mark == '(') ++d;
    }
    return d == 0;
}

// A statement that is a count of its own: its one item is count(...) named count, over no grouping
// and no compound. Its value is the total, as the windows that write one mean it.
bool isOwnCount(const std::vector<Token>& t, const std::vector<int>& depth)
{
    if (!isWord(t, 0, "select") || !isWord(t, 1, "count") || !isMark(t, 2, '(')) return false;
    std::size_t i = 3;
    while (i < t.size() && depth[i] > 0) ++i;
    if (!isMark(t, i++, ')')) return false;
    if (isWord(t, i, "as")) ++i;
    if (!isWord(t, i++, "count") || (i < t.size() && !isWord(t, i, "from"))) return false;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (depth[k] > 0) continue;
        const std::string& w = t[k].word;
        if ((w == "group" && isWord(t, k + 1, "by")) || w == "union" || w == "intersect" || w == "except" || w == "select")
            return false;
    }
    return true;
}

// An aggregate function's call at i: its rows become one row (or one a group).
bool isAggregateCall(const std::vector<Token>& t, std::size_t i)
{
    static const char* const kAggregates[] = {"avg",  "count", "group_concat", "max", "min", "string_agg", "sum", "total",
                                              "json_group_array", "json_group_object", "jsonb_group_array",
                                              "jsonb_group_object", "median", "percentile", "percentile_cont",
                                              "percentile_disc"};
    if (!isMark(t, i + 1, '(') || t[i].word.empty()) return false;
    return std::find(std::begin(kAggregates), std::end(kAggregates), t[i].word) != std::end(kAggregates);
}

}  // namespace

std::string countQuery(std::string_view sql)
{
    const std::string mask = literalMask(sql, true);
    const std::string whole(sql);
    // Quoted names and comments are not read: the statement is counted exactly as it stands (the
    // line end keeps a closing comment from taking the bracket).
    if (mask.find_first_of("\"`[") != std::string::npos || mask.find("--") != std::string::npos ||
        mask.find("/*") != std::string::npos)
        return " select count(*) as count from ( " + whole + "\n) as a";
    std::size_t end = mask.size();
    while (end > 0 && (isSpace(mask[end - 1]) || mask[end - 1] == ';')) --end;
    const std::vector<Token> t = tokensOf(mask.substr(0, end));
    std::vector<int> depth;
    if (!depthsOf(t, depth)) return " select count(*) as count from ( " + whole + " ) as a";
    if (isOwnCount(t, depth)) {
        // Lowered outside its values, so that its column is read as count whatever case it was written in.
        std::string lowered = whole;
        for (std::size_t i = 0; i < lowered.size(); ++i)
            if (!isFiller(mask[i])) lowered[i] = mask[i];
        return lowered;
    }

    // The final order by (of the statement, not of a bracket inside it) orders rows that are only
    // counted: it goes, up to a limit that may follow it.
    std::size_t orderAt = t.size();
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (depth[i] == 0 && isWord(t, i, "order") && isWord(t, i + 1, "by")) orderAt = i;
    std::string statement = whole.substr(0, end);
    if (orderAt < t.size()) {
        std::size_t limitAt = orderAt;
        while (limitAt < t.size() && !(depth[limitAt] == 0 && isWord(t, limitAt, "limit"))) ++limitAt;
        const std::size_t cut = t[orderAt].begin, cutEnd = limitAt < t.size() ? t[limitAt].begin : end;
        std::size_t headEnd = cut;
        while (headEnd > 0 && isSpace(mask[headEnd - 1])) --headEnd;
        statement = whole.substr(0, headEnd);
        if (cutEnd < end) statement += " " + whole.substr(cutEnd, end - cutEnd);
    }
    return " select count(*) as count from ( " + statement + " ) as a";
}

std::string withoutShownJoins(std::string_view countSql, const TableLookup& lookup)
{
    std::string text(countSql);
    for (;;) {
        std::string mask = literalMask(text, true);
        // Quoted names and the join forms that are not plain left joins are left to the engine.
        if (mask.find_first_of("\"`[") != std::string::npos) return text;
        std::vector<Token> tokens = tokensOf(mask);
        std::vector<int> depth;
        if (!depthsOf(tokens, depth)) return text;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& w = tokens[i].word;
            if (w == "natural" || w == "using" || w == "right" || w == "full") return text;
            // A compound inside a subquery of the counted statement (the substring index's candidates)
            // leaves its rows as they are; one of the counted statement itself is left to the engine.
            if ((w == "union" || w == "intersect" || w == "except") && depth[i] < 2) return text;
        }
        bool dropped = false;
        // From the last join back: a later join may name an earlier one's table.
        for (std::size_t i = tokens.size(); i-- > 0 && !dropped;) {
            LeftJoin join;
            if (!readLeftJoin(tokens, i, join)) continue;
            TableColumns columns = lookup(join.table);
            if (columns.rowKey.empty() || platform::lowerAsciiGbk(columns.rowKey) != join.key) continue;
            if (namedElsewhere(tokens, join, columns)) continue;
            std::size_t begin = tokens[join.first].begin, end = tokens[join.last].end;
            text.replace(begin, end - begin, 1, ' ');
            dropped = true;
        }
        if (!dropped) return text;
    }
}

std::string withoutCountedItems(std::string_view countSql)
{
    std::string text(countSql);
    const std::string mask = literalMask(text, true);
    if (mask.find_first_of("\"`[") != std::string::npos) return text;
    const std::vector<Token> t = tokensOf(mask);
    // " select count(*) as count from ( select ... ) as a", as countQuery writes it.
    static const char* const kHead[] = {"select", "count", "(", "*", ")", "as", "count", "from", "(", "select"};
    const std::size_t headSize = std::size(kHead);
    if (t.size() < headSize + 4) return text;
    for (std::size_t i = 0; i < headSize; ++i) {
        const std::string_view want = kHead[i];
        const bool mark = want.size() == 1 && !std::isalpha(static_cast<unsigned char>(want[0]));
        if (mark ? !isMark(t, i, want[0]) : !isWord(t, i, want)) return text;
    }
    const std::size_t innerEnd = t.size() - 3;
    if (!isMark(t, innerEnd, ')') || !isWord(t, innerEnd + 1, "as") || !isWord(t, innerEnd + 2, "a")) return text;

    // The inner statement's own clauses, at its bracket depth.
    enum Region { Items, Body, GroupBy, Having, Tail } region = Items;
    std::size_t itemsEnd = 0;
    bool grouped = false, having = false, aggregate = false;
    std::vector<std::string> aliases;      // the last word of every item: an alias, or a bare column name
    std::vector<std::string> givenNames;   // the names items give (with or without "as"), not their columns
    std::vector<std::size_t> named;        // bare words of the group by and having clauses
    std::vector<std::size_t> conditions;   // words after the items, where a given name may stand too
    int depth = 0;
    std::vector<bool> subquery;  // per open bracket: whether a select of its own stands in it
    for (std::size_t i = headSize; i < innerEnd; ++i) {
        if (isMark(t, i, '(')) {
            ++depth;
            subquery.push_back(isWord(t, i + 1, "select") || (!subquery.empty() && subquery.back()));
        }
        if (isMark(t, i, ')')) {
            if (--depth < 0) return text;
            subquery.pop_back();
        }
        // An aggregate of a subquery among the items makes no row of its own.
        if (region == Items && isAggregateCall(t, i) && (subquery.empty() || !subquery.back())) aggregate = true;
        if (region == Body) conditions.push_back(i);
        if (depth > 0 || isMark(t, i, ')')) {
            if (region == GroupBy || region == Having) named.push_back(i);
            continue;
        }
        if (region == GroupBy && !t[i].word.empty() && std::isdigit(static_cast<unsigned char>(t[i].word[0]))) return text;
        const std::string& w = t[i].word;
        if (w == "union" || w == "intersect" || w == "except" || w == "select") return text;
        if (region == Items) {
            if (w == "distinct" || w == "over") return text;
            const bool itemEnds = isMark(t, i + 1, ',') || isWord(t, i + 1, "from");
            if (itemEnds && !w.empty() && !isMark(t, i - 1, '.')) {
                aliases.push_back(w);
                if (i > headSize && !isMark(t, i - 1, ',')) givenNames.push_back(w);
            }
            if (w == "from") {
                if (i == headSize) return text;
                itemsEnd = i;
                region = Body;
            }
            continue;
        }
        if (w == "group" && isWord(t, i + 1, "by")) {
            grouped = true;
            region = GroupBy;
            ++i;
        } else if (w == "having") {
            having = true;
            region = Having;
        } else if (w == "order" || w == "limit" || w == "window") {
            region = Tail;
        } else if (region == GroupBy || region == Having) {
            named.push_back(i);
        }
    }
    if (depth != 0) return text;
    auto bare = [&t](std::size_t i) {
        return !t[i].word.empty() && !isMark(t, i - 1, '.') && !isMark(t, i + 1, '.') && !isMark(t, i + 1, '(');
    };
    if (grouped) {
        // An item may give the grouping or the having its name: then the items stay.
        for (std::size_t i : named)
            if (bare(i) && std::find(aliases.begin(), aliases.end(), t[i].word) != aliases.end()) return text;
    } else {
        // Without a grouping the items decide the number of rows only through an aggregate (one row
        // over all) or a having; a condition may use a name an item gives.
        if (aggregate || having) return text;
        for (std::size_t i : conditions)
            if (bare(i) && std::find(givenNames.begin(), givenNames.end(), t[i].word) != givenNames.end()) return text;
    }
    const std::size_t begin = t[headSize].begin, end = t[itemsEnd - 1].end;
    text.replace(begin, end - begin, "1");
    return text;
}

bool lacksWhereClause(std::string_view sql)
{
    std::string mask = literalMask(sql, true);
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        std::string_view statement = std::string_view(mask).substr(start, end - start);
        std::size_t b = statement.size() - statementLead(sql.substr(start, end - start)).size();
        std::size_t e = b;
        while (e < statement.size() && statement[e] >= 'a' && statement[e] <= 'z') ++e;
        std::string_view keyword = statement.substr(b, e - b);
        if ((keyword == "update" || keyword == "delete") && statement.find("where") == std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace sqlrewrite
