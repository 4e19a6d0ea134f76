#pragma once
// The freight settlement of a shipped document, apart from its window: the fee booked as a payable
// of the logistics company (a djfygl row on subject 101 with FYLX "7", the company's balance lowered
// by the fee), replacing any earlier settlement of the document, in one batch.
#include <string>
#include <string_view>

#include "data/writeguard.h"

namespace freight {

inline constexpr const char* kNoCompanyText = "物流结算单位不能空！";
inline constexpr const char* kNothingListedText = "列表中没有待结算的单据，没有结算任何费用。";
inline constexpr const char* kFeeNotNumberText = "结算费用必须输入数字！";
inline constexpr const char* kNotShippedText = "此单还未发货，请先发货！";

struct Settlement {
    std::string documentId;
    std::string kindId;
    std::string companyId;
    std::string fee;
    std::string operatorId;
    std::string storeId;
    // The day booked, yyyy-mm-dd.
    std::string date;
};

// "" when the company and the fee may be booked, the fee then in its plain form ("1,000" becomes
// 1000); else the message for the operator.
std::string settlementRefusal(std::string_view companyId, std::string& fee);

// The earlier settlement rows of the document with that company, for the question on opening.
std::string earlierSettlementSql(std::string_view kindId, std::string_view companyId, std::string_view documentId);

// What the window shows and the settlement replaces, as it stood when the window opened: the
// document's number, kind, customer and company, and its earlier freight rows (any company's). Taken
// before the window reads the document, so that a change in between refuses rather than slips by.
// "" or the read's failure.
std::string takeShownSettlement(LoadedRows& shown, std::string_view documentId);

// Books the settlement under the write lock, only while the document and its freight rows stand as
// shown: a document deleted elsewhere is refused by its number, then one still waiting to ship
// (kNotShippedText), then one whose company or settlement another workstation changed meanwhile. The
// document's earlier freight rows go, their amounts given back to their companies' balances; the new
// row and the company's balance follow, and the header takes only the company (BFHR); shown is then
// taken again. "" when done, else the message; refusal receives the kind of refusal.
std::string settleFreight(const Settlement& s, LoadedRows& shown, Refusal* refusal = nullptr);

}  // namespace freight
