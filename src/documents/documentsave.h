#pragma once
// What the generic document window's save makes of its line grid, worked out without the window:
// one line record per grid row that holds a part, signed by the kind's direction, with its cost,
// amount and referenced line, and the checks that stop a save (stock, zero total).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/record.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"

// The line grid as the save reads it: rows 1 to rowCount - 1, the part ID in partColumn, and the
// text of a cell (a tick column reads "真" or "假").
struct DocumentGridView {
    int rowCount = 0;
    int partColumn = 0;
    std::function<std::string(int row, int column)> cell;
};

struct DocumentSaveContext {
    const RecordRow& header;            // assembled already: KFID, BH, RQ, YGID, DWID, ZHID ...
    const RecordList& columns;          // LM of item j names the field of grid column j
    const DocumentKindRules& rules;
    const RecordList& storedLines;      // the lines as stored (outgoing quantities negative)
    const std::vector<std::string>& rowSourceLineIds;
    const std::string& documentId;      // "" for a new document
    const std::string& kindId;
    bool oldPartStock = false;          // compare the old-part stock JJSL instead of Qty
    // The header's warehouses by the captions of their fields, each checked again under the write
    // lock (warehousesRefusal) before the lines are built.
    std::vector<std::pair<std::string, std::string>> warehouses = {};
};

// The pjkc row of the part in the warehouse (empty when there is none). failure receives the
// message of a read that failed: it stops the save, where "no row" would let a line through
// unchecked and without its cost price.
RecordRow readPartStock(const std::string& warehouseId, const std::string& partId, std::string& failure);

// The stock check of an outgoing kind that forbids negative stock: per part, the whole quantity
// its rows ask for against the stock plus what the document's stored lines of the part hold
// already (the engine gives those back before it posts the new ones). Comparing each row alone
// would let two rows of one part together take more than there is.
class StockDemand {
public:
    // Grid row `row` asks for quantity of the part, whose stock (Qty) reads stock.
    void add(std::string_view partId, int row, std::string_view stock, std::string_view quantity);
    // "" or "第 n 行，库存不足！", n the first row of the first part that is short. Only stored lines
    // of the warehouse (any, when empty) give their quantity back there.
    std::string shortage(const RecordList& storedLines, std::string_view warehouse = {}) const;

private:
    struct Part {
        std::string key;
        int firstRow = 0;
        double requested = 0;
        double stock = 0;
    };
    std::vector<Part> parts_;
};

// The lines to write, or the message that stops the save: "第 n 行，库存不足！" or
// "此类单据明细合计不能为零！".
//
// The stock check of an outgoing kind that forbids negative stock compares, per part, the whole
// quantity its rows ask for with the stock plus what this document's stored lines of the part hold
// already; a shortage names the first row of that part. (Comparing each row alone would let two
// rows of one part together take more than there is.)
std::string buildDocumentSaveLines(const DocumentSaveContext& context, const DocumentGridView& grid,
                                   RecordList& lines);
// Builds the lines as buildDocumentSaveLines does and writes the document with them, both under the
// write lock, so that the stock the check reads cannot change before the lines post: two
// workstations cannot both take the last pieces. "" or the message that stopped the save, given
// after the rollback; lines receives what was written. header is the context's header; window is
// what the window hands the writer besides the document.
std::string writeDocumentFromGrid(const DocumentSaveContext& context, const DocumentGridView& grid, RecordRow& header,
                                  RecordList& lines, const WindowSave& window = {});

// The entries of the print options pop-up, each a caption and its code in single quotes: one per
// template ("√" before the one whose ID is chosenId), then 样式设计 and 打印时保存 ("√" when saveFirst).
std::vector<std::string> printOptionItems(const RecordList& templates, const std::string& chosenId, bool saveFirst);
