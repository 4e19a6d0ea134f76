#pragma once
// The substring index of the work orders' phone numbers, customer names, numbers, addresses,
// identifiers and models, so that a fragment typed at the counter is found without reading every
// order. Its table (wxsj_substrings, the engine's full-text table, each order one document of its
// keys) holds, for every character of a column's text with two more after it (for the long columns
// every second one with one more after it, substringkeys::kColumns), the text from there (at most
// six characters, behind the column's one-letter tag): a fragment is a prefix of its keys (in a long
// column, one of the prefixes of it and of it less its first character), a longer one the orders
// holding its last key-long stretch.
// Triggers stored in the file note every order any program adds, changes or deletes; a thread beside
// the window catches the index up with them (asked by every search, in steps of some tenths of a
// second), and until then a search takes the noted orders that may hold its fragment as candidates
// too (platform/substringkeys.h). Which those are the thread judges from the noted orders' texts,
// read once into memory after a batch; a search after another program's batch of more than a
// thousand changes waits for that reading (a fraction of a second, under the wait window's rules),
// and takes only the notes since as candidates whatever their text. A file without the index gains
// it when it is opened.
#include "data/openingwork.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace searchindex {

// The columns of wxsj the index holds.
bool isIndexedColumn(std::string_view column);

// Makes the index when the file lacks it, with the triggers in place first (filling it from the
// orders: the one slow step, on an older file's first opening, with the wait window's bar; while
// another workstation makes it, the opening waits for it and says so), then catches up with the
// noted orders. A busy or read-only file is left without the index: the searches then read every
// order, as before. Answers whether the index serves this connection.
bool attach(sqlite3* db);

// The text of the wait window while another workstation makes the index.
inline constexpr const char* kWaitingForOtherText = openingwork::kWaitingForOtherText;

// Catches the index up with the noted orders on the program's connection, unless a transaction is
// open or another workstation holds the file (no wait: the search takes the noted orders as they are).
void catchUp(long long atMost = std::numeric_limits<long long>::max() / 2);

// The catching up beside the window thread: made ready by attach, asked to look by every search (it
// costs the search nothing), stopped before the program's connection closes.
void catchUpInBackground();
void stopCatchingUp();
// Waits until the background catching up has done what it can for now (tests, measures).
void waitForBackgroundCatchUp();
// Tests: the background reads the noted orders but catches none of them up, as while it is behind.
void holdCatchingUpForTesting(bool on);

// Tests: the making's steps made small (the documents' bytes one transaction writes, the pages one
// piece of the final merge writes), and between called on its thread after each of its transactions,
// the readings of a step's orders too (whether it was one of the merge's); zeros and an empty between
// set them back.
void setMakingStepsForTesting(std::size_t bytesAStep, long long pagesAMerge, std::function<void(bool merging)> between);

// Whether the last attach found the index in service; the condition below falls back to LIKE alone
// without it.
bool available();
void setAvailableForTesting(bool on);

// The orders that may hold the fragment in one of the columns (of wxsj), as a condition to put before
// the list's own LIKE of them ("wxsj.ID in (...) and "): the LIKE stays the judge, the index only
// spares it the orders that cannot match. "" when a column is not indexed, the fragment is shorter
// than three characters or holds a wildcard, or the index is not in service.
std::string candidates(const std::vector<std::string>& columns, const std::string& fragment);
// The select of those orders' IDs (one row a key, so an order may come twice) that the condition
// above holds; "" where it is "".
std::string candidateIds(const std::vector<std::string>& columns, const std::string& fragment);

}  // namespace searchindex
