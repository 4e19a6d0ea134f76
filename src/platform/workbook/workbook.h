#pragma once
// Spreadsheet workbooks without a spreadsheet program: .xlsx files are written, and .xlsx as well as
// legacy .xls files are read, as text cells. Paths and texts are GBK; conversion happens here.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace platform {

// A sheet's cells as text, from its first row and its first column (rows[0][0] is A1). A row ends
// at its last cell with a value; the sheet ends at its last row with a value. Numbers read in their
// shortest form ("3.5", "12"), dates as "2019-06-08", "2019-06-08 14:05:00" or "14:05:00".
struct SheetText {
    std::vector<std::vector<std::string>> rows;
    int columns = 0;  // cells of the longest row
    unsigned long long cellSlots = 0;  // the cells the rows hold, empty ones between included
    // The cells, by (row, column), whose text held characters GBK has no form for, named
    // ("U+1F600"): their text holds a '?' for each, which must not be stored as what was written.
    std::map<std::pair<int, int>, std::string> outsideGbk;
};

class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Recognises the kind by content, not by the name's extension. False with error() set when the
    // file is missing or is no workbook that can be read.
    bool open(std::string_view gbkPath);
    void close();
    bool isOpen() const;
    // The worksheets' names in workbook order (chart sheets are left out).
    const std::vector<std::string>& sheetNames() const;
    // Letter case ignored, as the spreadsheet programs do; -1 when there is no such sheet.
    int findSheet(std::string_view gbkName) const;
    bool readSheet(int index, SheetText& out);
    const std::string& error() const;

    struct Source;

private:
    std::unique_ptr<Source> source_;
    std::vector<std::string> names_;
    std::string error_;
};

// Writes an .xlsx workbook with one sheet of text cells. The file appears at its path only when
// finish() succeeds: it is built under a temporary name beside the target and renamed over it, so a
// failed export never leaves a half-written or truncated file behind.
class WorkbookWriter {
public:
    explicit WorkbookWriter(std::string_view gbkPath, std::string_view gbkSheetName = "Sheet1");
    ~WorkbookWriter();  // without finish() the temporary file goes and the target stays as it was
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // A text cell, row and column from 0. Always a text, even when it starts with "=" or looks like
    // a number. An empty text leaves the cell empty.
    bool setText(int row, int col, std::string_view gbkText);
    // A number cell, which the sheet can sum; a value that is not finite is refused.
    bool setNumber(int row, int col, double value);
    // False with error() set when any cell or the file could not be written.
    bool finish();
    const std::string& error() const { return error_; }

private:
    struct Book;
    std::unique_ptr<Book> book_;
    std::string target_;
    std::string temporary_;
    std::string error_;
    bool finished_ = false;
};

// "A1" style reference to a row and column from 0; false when it is no cell reference.
bool parseCellReference(std::string_view ref, int& row, int& col);

}  // namespace platform
