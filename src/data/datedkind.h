#pragma once

#include <cctype>
#include <string>
#include <string_view>

// The completion, sending, dispatch and audit dates and the app's confirmation time have one index each over the documents of every
// kind, the date first and the kind after it. The files carry no statistics, so the engine rates an
// equality on the kind above any range of a date: a statement on the work orders over one of those
// dates would seek the kind through its own index and read every work order. Over such a date the
// kind is compared behind a unary plus, which the engine still tests (in the date index's key, for
// the follow-up list from the index alone) but cannot seek by. Over the other dates (the intake date,
// the dates with a kind-led index of their own) the kind's comparison stays as it is, so that the
// kind's index still serves.
namespace datedkind {

// Whether the date column (bare or behind a table's name, any case) has only the index led by the
// date.
inline bool ledByDate(std::string_view dateColumn)
{
    const std::size_t dot = dateColumn.rfind('.');
    if (dot != std::string_view::npos) dateColumn.remove_prefix(dot + 1);
    std::string upper;
    for (char c : dateColumn)
        if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "WGRQ" || upper == "PGRQ" || upper == "SHRQ" || upper == "FJRQ" || upper == "WXYGH";
}

// The kind's comparison for a statement over a range of the date column: "KID='1'", or "+KID='1'"
// over a date whose index leads with the date. kindColumn may name the table ("wxsj.KID").
inline std::string kindIs(std::string_view dateColumn, std::string_view kind, std::string_view kindColumn = "KID")
{
    return (ledByDate(dateColumn) ? "+" : "") + std::string(kindColumn) + "='" + std::string(kind) + "'";
}

// The condition with each comparison of a kind to a literal (KID='1', wxsj.KID = '1', outside the
// statement's quotes) behind a unary plus where the statement ranges over a date led by its index;
// as it is otherwise. For the conditions a window builds before its date column is chosen.
inline std::string overDate(std::string_view dateColumn, std::string_view condition)
{
    std::string out(condition);
    if (!ledByDate(dateColumn)) return out;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    bool quoted = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\'') quoted = !quoted;
        if (quoted || i + 3 > out.size() || (i > 0 && word(out[i - 1]))) continue;
        if (std::toupper(static_cast<unsigned char>(out[i])) != 'K' || std::toupper(static_cast<unsigned char>(out[i + 1])) != 'I' ||
            std::toupper(static_cast<unsigned char>(out[i + 2])) != 'D' || (i + 3 < out.size() && word(out[i + 3])))
            continue;
        std::size_t at = i + 3;
        while (at < out.size() && out[at] == ' ') ++at;
        if (at >= out.size() || out[at] != '=' || (at + 1 < out.size() && out[at + 1] == '=')) continue;
        ++at;
        while (at < out.size() && out[at] == ' ') ++at;
        if (at >= out.size() || out[at] != '\'') continue;
        // The column's start, behind its table's name if it has one.
        std::size_t start = i;
        if (start > 0 && out[start - 1] == '.') {
            --start;
            while (start > 0 && word(out[start - 1])) --start;
        }
        if (start > 0 && out[start - 1] == '+') continue;
        out.insert(start, 1, '+');
        i = at;  // the literal's opening quote next
    }
    return out;
}

}  // namespace datedkind
