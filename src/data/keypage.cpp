/*
 * Reads one page of a key-ordered list as a run of short statements over neighbouring key ranges.
 * read walks from the span's first key towards its last, counts rows until the offset is used up,
 * then fetches until the page is full, and fits the window's width to the time each step took. The
 * span comes from the caller, built up with Span::take. A failed or stopped read on the shared
 * connection discards the rows gathered so far.
 */
#include "data/keypage.h"

#include "data/dbconnection.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace keypage {
namespace {

using Clock = std::chrono::steady_clock;

// A window that reads within the first is widened, one slower than the second narrowed: a save
// waits for one window at most, and a sparse list is not read in thousands of tiny steps.
constexpr long long kQuickMs = 8, kSlowMs = 30;
constexpr long long kWidestWindow = 1LL << 40, kNarrowestWindow = 1024;

}  // namespace

// An empty span is replaced, not widened: taking 500 to 900 into the initial 0 to -1 must not
// leave first at 0.
void Span::take(long long partFirst, long long partLast, long long partRows)
{
    if (partRows <= 0 || partLast < partFirst) return;
    if (last < first) {
        first = partFirst;
        last = partLast;
        return;
    }
    first = std::min(first, partFirst);
    last = std::max(last, partLast);
}

RecordList read(const List& list, const Span& span, long long offset, long long count, long long firstWindow)
{
    RecordList page;
    if (count <= 0 || span.last < span.first) return page;
    const std::string key = list.table + "." + list.key;
    long long skip = std::max(0LL, offset), width = std::max(1LL, firstWindow);
    const long long narrowest = std::min(width, kNarrowestWindow);
    for (long long low = span.first;;) {
        // Compared by subtraction, so that low + width cannot overflow near the largest key.
        const long long high = span.last - low < width ? span.last : low + width - 1;
        const std::string statement =
            list.statement(" and " + key + ">=" + std::to_string(low) + " and " + key + "<=" + std::to_string(high));
        const Clock::time_point began = Clock::now();
        long long found = 0;
        if (skip > 0) found = dbConnection.countRows(statement);
        if (dbConnection.readFailedOrStopped()) return {};
        // With offset 50 and windows of 30 and 40 rows, the first leaves 20 to skip and the second
        // is read from its row 20. A window of exactly skip rows is passed whole.
        if (found > skip || skip == 0) {
            const long long wanted = count - page.count();
            const RecordList rows = dbConnection.queryList(statement + " limit " + std::to_string(skip) + "," + std::to_string(wanted));
            if (dbConnection.readFailedOrStopped()) return {};
            for (const RecordRow& r : rows) page.add(r);
            if (skip == 0) found = rows.count();
            skip = 0;
        } else {
            skip -= found;
        }
        if (page.count() >= count || high >= span.last) break;
        low = high + 1;
        // The lookup ignores the list's other conditions, so the next window may be empty too.
        if (found == 0) {
            // Past a gap in the keys at once, rather than window by empty window.
            const std::string next = dbConnection.queryFirst("select min(" + list.key + ") as K from " + list.table + " where " +
                                                             list.key + ">=" + std::to_string(low))
                                         .get("K");
            if (dbConnection.readFailedOrStopped()) return {};
            if (next.empty()) break;
            low = std::max(low, std::atoll(next.c_str()));
            if (low > span.last) break;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
        if (ms < kQuickMs && width < kWidestWindow) width *= 2;
        else if (ms > kSlowMs && width > narrowest) width = std::max(narrowest, width / 2);
    }
    return page;
}

}  // namespace keypage
