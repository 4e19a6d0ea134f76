/*
 * Builds the SQL statements and refusal messages used to save, audit and settle documents stored
 * in wxsj. Statements gather in a batch: addHeader contributes the header and hands back the
 * reference that posting, receiptLine and inventoryPostings take for their rows, and finishWrite
 * runs the batch, commits and puts a new ID into the header. Failures and refusals travel as text,
 * an empty string meaning "go on", so a result has to be tested before the next step. Checks
 * against stored data, such as checkStoredHeader and settledBeyondOpen, belong inside the write
 * transaction and before the batch runs.
 */
#include "documents/engineparts.h"

#include "common/dates.h"
#include "common/money.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// The business nature of a purchase, the one movement that averages the cost price.
constexpr std::string_view kPurchaseNature = "3";
}  // namespace

double amount(std::string_view text) { return readNumber(text); }

std::string plainNumber(double v)
{
    // Negative zero compares equal to 0, so this assignment drops its sign and the text becomes
    // "0". The 13 digits below also hide binary rounding: 0.1 + 0.2 comes out as "0.3".
    if (v == 0) v = 0;  // -0 as well
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.13g", v);
    return buf;
}

// With mxsl 3 and XSL 5 the result is 2. With XSL empty or 0 the posted quantity stands for the
// sold one, so the result is 0.
double unshippedQuantity(const RecordRow& line)
{
    const double posted = amount(line.view("mxsl"));
    const double marked = amount(line.view("XSL"));
    const double sold = isZeroAmount(marked) ? posted : marked;
    return sold - posted;
}

std::string nowStamp() { return formatDate(getCurrentDateTime(), 2); }

RecordList readRows(std::string_view sql, std::string& failure)
{
    // The error has to be fetched directly after the query, before another call can replace it.
    // failure is overwritten on each call, so one variable can serve several reads as long as it
    // is tested in between.
    RecordList rows = documentTables.queryList(sql);
    failure = genericTables.getLastError();
    return rows;
}

RecordList readRowsKept(std::string_view sql, std::string& failure)
{
    // Goes straight to the connection, so the join normalization is applied here and the error is
    // taken from the connection too.
    RecordList rows = dbConnection.queryKept(dbConnection.normalizeJoins(sql));
    failure = dbConnection.getLastError();
    return rows;
}

RecordRow readDocument(std::string_view id, std::string& failure)
{
    RecordRow row = documentTables.getDocument(id);
    failure = genericTables.getLastError();
    return row;
}

std::string readDocumentToAudit(std::string_view id, RecordRow& header)
{
    std::string failure;
    header = readDocument(id, failure);
    // Tested before auditRefusal, since the empty row of a failed read would otherwise be reported
    // as a missing document.
    if (!failure.empty()) return failure;
    return auditRefusal(header);
}

std::string auditRefusal(const RecordRow& header)
{
    // An empty row has no ID above 0, so this catches a missing document before its other fields
    // are looked at.
    if (header.getId() <= 0) return "获取主单数据失败！";
    // Posting twice would book the money and the partner's balance twice.
    if (header.view("SH") == "3") return "当前单据已审核，不能重复审核！";
    // The settlement's audit posts the order's parts and marks it: audited here as well, the
    // inventory account would move twice.
    if (!header.view("JSBH").empty()) {
        // JSBH holds the settlement's ID, while users know it by its number, so BH is looked up
        // for the message. If the settlement row is not found, the ID itself is shown.
        std::string failure;
        const RecordList settlement = readRows("select BH from wxsj where ID =" + quoteSql(header.view("JSBH")), failure);
        if (!failure.empty()) return failure;
        const std::string number = settlement.count() > 0 ? settlement.at(1).get("BH") : header.get("JSBH");
        return "此单已由厂家结算单(" + number + ")结算，需审核厂家结算单，不能直接审核此单！";
    }
    return {};
}

// Appends to both lists in the same call, which keeps names and values aligned by position. The
// name goes in unquoted and must therefore be a plain column name, whereas the value is quoted.
// Returning the object allows chained calls.
InsertPairs& InsertPairs::operator()(std::string_view name, std::string_view value)
{
    // The column and value lists as the SQL builder's insert text makes them of name=value pairs,
    // without writing the pairs out and reading them back.
    if (!names_.empty()) {
        names_ += ",";
        values_ += ",";
    }
    names_.append(name);
    values_ += quoteSql(value);
    return *this;
}

std::string InsertPairs::statement() const { return head_ + "(" + names_ + ") values (" + values_ + ");"; }

// A kind without a direction gives '\0', which ownLineType treats like any letter other than 'i'
// and answers with "进".
char directionLetter(const DocumentKindRules& rules)
{
    std::string direction = rules.getStep1Direction();
    return direction.empty() ? '\0' : direction[0];
}

std::string postedAccountRefusal(std::string_view accountId, std::string_view caption)
{
    // Compared without surrounding blanks, so " 39 " is refused just as "39" is.
    if (platform::trimBlanks(accountId) != kInventoryAccount) return {};
    return std::string(caption) + "不能是库存商品科目：它只随货品出入库记账，请另选！";
}

namespace {

// The row shared by posting and inventoryPostings. It does not check the account, because
// inventoryPostings has to write the very one that posting forbids.
std::string postingRow(const RecordRow& header, std::string_view reference, std::string_view account, double value,
                       std::string_view warehouseId)
{
    InsertPairs row("djfygl");
    row("DJID", reference)("ZHID", account)("DWID", header.view("DWID"))("YGID", header.view("YGID"))("KFID", warehouseId);
    row("KID", header.view("KID"))("RQ", nowStamp())("JE", moneyNumber(value))("MDID", header.view("MDID"));
    return row.statement();
}

}  // namespace

// The account must have been checked with postedAccountRefusal beforehand: the assert is a check
// for debug builds and produces no message for the user.
std::string posting(const RecordRow& header, std::string_view reference, std::string_view account, double value,
                    std::string_view warehouseId)
{
    // The writers refuse the inventory account as a document's own before they get here.
    assert(platform::trimBlanks(account) != kInventoryAccount);
    return postingRow(header, reference, account, value, warehouseId);
}

// reference goes into both DJID and SFKDID, which is how the line settles its own document.
// settledBeyondOpen skips such lines by comparing SFKDID with the document's own ID.
std::string receiptLine(const RecordRow& header, std::string_view reference, const ReceiptLine& line)
{
    InsertPairs row("sfkmx");
    row("DJID", reference)("ZHID", line.account)("DWID", header.view("DWID"))("KID", header.view("KID"));
    row("RQ", nowStamp())("SFKDID", reference)("SFKDKID", line.settledKind)("JE", line.value)("BZ", line.remark);
    row("MDID", header.view("MDID"))("JSLB", "1")("TYPE", line.type);
    return row.statement();
}

std::string numberingStatement(std::string_view captureName, std::string_view number, std::string_view kindId)
{
    // The fields are positional and each ends in a comma, the last one included: capture
    // "_invoiceid_", number "A1" and kind "2" give "clBH,_invoiceid_,A1,2,".
    return "clBH," + std::string(captureName) + "," + std::string(number) + "," + std::string(kindId) + ",";
}

std::string addNewHeader(RecordRow& header, std::vector<std::string>& batch)
{
    // The run's fields are split at commas: a typed number holding one would hand the rest of it
    // over as the kind, numbering the document in another kind's series.
    if (header.view("BH").find(',') != std::string_view::npos) return "单据编号中不能含有逗号！";
    // Set after the refusal above, so a refused header and its batch stay as they were.
    header.set("NO", "0");
    // A document is made in the store of whoever makes it, unless its window named one.
    if (header.view("MDID").empty()) header.set("MDID", currentStoreId);
    // The leading "_invoiceid_" names the capture of the new row's ID. The numbering run that
    // follows refers to that name, so the insert has to come first in the batch.
    batch.push_back("_invoiceid_ insert into wxsj " + sqlBuilder.buildDocumentText(header));
    batch.push_back(numberingStatement("_invoiceid_", header.view("BH"), header.view("KID")));
    return {};
}

// Compares as a number, so "-1.0" is also no account. An empty text reads as 0 and counts as an
// account.
bool isAccount(std::string_view accountId) { return std::fabs(amount(accountId) + 1) > kTolerance; }

void keepStoredStore(RecordRow& header, const RecordRow& stored) { header.set("MDID", stored.get("MDID")); }

// An ID above 0 selects the update path, anything else the insert path. On a refusal reference is
// not set, and takeBack has not run, so nothing has been added to the batch.
std::string addHeader(RecordRow& header, std::vector<std::string>& batch, std::string& reference,
                      const std::function<void(const RecordRow& stored, const std::string& id)>& takeBack)
{
    const std::string id = header.get("ID");
    if (!isAboveZero(id)) {
        reference = "_invoiceid_";
        return addNewHeader(header, batch);
    }
    std::string failure;
    RecordRow stored = readDocument(id, failure);
    if (!failure.empty()) return failure;
    if (stored.getId() <= 0) return "更新数据时获取原数据失败！";
    // Must precede buildDocumentText below, or the update would write the store of whoever saves
    // now.
    keepStoredStore(header, stored);
    // takeBack gets the row as stored, not the edited header, because what it undoes was written
    // under the old values. Its statements enter the batch ahead of the header update.
    takeBack(stored, id);
    batch.push_back("update wxsj set " + sqlBuilder.buildDocumentText(header) + " where ID =" + quoteSql(id));
    reference = id;
    return {};
}

// The quantity is negated: a purchase line with SL 10 and DJ 5 is reversed as -10 at price 5 under
// nature "3". For other natures and for "DB" lines, price and nature are passed empty.
std::string reversingStockCommand(const RecordRow& line, std::string_view nature)
{
    // A mirror line was posted into the second warehouse without a nature.
    const bool priced = nature == kPurchaseNature && line.view("ZT") != "DB";
    return documentTables.makeStockCommand(line.view("KFID"), line.view("PJID"), -amount(line.view("SL")),
                                           priced ? line.view("DJ") : std::string_view(), priced ? nature : std::string_view());
}

// A purchase of SL 10 at DJ 5 gives 50. Under another nature, SL -2 with CBDJ 4 and DJ 9 gives -8.
// The fallback to DJ tests for an empty text, so a stored CBDJ of "0" is a real cost of zero.
double lineStockValue(const RecordRow& line, std::string_view nature)
{
    std::string_view price = line.view("CBDJ");
    if (nature == kPurchaseNature || price.empty()) price = line.view("DJ");
    return amount(price) * amount(line.view("SL"));
}

std::string readStockValueMoved(std::string_view documentId, std::string_view nature, std::string_view warehouse,
                                WarehouseValues& moved)
{
    // Cleared first, so a caller's map never mixes two documents, and after a failed read it is
    // empty.
    moved.clear();
    std::string failure;
    const RecordList lines = readRows("select SL,DJ,CBDJ,ZT,KFID from wxmx where DJID =" + quoteSql(documentId) + " order by ID", failure);
    if (!failure.empty()) return failure;
    for (const RecordRow& line : lines) {
        // A mirror line was posted without a nature, at the price it entered with.
        const bool mirror = line.view("ZT") == "DB";
        const std::string place = isPositiveId(line.view("KFID")) ? line.get("KFID") : std::string(warehouse);
        // A warehouse seen for the first time starts at 0. Lines into and out of the same
        // warehouse net out: +50 and -50 leave 0, for which inventoryPostings writes no row. An
        // empty nature makes a mirror line use CBDJ before DJ.
        moved[place] += lineStockValue(line, mirror ? std::string_view() : nature);
    }
    return {};
}

// Takes the map filled by readStockValueMoved. If a store lookup fails, postings for earlier
// warehouses are already in batch, so the caller must give up the whole batch.
std::string inventoryPostings(const RecordRow& header, std::string_view reference, const WarehouseValues& moved,
                              std::vector<std::string>& batch)
{
    for (const auto& [warehouse, value] : moved) {
        if (isZeroAmount(value)) continue;
        std::string failure;
        // A copy, because the store changes from one warehouse to the next while the caller's
        // header must keep the document's own.
        RecordRow where = header;
        where.set("MDID", masterTables.warehouseStore(warehouse, header.view("MDID"), failure));
        if (!failure.empty()) return failure;
        batch.push_back(postingRow(where, reference, kInventoryAccount, value, warehouse));
    }
    return {};
}

const std::vector<std::string_view>& documentIdentityColumns()
{
    static const std::vector<std::string_view> columns{"ID", "KID", "ZDYG", "ZDRQ"};
    return columns;
}

namespace {

// The stored row is the document loaded, by the identity columns the loaded row holds.
bool sameDocument(const RecordRow& stored, const RecordRow& loaded)
{
    // A column the loaded row lacks is not compared, so the test is only as strong as the identity
    // columns the window loaded.
    for (std::string_view column : documentIdentityColumns())
        if (loaded.has(column) && stored.view(column) != loaded.view(column)) return false;
    return true;
}

}  // namespace

// The order decides which message the user sees: read failure, deleted or replaced document,
// audited document, changed settlement. stored is filled even when the answer is a refusal.
std::string checkStoredHeader(std::string_view id, const RecordRow* loaded, RecordRow& stored)
{
    std::string failure;
    stored = readDocument(id, failure);
    if (!failure.empty()) return failure;
    if (loaded && (stored.getId() <= 0 || !sameDocument(stored, *loaded))) return deletedElsewhereMessage(loaded->view("BH"));
    if (stored.getId() <= 0) return "更新数据时获取原数据失败！";
    if (stored.view("SH") == "3") {
        // The auditor is named only when SHYG is filled; otherwise the sentence is built without
        // that part.
        const std::string auditor = stored.get("SHYG");
        return "此单已" + (auditor.empty() ? std::string() : "由【" + auditor + "】") + "审核，只能修改备注，请重新打开此单！";
    }
    if (loaded)
        for (const char* mark : {"JSBH", "JSLB", "JSDWID"})
            if (stored.view(mark) != loaded->view(mark)) return "此单的厂家结算已经改变，请重新打开此单！";
    return {};
}

// Values are compared as text, so "5" and "5.0" count as a change and the column is written.
std::string storedHeaderUpdate(const RecordRow& header, const RecordRow* loaded)
{
    const std::string id = header.get("ID");
    if (!loaded) return " update wxsj set " + sqlBuilder.buildDocumentText(header) + " where ID =" + quoteSql(id);
    // The columns are those buildDocumentText would write, looked up once and kept for the life of
    // the program. Taking them from the same list keeps the partial update to columns the full
    // update also covers.
    static const ColumnList all = [] {
        for (const TableColumnList& list : builderColumnLists())
            if (list.builder == "buildDocumentText") return list.columns;
        return ColumnList();
    }();
    std::vector<std::string_view> changed;
    for (std::string_view column : all)
        if (header.view(column) != loaded->view(column)) changed.push_back(column);
    // Without this return the statement would have an empty set list. Callers have to expect an
    // empty string and leave it out of the batch.
    if (changed.empty()) return {};
    return " update wxsj set " + sqlBuilder.buildFromColumns(header, changed) + " where ID =" + quoteSql(id);
}

std::string finishWrite(WriteTransaction& transaction, const std::vector<std::string>& batch, RecordRow& header)
{
    std::string reply;
    // A failed batch returns before the commit, and the writer's transaction takes it back whole.
    std::string failure = runBatch(batch, &reply, Nesting::JoinCaller);
    if (failure.empty()) failure = transaction.commit();
    if (!failure.empty()) return failure;
    // The header is touched only after the commit succeeded, so a failed save leaves its ID and
    // DWID as they were and it can be saved again.
    std::string newId = documentTables.replyValue(reply, "_invoiceid_");
    // A stored document that was updated keeps its ID, since it is replaced only by a captured
    // value above 0.
    if (isAboveZero(newId)) header.set("ID", newId);
    if (header.view("DWID") == kNewPartnerCapture) header.set("DWID", documentTables.replyValue(reply, kNewPartnerCapture));
    return {};
}

std::string runBatch(const std::vector<std::string>& batch, std::string* reply, Nesting nesting)
{
    std::string answer = dbConnection.executeBatch(batch, nesting);
    std::string failure = dbConnection.getLastError();
    // reply may be null, and on failure it keeps its former content.
    if (failure.empty() && reply) *reply = std::move(answer);
    return failure;
}

// With kept lines for parts 7 and 9, the count lines of those two parts stay taken and the others
// are reopened. Kept lines without a positive PJID are ignored. If none remain, the "not in"
// condition is dropped and all lines the adjustment took are reopened.
std::string reopenCountLinesStatement(std::string_view adjustmentId, const RecordList& kept)
{
    std::string parts;
    for (const RecordRow& line : kept)
        if (isPositiveId(line.view("PJID"))) parts += (parts.empty() ? "" : ",") + quoteSql(line.get("PJID"));
    return "update kctzmx set ZDYGID = '0', DWID = PJID where ZDYGID = '1' and DWID = " + quoteSql(std::string(adjustmentId)) +
           (parts.empty() ? std::string() : " and PJID not in (" + parts + ")");
}

namespace {

// Both message text and marker: isSettledBeyondOpen recognizes a refusal by this ending. Messages
// from beyondOpenMessage must therefore end with it, and other refusals must not.
const char* const kSettleAgain = "本次没有写入任何数据，请按现在的未结算金额重新结算。";

// One settled document's part for one partner, the lines that settle it added up.
struct SettledPart {
    // document and party together are the key. shownName and shownOpen come from the first line of
    // the pair and serve the messages alone.
    std::string document, party, shownName, shownOpen;
    double value = 0;
};

// How much of the document is the partner's to settle, as the open items list it: what he was
// charged (the customer's total, the manufacturer's, else the amount) less the discount.
double settleableAmount(const RecordRow& document, std::string_view party)
{
    // For the partner in DWID with HJJE 100, YHHJ 120 and YHJE 20 the result is 120 - 20 = 100. If
    // a partner is both DWID and JSDWID, a positive YHHJ takes precedence. Absolute values let
    // documents with negative amounts be measured the same way.
    double listed = amount(document.view("HJJE"));
    if (party == document.view("DWID") && isPositiveAmount(amount(document.view("YHHJ"))))
        listed = amount(document.view("YHHJ"));
    else if (party == document.view("JSDWID") && isPositiveAmount(amount(document.view("CJHJ"))))
        listed = amount(document.view("CJHJ"));
    return std::fabs(listed) - std::fabs(amount(document.view("YHJE")));
}

std::string beyondOpenMessage(const SettledPart& part, std::string_view number, double openNow)
{
    const std::string name = "单据【" + std::string(number) + "】";
    const std::string now = plainNumber(openNow), settled = plainNumber(std::fabs(part.value));
    // If the window showed the amount that is still open, the user simply entered too much. Shown
    // 80, open 80 and settling 90 gives this text; shown 80 but open 50 gives the one below about
    // another workstation.
    if (!part.shownOpen.empty() && isZeroAmount(std::fabs(amount(part.shownOpen)) - openNow))
        return name + "的本次结算 " + settled + " 超过了它的未结算金额 " + now + "。" + kSettleAgain;
    const std::string shown = part.shownOpen.empty() ? std::string() : "本窗口显示的是 " + plainNumber(std::fabs(amount(part.shownOpen))) + "，";
    return name + "的未结算金额已被其他工作站修改：" + shown + "现在只有 " + now + " 未结算，本次结算 " + settled + " 超过了它。" +
           kSettleAgain;
}

}  // namespace

bool isSettledBeyondOpen(std::string_view refusal) { return refusal.ends_with(kSettleAgain); }

// Adds up the lines per document and partner, reads those documents and what others have settled
// of them, then tests the sums one by one and returns at the first refusal.
std::string settledBeyondOpen(const RecordList& lines, std::string_view ownId, SettledLimit limit)
{
    std::vector<SettledPart> parts;
    for (const RecordRow& line : lines) {
        const std::string document = line.get("SFKDID");
        if (document.empty() || document == ownId) continue;
        const double value = amount(line.view("JE")) + amount(line.view("XJE"));
        // Lines for the same document and partner are judged together: two lines of 60 against an
        // open 100 would each pass alone, but their sum of 120 does not.
        auto same = std::find_if(parts.begin(), parts.end(),
                                 [&](const SettledPart& p) { return p.document == document && p.party == line.view("DWID"); });
        if (same != parts.end())
            same->value += value;
        else
            parts.push_back({document, line.get("DWID"), line.get("BH"), line.get("WJS"), value});
    }
    if (parts.empty()) return {};
    std::vector<std::string> ids;
    for (const SettledPart& part : parts) ids.push_back(part.document);
    const std::string list = "(" + quotedList(ids) + ")";
    std::string failure;
    const RecordList documents = readRows("select ID,BH,DWID,JSDWID,HJJE,YHHJ,CJHJ,YHJE from wxsj where ID in " + list, failure);
    if (!failure.empty()) return failure;
    // Sought by the settled document's index; the document's own stored rows give way to its save.
    const RecordList settled = readRows("select SFKDID,DWID,sum(ifnull(JE,0)+ifnull(XJE,0)) as S from sfkmx where SFKDID in " + list +
                                            " and ifnull(DJID,'') <> " + quoteSql(ownId) + " group by SFKDID,DWID",
                                        failure);
    if (!failure.empty()) return failure;
    for (const SettledPart& part : parts) {
        const RecordRow* document = nullptr;
        for (const RecordRow& row : documents)
            if (row.get("ID") == part.document) document = &row;
        // Falls back to the ID when the window gave no number for the document.
        if (!document) return deletedElsewhereMessage(part.shownName.empty() ? part.document : part.shownName);
        double before = 0;
        for (const RecordRow& row : settled)
            if (row.view("SFKDID") == part.document && row.view("DWID") == part.party) before += amount(row.view("S"));
        const double after = std::fabs(before + part.value);
        if (limit == SettledLimit::Whole) {
            // Here any earlier settlement for this partner refuses the line, whatever the amounts.
            // The text lacks the kSettleAgain ending, so isSettledBeyondOpen answers false for it.
            if (!isZeroAmount(before))
                return "单据【" + document->get("BH") + "】已由其他单据结算了 " + plainNumber(std::fabs(before)) +
                       "，不能再结算，本次没有写入任何数据。";
            continue;
        }
        // before keeps its sign until here so that repayments offset settlements; open is then
        // measured in absolute amounts.
        const double open = settleableAmount(*document, part.party) - std::fabs(before);
        // Only a line that adds to what is settled can go beyond: one giving back is never refused.
        if (after - std::fabs(before) > kTolerance && after - std::fabs(before) - open > kTolerance)
            return beyondOpenMessage(part, document->view("BH"), open);
    }
    return {};
}

}  // namespace engine
