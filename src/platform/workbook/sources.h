#pragma once
// The two kinds of workbook file behind WorkbookReader.
#include <memory>
#include <string>
#include <vector>

#include "platform/workbook/workbook.h"

namespace platform {

struct WorkbookReader::Source {
    virtual ~Source() = default;
    // GBK names of the worksheets, in workbook order.
    virtual std::vector<std::string> sheetNames() = 0;
    virtual bool readSheet(int index, SheetText& out, std::string& error) = 0;
};

namespace workbook {

// Both take a native (UTF-8) path; null with error set when the file cannot be read as that kind.
std::unique_ptr<WorkbookReader::Source> openXlsx(const std::string& nativePath, std::string& error);
std::unique_ptr<WorkbookReader::Source> openXls(const std::string& nativePath, std::string& error);

// The cells the sheets of a legacy .xls file state they span (rows times columns, summed), read
// from the file's bytes; 0 when they are no compound file with a workbook stream.
unsigned long long statedXlsCells(const std::string& fileBytes);

// A number in its shortest form with at most 15 significant digits, as a spreadsheet shows it.
std::string numberText(double value);
// A spreadsheet date serial (days since 1899-12-30, 1900 system) as "2019-06-08",
// "2019-06-08 14:05:00", or "14:05:00" for a time without a date.
std::string serialDateText(double serial);
// Puts a cell into the sheet, growing rows and the column count; empty texts are left out, the
// characters its text could not hold (outsideGbk) are noted beside it. False,
// and nothing grown, when the cells the sheet's rows would hold pass their bound: cells far apart
// in a small file could otherwise ask for all the memory there is.
bool putCell(SheetText& sheet, int row, int col, std::string text, std::string outsideGbk = {});

}  // namespace workbook
}  // namespace platform
