/*
 * Reads workbooks into SheetText grids and writes one-sheet xlsx files through libxlsxwriter.
 * open() picks the reader by the file's first bytes and keeps the sheet names, whose positions are
 * the indexes findSheet() returns and readSheet() takes. Writing goes to a temporary file beside
 * the target, and finish() renames it into place once the cells are written. The first writing
 * failure stays in error_, refuses later cells and leaves the target as it was.
 */
#include "platform/workbook/workbook.h"

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/inputbound.h"
#include "platform/workbook/sources.h"

namespace platform {

namespace workbook {

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", not 0.30000000000000004.
// NaN and infinities give an empty text, which putCell leaves out.
std::string numberText(double value)
{
    if (!std::isfinite(value)) return {};
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, r.ptr);
    // "1e+20" reads better as the spreadsheet shows it: "1E+20".
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// The whole part of the serial is the day and the fraction the time. 43624 gives "2019-06-08",
// 43624.5 adds " 12:00:00", and 0.5 alone gives "12:00:00".
std::string serialDateText(double serial)
{
    // The 1900 system counts a 29 February 1900 that never was: serials below 60 are a day early.
    if (serial >= 1 && serial < 60) serial += 1;
    const double day = std::floor(serial);
    const bool hasDate = day != 0;
    const bool hasTime = serial != day;
    DateTimeParts p = splitDateTime(serialToDateTime(serial));
    char buf[40];
    if (hasDate && !hasTime) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    } else if (!hasDate) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    }
    return buf;
}

// An empty text or a negative position is skipped and still counts as success; false means only
// that the bound was passed.
bool putCell(SheetText& sheet, int row, int col, std::string text, std::string outsideGbk)
{
    if (text.empty() || row < 0 || col < 0) return true;
    // Width the row has now, 0 for a row not yet there. Only growth past it is charged: a row of 3
    // cells written at column 9 adds 7 slots, and rewriting a cell adds none.
    const std::size_t had = static_cast<int>(sheet.rows.size()) > row ? sheet.rows[row].size() : 0;
    if (static_cast<std::size_t>(col) >= had) {
        const unsigned long long slots = sheet.cellSlots + (static_cast<unsigned long long>(col) + 1 - had);
        // Checked before either resize, so a refused cell leaves the sheet and its slot count
        // untouched.
        if (!withinBound(slots, kWorkbookCellsBound)) return false;
        sheet.cellSlots = slots;
    }
    if (static_cast<int>(sheet.rows.size()) <= row) sheet.rows.resize(row + 1);
    auto& cells = sheet.rows[row];
    if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
    cells[col] = std::move(text);
    if (!outsideGbk.empty()) sheet.outsideGbk[{row, col}] = std::move(outsideGbk);
    sheet.columns = std::max(sheet.columns, col + 1);
    return true;
}

}  // namespace workbook

// Turns a reference such as "AB12" or "$AB$12" into zero-based row 11 and column 27. row and col
// are written only on success, so a caller's values survive a refused text.
bool parseCellReference(std::string_view ref, int& row, int& col)
{
    std::size_t i = 0;
    long c = 0, r = 0;
    while (i < ref.size() && ref[i] == '$') ++i;
    const std::size_t letters = i;
    for (; i < ref.size(); ++i) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        // Letters count in base 26 with A as 1 and no zero digit: Z is 26, AA is 27, AB is 28.
        c = c * 26 + (ch - 'A' + 1);
        // Testing the xlsx limit of 16384 columns (XFD) after each letter also keeps a long run of
        // letters from overflowing c; the row limit below does the same for r.
        if (c > 16384) return false;
    }
    if (i == letters) return false;
    if (i < ref.size() && ref[i] == '$') ++i;
    const std::size_t digits = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        r = r * 10 + (ref[i] - '0');
        if (r > 1048576) return false;
    }
    // Refuses a missing row number, anything after the digits, and row 0, since written rows start
    // at 1.
    if (i == digits || i != ref.size() || r == 0) return false;
    row = static_cast<int>(r - 1);
    col = static_cast<int>(c - 1);
    return true;
}

// ---- reading

WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(std::string_view gbkPath)
{
    // Drops the earlier file first, so after a failed open the reader holds no source, no names
    // and only the new error.
    close();
    const std::string path = toNativePath(gbkPath);
    // Zero-filled, so a file of one to three bytes matches neither signature fully read and is not
    // taken for an old .xls.
    char magic[4] = {};
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error_ = "文件不存在：" + std::string(gbkPath);
            return false;
        }
        in.read(magic, sizeof magic);
        // A file shorter than the magic leaves the stream failed, where its size read as -1, "too large".
        in.clear();
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size == 0) {
            error_ = "EXCEL文件是空的（0 字节），里面没有可以读取的工作表：" + std::string(gbkPath);
            return false;
        }
        if (size < 0 || !withinBound(static_cast<unsigned long long>(size), kWorkbookFileBound)) {
            error_ = tooLargeMessage(kWorkbookFileBound) + "：" + std::string(gbkPath);
            return false;
        }
    }
    // The content decides, not the file's extension: "PK" starts a zip archive, which xlsx is, and
    // D0 CF 11 E0 a compound file, which xls is.
    if (magic[0] == 'P' && magic[1] == 'K') {
        source_ = workbook::openXlsx(path, error_);
    } else if (static_cast<unsigned char>(magic[0]) == 0xD0 && static_cast<unsigned char>(magic[1]) == 0xCF &&
               static_cast<unsigned char>(magic[2]) == 0x11 && static_cast<unsigned char>(magic[3]) == 0xE0) {
        source_ = workbook::openXls(path, error_);
    } else {
        error_ = "不是可以读取的EXCEL文件：" + std::string(gbkPath);
    }
    if (!source_) return false;
    names_ = source_->sheetNames();
    return true;
}

void WorkbookReader::close()
{
    source_.reset();
    names_.clear();
    error_.clear();
}

bool WorkbookReader::isOpen() const { return source_ != nullptr; }
const std::vector<std::string>& WorkbookReader::sheetNames() const { return names_; }
const std::string& WorkbookReader::error() const { return error_; }

// Compares without regard to case and returns the first match, or -1, which readSheet() refuses.
int WorkbookReader::findSheet(std::string_view gbkName) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (equalsIgnoreCaseGbk(names_[i], gbkName)) return static_cast<int>(i);
    return -1;
}

bool WorkbookReader::readSheet(int index, SheetText& out)
{
    // Cleared before any check, so a caller reusing the object never sees an earlier sheet's cells
    // after a failure.
    out = SheetText();
    if (!source_ || index < 0 || index >= static_cast<int>(names_.size())) {
        error_ = "没有这个工作表";
        return false;
    }
    // Cells far apart in a crafted sheet could still ask for more memory than there is.
    try {
        // A sheet that fails part way gives no half of itself.
        if (source_->readSheet(index, out, error_)) return true;
        out = SheetText();
        return false;
    } catch (const std::bad_alloc&) {
        out = SheetText();
        error_ = "工作表太大，无法读取：" + names_[static_cast<std::size_t>(index)];
        return false;
    }
}

// ---- writing

// The writer's library, and the cryptography library it brings along, load at the first export
// rather than at every start of the program.
struct XlsxWriterLibrary {
    // decltype takes only the signature from the header, without calling or linking to the
    // function, so the pointers can be filled at run time.
    decltype(&workbook_new) newBook = nullptr;
    decltype(&workbook_add_worksheet) addSheet = nullptr;
    decltype(&workbook_close) closeBook = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
};

namespace {

template <class Function>
bool bindXlsxFunction(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

// Null when the library or one of its functions is missing.
const XlsxWriterLibrary* xlsxWriterLibrary()
{
    // Initialized once, on the first call, and a failed load is kept too: later calls return null
    // without trying again. The handle is never closed, because the pointers stay in use.
    static const XlsxWriterLibrary library = [] {
        XlsxWriterLibrary l;
        void* handle = dlopen(KORVEL_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        if (!bindXlsxFunction(handle, "workbook_new", l.newBook) || !bindXlsxFunction(handle, "workbook_add_worksheet", l.addSheet) ||
            !bindXlsxFunction(handle, "workbook_close", l.closeBook) ||
            !bindXlsxFunction(handle, "worksheet_write_string", l.writeString) ||
            !bindXlsxFunction(handle, "worksheet_write_number", l.writeNumber) ||
            !bindXlsxFunction(handle, "lxw_strerror", l.errorText))
            l = XlsxWriterLibrary();
        return l;
    }();
    // One pointer answers for all six, since a partly bound library was reset to nulls above.
    return library.newBook ? &library : nullptr;
}

struct WorkbookWriter::Book {
    const XlsxWriterLibrary* library = xlsxWriterLibrary();
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
};

// Failures are left in error_ rather than thrown, and the writing calls then return false.
// temporary_ is named from target_, so target_ must be initialized first. Lying beside the target
// keeps the final rename within one directory.
WorkbookWriter::WorkbookWriter(std::string_view gbkPath, std::string_view gbkSheetName)
    : book_(std::make_unique<Book>()), target_(toNativePath(gbkPath)), temporary_(temporaryNameBeside(target_))
{
    if (!book_->library) {
        error_ = std::string("无法载入表格写入库：") + KORVEL_XLSXWRITER_LIBRARY;
        return;
    }
    book_->workbook = book_->library->newBook(temporary_.c_str());
    if (!book_->workbook) {
        error_ = "无法创建文件：" + std::string(gbkPath);
        return;
    }
    const std::string name = gbkToUtf8(gbkSheetName);
    // A null name lets the library give its default sheet name.
    book_->sheet = book_->library->addSheet(book_->workbook, name.empty() ? nullptr : name.c_str());
    if (!book_->sheet) error_ = "无法创建工作表";
}

WorkbookWriter::~WorkbookWriter()
{
    // A writer destroyed without finish() counts as abandoned: its temporary file goes and the
    // target is never touched.
    if (finished_) return;
    // libxlsxwriter frees a workbook only by writing it: let it, then drop what it wrote.
    if (book_->workbook) book_->library->closeBook(book_->workbook);
    ::unlink(temporary_.c_str());
}

bool WorkbookWriter::setText(int row, int col, std::string_view gbkText)
{
    if (!book_->sheet || !error_.empty()) return false;
    // An empty text writes no cell and succeeds, unless an earlier error has already refused the
    // call above.
    if (gbkText.empty()) return true;
    const std::string text = gbkToUtf8(gbkText);
    // Negative indexes are caught before the casts, because the library's row and column types are
    // unsigned and -1 would become a large index.
    lxw_error rc = row < 0 || col < 0
        ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
        : book_->library->writeString(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), text.c_str(), nullptr);
    if (rc != LXW_NO_ERROR) {
        error_ = "写入单元格失败：" + std::string(book_->library->errorText(rc));
        return false;
    }
    return true;
}

bool WorkbookWriter::setNumber(int row, int col, double value)
{
    if (!book_->sheet || !error_.empty()) return false;
    // NaN and infinity have no numeric form in a cell, so they are refused with the same error
    // code as a negative position.
    lxw_error rc = row < 0 || col < 0 || !std::isfinite(value)
        ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
        : book_->library->writeNumber(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), value, nullptr);
    if (rc != LXW_NO_ERROR) {
        error_ = "写入单元格失败：" + std::string(book_->library->errorText(rc));
        return false;
    }
    return true;
}

bool WorkbookWriter::finish()
{
    // A repeated call does no work again and reports the first call's outcome.
    if (finished_) return error_.empty();
    finished_ = true;
    bool ok = error_.empty();
    if (book_->workbook) {
        // Closed even after an earlier error, since closing is also what frees the workbook. Its
        // own failure is recorded only when no earlier one stands, so the first cause is the one
        // reported.
        lxw_error rc = book_->library->closeBook(book_->workbook);
        book_->workbook = nullptr;
        if (ok && rc != LXW_NO_ERROR) {
            error_ = "写入文件失败：" + std::string(book_->library->errorText(rc));
            ok = false;
        }
    }
    // rename replaces an existing target in one step, so the old file stays whole until the new
    // one is complete.
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = "无法替换文件";
        ok = false;
    }
    if (!ok) ::unlink(temporary_.c_str());
    return ok;
}

}  // namespace platform
