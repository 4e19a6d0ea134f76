/*
 * Books a document's freight fee against a logistics company and takes back earlier bookings in
 * the same batch. A caller first uses takeShownSettlement to record the rows as shown, then
 * settleFreight, which passes them to writeShown with a check and a booking step. Statements are
 * collected before they are run, so fee rows, balances and header go out together. Failures come
 * back as text, and empty text means success.
 */
#include "finance/freightsettlement.h"

#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/paymentdocument.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

#include <string>
#include <vector>

namespace freight {

namespace {

// The freight rows of a document: a settlement's mark is the document, its kind, subject 101 and
// fee type 7.
std::string freightRowsCondition(std::string_view documentId, std::string_view kindId)
{
    return " where DJID = " + quoteSql(documentId) + " and KID =" + quoteSql(kindId) + " and ZHID ='101' and FYLX ='7'";
}

}  // namespace

// Only the last step rewrites fee, so the two refusals before it leave the text as typed.
std::string settlementRefusal(std::string_view companyId, std::string& fee)
{
    if (!engine::isPositiveId(companyId)) return kNoCompanyText;
    // Nothing typed is no fee to book.
    if (platform::trimGbkSpaces(fee).empty()) return kFeeNotNumberText;
    return platform::readTypedFigure("结算费用", fee, platform::moneyFigure);
}

std::string earlierSettlementSql(std::string_view kindId, std::string_view companyId, std::string_view documentId)
{
    // Limited to one company but not to a fee type, whereas freightRowsCondition takes fee type 7
    // of every company.
    return " select * from djfygl where KID = " + quoteSql(kindId) + " and DWID = " + quoteSql(companyId) +
           " and ZHID = '101' and " + "DJID = " + quoteSql(documentId);
}

std::string takeShownSettlement(LoadedRows& shown, std::string_view documentId)
{
    const std::string id = quoteSql(documentId);
    const auto& identity = engine::documentIdentityColumns();
    // The kind is found by a subselect, so the caller needs to know only the document ID.
    std::string taken = shown.take(std::string(documentId),
                      {{"wxsj", "ID = " + id, {"ID", "BH", "KID", "DWID", "BFHR"}},
                       {"djfygl", "DJID = " + id + " and KID = (select KID from wxsj where ID = " + id +
                                      ") and ZHID = '101' and FYLX = '7'", {}}},
                      std::string(documentId), {"wxsj", "ID = " + id, {identity.begin(), identity.end()}});
    if (!taken.empty()) return taken;
    // Named by its number, as the window shows it.
    std::string failure;
    // Until a number is found the rows go by the document ID given above; finding no row is not a
    // failure.
    const RecordList number = engine::readRows("select BH from wxsj where ID = " + id, failure);
    if (number.count() > 0) shown.setName(number.at(1).get("BH"));
    return failure;
}

std::string settleFreight(const Settlement& typed, LoadedRows& shown, Refusal* refusal)
{
    if (refusal) *refusal = Refusal::None;
    // A copy, because settlementRefusal rewrites the fee and the plain form is what must reach the
    // insert and the balance.
    Settlement s = typed;
    const std::string typedRefusal = settlementRefusal(s.companyId, s.fee);
    if (!typedRefusal.empty()) return typedRefusal;
    const auto notShipped = [&]() -> std::string {
        std::string failure;
        const RecordRow stored = engine::readDocument(s.documentId, failure);
        if (!failure.empty()) return failure;
        // Marking a waiting document shipped would skip its lines' stock posting for good.
        return stored.get("HFJG").empty() ? std::string(kNotShippedText) : std::string();
    };
    const auto book = [&]() -> std::string {
        std::string failure;
        const RecordList earlier = engine::readRows("select * from djfygl" + freightRowsCondition(s.documentId, s.kindId), failure);
        if (!failure.empty()) return failure;

        std::vector<std::string> batch;
        for (const RecordRow& row : earlier) {
            // Added back here, while the new fee is subtracted below: replacing 80 by 100 for the
            // same company gives +80 and -100, so its balance falls by 20.
            std::string giveBack = documentEngine.adjustCustomerBalance(row.view("DWID"), engine::amount(row.view("JE")));
            if (!giveBack.empty()) batch.push_back(std::move(giveBack));
        }
        // Uses the same condition as the read above, so that the rows deleted are those whose
        // amounts were given back.
        if (earlier.count() > 0) batch.push_back("delete from djfygl" + freightRowsCondition(s.documentId, s.kindId));
        engine::InsertPairs row("djfygl");
        row("DJID", s.documentId)("RQ", s.date)("KFID", "")("YGID", s.operatorId)("DWID", s.companyId)("ZHID", "101");
        row("JE", s.fee)("KID", s.kindId)("MDID", s.storeId)("FYLX", "7");
        batch.push_back(row.statement());
        std::string balance = documentEngine.adjustCustomerBalance(s.companyId, -engine::amount(s.fee));
        if (!balance.empty()) batch.push_back(std::move(balance));
        // The ship time and the state stay the ship-out's and the sign-off's.
        batch.push_back("update wxsj set BFHR=" + quoteSql(s.companyId) + " where ID=" + quoteSql(s.documentId));
        return engine::runBatch(batch);
    };
    return writeShown(&shown, notShipped, book, {}, nullptr, refusal);
}

}  // namespace freight
