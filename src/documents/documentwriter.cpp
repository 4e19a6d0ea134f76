#include "documents/documentengine.h"

#include "common/dates.h"
#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"

#include <cmath>
#include <map>

DocumentEngine documentEngine;

using namespace engine;

namespace {

bool containsError(std::string_view statement) { return statement.find("error") != std::string_view::npos; }

// Appends the stock statement; false, with the statement as the failure, when it cannot be posted.
bool addStock(std::vector<std::string>& batch, std::string& failure, std::string statement)
{
    if (containsError(statement)) {
        failure = std::move(statement);
        return false;
    }
    batch.push_back(std::move(statement));
    return true;
}

// The stored lines of a document taken away: their stock back out of the warehouse each stood in
// (when the kind posted it, under the nature given), then the line. "" or the failure of the read.
std::string removeStoredLines(std::string_view documentId, bool posted, std::vector<std::string>& batch,
                              std::string_view nature = {})
{
    std::string failure;
    RecordList stored = readRows("select * from wxmx where DJID = " + quoteSql(documentId) + " order by ID", failure);
    if (!failure.empty()) return failure;
    // Last posted, first taken back: each reversal then undoes exactly the average its posting
    // made, and posting the same lines again gives the same price.
    for (long long i = stored.count(); i >= 1; --i) {
        const RecordRow& line = stored.at(i);
        if (posted && !isZeroAmount(amount(line.view("SL"))) && !addStock(batch, failure, reversingStockCommand(line, nature)))
            return failure;
        batch.push_back("delete from wxmx where ID =" + quoteSql(line.view("ID")));
    }
    return {};
}

// The price a line's goods enter the second warehouse at, as the stock posting without a nature
// prices them (the warehouse's own price, or a new row's at the cost, else the price), set as the
// mirror line's cost price: its goods posting then moves the inventory account as the stock moved.
// entered keeps the price a part entered at by this save, whose first line makes the row.
std::string enteringPrice(const std::string& warehouse, const RecordRow& line, std::map<std::string, std::string>& entered,
                          RecordRow& mirror)
{
    const std::string part = plainNumber(amount(line.view("PJID")));
    auto known = entered.find(part);
    if (known == entered.end()) {
        std::string failure;
        const RecordList stock = readRows("select Price from pjkc where KFID =" + quoteSql(warehouse) + " and PJID =" +
                                              quoteSql(line.view("PJID")) + " limit 1",
                                          failure);
        if (!failure.empty()) return failure;
        std::string price = stock.count() > 0 ? stock.at(1).get("Price") : std::string();
        if (stock.count() == 0) price = isAboveZero(line.view("CBDJ")) ? line.get("CBDJ") : line.get("DJ");
        known = entered.emplace(part, price).first;
    }
    mirror.set("CBDJ", known->second);
    return {};
}

// The members of the appointment reminder's NR, without the enclosing braces.
std::string appointmentNote(const RecordRow& header)
{
    std::string note;
    const std::pair<const char*, const char*> members[] = {{"名称", "KHXM"}, {"预约", "YYRQ"}, {"单据编号", "BH"}, {"单据ID", "ID"}};
    for (const auto& [key, column] : members) {
        if (!note.empty()) note += ",";
        platform::appendJsonString(note, key);
        note += ":";
        platform::appendJsonString(note, header.view(column));
    }
    return note;
}

// The reminder of a future appointment of an order that waits or is under repair.
void appointmentReminder(const RecordRow& header, const std::string& reference, std::vector<std::string>& batch)
{
    std::string state = header.get("HHZT");
    if (state != "待修" && state != "在修") return;
    std::string when = header.get("YYRQ");
    platform::DateTime day = platform::textToDateTime(when);
    if (platform::isEmptyDate(day)) return;
    platform::DateTime last = platform::textToDateTime(when + ":59");
    if (platform::dateTimeToSerial(last) < platform::dateTimeToSerial(platform::currentDateTime())) return;
    if (isAboveZero(reference)) batch.push_back("DELETE from tctx where djid = " + quoteSql(reference) + " and KID ='预约'");
    std::string fields = "DJID =" + quoteSql(reference) + ",KID ='预约',RQ =" + quoteSql(when) + ",TXRQ =" + quoteSql(when) +
                         ",NR =" + quoteSql(appointmentNote(header)) + ",TXSZ =" + quoteSql("指定{" + formatDate(day, 0) + "}") +
                         ",YDBZ ='',LB ='指定'";
    batch.push_back("insert into tctx  " + sqlBuilder.buildValues(fields));
}

}  // namespace

std::string DocumentEngine::writeDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules,
                                          const RecordList& staff, const RecordList& services, std::string_view /*note*/,
                                          const std::vector<std::string>& extraStatements, const WindowSave& window)
{
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();

    const std::string id = header.get("ID");
    const bool stored = isAboveZero(id);
    // What the window loaded counts only for that document.
    const RecordRow* loaded = window.loaded && window.loaded->view("ID") == id ? window.loaded : nullptr;
    if (stored && loaded && window.checkedHeader && window.checkedHeader->view("ID") == id) {
        keepStoredStore(header, *window.checkedHeader);
    } else if (stored) {
        // Deleted elsewhere, even with its ID taken by another since: told so before any refusal
        // of the row now at its ID.
        if (loaded && window.rows)
            if (std::string gone = window.rows->checkGone(); !gone.empty()) return gone;
        RecordRow storedHeader;
        if (std::string refusal = checkStoredHeader(id, loaded, storedHeader); !refusal.empty()) return refusal;
        if (loaded && window.rows)
            if (std::string refusal = window.rows->check(); !refusal.empty()) return refusal;
        keepStoredStore(header, storedHeader);
    }
    const bool hasLines = isAboveZero(header.view("KID"));
    const bool tracksStock = ruleIsSet(rules.getTracksStockQuantity());
    const std::string nature = rules.getStep1Nature();
    std::string failure;

    RecordList same = readRows("select ID from wxsj where  id <>" + quoteSql(id) + " and  BH = " + quoteSql(header.view("BH")), failure);
    if (!failure.empty()) return failure;
    if (same.count() > 0) return "系统编号重复！";

    std::vector<std::string> batch = window.firstStatements;
    std::string reference, receiptId;
    if (stored) {
        batch.push_back("delete from wxyg where DJID =" + quoteSql(id));
        batch.push_back("delete from wxfwxm where DJID =" + quoteSql(id));
        // Only the reminder the save writes again: the notice of a hand-over to a store lives until
        // that store receives the order, and a contact card's reminder may share the number.
        batch.push_back("delete from tctx where DJID =" + quoteSql(id) + " and KID ='预约'");
        if (hasLines) {
            // Only what a save posted is taken back: a kind that does not track stock never
            // moved any. The old-parts receipt's lines are posted under the order's rule.
            failure = removeStoredLines(id, tracksStock, batch, nature);
            if (!failure.empty()) return failure;
            RecordList receipt = readRows("select ID from wxsj where ZDYGID =" + quoteSql(id) + " and KID ='37' limit 0,1", failure);
            if (!failure.empty()) return failure;
            if (receipt.count() > 0) {
                receiptId = receipt.at(1).get("ID");
                failure = removeStoredLines(receiptId, tracksStock, batch);
                if (!failure.empty()) return failure;
            }
        }
        if (std::string update = storedHeaderUpdate(header, loaded); !update.empty()) batch.push_back(std::move(update));
        reference = id;
    } else {
        failure = addNewHeader(header, batch);
        if (!failure.empty()) return failure;
        reference = "_invoiceid_";
    }

    for (const RecordRow& given : staff) {
        RecordRow row = given;
        row.set("DJID", reference);
        batch.push_back(" insert into wxyg " + sqlBuilder.buildDocumentStaffText(row));
    }
    for (const RecordRow& given : services) {
        RecordRow row = given;
        row.set("DJID", reference);
        batch.push_back(" insert into wxfwxm " + sqlBuilder.buildDocumentServiceText(row));
    }
    appointmentReminder(header, reference, batch);

    std::vector<RecordRow> oldParts;
    std::map<std::string, std::string> entered;
    if (hasLines) {
        const std::string warehouse = header.get("KFID"), secondWarehouse = header.get("TOKFID");
        for (const RecordRow& given : lines) {
            RecordRow line = given;
            line.set("DJID", reference);
            line.set("MDID", header.get("MDID"));
            double quantity = amount(line.view("SL"));
            if (tracksStock && !isZeroAmount(quantity)) {
                if (!addStock(batch, failure,
                              documentTables.makeStockCommand(warehouse, line.view("PJID"), quantity, line.view("DJ"), nature,
                                                              line.view("CBDJ"))))
                    return failure;
                if (isAboveZero(secondWarehouse)) {
                    RecordRow mirror = line;
                    mirror.set("ZT", "DB");
                    mirror.set("KFID", secondWarehouse);
                    failure = enteringPrice(secondWarehouse, line, entered, mirror);
                    if (!failure.empty()) return failure;
                    mirror.set("SL", plainNumber(-quantity));
                    mirror.set("JE", plainNumber(-amount(line.view("JE"))));
                    batch.push_back(" insert into wxmx " + sqlBuilder.buildDocumentLineText(mirror));
                    if (!addStock(batch, failure,
                                  documentTables.makeStockCommand(secondWarehouse, line.view("PJID"), -quantity, line.view("DJ"), {},
                                                                  line.view("CBDJ"))))
                        return failure;
                }
                if (line.view("JJRK") == "真") oldParts.push_back(line);
            }
            double returned = amount(line.view("TYSL"));
            // The returned quantity enters the statement as a number, never as typed text.
            if (isAboveZero(line.view("TYDID")) && !isZeroAmount(returned))
                batch.push_back("update wxmx set TYSL = TYSL +" + plainNumber(returned) + " where ID =" + quoteSql(line.view("TYDID")));
            batch.push_back(" insert into wxmx " + sqlBuilder.buildDocumentLineText(line));
        }
    }

    if (!oldParts.empty()) {
        const std::string stamp = formatDate(getCurrentDateTime(), 2);
        const std::string oldPartsWarehouse = header.get("FPKFID");
        std::string receiptReference = receiptId, receiptNumber;
        if (receiptId.empty()) {
            if (!stored) return "新增的工单旧件不能打勾！";
            RecordRow receipt;
            const std::pair<const char*, std::string> fields[] = {
                {"BH", "[自动]"}, {"NO", "0"}, {"KID", "37"}, {"ZDYGID", id}, {"KFID", oldPartsWarehouse}, {"DWID", ""},
                {"RQ", header.get("RQ")}, {"YGID", currentOperatorId}, {"BZ", "维修单自动建旧件入库单"}, {"GDID", id},
                {"GDBH", header.get("BH")}, {"ZDYG", currentOperatorName}, {"ZDRQ", stamp}, {"SHYG", currentOperatorName},
                {"SHRQ", stamp}, {"SH", "3"}, {"HHZT", ""}, {"MDID", header.get("MDID")}, {"ID", "0"}};
            for (const auto& [name, value] : fields) receipt.set(name, value);
            batch.push_back("_jjdid_ insert into wxsj " + sqlBuilder.buildDocumentText(receipt));
            batch.push_back(numberingStatement("_jjdid_", "[自动]", "37"));
            receiptReference = "_jjdid_";
            receiptNumber = "[自动]";
        }
        for (RecordRow line : oldParts) {
            double quantity = std::fabs(amount(line.view("SL")));
            const std::pair<const char*, std::string> fields[] = {
                {"BH", receiptNumber}, {"KID", "37"}, {"DJID", receiptReference}, {"KFID", oldPartsWarehouse}, {"GDID", id},
                {"GDBH", header.get("BH")}, {"ZDYG", currentOperatorName}, {"SHYG", currentOperatorName}, {"ZDRQ", stamp},
                {"SHRQ", stamp}, {"SH", "3"}, {"ZT", "旧件"}, {"SL", plainNumber(quantity)},
                {"JE", plainNumber(std::fabs(amount(line.view("JE"))))}};
            for (const auto& [name, value] : fields) line.set(name, value);
            batch.push_back("insert into wxmx " + sqlBuilder.buildDocumentLineText(line));
            if (!addStock(batch, failure, documentTables.makeStockCommand(oldPartsWarehouse, line.view("PJID"), quantity)))
                return failure;
        }
    }

    batch.insert(batch.end(), extraStatements.begin(), extraStatements.end());

    return finishWrite(transaction, batch, header);
}

long long DocumentEngine::getMaxDocumentNo(std::string_view condition)
{
    RecordRow row = genericTables.queryFirst("select max(NO) as NO from wxsj" + std::string(condition) + " order by NO desc");
    return static_cast<long long>(amount(row.view("NO")));
}

std::string DocumentEngine::writeRemark(std::string_view documentId, std::string_view remark, LoadedRows& loaded)
{
    // The remark the window shows was typed over the document as loaded: over another workstation's
    // remark, or into a document no longer audited, it would undo what was done there.
    return writeShown(
        &loaded,
        [&]() -> std::string {
            std::string failure;
            const RecordRow stored = readDocument(documentId, failure);
            if (!failure.empty()) return failure;
            return stored.getId() <= 0 ? "更新数据时获取原数据失败！" : std::string();
        },
        [&] { return runBatch({"update wxsj set BZ=" + quoteSql(remark) + " where ID=" + quoteSql(documentId)}); });
}
