#pragma once
// A page of a long list in the order of its first table's integer key, read in windows of the key.
// With the rollback journal a reader's shared lock keeps another workstation's save from
// committing: one statement that sorts years of rows holds it for seconds, while each window here
// holds it a moment and the save gets in between. The rows and their order are those of the one
// statement with "limit offset,count".
#include "data/record.h"

#include <functional>
#include <string>

namespace keypage {

// The lowest and highest key of the list's rows, as a count by parts finds them; last below first
// when it has none.
struct Span {
    long long first = 0;
    long long last = -1;
    // Widens the span to take in another part's keys (a part without rows leaves it).
    void take(long long partFirst, long long partLast, long long partRows);
};

struct List {
    // The list's statement ordered by the key, with keyCondition (" and wxsj.ID>=a and wxsj.ID<b")
    // added to its where clause.
    std::function<std::string(const std::string& keyCondition)> statement;
    std::string table;  // the key's table, as the statement names it: "wxsj"
    std::string key;    // its integer primary key: "ID"
};

// How many keys a window takes at first; it grows while windows read quickly and shrinks when one
// is slow.
inline constexpr long long kFirstWindow = 16384;

// The rows of the page. A read that failed has shown its message and left it as the last error,
// and the answer is then no rows; so it is when the operator stopped the reads.
RecordList read(const List& list, const Span& span, long long offset, long long count, long long firstWindow = kFirstWindow);

}  // namespace keypage
