#include "stock/shipping.h"

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shipping {

std::string shipmentSearchSql(const ShipmentFilter& f)
{
    std::string where = " where wxmx.XHY='真' and wxsj.RQ>=" + quoteSql(formatDate(f.start, 0)) +
                        " and wxsj.RQ<=" + quoteSql(formatDate(f.end, 1)) + " and wxsj.SH ='3'";
    if (f.stateIndex == 1)
        where += " and ifnull(wxsj.HFJG,'')=''";
    else if (f.stateIndex > 1)
        where += " and HFJG =" + std::to_string(f.stateValue);
    if (f.partnerId > 0) where += " and wxsj.DWID = " + quoteSql(std::to_string(f.partnerId));
    if (f.companyId > 0) where += " and wxsj.BFHR = " + quoteSql(std::to_string(f.companyId));
    where += andContaining("wxsj.FJPH", f.waybill) + andContaining("wxsj.HFNR", f.plate) + andContaining("wxsj.HFSM", f.remark);
    // The documents' lines sought by their text key, not every line of the shop read.
    return " select * from wxsj join wxmx on " + documentKeyIs("wxmx.DJID", "wxsj.ID") + where + " group by wxsj.ID ";
}

std::string shippingStateText(std::string_view state)
{
    if (state == "2") return "已发货";
    if (state == "3") return "已签收";
    return "等待发货";
}

std::string processingHoursText(std::string_view documentDate, std::string_view signOffTime, platform::DateTime now)
{
    platform::DateTime end = platform::textToDateTime(signOffTime);
    if (platform::isEmptyDate(end)) {
        const platform::DateTimeParts p = platform::splitDateTime(now);
        end = platform::makeDateTime(p.year, p.month, p.day, p.hour, p.minute);
    }
    const double days = platform::dateTimeToSerial(end) - platform::dateTimeToSerial(platform::textToDateTime(documentDate));
    // Whole minutes first, so that a span of exactly 26 hours is not read as 25.9999.
    const long long minutes = std::llround(days * 24 * 60);
    return std::to_string(minutes / 60) + "小时";
}

FreightButtons freightButtons(const RecordRow& document)
{
    FreightButtons b;
    if (document.getId() <= 0) return b;
    const std::string state = document.get("HFJG");
    if (state == "2" && document.get("KID") == "3") {
        b.firstCaption = kSignOffCaption;
        b.firstEnabled = true;
    } else if (state.empty()) {
        b.firstCaption = kShipCaption;
        b.firstEnabled = true;
        b.appointmentEnabled = true;
    }
    return b;
}

std::string shipmentLinesSql(std::string_view documentId)
{
    return "select pjsj.*,pjsj.ID as pjid,wxmx.XSL,wxmx.SL as mxsl,wxmx.TYDID,wxmx.KFID AS mxkfid,wxmx.ID as mxid,wxmx.DJ as mxdj,"
           "wxmx.CBDJ as mxcbdj from wxmx join pjsj on "
           "wxmx.PJID=pjsj.ID where XHY = '真' and wxmx.djid =" +
           quoteSql(documentId) + " order by wxmx.ID";
}

std::string shipmentHeaderStatement(std::string_view documentId, const ShipmentFields& f)
{
    return "update wxsj set HFXS=" + quoteSql(f.freightMode) + ",HFSM=" + quoteSql(f.remark) + ",FJPH=" + quoteSql(f.waybill) +
           ",BFHR=" + quoteSql(f.companyId) + ",HFJG='2',FJRQ=" + quoteSql(f.shipTime) + ",HFNR=" + quoteSql(f.plate) +
           " where ID =" + quoteSql(documentId);
}

namespace {

// The lines to ship priced as their stock moves, into priced, and the inventory account's postings
// of the goods that leave or come in, one per warehouse in that warehouse's store, into statements:
// a purchase's goods enter at their own price, as its save would average them in; any other kind's
// move at the warehouse's cost now (the line's cost price follows, so that its profit counts what
// left), or, with no stock row to read, at the line's cost price or its price, as the new row is
// then priced.
std::string priceShippedGoods(const RecordRow& header, const RecordList& lines, RecordList& priced, std::vector<std::string>& statements)
{
    std::string nature;
    // Only a kind whose audit books its goods on 39 books them when they ship.
    bool books = false;
    if (const std::string code = masterTables.getDocumentKind(header.get("KID")).get("KMC"); !code.empty()) {
        DocumentKindRules rules;
        loadLayoutSetting(code, rules, true);
        nature = rules.getStep1Nature();
        books = ruleIsSet(rules.getPostsFinance()) || ruleIsSet(rules.getTracksStockCost());
    }
    engine::WarehouseValues moved;
    for (RecordRow line : lines) {
        const double quantity = engine::unshippedQuantity(line);
        // Posted already when it was saved: its cost stands as the audit booked it.
        if (engine::isZeroAmount(quantity)) {
            priced.add(std::move(line));
            continue;
        }
        std::string price;
        if (nature == "3") {
            price = line.get("mxdj");
            line.set("shipnature", nature);
        } else {
            std::string failure;
            const RecordList stock = engine::readRows("select Price from pjkc where KFID =" + quoteSql(line.view("mxkfid")) +
                                                          " and PJID =" + quoteSql(line.view("pjid")),
                                                      failure);
            if (!failure.empty()) return failure;
            price = stock.count() > 0 ? stock.at(1).get("Price") : line.get(line.view("mxcbdj").empty() ? "mxdj" : "mxcbdj");
        }
        line.set("shipprice", price);
        moved[line.get("mxkfid")] += quantity * engine::amount(price);
        priced.add(std::move(line));
    }
    if (books) return engine::inventoryPostings(header, std::to_string(header.getId()), moved, statements);
    return {};
}

// The warehouses the ship-out moves goods in, under the document's 仓库: those of the lines with a
// quantity still to post, each once; gone, retired or not the operator's to use refuses the whole.
std::string shippedWarehousesRefusal(const RecordList& lines)
{
    std::vector<std::pair<std::string, std::string>> fields;
    for (const RecordRow& line : lines) {
        if (engine::isZeroAmount(engine::unshippedQuantity(line))) continue;
        std::pair<std::string, std::string> field{"仓库", line.get("mxkfid")};
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(std::move(field));
    }
    return warehousesRefusal(fields);
}

}  // namespace

std::string shipDocument(std::string_view documentId, const ShipmentFields& fields, const ShownDocument& shown)
{
    const std::string id(documentId);
    const std::string number = shown.header.get("BH");
    // What the operator confirmed: the audited document and each marked line's part, warehouse,
    // quantities and returned line as listed.
    std::vector<GuardedRow> rows = {{"wxsj", "ID", id, {{"SH", shown.header.get("SH")}}, number}};
    std::vector<std::string> listed;
    for (const RecordRow& line : shown.lines) {
        listed.push_back(line.get("mxid"));
        rows.push_back({"wxmx", "ID", line.get("mxid"),
                        {{"XHY", "真"}, {"XSL", line.get("XSL"), true}, {"SL", line.get("mxsl"), true}, {"KFID", line.get("mxkfid")},
                         {"PJID", line.get("pjid")}, {"TYDID", line.get("TYDID")}},
                        number});
    }
    return runGuarded(rows, [&]() -> std::string {
               std::string failure;
               const RecordRow stored = engine::readDocument(documentId, failure);
               if (!failure.empty()) return failure;
               if (stored.getId() <= 0) return "更新数据时获取原数据失败！";
               // Shipped meanwhile elsewhere: its lines' stock is posted already.
               if (!stored.get("HFJG").empty()) return kAlreadyShippedText;
               // What is still unshipped is read under the lock, so nothing is posted twice.
               const RecordList lines = engine::readRows(shipmentLinesSql(documentId), failure);
               if (!failure.empty()) return failure;
               // A line marked elsewhere since was not among what the operator confirmed.
               for (const RecordRow& line : lines)
                   if (std::find(listed.begin(), listed.end(), line.get("mxid")) == listed.end()) {
                       GuardOutcome marked;
                       marked.changedNames.push_back(number);
                       return marked.changedMessage();
                   }
               // Read as they stand now: the document was audited into them, maybe long ago.
               if (std::string refused = shippedWarehousesRefusal(lines); !refused.empty()) return refused;
               std::vector<std::string> statements;
               RecordList priced;
               failure = priceShippedGoods(stored, lines, priced, statements);
               if (!failure.empty()) return failure;
               statements.push_back(shipmentHeaderStatement(documentId, fields));
               return documentEngine.updateReturnedQuantities(priced, statements);
           })
        .message();
}

std::string appointmentRefusal(platform::DateTime appointment, platform::DateTime now)
{
    if (platform::dateTimeToSerial(appointment) < platform::dateTimeToSerial(now))
        return "预约时间必须大于当前时间：" + formatDate(now, 0);
    return {};
}

std::string setAppointment(std::string_view documentId, platform::DateTime appointment, const RecordRow& shownHeader)
{
    RecordRow listed = shownHeader;
    listed.set("ID", documentId);
    // Shipped or given another appointment elsewhere since: the date was chosen on what no longer holds.
    ListedRow shown("wxsj", listed, {"BH", "KID", "ZDYG", "ZDRQ"}, {"YYRQ", "HFJG"}, shownHeader.get("BH"));
    return writeShown(&shown, {}, [&]() -> std::string {
        return documentTables.updateDocumentsWhere("YYRQ=" + quoteSql(formatDate(appointment, 0)) + " where ID =" + quoteSql(documentId));
    });
}

std::string signOffDocument(std::string_view documentId, std::string_view signerName, platform::DateTime signTime,
                            const RecordRow& shownHeader)
{
    const std::string id(documentId);
    const std::vector<GuardedRow> rows = {{"wxsj", "ID", id, {{"HFJG", shownHeader.get("HFJG")}}, shownHeader.get("BH")}};
    return writeGuarded(rows, OnChanged::StopWhole,
                        [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) -> std::string {
                            // Its lines post their stock when it ships: signed off unshipped, they never would.
                            const std::string state = holding.front().stored.get("HFJG");
                            if (state != "2" && state != "3") return kNotShippedText;
                            statements.push_back("update wxsj set HFRY =" + quoteSql(signerName) + ",WGRQ=" +
                                                 quoteSql(formatDate(signTime, 2)) + ",HFJG='3' where ID=" + quoteSql(id));
                            return {};
                        })
        .message();
}

}  // namespace shipping
