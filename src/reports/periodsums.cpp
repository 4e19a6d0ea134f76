/*
 * Runs one grouped statement for each part of a period and merges the parts' groups in memory,
 * matched by the texts of their key columns. The first row met for a group is kept whole; later
 * rows of that group only add to its sum columns and lower its least columns. The merged rows are
 * sorted last, because they gather in the order the parts were read.
 */
#include "reports/periodsums.h"

#include "data/dbconnection.h"
#include "data/longread.h"
#include "data/tablepatterns.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace periodsums {
namespace {

bool wholeNumber(std::string_view t, long long& value)
{
    // Eighteen characters keep each value, and the sum of two, inside a long long:
    // 999999999999999999 twice is just under 2e18. "7.50", "+5" and a lone "-" are not whole
    // numbers here.
    if (t.empty() || t.size() > 18) return false;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    value = std::atoll(std::string(t).c_str());
    return true;
}

// The lesser of two of the engine's values as min() takes it: NULL ("") counts not at all.
bool lessValue(std::string_view a, std::string_view b)
{
    // "5" is less than "", so a first real value replaces an empty one, while "" never replaces
    // anything.
    if (a.empty() || b.empty()) return !a.empty();
    long long x = 0, y = 0;
    // By value 9 comes before 10; as texts "10" would come first.
    if (wholeNumber(a, x) && wholeNumber(b, y)) return x < y;
    return a < b;
}

}  // namespace

std::string addNumberTexts(std::string_view a, std::string_view b)
{
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    long long x = 0, y = 0;
    if (wholeNumber(a, x) && wholeNumber(b, y)) return std::to_string(x + y);
    // As the engine writes a real: fifteen digits, a whole one with ".0".
    std::string sum = storedNumberText(std::strtod(std::string(a).c_str(), nullptr) + std::strtod(std::string(b).c_str(), nullptr));
    // The ".0" also keeps a running sum real: wholeNumber refuses "20.0", so the next part is
    // added as a real again.
    if (sum.find_first_not_of("-0123456789") == std::string::npos) sum += ".0";
    return sum;
}

RecordList read(std::string_view table, std::string_view dateColumn, const incomestatement::Period& period,
                const std::function<std::string(const incomestatement::PeriodPart&)>& statementOf, const Grouped& shape)
{
    // One read for the operator: one wait sign and one 取消 over every month.
    const longread::Scope reading;
    std::vector<RecordRow> rows;
    std::map<std::vector<std::string>, std::size_t> groups;
    const std::vector<incomestatement::PeriodPart> parts = incomestatement::periodParts(table, dateColumn, period);
    incomestatement::PartsProgress progress(parts.size());
    for (const incomestatement::PeriodPart& part : parts) {
        const RecordList partRows = dbConnection.queryList(statementOf(part));
        // The groups merged so far are dropped as well, so that sums over only some of the parts
        // never pass for the whole period.
        if (dbConnection.readFailedOrStopped()) return {};
        progress.partDone();
        for (const RecordRow& r : partRows) {
            std::vector<std::string> key;
            for (const std::string& k : shape.keys) key.push_back(r.get(k));
            // For a known key emplace changes nothing and at leads to the group's place in rows.
            // Places are kept rather than pointers, since push_back may move the rows.
            const auto [at, added] = groups.emplace(key, rows.size());
            if (added) {
                rows.push_back(r);
                continue;
            }
            RecordRow& whole = rows[at->second];
            for (const std::string& s : shape.sums) whole.set(s, addNumberTexts(whole.view(s), r.view(s)));
            for (const std::string& l : shape.least)
                if (lessValue(r.view(l), whole.view(l))) whole.set(l, r.view(l));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [&shape](const RecordRow& a, const RecordRow& b) {
        if (!shape.order.empty()) {
            const std::string_view x = a.view(shape.order), y = b.view(shape.order);
            if (x != y) return x > y;
        }
        for (const std::string& k : shape.keys)
            if (a.view(k) != b.view(k)) return a.view(k) < b.view(k);
        return false;
    });
    RecordList list;
    for (RecordRow& r : rows) list.add(std::move(r));
    return list;
}

}  // namespace periodsums
