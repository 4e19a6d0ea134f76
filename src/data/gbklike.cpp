/*
 * Matches LIKE patterns against GBK text one character at a time and installs that matcher in
 * SQLite. registerGbkLike binds likeFunction to the name "like"; SQLite then calls it for each
 * LIKE it evaluates, and it unpacks the SQL values and passes them to gbkLike. No state is kept
 * between calls. Both positions in gbkLike must always stand on the first byte of a character, so
 * they move by charLength, except past pattern signs known to be one byte.
 */
#include "data/gbklike.h"

#include <sqlite3.h>

#include "platform/gbktext.h"

namespace {

// Folds ASCII only, whatever the locale: 'A' (65) becomes 'a' (97).
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The character at i and its length in bytes.
std::size_t charLength(std::string_view s, std::size_t i) { return platform::gbkCharLength(s, i); }

bool sameChar(std::string_view a, std::size_t i, std::size_t n, std::string_view b, std::size_t j, std::size_t m)
{
    // Case is folded for one-byte characters only. The trail byte of a two-byte character can have
    // the value of an ASCII letter, and folding it would make different Chinese characters equal.
    if (n != m) return false;
    if (n == 1) return fold(static_cast<unsigned char>(a[i])) == fold(static_cast<unsigned char>(b[j]));
    return a.substr(i, n) == b.substr(j, m);
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // SQLite passes "X LIKE Y" as like(Y, X), so the pattern comes first.
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text) return;  // NULL
    unsigned char escape = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        // The escape is compared as one byte, so a two-byte Chinese character is refused here.
        if (!e || sqlite3_value_bytes(argv[2]) != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    // The byte counts are asked for after sqlite3_value_text, so they measure the text form just
    // obtained.
    const std::string_view p(reinterpret_cast<const char*>(pattern), static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    const std::string_view t(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(argv[1])));
    sqlite3_result_int(context, gbkLike(p, t, escape) ? 1 : 0);
}

}  // namespace

// On a mismatch the last "%" takes in one more character and matching resumes behind it. With
// "%bc" and "abbc", "b" fails at position 0, "bc" fails at 1 and fits at 2, so the result is true.
bool gbkLike(std::string_view p, std::string_view t, unsigned char escape)
{
    // Greedy matching with one backtrack point: the text position after the last "%".
    std::size_t i = 0, j = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (j < t.size()) {
        if (i < p.size()) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c == '%' && c != escape) {
                starP = ++i;
                starT = j;
                continue;
            }
            const std::size_t tn = charLength(t, j);
            if (c == '_' && c != escape) {
                ++i;
                j += tn;
                continue;
            }
            std::size_t pi = i;
            // The character after the escape is compared literally. An escape that ends the
            // pattern has nothing to protect and stands for itself.
            if (escape && c == escape && i + 1 < p.size()) pi = i + 1;
            const std::size_t pn = charLength(p, pi);
            if (sameChar(p, pi, pn, t, j, tn)) {
                i = pi + pn;
                j += tn;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // The step is a whole character; a single byte could land on a trail byte and match half a
        // character.
        starT += charLength(t, starT);
        i = starP;
        j = starT;
    }
    while (i < p.size() && p[i] == '%' && static_cast<unsigned char>(p[i]) != escape) ++i;
    // With the text used up, only "%" may be left over, since it also matches an empty run. An
    // empty pattern therefore matches only empty text.
    return i == p.size();
}

// LIKE with ESCAPE calls the three-argument form, so both must be replaced or the two would match
// differently. Once like() is overridden, SQLite no longer uses an index to speed up LIKE.
bool registerGbkLike(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr) == SQLITE_OK;
}
