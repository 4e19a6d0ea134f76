#pragma once
// Codes that users see: a numbering pattern filled with the date and a running number, and the
// proposed code of a new master record. Nothing here writes: a proposal reserves nothing.
#include <string>
#include <string_view>

// prefix + the pattern with its date codes (YYYY, YY, MM, M, DD, D, in any letter case) filled
// from lastCurrentTime and its bracketed run replaced by counter + 1, zero-padded to the run's
// inner length. A pattern without a complete run gives a code without a number.
std::string formatNumberPattern(std::string_view pattern, std::string_view prefix, long long counter);

// With a prefix: the newest row's code (highest ID) with its trailing number raised by one and
// its zero padding kept, or prefix + "-0001" for a table without codes. Without a prefix: the
// code of the table's coding scheme in klb, "" when it has none. A failed read gives "error:"
// and the connection's text.
std::string nextRecordCode(std::string_view table, std::string_view prefix);
