/*
 * Turns the penalty grid into the blank-separated texts a complaint stores, reads those texts back
 * by person, and saves the record together with its penalty rows. The two texts are parallel
 * lists: the piece at one index of CHYGID names the person whose amount stands at the same index
 * of CHMX, so both are built in one pass and split by one function. The save runs its number test,
 * its writes and its read-back inside one callback given to the write-lock helpers, so that all
 * three see the same state.
 */
#include "customers/complaint.h"

#include "data/documenttables.h"
#include "data/loadedrecord.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"

namespace {

// Prefixes the insert of a new record and stands for its ID in later statements of the batch; the
// ID is then looked up in the reply by the same text.
constexpr const char* kComplaintCapture = "_tsdid_";
constexpr const char* kAutoNumberText = "[自动]";

}  // namespace

PenaltyTexts complaintPenaltyTexts(const std::vector<PenaltyLine>& lines)
{
    PenaltyTexts texts;
    double total = 0;
    for (const PenaltyLine& line : lines) {
        // Each line adds a piece to both texts, even a blank amount, or the indexes would drift
        // apart: 7 with 20, 9 with nothing and 12 with 5 give "7 9 12 " and "20  5 ".
        texts.staffIds += platform::removeGbkSpaces(line.staffId) + " ";
        texts.amounts += platform::removeGbkSpaces(line.amount) + " ";
        total += engine::amount(platform::removeGbkSpaces(line.amount));
    }
    if (!lines.empty()) texts.total = engine::plainNumber(total);
    return texts;
}

std::vector<std::string> complaintPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t blank = text.find(' ', from);
        if (blank == std::string::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, blank - from));
        from = blank + 1;
    }
    return pieces;
}

std::string storedPenalty(const std::string& chygid, const std::string& chmx, const std::string& staffId,
                          std::size_t position)
{
    const std::vector<std::string> amounts = complaintPieces(chmx);
    if (platform::removeGbkSpaces(chygid).empty()) return position < amounts.size() ? amounts[position] : std::string();
    const std::vector<std::string> ids = complaintPieces(chygid);
    const std::string wanted = platform::removeGbkSpaces(staffId);
    // With IDs "7 9 " and amounts "20 5 ", staff 9 gets 5 even when now shown first. The first
    // match ends the search, and a person not listed gets an empty amount.
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (platform::removeGbkSpaces(ids[k]) == wanted) return k < amounts.size() ? amounts[k] : std::string();
    return {};
}

double penaltyOf(const std::string& chygid, const std::string& chmx, const std::string& staffId)
{
    const std::vector<std::string> ids = complaintPieces(chygid);
    const std::vector<std::string> amounts = complaintPieces(chmx);
    double sum = 0;
    // staffId is compared as given, so it must come without spaces. IDs "7 9 7 " with amounts "20
    // 5 3 " give 23 for staff 7.
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (platform::removeGbkSpaces(ids[k]) == staffId && k < amounts.size()) sum += engine::amount(amounts[k]);
    return sum;
}

std::string complaintRemark(const std::string& orderNumber, bool rework)
{
    return "此单由" + orderNumber + (rework ? "返修" : "投述");
}

std::string saveComplaintWithPenalties(RecordRow& record, RecordRow& loaded, const std::vector<PenaltyLine>& lines,
                                       const std::string& penaltyType)
{
    // The numbering run's fields are split at commas: a typed number holding one would hand its rest
    // over as the kind.
    if (record.view("BH").find(',') != std::string_view::npos) return kComplaintNumberCommaText;
    const bool isNew = record.getId() <= 0;
    const std::string id = isNew ? std::string() : std::to_string(record.getId());
    std::string reply;
    RecordRow saved;
    // Fills saved, not loaded or record, so a failure at any step leaves the caller's rows as they
    // were.
    const auto write = [&]() -> std::string {
        std::string readFailure;
        const std::string number(platform::trimGbkSpaces(record.view("BH")));
        // The placeholder is no number yet, so it is not tested for being taken.
        if (number != kAutoNumberText) {
            const RecordList taken =
                engine::readRows("select ID from ts where KID =" + quoteSql(record.view("KID")) + " and BH =" + quoteSql(record.view("BH")) +
                                     " and ID <>" + quoteSql(isNew ? "0" : id) + " limit 0,1",
                                 readFailure);
            if (!readFailure.empty()) return readFailure;
            if (taken.count() > 0) return kComplaintNumberTakenText;
        }
        std::vector<std::string> batch;
        std::string owner = id;
        if (isNew) {
            RecordRow fresh = record;
            fresh.set("ID", "");
            batch.push_back(std::string(kComplaintCapture) + "insert into ts " + sqlBuilder.buildComplaintText(fresh));
            batch.push_back(engine::numberingStatement(kComplaintCapture, record.view("BH"), record.view("KID")));
            owner = kComplaintCapture;
        } else {
            // The old rows of this type are deleted and written again from the lines, so a penalty
            // taken back leaves no row behind; rows of another type stay.
            batch.push_back("delete from ygjlcf where DJID =" + quoteSql(id) + " and TYPE = " + quoteSql(penaltyType));
            batch.push_back("update ts set " + sqlBuilder.buildComplaintText(record) + " where ID =" + quoteSql(id));
        }
        for (const PenaltyLine& line : lines) {
            const double value = engine::amount(platform::removeGbkSpaces(line.amount));
            // Such a line keeps its place in CHMX but gets no ygjlcf row. A penalty of 20 is
            // entered with JE -20.
            if (!engine::isPositiveAmount(value)) continue;
            engine::InsertPairs row("ygjlcf");
            row("DJID", owner)("RQ", engine::nowStamp())("YGID", platform::removeGbkSpaces(line.staffId))("TYPE", penaltyType)(
                "JE", engine::plainNumber(-value))("BZ", "")("WXID", record.view("WXID"));
            batch.push_back(row.statement());
        }
        if (std::string failed = engine::runBatch(batch, &reply); !failed.empty()) return failed;
        // The record as this save left it, taken under the same lock: the window's next save is its own.
        const std::string savedId = isNew ? documentTables.replyValue(reply, kComplaintCapture) : id;
        if (!engine::isPositiveId(savedId)) return {};
        const RecordList stored = engine::readRows("select * from ts where ID =" + quoteSql(savedId), readFailure);
        if (!readFailure.empty()) return readFailure;
        // Rows of a RecordList count from 1.
        if (stored.count() > 0) saved = stored.at(1);
        return {};
    };
    // A stored record is written only while it reads as the window loaded it: another
    // workstation's save meanwhile is never undone.
    const std::string what = std::string(record.view("KID") == kReworkKind ? "返修单" : "投述单") + "“" + loaded.get("BH") + "”";
    // A new record has no loaded row to compare with and takes the lock alone. The refusal for a
    // stored one names the number it was loaded with, not one typed since.
    const std::string failure = isNew ? runUnderWriteLock(write)
                                      : writeLoadedRecord({"ts", id, loaded, what, {}, {}, kComplaintGoneText}, rowBuilderColumns("ts"), write);
    if (!failure.empty()) return failure;
    if (saved.getId() > 0) {
        loaded = saved;
        // The window shows the number the save gave, not "[自动]".
        if (isNew) {
            // With its ID set, the next save of this record updates it instead of inserting it
            // again.
            record.set("ID", saved.get("ID"));
            record.set("BH", saved.get("BH"));
        }
    }
    return {};
}
