#include "documents/loadeddocument.h"

#include <algorithm>
#include <iterator>

#include "common/oplog.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"

namespace {

// Header columns that other windows keep and a document window's save never writes back unless
// the operator changed them there: the print, text-message and picture counters, payroll's mark,
// the dispatch, the hand-over to a store and the follow-up visit. Another workstation's change to
// them is no reason to refuse a save.
constexpr std::string_view kKeptElsewhere[] = {"DYCS", "FDXCS", "TPSL", "JSID", "PDBMID", "PDRQ", "JDYID", "JDRQ", "MDID",
                                               "HFSJ", "HFRY", "HFJG", "HFXS", "HFNR", "BFHR", "YHYJ", "BHFR", "HFSM"};

// The header columns the document writer writes, less those kept elsewhere.
const std::vector<std::string>& headerColumns()
{
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> out{"ID"};
        for (const TableColumnList& list : builderColumnLists()) {
            if (list.builder != "buildDocumentText") continue;
            for (std::string_view column : list.columns)
                if (std::find(std::begin(kKeptElsewhere), std::end(kKeptElsewhere), column) == std::end(kKeptElsewhere))
                    out.emplace_back(column);
        }
        return out;
    }();
    return columns;
}

LoadedSet headerSet(std::string_view documentId)
{
    return {"wxsj", "ID = " + quoteSql(documentId), headerColumns()};
}

// A new document may take the ID of one deleted, even its number: its kind, maker and making time
// tell them apart.
LoadedSet identitySet(std::string_view documentId)
{
    return {"wxsj", "ID = " + quoteSql(documentId), {engine::documentIdentityColumns().begin(), engine::documentIdentityColumns().end()}};
}

}  // namespace

std::vector<LoadedSet> documentLoadedSets(std::string_view documentId)
{
    if (!engine::isPositiveId(documentId)) return {};
    const std::string id = quoteSql(documentId);
    return {headerSet(documentId),
            // The order's old-parts receipt is rewritten with the order's lines. Its IDs compared as
            // the text DJID holds: an integer beside the column would read every line of the file.
            {"wxmx", "DJID = " + id + " or DJID in (select cast(ID as text) from wxsj where ZDYGID = " + id + " and KID = '37')", {}},
            {"wxyg", "DJID = " + id, {}},
            {"wxfwxm", "DJID = " + id, {}}};
}

std::string takeLoadedDocument(LoadedRows& rows, std::string_view documentId)
{
    return takeLoadedMoneyDocument(rows, documentId, {});
}

namespace {

std::string takeDocumentSets(LoadedRows& rows, std::string_view documentId, std::vector<LoadedSet> sets)
{
    std::string failure;
    // The number a new document got inside its save's batch.
    const RecordList number = readRowsKept("select BH from wxsj where ID = " + quoteSql(documentId), failure);
    // Taken even when the number's read failed: rows not read refuse the next save rather than let it by.
    std::string taken = rows.take(number.count() > 0 ? number.at(1).get("BH") : std::string(documentId), std::move(sets),
                                  std::string(documentId), identitySet(documentId));
    return failure.empty() ? taken : failure;
}

}  // namespace

std::string takeLoadedMoneyDocument(LoadedRows& rows, std::string_view documentId,
                                    const std::vector<std::string>& lineTables)
{
    rows.clear();
    if (!engine::isPositiveId(documentId)) return {};
    std::vector<LoadedSet> sets = documentLoadedSets(documentId);
    if (!lineTables.empty()) sets.resize(1);
    for (const std::string& table : lineTables) sets.push_back({table, "DJID = " + quoteSql(documentId), {}});
    return takeDocumentSets(rows, documentId, std::move(sets));
}

std::string takeLoadedHeaderColumns(LoadedRows& rows, std::string_view documentId, const std::vector<std::string>& columns)
{
    rows.clear();
    if (!engine::isPositiveId(documentId)) return {};
    std::vector<std::string> read{"ID"};
    read.insert(read.end(), columns.begin(), columns.end());
    return takeDocumentSets(rows, documentId, {{"wxsj", "ID = " + quoteSql(documentId), std::move(read)}});
}

std::string checkLoadedDocument(LoadedRows& rows, const RecordRow& loadedHeader, RecordRow* stored)
{
    const std::string id = loadedHeader.get("ID");
    if (!engine::isPositiveId(id)) return {};
    if (std::string gone = rows.checkGone(); !gone.empty()) return gone;
    RecordRow header;
    if (std::string refusal = checkStoredHeader(id, &loadedHeader, header); !refusal.empty()) return refusal;
    // The identity was looked at first, above.
    std::string changed = rows.checkSets();
    if (changed.empty() && stored) *stored = std::move(header);
    return changed;
}

std::string noteDocumentSave(LoadedRows& rows, std::string_view documentId, bool wasStored, std::string_view text)
{
    if (!engine::isPositiveId(documentId)) return {};
    const std::string entry = !text.empty() ? std::string(text) : std::string(wasStored ? "修改：{" : "新增：{") + rows.name() + "}";
    std::string entryId;
    if (std::string failure = writeOperationLog(entry, documentId, &entryId); !failure.empty()) return failure;
    if (!engine::isPositiveId(entryId)) return rows.markLog();
    rows.markLog(entryId);
    return {};
}
