/*
 * Turns the rows of a line grid into line records, checks them and writes the document with them.
 * writeDocumentFromGrid holds the write lock around the whole path: the warehouse check,
 * buildDocumentSaveLines, the source marks and the document writer. While the lines are built,
 * StockDemand gathers what each part is asked for, and it is judged once all rows are in. A step
 * reports refusal by returning a message, and an empty string means carry on, so the first message
 * ends the save.
 */
#include "documents/documentsave.h"

#include <cmath>
#include <algorithm>

#include "common/listwindow/storefilter.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "documents/loadeddocument.h"

using engine::amount;
using engine::plainNumber;

namespace {

// A part's key: its ID as a number, so that "12" and "12.0" are one part.
std::string partKey(std::string_view id) { return plainNumber(amount(id)); }

}  // namespace

RecordRow readPartStock(const std::string& warehouseId, const std::string& partId, std::string& failure)
{
    const RecordList rows = documentTables.listStockBySql(" select * from pjkc where pjkc.KFID = " + quoteSql(warehouseId) +
                                                          " and pjkc.PJID =" + quoteSql(partId));
    // Read straight after the query, so that the message belongs to this read and an empty result
    // can be told from a failed one.
    failure = genericTables.getLastError();
    return rows.count() > 0 ? rows.at(1) : RecordRow();
}

void StockDemand::add(std::string_view partId, int row, std::string_view stock, std::string_view quantity)
{
    const std::string key = partKey(partId);
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.key == key; });
    // Only the first row of a part sets firstRow and stock; later rows just add to the request.
    // Rows 2 and 5 asking for 3 and 4 of one part with stock 5 give a request of 7 against 5,
    // reported at row 2.
    if (it == parts_.end()) it = parts_.insert(parts_.end(), Part{key, row, 0, amount(stock)});
    it->requested += amount(quantity);
}

std::string StockDemand::shortage(const RecordList& storedLines, std::string_view warehouse) const
{
    for (const Part& d : parts_) {
        double held = 0;
        for (const RecordRow& stored : storedLines)
            if (partKey(stored.view("PJID")) == d.key && (warehouse.empty() || stored.view("KFID") == warehouse))
                held += std::fabs(amount(stored.view("SL")));
        // With stock 5, 2 held by the stored lines and 7 requested, the result is 0 and the part
        // is not short. The tolerance keeps rounding remainders from counting as a shortage.
        if (d.stock + held - d.requested < -engine::kTolerance) return "第 " + std::to_string(d.firstRow) + " 行，库存不足！";
    }
    return {};
}

std::string buildDocumentSaveLines(const DocumentSaveContext& context, const DocumentGridView& grid, RecordList& lines)
{
    const RecordRow& header = context.header;
    const std::string direction = context.rules.getStep1Direction().substr(0, 1);
    const bool outgoing = direction == "o";
    const bool checkStock = outgoing && context.rules.getForbidNegativeStock() == "1";
    const bool tracksStock = context.rules.getTracksStockQuantity() == "1";
    const std::string warehouse = header.get("KFID");

    StockDemand demand;
    RecordList built;
    double total = 0;
    for (int i = 1; i < grid.rowCount; ++i) {
        const std::string partId = grid.cell(i, grid.partColumn);
        // Rows without a positive part ID produce no record, so lines can hold fewer items than
        // the grid has rows.
        if (!engine::isPositiveAmount(amount(partId))) continue;
        RecordRow line;
        for (long long j = 1; j <= context.columns.count(); ++j) {
            const std::string key = context.columns.at(j).get("LM");
            const std::string text = grid.cell(i, static_cast<int>(j));
            line.set(key, text);
            // Only the quantity column goes further: it brings in the stock row, the cost price
            // and the sign.
            if (key != "SL") continue;
            std::string failure;
            const RecordRow stock = readPartStock(warehouse, partId, failure);
            if (!failure.empty()) return failure;
            line.set("CBDJ", stock.view("Price"));
            // Takes the quantity as typed, before the sign is turned below, because StockDemand
            // expects requests as positive numbers.
            if (checkStock) demand.add(partId, i, stock.view(context.oldPartStock ? "JJSL" : "Qty"), text);
            // Outgoing quantities are stored negative: 3 typed becomes -3.
            line.set("SL", outgoing ? plainNumber(-amount(text)) : text);
        }
        // The quantity moves to XSL and SL becomes 0, and a line with SL 0 is passed over when the
        // document writer posts stock.
        if (!tracksStock || line.view("XHY") == "真") {
            line.set("XSL", line.get("SL"));
            line.set("SL", "0");
        }
        // The sum finds the quantity on either side of that move. An outgoing 3 at price 10 gives
        // -30 whether it stands in SL or XSL.
        const double value = (amount(line.view("SL")) + amount(line.view("XSL"))) * amount(line.view("DJ"));
        line.set("JE", plainNumber(value));
        total += value;
        line.set("PJID", partId);
        line.set("DJID", context.documentId);
        line.set("KID", context.kindId);
        // Set after the grid cells, so the header's value wins over a grid column of the same
        // name.
        for (const char* name : {"BH", "YGID", "RQ", "DWID", "ZHID", "KFID", "GDID"}) line.set(name, header.get(name));
        line.set("TYGID", header.get("YJYGID"));
        // Grid row i (row 0 holds the captions) keeps its source line at entry i - 1.
        const auto row = static_cast<std::size_t>(i - 1);
        // fabs lets negative outgoing quantities through. A line whose quantity was moved to XSL
        // has SL 0 here and gets no source reference.
        if (row < context.rowSourceLineIds.size() && engine::isPositiveAmount(amount(context.rowSourceLineIds[row])) &&
            engine::isPositiveAmount(std::fabs(amount(line.view("SL"))))) {
            line.set("TYDID", context.rowSourceLineIds[row]);
            line.set("TYSL", line.get("SL"));
        }
        built.add(std::move(line));
    }

    if (std::string shortage = demand.shortage(context.storedLines); !shortage.empty()) return shortage;
    // The total is signed, so lines of 30 and -30 cancel out and are refused, as is a document
    // without lines, when the kind posts finance.
    if (std::fabs(total) <= engine::kTolerance && context.rules.getPostsFinance() == "1") return "此类单据明细合计不能为零！";
    // The caller's list is replaced only here; a refusal above leaves it as it was.
    lines = std::move(built);
    return {};
}

std::string writeDocumentFromGrid(const DocumentSaveContext& context, const DocumentGridView& grid, RecordRow& header,
                                  RecordList& lines, const WindowSave& window)
{
    // Kept before the write, because the writer can put a new ID into the header.
    const std::string storedId = header.get("ID");
    std::string result = runUnderWriteLock([&] {
        if (std::string refused = warehousesRefusal(context.warehouses); !refused.empty()) return refused;
        std::string refusal = buildDocumentSaveLines(context, grid, lines);
        if (!refusal.empty()) return refusal;
        std::vector<std::string> marks;
        if (window.sourceMarks) {
            // A new document has no ID yet, so its marks carry "_invoiceid_", the same placeholder
            // the writer uses in the lines of a new document.
            refusal = window.sourceMarks(engine::isPositiveId(storedId) ? storedId : "_invoiceid_", lines, marks);
            if (!refusal.empty()) return refusal;
        }
        // A count line that this document adjusted and whose part it no longer carries is open to
        // adjust again.
        if (engine::isPositiveId(storedId)) marks.push_back(engine::reopenCountLinesStatement(storedId, lines));
        // The marks go in as extra statements, which the writer appends to the batch after the
        // lines, so they are written together with the document.
        std::string written = documentEngine.writeDocument(header, lines, context.rules, {}, {}, {}, marks, window);
        // Taken again before the lock goes: the document as this save left it.
        if (written.empty() && window.rows) written = takeLoadedDocument(*window.rows, header.get("ID"));
        return written;
    });
    // A commit that failed after the writer gave a new header its ID: nothing was written.
    if (!result.empty()) header.set("ID", storedId);
    return result;
}

std::vector<std::string> printOptionItems(const RecordList& templates, const std::string& chosenId, bool saveFirst)
{
    std::vector<std::string> items;
    for (const RecordRow& row : templates) {
        // Compared as numbers, so a chosen "12" also marks a template whose ID reads "12.0".
        const bool marked = std::fabs(amount(chosenId) - amount(row.view("ID"))) <= engine::kTolerance;
        // A chosen template named A with ID 7 reads "√   A'7'"; the code stands between the
        // quotes.
        items.push_back(std::string(marked ? "√" : "") + "   " + row.get("MC") + "'" + row.get("ID") + "'");
    }
    items.push_back(" 样式设计 '样式设计'");
    items.push_back(std::string(saveFirst ? "√" : "") + "   打印时保存'打印时保存'");
    return items;
}
