/*
 * Round trips and refusals of the Excel code: workbooks are written by WorkbookWriter and read
 * back by WorkbookReader, and separate helpers make or read other files, so that a mistake shared
 * by writer and reader still shows. A reader is opened first, then gives its sheet names, then
 * fills a SheetText from one sheet by zero-based index. A writer takes its cells first and puts
 * the file in place with finish(). Failures come back as false with a message in error(). Each
 * test that touches the disk works in a temporary directory of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/workbook/workbook.h"
#include "support/peakmemory.h"
#include "support/testsupport.h"

using platform::SheetText;
using platform::WorkbookReader;
using platform::WorkbookWriter;
using testsupport::TempDir;

namespace {

// The reader and writer take this form of a path, in GBK with a backslash; native() names the same
// file in UTF-8 for std::filesystem and the test helpers.
std::string gbk(const TempDir& dir, const std::string& name) { return dir.gbkPath() + "\\" + name; }
std::string native(const TempDir& dir, const std::string& name) { return dir.file(platform::gbkToUtf8(name)); }

// Rows differ in length, so a cell past the end of its row, or in a row past the last, reads as
// empty text. Row and column must be 0 or more: the check covers the upper ends alone.
std::string cell(const SheetText& s, int row, int col)
{
    if (row >= static_cast<int>(s.rows.size()) || col >= static_cast<int>(s.rows[row].size())) return {};
    return s.rows[row][col];
}

// The libraries this program was linked with, as the loader lists them.
std::string linkedLibraries()
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string text;
    // If the listing can't be started, the text stays empty, and the caller has to tell that from
    // a listing without the library it looks for.
    if (FILE* listing = popen(("ldd '" + self + "'").c_str(), "r")) {
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        char line[512];
        while (std::fgets(line, sizeof line, listing)) text += line;
        pclose(listing);
    }
    return text;
}

// Unlike the ldd listing, this shows what is mapped at the moment of the call, including libraries
// opened while the program runs.
std::string mappedFiles()
{
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

}  // namespace

// The writer's library and the cryptography library it needs are no part of every start.
TEST(WorkbookWriter, ItsLibraryIsOpenedAtTheFirstWorkbookRatherThanLinked)
{
    const std::string linked = linkedLibraries();
    // Proves that the listing worked. With an empty one the two checks below would pass without
    // having tested anything.
    ASSERT_NE(std::string::npos, linked.find("libc.so")) << linked;
    EXPECT_EQ(std::string::npos, linked.find("libxlsxwriter")) << linked;
    EXPECT_EQ(std::string::npos, linked.find("libcrypto")) << linked;
    TempDir dir;
    WorkbookWriter w(gbk(dir, "a.xlsx"));
    ASSERT_TRUE(w.setText(0, 0, "x")) << w.error();
    ASSERT_TRUE(w.finish()) << w.error();
    EXPECT_NE(std::string::npos, mappedFiles().find("libxlsxwriter"));
    EXPECT_TRUE(std::filesystem::exists(native(dir, "a.xlsx")));
}

TEST(WorkbookWriter, EveryValueIsStoredAsTheTextGiven)
{
    TempDir dir;
    // The order matters: index 8 is the value with the control character and the last one is the
    // empty text, and the checks below count on both places. The others look like formulas,
    // numbers or quoted text and must not be converted.
    const std::vector<std::string> values = {
        "型号", "it's", "say \"hi\"", "=SUM(A1:A2)", "00123", "1e5", "a\nb", "tab\there", "控制\x01字符", "",
    };
    {
        // The block ends the writer's life before the file is read. Values go into column 1, which
        // leaves column 0 to show that a cell not written stays null.
        WorkbookWriter w(gbk(dir, "导出.xlsx"), "Sheet1");
        for (std::size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(w.setText(static_cast<int>(i), 1, values[i])) << i;
        ASSERT_TRUE(w.finish()) << w.error();
    }
    const auto sheets = testsupport::readWorkbookIndependently(native(dir, "导出.xlsx"));
    ASSERT_EQ(1u, sheets.size());
    EXPECT_EQ("Sheet1", sheets[0].name);
    ASSERT_EQ(values.size() - 1, sheets[0].rows.size());  // the empty last value makes no row
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const auto& c = sheets[0].rows[i][1];
        EXPECT_EQ("s", c.type) << i;
        // openpyxl leaves the escape of a control character as it is stored; the file stays valid.
        EXPECT_EQ(i == 8 ? "控制_x0001_字符" : values[i], c.text) << i;
        EXPECT_TRUE(sheets[0].rows[i][0].null);
    }

    // Our own reader agrees.
    WorkbookReader r;
    ASSERT_TRUE(r.open(gbk(dir, "导出.xlsx"))) << r.error();
    SheetText s;
    ASSERT_TRUE(r.readSheet(0, s));
    // Column 0 holds nothing but still counts, so the width is the last used index plus one.
    EXPECT_EQ(2, s.columns);
    // This loop includes the empty last value, for which cell() gives empty text even without a
    // row. At index 8 the reader has to turn the stored escape back into the control character.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], cell(s, static_cast<int>(i), 1)) << i;
}

TEST(WorkbookWriter, AFailedWriteLeavesNoFileAndTheOldOneUntouched)
{
    TempDir dir;
    {
        // The directory in this path doesn't exist, so finish() has to report the failure.
        WorkbookWriter w(gbk(dir, "没有的目录\\a.xlsx"));
        w.setText(0, 0, "x");
        EXPECT_FALSE(w.finish());
        EXPECT_FALSE(w.error().empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    testsupport::writeFile(native(dir, "old.xlsx"), "old bytes");
    {
        WorkbookWriter w(gbk(dir, "old.xlsx"));
        w.setText(0, 0, "new");
        EXPECT_FALSE(w.setText(-1, 0, "bad"));
        EXPECT_FALSE(w.finish());  // one refused cell spoils the whole file
    }
    {
        // Destroyed without finish(): the cells are dropped and the file of that name keeps its
        // bytes.
        WorkbookWriter abandoned(gbk(dir, "old.xlsx"));
        abandoned.setText(0, 0, "new");
    }
    EXPECT_EQ("old bytes", testsupport::readFile(native(dir, "old.xlsx")));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));  // no temporary left
}

TEST(WorkbookReader, ReadsAnXlsxWrittenByAnotherProgram)
{
    TempDir dir;
    // The tool answers with an empty string on success, so a failure prints its text here.
    ASSERT_EQ("", testsupport::runWorkbookTool("xlsx", native(dir, "客户.xlsx")));
    WorkbookReader r;
    ASSERT_TRUE(r.open(gbk(dir, "客户.xlsx"))) << r.error();
    EXPECT_EQ((std::vector<std::string>{"客户", "Sheet2"}), r.sheetNames());
    // The search ignores case and returns the index that readSheet takes, or -1 when no sheet has
    // the name.
    EXPECT_EQ(1, r.findSheet("sheet2"));
    EXPECT_EQ(-1, r.findSheet("Sheet3"));
    SheetText s;
    ASSERT_TRUE(r.readSheet(0, s));
    ASSERT_EQ(3u, s.rows.size());
    EXPECT_EQ((std::vector<std::string>{"名称", "型号", "数量", "日期"}), s.rows[0]);
    EXPECT_EQ((std::vector<std::string>{"张三", "", "3", "2019-06-08"}), s.rows[1]);
    // The gap before TRUE is kept as empty text so that later cells hold their column. This row
    // has 6 cells and the one above 4; columns reports the widest.
    EXPECT_EQ((std::vector<std::string>{"李四", "K-1", "0.1", "2019-06-08 14:05:00", "", "TRUE"}), s.rows[2]);
    EXPECT_EQ(6, s.columns);
    ASSERT_TRUE(r.readSheet(1, s));
    EXPECT_EQ("1E+20", cell(s, 0, 0));
    EXPECT_FALSE(r.readSheet(2, s));
}

TEST(WorkbookReader, ReadsInlineAndRichStringsPrefixedPartsAndCellsWithoutReferences)
{
    TempDir dir;
    ASSERT_EQ("", testsupport::runWorkbookTool("xlsx-raw", native(dir, "raw.xlsx")));
    WorkbookReader r;
    ASSERT_TRUE(r.open(gbk(dir, "raw.xlsx"))) << r.error();
    EXPECT_EQ(std::vector<std::string>{"数据"}, r.sheetNames());  // the chart sheet is no table
    SheetText s;
    ASSERT_TRUE(r.readSheet(0, s));
    ASSERT_EQ(3u, s.rows.size());
    EXPECT_EQ((std::vector<std::string>{"空调 维修", "内联"}), s.rows[0]);
    // A row without cells keeps its place, otherwise the third row would move up to index 1.
    EXPECT_TRUE(s.rows[1].empty());
    EXPECT_EQ((std::vector<std::string>{"", "", "一行\r\n两行", "空调 维修", "#DIV/0!"}), s.rows[2]);
}

TEST(WorkbookReader, ReadsALegacyXls)
{
    TempDir dir;
    ASSERT_EQ("", testsupport::runWorkbookTool("xls", native(dir, "配件.xls")));
    WorkbookReader r;
    ASSERT_TRUE(r.open(gbk(dir, "配件.xls"))) << r.error();
    EXPECT_EQ((std::vector<std::string>{"配件清单", "Sheet2"}), r.sheetNames());
    SheetText s;
    ASSERT_TRUE(r.readSheet(0, s));
    ASSERT_EQ(3u, s.rows.size());
    EXPECT_EQ((std::vector<std::string>{"名称", "型号", "数量", "日期"}), s.rows[0]);
    EXPECT_EQ((std::vector<std::string>{"压缩机", "QXW-45", "12", "2019-06-08"}), s.rows[1]);
    EXPECT_EQ((std::vector<std::string>{"冷凝器", "", "2.5"}), s.rows[2]);
    // A sheet without cells is read successfully with no rows, which callers must tell apart from
    // a failed read.
    ASSERT_TRUE(r.readSheet(1, s));
    EXPECT_TRUE(s.rows.empty());
}

TEST(WorkbookReader, RefusesWhatIsNoWorkbook)
{
    TempDir dir;
    testsupport::writeFile(native(dir, "a.xlsx"), "just text");
    // The length is given explicitly. The leading bytes are those of a ZIP archive, so a look at
    // the signature alone would not refuse this file.
    testsupport::writeFile(native(dir, "b.xlsx"), std::string("PK\x03\x04 broken", 10));
    testsupport::writeFile(native(dir, "c.xls"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken", 15));
    for (const char* name : {"a.xlsx", "b.xlsx", "c.xls", "missing.xlsx"}) {
        WorkbookReader r;
        EXPECT_FALSE(r.open(gbk(dir, name))) << name;
        EXPECT_FALSE(r.error().empty()) << name;
        EXPECT_TRUE(r.sheetNames().empty());
    }
}

// An empty file (a new workbook made by a file manager is 0 bytes) is refused as empty, and a file of
// a few bytes as no workbook: neither is "too large".
TEST(WorkbookReader, AnEmptyOrTinyFileIsRefusedAsWhatItIs)
{
    TempDir dir;
    testsupport::writeFile(native(dir, "empty.xlsx"), "");
    testsupport::writeFile(native(dir, "tiny.xlsx"), "PK");
    // One reader serves both attempts, so the second message has to replace the first.
    WorkbookReader r;
    EXPECT_FALSE(r.open(gbk(dir, "empty.xlsx")));
    EXPECT_EQ("EXCEL文件是空的（0 字节），里面没有可以读取的工作表：" + gbk(dir, "empty.xlsx"), r.error());
    EXPECT_FALSE(r.open(gbk(dir, "tiny.xlsx")));
    EXPECT_EQ(std::string::npos, r.error().find("超过")) << r.error();
    EXPECT_FALSE(r.error().empty());
}

TEST(WorkbookReader, ADamagedSheetIsRefusedWithAMessage)
{
    TempDir dir;
    // Whatever a damaged or crafted part names, the reader answers with a message and stays up.
    struct Case {
        // Names both the tool's job and the file: "huge-row" runs "damaged-huge-row" and writes
        // huge-row.xlsx.
        const char* kind;
        bool opens;            // the archive itself can be read
        const char* message;   // the start of the message
    } cases[] = {{"huge-row", true, "工作表已损坏，无法读取：数据"},
                 {"huge-column", true, "工作表已损坏，无法读取：数据"},
                 {"missing-string", true, "工作表已损坏，无法读取：数据"},
                 {"wrong-type", true, "无法读取工作表：数据"},
                 {"truncated", false, "EXCEL文件已损坏或不是EXCEL文件"}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind) + ".xlsx";
        ASSERT_EQ("", testsupport::runWorkbookTool(std::string("damaged-") + c.kind, native(dir, name))) << c.kind;
        WorkbookReader r;
        ASSERT_EQ(c.opens, r.open(gbk(dir, name))) << c.kind;
        SheetText s;
        if (c.opens) {
            ASSERT_EQ(std::vector<std::string>{"数据"}, r.sheetNames()) << c.kind;
            EXPECT_FALSE(r.readSheet(0, s)) << c.kind;
            EXPECT_TRUE(s.rows.empty()) << c.kind;
        }
        // Searching backwards from position 0 can match at the very start only, so this tests a
        // prefix. For the truncated file the message is the one left by open().
        EXPECT_EQ(0u, r.error().rfind(c.message, 0)) << c.kind << ": " << r.error();
    }
}

// A file of a few hundred KB that asks for hundreds of MB, or far more, when read: refused with the
// bound it passed, the sheet's name where the sheet is at fault, and the memory kept to a fraction
// of what was asked for.
TEST(WorkbookReader, AnInflatingOrSprawlingWorkbookIsRefusedWithinItsBound)
{
    TempDir dir;
    // The wide xls is refused by open() already, so its message carries no sheet name; the others
    // open and fail in readSheet.
    struct Case {
        const char* kind;
        const char* file;
        bool opens;
        const char* message;
    } cases[] = {{"blank-sheet", "blank.xlsx", true, "EXCEL工作表超过 64 MB，无法读取：数据"},
                 {"blank-strings", "strings.xlsx", true, "EXCEL工作表超过 64 MB，无法读取：数据"},
                 {"many-elements", "rows.xlsx", true, "EXCEL工作表的XML元素超过 4194304 个，无法读取：数据"},
                 {"far-cells", "far.xlsx", true, "EXCEL工作表的单元格超过 4194304 个，无法读取：数据"},
                 {"xls-wide", "wide.xls", false, "EXCEL工作表的单元格超过 4194304 个，无法读取"}};
    for (const Case& c : cases) {
        ASSERT_EQ("", testsupport::runWorkbookTool(std::string("oversized-") + c.kind, native(dir, c.file))) << c.kind;
        // Started after the tool has made the file and before the reader exists, so the growth
        // measured covers open() and readSheet().
        const testsupport::PeakMemory peak;
        WorkbookReader r;
        SheetText s;
        ASSERT_EQ(c.opens, r.open(gbk(dir, c.file))) << c.kind << ": " << r.error();
        if (c.opens) {
            EXPECT_FALSE(r.readSheet(0, s)) << c.kind;
            EXPECT_TRUE(s.rows.empty()) << c.kind;
        }
        EXPECT_EQ(c.message, r.error()) << c.kind;
        if (testsupport::kMemoryFiguresHold) {
            EXPECT_LT(peak.growthMiB(), 200) << c.kind;
        }
        std::filesystem::remove(native(dir, c.file));
    }
}

TEST(WorkbookReader, AFileAboveItsBoundIsNotOpened)
{
    TempDir dir;
    {
        std::ofstream big(native(dir, "big.xlsx"), std::ios::binary);
        big << "PK";
        // Seeking past the end and writing one byte gives 67108864 + 1 bytes, one more than 64 MB,
        // without writing the gap. The block closes the stream so that the size is final before
        // the reader looks.
        big.seekp(64ll << 20);
        big << "x";
    }
    WorkbookReader r;
    EXPECT_FALSE(r.open(gbk(dir, "big.xlsx")));
    EXPECT_EQ("EXCEL文件超过 64 MB，无法读取：" + gbk(dir, "big.xlsx"), r.error());
}

TEST(WorkbookReader, TheSheetsLastCellIsRead)
{
    TempDir dir;
    WorkbookWriter w(gbk(dir, "edge.xlsx"));
    // Zero-based indexes of the last row and column an xlsx sheet can have, cell XFD1048576.
    ASSERT_TRUE(w.setText(1048575, 16383, "末格"));
    ASSERT_TRUE(w.finish()) << w.error();
    WorkbookReader r;
    ASSERT_TRUE(r.open(gbk(dir, "edge.xlsx"))) << r.error();
    SheetText s;
    ASSERT_TRUE(r.readSheet(0, s)) << r.error();
    // Every row up to the last is present, but they can't all be full width: 1048576 x 16384 is
    // about 17 billion cells, far above the reader's bound of 4194304.
    EXPECT_EQ(1048576u, s.rows.size());
    EXPECT_EQ(16384, s.columns);
    EXPECT_EQ("末格", cell(s, 1048575, 16383));
}

TEST(CellReference, LettersAndDigits)
{
    // Letters count in base 26 from A = 1, and the result is zero-based: XFD is 24 x 676 + 6 x 26
    // + 4 = 16384, so column 16383. Dollar signs are skipped. Refused are row 0, digits before
    // letters, a missing row, anything after the digits, and empty text.
    struct Case {
        const char* ref;
        bool ok;
        int row, col;
    } cases[] = {{"A1", true, 0, 0}, {"Z10", true, 9, 25}, {"AA1", true, 0, 26}, {"$B$2", true, 1, 1},
                 {"XFD1048576", true, 1048575, 16383}, {"A0", false, 0, 0}, {"1A", false, 0, 0},
                 {"A", false, 0, 0}, {"A1B", false, 0, 0}, {"", false, 0, 0}};
    for (const auto& c : cases) {
        // No case expects -1, so a success that left an output unset would fail below. After a
        // refusal the outputs are not checked, and callers should not rely on them.
        int row = -1, col = -1;
        EXPECT_EQ(c.ok, platform::parseCellReference(c.ref, row, col)) << c.ref;
        if (c.ok) {
            EXPECT_EQ(c.row, row) << c.ref;
            EXPECT_EQ(c.col, col) << c.ref;
        }
    }
}
