#pragma once
// Pieces the document engine's operations share: amounts read and written as the engine's
// conventions say, reads that report their failure, and the rows every operation composes.
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr double kTolerance = 0.0000001;

inline bool isZeroAmount(double v) { return v <= kTolerance && v >= -kTolerance; }
inline bool isPositiveAmount(double v) { return v > kTolerance; }
// The number of a text, an empty or non-numeric text being 0.
double amount(std::string_view text);
// The plain number form: up to 13 significant digits, no trailing zeros ("%.13g"), never "-0".
std::string plainNumber(double v);
// The current date with hours and minutes, as the rows the engine composes carry it.
std::string nowStamp();

// The rows of a query; failure receives the engine's message when the query fails, so that a
// failed read never counts as "no rows".
RecordList readRows(std::string_view sql, std::string& failure);
// The wxsj row with that ID (empty when there is none), or the failure of the read.
RecordRow readDocument(std::string_view id, std::string& failure);

// "insert into T (names) values (...);" from name=value pairs, each value quoted.
class InsertPairs {
public:
    explicit InsertPairs(std::string_view table) : head_("insert into " + std::string(table) + " ") {}
    InsertPairs& operator()(std::string_view name, std::string_view value);
    std::string statement() const;

private:
    std::string head_;
    std::string pairs_;
};

// The numbering run of the batch executor: "clBH," name "," number "," kind ",".
std::string numberingStatement(std::string_view captureName, std::string_view number, std::string_view kindId);
// A new document's header: NO set to "0", then the insert that captures "_invoiceid_" and its
// numbering run. "" or the refusal of a typed number that the numbering run cannot carry.
std::string addNewHeader(RecordRow& header, std::vector<std::string>& batch);

// Runs the batch inside the caller's write transaction: "" or the batch's failure text. The reply
// of a successful batch is left in reply.
std::string runBatch(const std::vector<std::string>& batch, std::string* reply = nullptr);

}  // namespace engine
