#pragma once
// The rules of stocktaking apart from its window: the sheet number, the two list statements, the
// sheet's insert, the restart, the counted line and the lines of the adjustment document.
#include <string>

#include "data/record.h"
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

// Inserts an open sheet; "" or the failure text.
std::string insertStocktakingSheet(const std::string& sheetNo, const std::string& date, const std::string& warehouseId,
                                   const std::string& storeId, const std::string& operatorName, const std::string& nowText);
// Closes the warehouse's open sheets and deletes its counted lines, in one batch; "" or the failure.
std::string restartStocktakingSheets(const std::string& warehouseId);

struct CountedLine {
    std::string partId;
    std::string bookQuantity;     // 库存数量, "" without a stock row
    std::string countedQuantity;  // 盘点数量
    std::string difference;       // 盈亏数量
};
// Writes one counted line of the warehouse for the sheet in use; "" or the failure text.
std::string writeCountedLine(const CountedLine& line, const std::string& date, const std::string& warehouseId,
                             const std::string& storeId);
// Deletes the open counted lines of the part in the warehouse; "" or the failure text.
std::string deleteCountedLines(const std::string& partId, const std::string& warehouseId);

// counted less book, both read as numbers (empty as 0), as text.
std::string countDifference(const std::string& counted, const std::string& book);
// The unit price of an adjustment line: XSJ when it is not zero, else JHJ when it is not, else "1".
std::string adjustmentUnitPrice(const RecordRow& part);
// Every open counted line of the warehouse with its part's columns (one read, whatever the count):
// SL the difference (counted less book), DJ the unit price; lines of deleted parts are left out.
RecordList adjustmentLines(const std::string& warehouseId);
