// Account transfers, manufacturer settlements and their audit, and the two small batch operations
// of the shipment and installation lists.
#include "documents/documentengine.h"

#include "common/dates.h"
#include "common/money.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"

#include <map>
#include <utility>

using namespace engine;

namespace {

// "('a','b',...)": a settlement of a thousand orders still runs.
std::string idList(const std::vector<std::string>& ids) { return "(" + quotedList(ids) + ")"; }

// The cost of the settled orders' parts: what the lines took out of stock, at the price they
// left with (an order stores its quantities negative), by the store of the order, whose cost it is,
// and the warehouse the parts left, whose store's inventory account they leave. Mirror lines into
// the second warehouse carry the same parts back and are not a cost.
std::map<std::pair<std::string, std::string>, double> settledOrdersCost(const std::string& orderIds, std::string& failure)
{
    RecordList lines = readRows("select wxmx.CBDJ,wxmx.DJ,wxmx.SL,wxmx.KFID,wxsj.MDID from wxmx join wxsj on wxsj.ID = wxmx.DJID"
                                " where wxmx.DJID in " + orderIds + " and ifnull(wxmx.ZT,'') <> 'DB' order by wxmx.ID",
                                failure);
    std::map<std::pair<std::string, std::string>, double> cost;
    for (const RecordRow& line : lines) cost[{line.get("MDID"), line.get("KFID")}] -= lineStockValue(line, {});
    return cost;
}

// The numbers of the listed orders another workstation settled or audited since they were picked:
// linked to another settlement, or audited while not linked to this one (own: this settlement's
// ID, empty for a new one). Orders already linked to this settlement stay as they are.
std::string ordersTakenMeanwhile(const std::vector<std::string>& orderIds, const std::string& own, std::string& failure)
{
    const RecordList taken = readRows("select BH from wxsj where ID in " + idList(orderIds) + " and ((ifnull(JSBH,'') <> '' and JSBH <> " +
                                          quoteSql(own) + ") or (ifnull(JSBH,'') = '' and SH = '3')) order by ID",
                                      failure);
    std::string numbers;
    for (const RecordRow& order : taken) numbers += (numbers.empty() ? "" : "、") + order.get("BH");
    return numbers;
}

}  // namespace

std::string DocumentEngine::writeTransferDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules)
{
    if (std::string refused = postedAccountRefusal(header.view("ZHID")); !refused.empty()) return refused;
    for (const RecordRow& line : lines)
        if (std::string refused = postedAccountRefusal(line.view("ZHID"), "帐户名称"); !refused.empty()) return refused;
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const char letter = directionLetter(rules);

    std::vector<std::string> batch;
    std::string reference;
    std::string failure = addHeader(header, batch, reference, [&batch](const RecordRow& stored, const std::string& id) {
        if (stored.get("SH") == "3") {
            batch.push_back("delete from djfygl where DJID =" + quoteSql(id));
            batch.push_back("delete from sfkmx where DJID =" + quoteSql(id));
        } else {
            // A cancelled audit left the postings pending: they give way to the live ones below.
            batch.push_back("delete from cg_djfygl where DJID =" + quoteSql(id));
            batch.push_back("delete from cg_sfkmx where DJID =" + quoteSql(id));
        }
    });
    if (!failure.empty()) return failure;

    const std::string kindId = header.get("KID");
    const char* receivingType = letter == 'i' ? "进" : "出";
    for (const RecordRow& given : lines) {
        // A line read back from a stored transfer keeps its old row ID, which would make the
        // builder write an update text; it is inserted anew.
        RecordRow line = given;
        line.set("ID", "0");
        line.set("DJID", reference);
        line.set("MDID", header.get("MDID"));
        batch.push_back("insert into djfygl " + sqlBuilder.buildDocumentFeeText(line));
        batch.push_back(receiptLine(header, reference, {line.view("ZHID"), line.view("JE"), line.view("BZ"), receivingType, kindId}));
    }
    const double total = amount(header.view("HJJE"));
    const std::string totalText = plainNumber(total);
    batch.push_back(receiptLine(header, reference, {header.view("ZHID"), totalText, header.view("BZ"), ownLineType(letter), kindId}));
    batch.push_back(posting(header, reference, header.view("ZHID"), total));
    return finishWrite(transaction, batch, header);
}

std::string DocumentEngine::writeSettlementDocument(RecordRow& header, const std::vector<std::string>& orderIds,
                                                    std::string_view targetState, const RecordRow* loaded)
{
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();

    std::vector<std::string> batch;
    std::string reference;
    // Unlinked first, so that the orders still listed are linked again below and the others stay free.
    auto unlink = [&batch](const std::string& id) {
        batch.push_back("update wxsj set JSBH='',JSLB='',JSDWID='' where JSBH=" + quoteSql(id));
    };
    std::string failure;
    if (loaded && isAboveZero(header.get("ID"))) {
        // A settlement audited meanwhile on another workstation keeps its audit and postings.
        RecordRow stored;
        reference = header.get("ID");
        failure = checkStoredHeader(reference, loaded, stored);
        if (!failure.empty()) return failure;
        keepStoredStore(header, stored);
        unlink(reference);
        std::string update = storedHeaderUpdate(header, loaded);
        if (!update.empty()) batch.push_back(std::move(update));
    } else {
        failure = addHeader(header, batch, reference, [&unlink](const RecordRow&, const std::string& id) { unlink(id); });
    }
    if (!failure.empty()) return failure;
    if (orderIds.empty()) return "没有可保存的明细数据";
    // An order is settled once: one settled or audited elsewhere since it was picked is not taken over.
    const std::string own = isAboveZero(header.get("ID")) ? header.get("ID") : std::string();
    const std::string taken = ordersTakenMeanwhile(orderIds, own, failure);
    if (!failure.empty()) return failure;
    if (!taken.empty()) return "工单 " + taken + " 已被其他结算单结算或已审核，请重新收集工单！";

    std::string state(platform::trimBlanks(targetState));
    std::string statePart = state.empty() ? std::string() : ",HHZT=" + quoteSql(state);
    batch.push_back("update wxsj set JSBH=" + quoteSql(reference) + ",JSLB='厂家结算',JSDWID=" + quoteSql(header.view("DWID")) +
                    statePart + " where ID in " + idList(orderIds));
    return finishWrite(transaction, batch, header);
}

std::string DocumentEngine::auditSettlementDocument(const RecordRow& given, const RecordList& lines,
                                                    const DocumentKindRules& rules)
{
    RecordRow header = given;
    const double settledNow = amount(header.view("BCJS")), discount = amount(header.view("YHJE"));
    const double total = amount(header.view("HJJE"));
    if (settledNow + discount - total > kTolerance) return "本次结算+优惠 金额大于合计金额，不能结算！";

    if (std::string refused = postedAccountRefusal(header.view("ZHID")); !refused.empty()) return refused;
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const std::string id = header.get("ID");
    RecordRow stored;
    std::string failure = readDocumentToAudit(id, stored);
    if (!failure.empty()) return failure;
    keepStoredStore(header, stored);
    // An order's part for the manufacturer is settled once: one settled by another document
    // meanwhile is not settled again.
    failure = settledBeyondOpen(lines, id, SettledLimit::Whole);
    if (!failure.empty()) return failure;

    std::vector<std::string> batch;
    std::vector<std::string> orderIds;
    for (const RecordRow& given : lines) {
        RecordRow line = given;
        line.set("MDID", header.get("MDID"));
        batch.push_back("insert into sfkmx " + sqlBuilder.buildPaymentDetailText(line));
        orderIds.push_back(line.get("SFKDID"));
    }
    const std::string orders = idList(orderIds);
    const auto cost = orderIds.empty() ? std::map<std::pair<std::string, std::string>, double>{} : settledOrdersCost(orders, failure);
    if (!failure.empty()) return failure;

    if (isAccount(header.view("ZHID")) && !isZeroAmount(settledNow)) {
        batch.push_back(posting(header, id, header.view("ZHID"), settledNow));
        const std::string settledText = moneyNumber(settledNow);
        batch.push_back(receiptLine(header, id, {header.view("ZHID"), settledText, "", ownLineType(directionLetter(rules)), "1"}));
    }
    if (!isZeroAmount(discount)) batch.push_back(posting(header, id, "231", discount));
    if (!isZeroAmount(total)) batch.push_back(posting(header, id, "212", total));
    // The orders are audited here, not by their own audit: the parts they used leave the
    // inventory account with this one.
    // The cost is the order's store's; the goods leave the store of the warehouse they left.
    for (const auto& [place, value] : cost) {
        if (isZeroAmount(value)) continue;
        RecordRow where = header;
        if (!place.first.empty()) where.set("MDID", place.first);
        batch.push_back(posting(where, id, "228", value, place.second));
        failure = inventoryPostings(where, id, {{place.second, -value}}, batch);
        if (!failure.empty()) return failure;
    }
    const double remainder = total - settledNow - discount;
    if (!isZeroAmount(remainder)) {
        batch.push_back(posting(header, id, "19", remainder));
        std::string statement = adjustCustomerBalance(header.view("DWID"), remainder);
        if (!statement.empty()) batch.push_back(std::move(statement));
    }
    std::string where = "ID=" + quoteSql(id);
    if (!orderIds.empty()) where = "ID in " + orders + " or " + where;
    batch.push_back("update wxsj set SHYG=" + quoteSql(currentOperatorName) + ",SHRQ=" + quoteSql(formatDate(getCurrentDateTime(), 0)) +
                    ",SH='3' where " + where);

    failure = runBatch(batch);
    return failure.empty() ? transaction.commit() : failure;
}

std::string DocumentEngine::updateReturnedQuantities(const RecordList& lines, const std::vector<std::string>& extraStatements)
{
    std::vector<std::string> batch;
    for (const RecordRow& line : lines) {
        const double quantity = unshippedQuantity(line);
        const std::string q = plainNumber(quantity);
        // A purchase's goods enter at their price, averaged in; others move at the cost they carry,
        // which a new stock row takes as its price.
        const bool purchase = !line.view("shipnature").empty();
        const std::string_view price = line.view("shipprice");
        batch.push_back(documentTables.makeStockCommand(line.view("mxkfid"), line.view("pjid"), quantity, purchase ? price : "",
                                                        line.view("shipnature"), purchase ? "" : price));
        const std::string cost = purchase || !line.has("shipprice") ? std::string() : ",CBDJ=" + quoteSql(price);
        batch.push_back("update wxmx set SL =" + quoteSql(plainNumber(amount(line.view("mxsl")) + quantity)) + cost +
                        " where ID=" + quoteSql(line.view("mxid")));
        if (!line.view("TYDID").empty())
            batch.push_back("update wxmx set TYSL =TYSL+" + q + " where ID=" + quoteSql(line.view("TYDID")));
    }
    batch.insert(batch.end(), extraStatements.begin(), extraStatements.end());
    return runBatch(batch);
}

std::string DocumentEngine::insertDocumentHeaders(const RecordList& headers)
{
    std::vector<std::string> batch;
    for (const RecordRow& given : headers) {
        RecordRow header = given;
        std::string refusal = addNewHeader(header, batch);
        if (!refusal.empty()) return refusal;
    }
    return runBatch(batch);
}
