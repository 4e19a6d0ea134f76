#pragma once
// What GenericDocumentForm shows of a document, worked out without the window: the header of a new
// document (with what a linked work order hands over), the stored lines, the text of a line's
// grid cell and the value a header field shows.
#include <string>
#include <string_view>

#include "data/record.h"

// A new document of the kind: BH "[自动]", NO 0, dated now to the minute, in the current store,
// with the operator as salesman when his YWY is "真", a goods kind's and a loan's in the warehouse
// it starts in (operatorGoodsWarehouse). A prefill (JSON from the work-order window)
// adds GDID and GDBH, KFID, TOKFID and YJYGID when above 0, and its PJIDS (",12,15") make the
// lines: the part records themselves. lines is emptied first.
RecordRow newDocumentHeader(const std::string& kindId, const std::string& prefill, RecordList& lines);

// The goods warehouse of the operator's store, where his goods move when he names none: among the
// company goods warehouses (no repairer's, no old parts') he may use, 总仓库 first, the first of his
// own store, else the first of another he may use; "" when he may use none.
std::string operatorGoodsWarehouse();

// The lines of a stored document with their parts (a part's column wins over the line's of the
// same name, BH is the part's code), without the mirror lines (ZT "DB").
RecordList storedDocumentLines(std::string_view documentId);

// Stock adjustments ("kctz") take negative quantities and prices on their lines.
bool acceptsNegativeLines(std::string_view kindCode);
// Whether the lines of a kind show their quantities with sign: step-1 nature "10", and the kinds
// that take negative lines, whose sign the next save reads back from the grid.
bool showsSignedQuantities(std::string_view kindCode, std::string_view step1Nature);
// The text of a line's cell in the column of the key. SL falls back on the shipped quantity XSL
// when it is 0, and shows without sign unless signedQuantity.
std::string documentLineCell(const RecordRow& line, std::string_view key, bool signedQuantity);
// JJRK, XAZ and XHY are check-box columns, ticked for "真".
bool isDocumentTickColumn(std::string_view key);
// The line's part: PJID, or the ID of a part record taken from a prefill.
std::string documentLinePartId(const RecordRow& line);

// What a header field shows: its hidden id (when the key has one) and its text. Warehouses,
// employees and the partner show their names; an ID that is not above 0 shows itself.
struct HeaderFieldValue {
    bool hasId = false;
    std::string id;
    std::string text;
};
HeaderFieldValue headerFieldValue(const RecordRow& header, const std::string& key);
