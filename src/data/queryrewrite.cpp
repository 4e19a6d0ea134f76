#include "data/queryrewrite.h"

#include "platform/gbktext.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace sqlrewrite {
namespace {

constexpr char kQuoted = '\x01';
constexpr char kWide = '\x02';

bool isFiller(char c) { return c == kQuoted || c == kWide; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A statement text beside its mask, cut and searched together.
struct Masked {
    std::string text;
    std::string mask;

    static Masked of(std::string_view sql, bool lower)
    {
        Masked m{std::string(sql), literalMask(sql, lower)};
        if (lower)
            for (std::size_t i = 0; i < m.text.size(); ++i)
                if (!isFiller(m.mask[i])) m.text[i] = m.mask[i];
        return m;
    }
    void erase(std::size_t pos, std::size_t n)
    {
        text.erase(pos, n);
        mask.erase(pos, n);
    }
    Masked sub(std::size_t pos, std::size_t n) const { return {text.substr(pos, n), mask.substr(pos, n)}; }
    void trim()
    {
        std::size_t b = 0, e = mask.size();
        while (b < e && isSpace(mask[b])) ++b;
        while (e > b && isSpace(mask[e - 1])) --e;
        *this = sub(b, e - b);
    }
    // Removes the first match of re (or every match), found in the mask.
    bool eraseMatch(const boost::regex& re, bool all)
    {
        bool any = false;
        std::size_t from = 0;
        boost::smatch m;
        while (from <= mask.size()) {
            std::string::const_iterator start = mask.cbegin() + static_cast<std::ptrdiff_t>(from);
            if (!boost::regex_search(start, mask.cend(), m, re)) break;
            std::size_t pos = static_cast<std::size_t>(m[0].first - mask.cbegin());
            std::size_t len = static_cast<std::size_t>(m[0].second - m[0].first);
            erase(pos, len);
            any = true;
            if (!all || len == 0) break;
            from = pos;
        }
        return any;
    }
};

// The patterns are fixed; each is compiled once, at its first use rather than at the program's
// start. "." also matches line ends.
constexpr auto kPatternFlags = boost::regex::perl | boost::regex::icase | boost::regex::mod_s;
const boost::regex& selectFromPattern()
{
    static const boost::regex pattern("SELECT.+from\\s+", kPatternFlags);
    return pattern;
}
const boost::regex& orderDescPattern()
{
    static const boost::regex pattern("order\\s+by\\s+.+\\s+desc", kPatternFlags);
    return pattern;
}
const boost::regex& orderBlankPattern()
{
    static const boost::regex pattern("order\\s+by\\s+.+\\s", kPatternFlags);
    return pattern;
}

std::size_t findIgnoreCase(std::string_view hay, std::string_view needle, std::size_t from = 0)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (needle.size() > hay.size()) return std::string::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string::npos;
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
        } else if (platform::isGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < sql.size()) {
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
    Masked all = Masked::of(sql, false);
    std::vector<Masked> parts;
    std::size_t from = 0;
    for (std::size_t at = findIgnoreCase(all.mask, "join"); at != std::string::npos;
         at = findIgnoreCase(all.mask, "join", from)) {
        parts.push_back(all.sub(from, at - from));
        from = at + 4;
    }
    if (parts.empty()) return std::string(sql);
    if (from < all.text.size()) parts.push_back(all.sub(from, std::string::npos));

    Masked& first = parts.front();
    for (std::size_t k = 1; k < parts.size(); ++k) {
        std::size_t close = parts[k].mask.find(')');
        if (close == std::string::npos) continue;
        std::size_t open = first.mask.rfind('(');
        std::size_t fromWord = first.mask.rfind("from");
        if (open == std::string::npos) continue;
        if (fromWord != std::string::npos && open <= fromWord) continue;
        first.text[open] = first.mask[open] = ' ';
        parts[k].text[close] = parts[k].mask[close] = ' ';
    }

    std::string out;
    for (const Masked& p : parts) {
        if (!out.empty()) out += " join ";
        out += p.text;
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

std::string countQuery(std::string_view sql)
{
    Masked s = Masked::of(sql, true);
    if (s.mask.find("count(") != std::string::npos) return s.text;

    Masked rest = s;
    rest.eraseMatch(selectFromPattern(), true);
    rest.trim();

    Masked head = s.sub(0, s.mask.find("from"));
    std::string inner;
    std::size_t itemStart = 0;
    for (std::size_t comma = head.mask.find(','); comma != std::string::npos; comma = head.mask.find(',', comma + 1)) {
        std::size_t open = head.mask.find('(', itemStart);
        if (open != std::string::npos && open < comma) {
            std::size_t close = head.mask.find(')', itemStart);
            if (close != std::string::npos) inner = head.text.substr(itemStart, close - itemStart + 1);
            break;
        }
        itemStart = comma + 1;
    }
    if (inner.empty()) {
        std::size_t end = 0;
        while (end < rest.mask.size() && !isSpace(rest.mask[end])) ++end;
        for (std::size_t i = 0; i < end; ++i)
            if (rest.mask[i] != '(') inner += rest.text[i];
        inner += ".id";
    }

    if (rest.mask.find(" desc") != std::string::npos)
        rest.eraseMatch(orderDescPattern(), false);
    else
        rest.eraseMatch(orderBlankPattern(), false);

    std::string innerStatement = platform::trimBlanks(inner).starts_with("select ")
                                     ? inner + " from " + rest.text
                                     : " select " + inner + " from " + rest.text;
    return " select count(*) as count from (" + innerStatement + ") as a";
}

std::string_view statementLead(std::string_view sql) { return sql.substr(platform::skipGbkWhiteSpace(sql, 0, "(")); }

namespace {

// One word, mark or opaque run (a quoted value or double-byte text) of a statement's mask.
struct Token {
    std::size_t begin;
    std::size_t end;
    std::string word;  // lower-case ASCII; empty for a mark or an opaque run
    char mark;         // the character of a mark, 0 otherwise
};

bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'; }

std::vector<Token> tokensOf(const std::string& mask)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < mask.size()) {
        char c = mask[i];
        std::size_t start = i;
        if (isSpace(c)) {
            ++i;
        } else if (isWordChar(c)) {
            while (i < mask.size() && isWordChar(mask[i])) ++i;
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

std::string withoutShownJoins(std::string_view countSql, const TableLookup& lookup)
{
    std::string text(countSql);
    for (;;) {
        std::string mask = literalMask(text, true);
        // Quoted names and the join forms that are not plain left joins are left to the engine.
        if (mask.find_first_of("\"`[") != std::string::npos) return text;
        std::vector<Token> tokens = tokensOf(mask);
        for (const Token& token : tokens)
            if (token.word == "natural" || token.word == "using" || token.word == "right" || token.word == "full") return text;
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

std::string withoutGroupedItems(std::string_view countSql)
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
    bool grouped = false;
    std::vector<std::string> aliases;  // the last word of every item: an alias, or a bare column name
    std::vector<std::size_t> named;    // bare words of the group by and having clauses
    int depth = 0;
    for (std::size_t i = headSize; i < innerEnd; ++i) {
        if (isMark(t, i, '(')) ++depth;
        if (isMark(t, i, ')') && --depth < 0) return text;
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
            if (itemEnds && !w.empty() && !isMark(t, i - 1, '.')) aliases.push_back(w);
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
            region = Having;
        } else if (w == "order" || w == "limit" || w == "window") {
            region = Tail;
        } else if (region == GroupBy || region == Having) {
            named.push_back(i);
        }
    }
    if (!grouped || depth != 0) return text;
    // An item may give the grouping or the having its name: then the items stay.
    for (std::size_t i : named) {
        const std::string& w = t[i].word;
        if (w.empty() || isMark(t, i - 1, '.') || isMark(t, i + 1, '.') || isMark(t, i + 1, '(')) continue;
        if (std::find(aliases.begin(), aliases.end(), w) != aliases.end()) return text;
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
