#pragma once
// The rules of stocktaking apart from its window: the sheet number, the two list statements, the
// sheet's insert, the restart, the counted line and the lines of the adjustment document.
#include <cstddef>
#include <string>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"
#include "platform/datetime.h"

// The number of the sheet in use, set by a start; the counted lines take its year.
extern std::string stocktakingSheetNo;
// 1 while the adjustment document is being filled; the stocktaking window refuses to close then.
extern int stocktakingBusy;

// year-month-day hh:mm, "-", the second as a plain number: 2019-06-18 14:05-7.
std::string stocktakingSheetNumber(platform::DateTime now);
// The sheet number read as a number (its leading digits, the year), not below 0, as text.
std::string sheetYearText(const std::string& sheetNo);

// Every part without a counted line in the warehouse, with its stock row there, whose code, maker's
// number, name or model contains the search text.
std::string uncountedListStatement(const std::string& warehouseId, const std::string& search);
// The open counted lines of the warehouse with their parts; Qty the line's book quantity.
std::string countedListStatement(const std::string& warehouseId);

// Inserts an open sheet; "" or the failure text. sheetId receives the new sheet's ID.
std::string insertStocktakingSheet(const std::string& sheetNo, const std::string& date, const std::string& warehouseId,
                                   const std::string& storeId, const std::string& operatorName, const std::string& nowText,
                                   std::string& sheetId);
// What a start read before it asked anything: the warehouse and date counted, and the ID of the
// newest sheet of them ("" when there is none).
struct StocktakingStart {
    std::string warehouseId;
    std::string date;
    std::string newestId;
};
// What the start came to: refused (the sentence naming 盘点仓库; nothing written, nothing to count),
// or the sheet counted into, with the engine's failure when its insert failed.
struct StartedSheet {
    std::string refusal;
    std::string insertFailure;
    std::string sheetId;
    std::string sheetNo;
};
// The start's write, under the write lock: the warehouse read again (gone, retired, no longer a
// company goods warehouse, or no longer one the operator may use: refused), and the newest sheet of
// the warehouse and date again. Continuing, the sheet read must still be open; a new sheet is
// refused when another workstation opened one since the read. Then continues that sheet or inserts
// a new one numbered by now.
StartedSheet startStocktakingSheet(const StocktakingStart& read, bool continueNewest, const std::string& storeId,
                                   const std::string& operatorName, platform::DateTime now);
// Closes the warehouse's open sheets and deletes its counted lines, in one batch, under the write
// lock and only while its open sheets are those the window showed (shownOpen, as read: ID, BH,
// KFID, ZDYGID): a sheet shown that was closed or deleted elsewhere meanwhile, or one another
// workstation opened since, refuses the whole restart by its number, so that no count it did not
// show is cleared. "" when done, else the refusal or the failure; nothing is written then.
std::string restartStocktakingSheets(const std::string& warehouseId, const RecordList& shownOpen);

struct CountedLine {
    std::string partId;
    std::string bookQuantity;     // 库存数量, "" without a stock row
    std::string countedQuantity;  // 盘点数量
    std::string difference;       // 盈亏数量
    std::string partCode;         // 配件编号, naming the line when it is left out
};
// The count in progress as its start left it: the warehouse and its sheet (ID and number). Another
// workstation may restart the warehouse meanwhile, closing the sheet and deleting its lines.
struct CountInProgress {
    std::string warehouseId;
    std::string sheetId;
    std::string sheetNo;
};
// What writing counted lines came to: the lines written, by their place among those given, and the
// message to show once the lock is released ("" when every line went).
struct CountedLinesOutcome {
    std::vector<std::size_t> written;
    std::string message;
};
// Writes the counted lines in one write transaction, none while the sheet is no longer open (the
// sheet named in the message). A part has at most one open counted line in the warehouse: a part
// counted elsewhere meanwhile (or given twice) is left out and named, the others are written.
CountedLinesOutcome writeCountedLines(const std::vector<CountedLine>& lines, const CountInProgress& count,
                                      const std::string& date, const std::string& storeId);
// Deletes the open counted lines of the part in the warehouse while the sheet is still open; ""
// or the message.
std::string deleteCountedLines(const std::string& partId, const CountInProgress& count);

// counted less book, both read as numbers (empty as 0), as text.
std::string countDifference(const std::string& counted, const std::string& book);
// The unit price of an adjustment line, the cost its audit books: the warehouse's stock price
// (StockPrice) when it is above zero, else XSJ when it is not zero, else JHJ when it is not, else "1"
// (the price a part new to the warehouse enters at).
std::string adjustmentUnitPrice(const RecordRow& part);
// Every open counted line of the warehouse with its part's columns (one read, whatever the count):
// SL the difference (counted less book), DJ the unit price; lines of deleted parts are left out.
// sources, when given, receives each line as read, for the save to mark it adjusted.
RecordList adjustmentLines(const std::string& warehouseId, std::vector<GuardedRow>* sources = nullptr);

// A count's difference becomes stock once: an adjustment's save marks the counted lines it was
// generated from and whose part its saved lines carry (ZDYGID "1", DWID the adjustment's ID) in its
// own batch. Under the save's lock: refuses when any of them is no longer open as read, naming the
// adjustment that took it when one did; else adds the statements that mark them.
std::string markCountedLinesAdjusted(const std::vector<GuardedRow>& generated, const std::string& reference,
                                     const RecordList& saved, std::vector<std::string>& statements);
// The refusal naming the adjustments made from the warehouse's counted lines, "" when none was.
std::string adjustmentMadeMessage(const std::string& warehouseId);
