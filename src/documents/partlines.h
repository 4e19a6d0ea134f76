#pragma once
// The one way parts enter the parts grid of a document window (the generic document window and the
// work-order window): each picked part, typed code or referenced line becomes a grid row, column by
// column from the grid's column list, with its unit price by the kind's remembered price name. The
// grid keeps one empty row at its end, and a source-line list in step with its rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

namespace forms {
class EGrid;
}

struct PartLineOptions {
    // The document's warranty text (header field BX); when given, also empty, a ZT column gets
    // "厂家结算" for "保内" and "用户结算" otherwise.
    std::optional<std::string> warranty = {};
    // The select without its where clause; empty: " select * from pjsj ", written back. A query of
    // its own selects referenced lines: their wxmx IDs are then the IDs given.
    std::string* baseQuery = nullptr;
    // Per grid row (entry k for row k) the wxmx ID of the line it was taken from.
    std::vector<std::string>* sourceLineIds = nullptr;
    // For the unit price.
    std::string partnerId = {};
    std::string warehouseId = {};
    std::string kindId = {};
    // Write into the current row even when it holds a part (a code typed into it).
    bool keepCurrentRow = false;
};

// ids: joined with "|", empty pieces ignored. columns: item k describes grid column k (LM its key).
// Parts the grid holds already are skipped and reported once with their count.
void addPickedPartsToLines(const std::string& ids, const RecordList& columns, forms::EGrid& grid,
                           const PartLineOptions& options = {});

// The settlement type of a new charge line: "厂家结算" when the warranty reads exactly "保内", else
// "用户结算".
const char* settlementTypeFor(std::string_view warranty);

// A row holds a part when its last cell reads as a number above 1e-7.
bool gridRowHoldsPart(const forms::EGrid& grid, int row);
