#pragma once
// The search of the missing-parts requests window ("缺件申请管理"): the part lines of the requests
// (the kind whose settings name business type 2309), by date, applicant, arrival, brand and the
// part's code, maker's code, name and model; and what one listed line shows.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/datetime.h"

// The arrival states of the "缺件状态" box, by index.
enum class MissingPartsArrival { All = 0, Outstanding = 1, Arrived = 2 };

struct MissingPartsSearch {
    platform::DateTime from = 0;
    platform::DateTime to = 0;
    int applicantId = 0;  // 0: every applicant
    int brandId = 0;      // 0: every brand
    MissingPartsArrival arrival = MissingPartsArrival::All;
    // As typed; blanks at either end do not count.
    std::string partCode;
    std::string makerCode;
    std::string partName;
    std::string partModel;
};

// The request kind's klb ID; "" when no kind holds business type 2309.
std::string missingPartsKindId();

// The condition after " where ": the four LIKE tests on the part (always present, so a part with
// any of them NULL is never listed), the day range (the end day up to 23:59), then applicant, kind,
// brand and arrival. Every typed text is one quoted literal.
std::string missingPartsCondition(const MissingPartsSearch& search, const std::string& kindId);

// The list's select for the condition: lines joined to their part, their request and the request's
// applicant (requests without one are not listed), in the order the lines were made.
std::string missingPartsSelect(const std::string& condition);

// Whether the line's received quantity equals its ordered one (within 1e-7): it has fully arrived.
bool missingPartArrived(const RecordRow& line);

// The texts of grid columns 1 to 10 for a listed line: applicant, date, maker's code, name, model,
// brand (empty for a part without one), ordered and received quantity as plain numbers, remark,
// line ID.
std::vector<std::string> missingPartCells(const RecordRow& line);
