#pragma once
// Pieces the document engine's operations share: amounts read and written as the engine's
// conventions say, reads that report their failure, and the rows every operation composes.
#include "data/dbconnection.h"
#include "data/record.h"
#include "data/tolerance.h"
#include "documents/kindrules.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>


namespace engine {

using ::kTolerance;

inline bool isZeroAmount(double v) { return v <= kTolerance && v >= -kTolerance; }
inline bool isPositiveAmount(double v) { return v > kTolerance; }
// The number of a text, an empty or non-numeric text being 0.
double amount(std::string_view text);
// A record ID as text that names a stored row: a number above 0.
inline bool isPositiveId(std::string_view text) { return isPositiveAmount(amount(text)); }
// The plain number form: up to 13 significant digits, no trailing zeros ("%.13g"), never "-0".
std::string plainNumber(double v);

// A line to ship (its XSL and its SL read as mxsl) sold XSL, or SL when XSL is empty or 0 (marked
// after its stock was posted); what it has not posted of that yet.
double unshippedQuantity(const RecordRow& line);
// The current date with hours and minutes, as the rows the engine composes carry it.
std::string nowStamp();

// The rows of a query; failure receives the engine's message when the query fails, so that a
// failed read never counts as "no rows".
RecordList readRows(std::string_view sql, std::string& failure);
// The same kept prepared (DbConnection::queryKept): for a read every save of a document makes with
// only its ID changed.
RecordList readRowsKept(std::string_view sql, std::string& failure);
// The wxsj row with that ID (empty when there is none), or the failure of the read.
RecordRow readDocument(std::string_view id, std::string& failure);

// The stored document about to be audited, into header; "" or the refusal: the read's failure,
// "获取主单数据失败！" when it is gone, "当前单据已审核，不能重复审核！" when it is audited already.
std::string readDocumentToAudit(std::string_view id, RecordRow& header);
// The refusal of a header read to audit: "获取主单数据失败！" when it is gone (empty), the audit
// refusal when it is audited already, and for an order a manufacturer settlement links, the
// refusal naming the settlement, whose audit audits the order; "" when it may be audited.
std::string auditRefusal(const RecordRow& header);

// "insert into T (names) values (...);" from name=value pairs, each value quoted.
class InsertPairs {
public:
    explicit InsertPairs(std::string_view table) : head_("insert into " + std::string(table) + " ") {}
    InsertPairs& operator()(std::string_view name, std::string_view value);
    std::string statement() const;

private:
    std::string head_;
    std::string names_;
    std::string values_;
};

// The first letter of the kind's step-1 direction, which decides the money direction.
char directionLetter(const DocumentKindRules& rules);

// The inventory account. Its rows come from inventoryPostings alone, each in the warehouse the
// goods moved in and that warehouse's store; no money, fee or ledger row is written on it.
inline constexpr std::string_view kInventoryAccount = "39";
// "" or the refusal of an account a document's money or fee rows would be posted on, named by the
// field's caption: the inventory account is none of them.
std::string postedAccountRefusal(std::string_view accountId, std::string_view caption = "帐户");

// A djfygl posting of the document on the account: DWID, YGID, KID and the store from the header,
// KFID the warehouse the goods moved in (empty for money), stamped now. Never the inventory account.
std::string posting(const RecordRow& header, std::string_view reference, std::string_view account, double value,
                    std::string_view warehouseId = {});
// A document keeps the store it was made in, whoever saves it again.
void keepStoredStore(RecordRow& header, const RecordRow& stored);
// An sfkmx receipt or payment line of the document (JSLB "1", stamped now, in the document's store):
// DWID and KID from the header; it settles the document itself, as the kind settledKind.
struct ReceiptLine {
    std::string_view account;
    std::string_view value;
    std::string_view remark;
    std::string_view type;
    std::string_view settledKind;
};
std::string receiptLine(const RecordRow& header, std::string_view reference, const ReceiptLine& line);
// "进" or "出": the TYPE of a document's own receipt line, "出" when its direction begins with "i".
inline const char* ownLineType(char directionLetter) { return directionLetter == 'i' ? "出" : "进"; }

// The numbering run of the batch executor: "clBH," name "," number "," kind ",".
std::string numberingStatement(std::string_view captureName, std::string_view number, std::string_view kindId);
// A new document's header: NO set to "0", the operator's store where the header names none, then
// the insert that captures "_invoiceid_" and its numbering run. "" or the refusal of a typed number that the numbering run cannot carry.
std::string addNewHeader(RecordRow& header, std::vector<std::string>& batch);

// Whether the account ID names an account: -1 stands for none.
bool isAccount(std::string_view accountId);

// The header statements of a document. A stored one is read back first ("更新数据时获取原数据失败！"
// when it is gone) and keeps its store; takeBack adds what undoes its stored rows, then the header
// is updated in place. A new one is inserted and numbered. reference receives the document key.
std::string addHeader(RecordRow& header, std::vector<std::string>& batch, std::string& reference,
                      const std::function<void(const RecordRow& stored, const std::string& id)>& takeBack);

// The stock statement that takes a stored line's movement back out of the warehouse it stands in.
// A purchase's price went into the warehouse's average cost, so its reversal carries the price
// and the nature it was posted under and takes that value out again; nature is the business
// nature the document's lines were posted under ("" for lines posted without one).
std::string reversingStockCommand(const RecordRow& line, std::string_view nature);

// The value by which a stored line's stock movement changed the company's stock (negative when
// it took goods out): its quantity SL at the price the movement carries, a purchase's own price DJ
// (what enters the average), else the cost price CBDJ read when it was saved, or DJ when there was
// no stock row to read it from, as the stock posting then prices the new row.
double lineStockValue(const RecordRow& line, std::string_view nature);
// The goods a document moved, by warehouse: the value each warehouse's stock at cost moved by.
using WarehouseValues = std::map<std::string, double>;
// What the stored lines of a document moved into (positive) or out of each warehouse, at cost: the
// goods postings on the inventory account. A line without a warehouse counts in warehouse. A mirror
// line into the second warehouse moved its goods at the price they entered there. "" or the
// failure of the read.
std::string readStockValueMoved(std::string_view documentId, std::string_view nature, std::string_view warehouse,
                                WarehouseValues& moved);
// The inventory account's postings (39) of goods moved, one per warehouse, appended to batch: each
// in its warehouse's store, whatever the document's; the document's rows and the counter-side
// postings keep the document's store. header gives DWID, YGID, KID and MDID. "" or the failure of
// a read.
std::string inventoryPostings(const RecordRow& header, std::string_view reference, const WarehouseValues& moved,
                              std::vector<std::string>& batch);
// The statement that reopens the count lines an adjustment took (ZDYGID "1", DWID its ID) to be
// adjusted again, as the count left them (ZDYGID "0", DWID their part), but those whose part one
// of kept carries: a deleted adjustment keeps none, one saved again its lines.
std::string reopenCountLinesStatement(std::string_view adjustmentId, const RecordList& kept = {});

// The capture name under which a customer typed on a header is registered in the document's own
// batch; the header's DWID holds it until the batch has run.
inline constexpr const char* kNewPartnerCapture = "_khid_";

// The header columns that tell a document from another made after it was deleted and given its ID
// (even its number): the ID, kind, maker and making time.
const std::vector<std::string_view>& documentIdentityColumns();

// The stored header of a document that a window saves again, read inside the write transaction
// into stored. "" when the window may write it; else the read's failure, "更新数据时获取原数据失败！"
// when it was deleted meanwhile (with loaded: deletedElsewhereMessage, also when the row at its ID
// is another document now), the audit refusal when it is audited now (an audited document
// takes only its remark), or the settlement refusal when its manufacturer settlement (JSBH, JSLB,
// JSDWID) is no longer what the window loaded (loaded null: not compared).
std::string checkStoredHeader(std::string_view id, const RecordRow* loaded, RecordRow& stored);

// The update of a stored header: every column of the record, or with loaded (the header as the
// window loaded it) only the columns whose value the window changed since, so that what another
// workstation wrote into the others stands. "" when there is nothing to write.
std::string storedHeaderUpdate(const RecordRow& header, const RecordRow* loaded);

// Runs a writer's batch, commits the caller's write transaction and gives a new header its ID (and
// a customer registered with it, kNewPartnerCapture in DWID, its partner ID).
std::string finishWrite(WriteTransaction& transaction, const std::vector<std::string>& batch, RecordRow& header);

// How much of a settled document a money line may take. OpenAmount: what is still open of it for the
// line's partner, as the receipt and payment window lists it (its amount less its discount and
// what other documents settled of it for that partner). Whole: the line settles the document's
// part for that partner in whole (a manufacturer settlement's order), so nothing else may
// settle it for him.
enum class SettledLimit { OpenAmount, Whole };
// Inside the write transaction: "" while each document the lines settle (SFKDID, for the partner
// DWID, by JE plus XJE; a line's BH and WJS, when the window gives them, are the number and open
// amount it showed) still has that much open, else the refusal naming the first one beyond it,
// or one deleted, or the read's failure. Lines of the document ownId itself and its stored
// settlement rows (which its save replaces) are left out.
std::string settledBeyondOpen(const RecordList& lines, std::string_view ownId, SettledLimit limit = SettledLimit::OpenAmount);
// Whether a save's refusal is settledBeyondOpen's of an open amount: the window then lists the open items as they stand.
bool isSettledBeyondOpen(std::string_view refusal);

// Runs the batch inside the caller's write transaction: "" or the batch's failure text. The reply
// of a successful batch is left in reply. JoinCaller only where the caller rolls back on a failure.
std::string runBatch(const std::vector<std::string>& batch, std::string* reply = nullptr, Nesting nesting = Nesting::Savepoint);

}  // namespace engine
