/*
 * Checks the export of a grid to an .xlsx workbook and the reading of workbooks through sheet
 * listing, a row loader and ADO-style connections and record sets. The fixture tests share a
 * temporary folder and one window holding the grid, save dialog, progress bar and list. An export
 * takes its target from a queue of scripted dialog answers, so a path has to be pushed before the
 * export is called. Shown messages collect in platform-wide state, which the fixture empties
 * around each test. Several tests read the exported file with a separate reader, so an error
 * shared by writing and reading cannot hide.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ado.h"
#include "common/excelexchange.h"
#include "forms/qtapp.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"
#include "platform/workbook/workbook.h"
#include "support/testsupport.h"

using testsupport::TempDir;

namespace {

// Stands in for a list window and the main window's save dialog and progress bar.
struct ListWindow : forms::Window {
    // The controls are made by member initialisers, which run after the Window base is built, so
    // add() already has a window to put them in.
    forms::EGrid& grid = add<forms::EGrid>("高级表格1", 0, 0, 600, 300);
    forms::CommonDlg& saveDialog = add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0);
    forms::ProgressBar& progress = add<forms::ProgressBar>("进度条1", 0, 310, 600, 16);
    forms::ListView& pairing = add<forms::ListView>("超级列表框配对", 0, 330, 300, 200);
    // The bar starts hidden because that is the state an export has to return to, whether it
    // succeeds, fails or is cancelled.
    ListWindow() : forms::Window("ListForm", 620, 580, "列表") { progress.setVisible(false); }

    // Row 0 holds the captions, so data row r lands in grid row r + 1 and three data rows make
    // four grid rows. The column count comes from the captions alone, so no data row may be longer
    // than the caption list.
    void fill(const std::vector<std::string>& captions, const std::vector<std::vector<std::string>>& rows)
    {
        grid.setColCount(static_cast<int>(captions.size()));
        grid.setRowCount(static_cast<int>(rows.size()) + 1);
        for (std::size_t c = 0; c < captions.size(); ++c) grid.setCellText(0, static_cast<int>(c), captions[c]);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) grid.setCellText(static_cast<int>(r) + 1, static_cast<int>(c), rows[r][c]);
    }
};

// Whole pieces are appended, so a two-byte character is never split; a count of zero gives an
// empty string.
std::string repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// The same file has two spellings: native() yields the UTF-8 path for the test helpers and
// std::filesystem, gbk() the backslash path handed to the code under test. Mixing them up would
// make a test look at a different file.
std::string native(const TempDir& dir, const std::string& gbkName) { return dir.file(platform::gbkToUtf8(gbkName)); }
std::string gbk(const TempDir& dir, const std::string& name) { return dir.gbkPath() + "\\" + name; }

// Returns the first column and checks the arrow in the second on the way. That check is not fatal,
// so the whole list is still collected after a mismatch.
std::vector<std::string> listed(const forms::ListView& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i) {
        items.push_back(list.itemCaption(i));
        EXPECT_EQ(" -> ", list.itemText(i, 1));
    }
    return items;
}

class Exchange : public ::testing::Test {
protected:
    // The message list outlives the fixture object, so it is emptied before the test as well as
    // after it; otherwise messages of an earlier suite would be counted here.
    void SetUp() override { platform::clearShownMessages(); }
    void TearDown() override { platform::clearShownMessages(); }
    // Copies only the texts, in the order shown; a test that needs the title or type reads
    // shownMessages() itself.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    // Google Test builds a new fixture object for each test, so files and grid contents do not
    // carry over.
    TempDir dir;
    ListWindow w;
};

const std::string kLong = repeat("修", 250);  // 250 characters, 500 bytes

// Exports a grid with captions, an apostrophe, a CR LF, a long GBK text, a check-box column and a
// trailing ID column.
bool exportSample(ListWindow& w, const std::string& file)
{
    w.fill({"名称", "备注", "长文本", "已审", "id"},
           {{"O'Brien的空调", "第一行\r\n第二行", kLong, "", "17"},
            {"=1+1", "say \"x\"", "a\nb", "", "18"},
            {"", "", "", "", "19"}});
    // The check-box cells have empty texts; the export must take their value from the check state.
    // Only row 1 is checked, so it becomes 真 and the other two rows 假.
    w.grid.setColumnKind(3, forms::column::CheckBox);
    w.grid.setCellChecked(1, 3, true);
    platform::scriptedFileChoices().push_back(file);
    // The last argument is the quiet flag: false lets the export announce its success, which adds
    // one message to the list.
    return exportGridToExcel(w.grid, w.saveDialog, w.progress, false);
}

}  // namespace

TEST_F(Exchange, ExportedGridReadsBackAsTypedInAnotherReader)
{
    const std::string file = gbk(dir, "导出");  // the dialog adds the extension
    ASSERT_TRUE(exportSample(w, file));
    // The path as this system writes it.
    EXPECT_EQ(std::vector<std::string>{"导出已完成！\r\n\r\n" + platform::systemPath(file + ".xlsx")}, messages());
    // The path pushed into the dialog contained a backslash, so its absence shows that the message
    // has the converted path and not the raw input.
    EXPECT_EQ(std::string::npos, messages()[0].find('\\'));
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("EXCEL文件|*.xlsx", w.saveDialog.filter);
    EXPECT_TRUE(w.saveDialog.overwritePrompt);
    EXPECT_FALSE(w.progress.visible());
    EXPECT_EQ(4, w.progress.maximum());
    EXPECT_EQ(4, w.progress.position());
    EXPECT_FALSE(forms::waitCursorShown());

    const auto sheets = testsupport::readWorkbookIndependently(native(dir, "导出.xlsx"));
    ASSERT_EQ(1u, sheets.size());
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(4u, rows.size());
    // The CR LF pair is gone while the lone LF in "a\nb" stays. The 250 two-byte characters exceed
    // the limit and are cut to 200 bytes, which is 100 characters.
    const std::vector<std::vector<std::string>> expected = {
        {"名称", "备注", "长文本", "已审"},
        {"O'Brien的空调", "第一行第二行", repeat("修", 100), "真"},
        {"=1+1", "say \"x\"", "a\nb", "假"},
        {"", "", "", "假"},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        // This has to be fatal, because the loop below indexes four cells without a further check.
        ASSERT_EQ(4u, rows[r].size()) << r;  // no ID column
        for (std::size_t c = 0; c < 4; ++c) {
            // Empty texts leave empty cells; every other value is a text cell.
            EXPECT_EQ(expected[r][c].empty() ? "n" : "s", rows[r][c].type) << r << "," << c;
            EXPECT_EQ(expected[r][c].empty(), rows[r][c].null) << r << "," << c;
            EXPECT_EQ(expected[r][c], rows[r][c].text) << r << "," << c;
        }
    }
}

TEST_F(Exchange, FiguresOfNumericColumnsAreNumbersTheSheetCanSum)
{
    // Three kinds of column side by side: a code that looks like a number, a hidden one and a real
    // number column. Since the hidden one is skipped, 金额 moves from grid column 2 to sheet column
    // 1.
    w.fill({"单号", "", "金额"}, {{"0012", "7|2", "-600.0"}, {"0013", "8|2", "1,234.5"}, {"0014", "9|2", ""}});
    w.grid.setColumnWidth(1, 0);  // internal "ID|kind" values
    w.grid.setColumnKind(2, forms::column::Number);
    platform::scriptedFileChoices().push_back(gbk(dir, "数.xlsx"));
    ASSERT_TRUE(exportGridToExcel(w.grid, w.saveDialog, w.progress, true));
    const auto sheets = testsupport::readWorkbookIndependently(native(dir, "数.xlsx"));
    ASSERT_EQ(1u, sheets.size());
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(4u, rows.size());
    ASSERT_EQ(2u, rows[0].size());
    EXPECT_EQ("金额", rows[0][1].text);
    EXPECT_EQ("s", rows[1][0].type);  // a code keeps its leading zeros
    EXPECT_EQ("0012", rows[1][0].text);
    EXPECT_EQ("n", rows[1][1].type);
    EXPECT_EQ("-600", rows[1][1].text);
    EXPECT_EQ("n", rows[2][1].type);
    // The thousands separator is dropped on the way to a number, so "1,234.5" becomes 1234.5, just
    // as "-600.0" became -600 above.
    EXPECT_EQ("1234.5", rows[2][1].text);
    EXPECT_TRUE(rows[3][1].null);
}

TEST_F(Exchange, ACancelledDialogWritesNothing)
{
    w.fill({"名称"}, {{"x"}});
    platform::scriptedFileChoices().push_back("");
    EXPECT_FALSE(exportGridToExcel(w.grid, w.saveDialog, w.progress, false));
    EXPECT_TRUE(messages().empty());
    // The folder is new for this test, so its being empty rules out a leftover temporary file as
    // well as a target file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(w.progress.visible());
}

TEST_F(Exchange, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    w.fill({"名称"}, {{"新"}});
    // The first of three causes of failure: the target's folder does not exist. All three must
    // give the same single message and return false.
    platform::scriptedFileChoices().push_back(gbk(dir, "没有的目录\\a.xlsx"));
    EXPECT_FALSE(exportGridToExcel(w.grid, w.saveDialog, w.progress, false));
    EXPECT_EQ(std::vector<std::string>{"复制文件错误"}, messages());
    EXPECT_FALSE(w.progress.visible());
    EXPECT_FALSE(forms::waitCursorShown());

    // A folder where the file should go: the finished workbook cannot replace it.
    std::filesystem::create_directory(native(dir, "占用.xlsx"));
    // Without this the message of the first failure would still be in the list and the comparison
    // below would see two.
    platform::clearShownMessages();
    platform::scriptedFileChoices().push_back(gbk(dir, "占用.xlsx"));
    // The quiet flag is set here, yet the error is still expected: it silences the success message
    // only.
    EXPECT_FALSE(exportGridToExcel(w.grid, w.saveDialog, w.progress, true));
    EXPECT_EQ(std::vector<std::string>{"复制文件错误"}, messages());
    // The single entry is the folder 占用.xlsx itself.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));  // no temporary left

    // The finished workbook cannot be written where it is built (a folder holds that name): the
    // workbook that was there before stays as it was.
    testsupport::writeFile(native(dir, "a.xlsx"), "old");
    // This relies on the helper giving the same name for the same target when the export asks for
    // it, so the name can be occupied beforehand.
    const std::string building = platform::temporaryNameBeside(native(dir, "a.xlsx"));
    // The inner folder keeps the blocking folder from being empty, so a plain remove of that name
    // cannot clear the way.
    std::filesystem::create_directories(building + "/x");
    platform::clearShownMessages();
    platform::scriptedFileChoices().push_back(gbk(dir, "a.xlsx"));
    EXPECT_FALSE(exportGridToExcel(w.grid, w.saveDialog, w.progress, false));
    EXPECT_EQ(std::vector<std::string>{"复制文件错误"}, messages());
    EXPECT_EQ("old", testsupport::readFile(native(dir, "a.xlsx")));
    // The three entries are 占用.xlsx, a.xlsx and the blocking folder.
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST_F(Exchange, QuietExportOverwritesWithoutAMessage)
{
    testsupport::writeFile(native(dir, "a.xlsx"), "old");
    w.fill({"名称"}, {});
    platform::scriptedFileChoices().push_back(gbk(dir, "a.xlsx"));
    EXPECT_TRUE(exportGridToExcel(w.grid, w.saveDialog, w.progress, true));
    EXPECT_TRUE(messages().empty());
    const auto sheets = testsupport::readWorkbookIndependently(native(dir, "a.xlsx"));
    ASSERT_EQ(1u, sheets.size());
    ASSERT_EQ(1u, sheets[0].rows.size());  // only the captions
    EXPECT_EQ("名称", sheets[0].rows[0][0].text);
}

TEST_F(Exchange, OnlyShownColumnsAndNoLastColumnCaptionedIdAreExported)
{
    // Each case pairs captions with the grid column indexes expected from them. An ID column is
    // dropped only in the last place, in any mix of letter case and only on a full match: "IDX"
    // stays, and so does an ID in front of 名称. A lone ID column leaves nothing to export.
    struct Case {
        std::vector<std::string> captions;
        std::vector<int> exported;
    } cases[] = {
        {{"名称", "ID"}, {0}}, {{"名称", "Id"}, {0}}, {{"名称", "iD"}, {0}}, {{"ID", "名称"}, {0, 1}},
        {{"名称", "IDX"}, {0, 1}}, {{"ID"}, {}}, {{}, {}},
    };
    for (const auto& c : cases) {
        w.fill(c.captions, {});
        EXPECT_EQ(c.exported, exportColumns(w.grid)) << c.captions.size();
    }
    // None of the 101 captions is an ID, so the drop to 100 comes from the column limit alone.
    w.fill(std::vector<std::string>(101, "列"), {});
    EXPECT_EQ(100u, exportColumns(w.grid).size());
    // Index 100 is the 101st and last column. Dropping it as the ID column already brings the
    // count to the limit, so no further column may be lost.
    w.grid.setCellText(0, 100, "ID");
    EXPECT_EQ(100u, exportColumns(w.grid).size());
    // A hidden column (width 0) holds internal values, not a figure the operator sees.
    w.fill({"单号", "", "金额"}, {});
    w.grid.setColumnWidth(1, 0);
    // The result holds grid indexes, not sheet positions, so the skipped column leaves a gap.
    EXPECT_EQ((std::vector<int>{0, 2}), exportColumns(w.grid));
}

TEST(ExportText, LineBreaksGoAndLongTextsAreCutOnAWholeCharacter)
{
    // CR LF pairs go first, then the length is tested in characters, but the cut is made in bytes.
    // At 201 double-byte characters the text is over 200 and is cut at byte 200, leaving 100
    // characters; at 150 it is left whole although it has 300 bytes. In "a\r\r\nb" only the second
    // CR belongs to a pair, so the first one stays.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\r\nb\r\n", "ab"},
        {"a\nb\rc", "a\nb\rc"},  // only the pairs go
        {"a\r\r\nb", "a\rb"},
        {repeat("x", 250), repeat("x", 200)},
        {repeat("x", 200), repeat("x", 200)},
        {repeat("配", 150), repeat("配", 150)},  // 300 bytes, but 150 characters
        {repeat("配", 201), repeat("配", 100)},
        {"a" + repeat("配", 200), "a" + repeat("配", 100)},  // ends at byte 201 rather than split a character
        {repeat("x", 199) + "\r\n" + repeat("x", 2), repeat("x", 200)},  // counted after the line breaks went
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, cleanExportText(c.in)) << c.in.size();
}

TEST(ExportTemplates, ImportTemplateIsTheExportTemplateWithoutHeaderAndMixedTypes)
{
    EXPECT_EQ("provider=Microsoft.ACE.OLEDB.12.0;Extended Properties='Excel 12.0;hdr=no';data source=", excelExchange.exportTemplate);
    // Both strings end in "data source=", so a path can be appended directly. HDR=NO makes the
    // first sheet row ordinary data, which is why captions can be loaded as row 1 and fields are
    // called F1, F2 and so on.
    EXPECT_EQ("provider=Microsoft.ACE.OLEDB.12.0;Extended Properties='Excel 12.0;HDR=NO;IMEX=2;User id=admin;Password=;';data source=",
              excelExchange.getConnectionPrefix());
}

TEST_F(Exchange, SheetsAndAHeaderRowOfAnExportedWorkbook)
{
    ASSERT_TRUE(exportSample(w, gbk(dir, "导出.xlsx")));
    // The old entry shows that listSheets replaces the contents of the vector instead of adding to
    // them.
    std::vector<std::string> sheets{"left over"};
    excelExchange.listSheets(gbk(dir, "导出.xlsx"), sheets);
    EXPECT_EQ(std::vector<std::string>{"Sheet1"}, sheets);

    // The trailing "$" is optional and the letter case of the sheet name does not matter, as the
    // next calls show. Rows count from 1, so row 3 is the second data row; each of its columns
    // becomes one list item.
    excelExchange.loadSheet(gbk(dir, "导出.xlsx"), "Sheet1$", w.pairing, 1);
    EXPECT_EQ((std::vector<std::string>{"名称", "备注", "长文本", "已审"}), listed(w.pairing));
    EXPECT_TRUE(w.pairing.visible());
    excelExchange.loadSheet(gbk(dir, "导出.xlsx"), "sheet1", w.pairing, 3);
    EXPECT_EQ((std::vector<std::string>{"=1+1", "say \"x\"", "a\nb", "假"}), listed(w.pairing));
    excelExchange.loadSheet(gbk(dir, "导出.xlsx"), "Sheet1", w.pairing, 5);  // past the last row
    EXPECT_EQ(0, w.pairing.count());
    EXPECT_TRUE(messages().size() == 1);  // only the export's own
}

TEST_F(Exchange, SheetsAndAHeaderRowOfALegacyXls)
{
    // The workbook tool has to make the file before anything reads it, and any text it returns
    // stops the test here.
    ASSERT_EQ("", testsupport::runWorkbookTool("xls", native(dir, "配件.xls")));
    std::vector<std::string> sheets;
    excelExchange.listSheets(gbk(dir, "配件.xls"), sheets);
    EXPECT_EQ((std::vector<std::string>{"配件清单", "Sheet2"}), sheets);
    excelExchange.loadSheet(gbk(dir, "配件.xls"), "配件清单$", w.pairing, 1);
    EXPECT_EQ((std::vector<std::string>{"名称", "型号", "数量", "日期"}), listed(w.pairing));
    excelExchange.loadSheet(gbk(dir, "配件.xls"), "配件清单", w.pairing, 3);
    // Empty cells still take a list item, so the position in the list remains the column number.
    EXPECT_EQ((std::vector<std::string>{"冷凝器", "", "2.5", ""}), listed(w.pairing));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Exchange, FailuresToOpenAreShownAndLeaveTheListEmpty)
{
    ASSERT_EQ("", testsupport::runWorkbookTool("xls", native(dir, "配件.xls")));
    testsupport::writeFile(native(dir, "文本.xls"), "no workbook");
    // The old item makes the later count of zero meaningful: a failed load must clear the list,
    // not just add nothing.
    w.pairing.addItem("old");
    excelExchange.loadSheet(gbk(dir, "文本.xls"), "Sheet1", w.pairing, 1);
    EXPECT_EQ(0, w.pairing.count());
    w.pairing.addItem("old");
    excelExchange.loadSheet(gbk(dir, "配件.xls"), "没有", w.pairing, 1);
    EXPECT_EQ(0, w.pairing.count());
    excelExchange.importFile(gbk(dir, "missing.xls"));
    excelExchange.importFile(gbk(dir, "配件.xls"));
    // Four calls, three messages: the file that is no workbook, the unknown sheet and the missing
    // file each give one, while importing the existing workbook gives none.
    EXPECT_EQ((std::vector<std::string>{"连接到数据源失败。", "打开记录集失败。0", "文件不存在，无法开始导入工作！"}), messages());
    ASSERT_EQ(3u, platform::shownMessages().size());
    EXPECT_EQ(16, platform::shownMessages()[0].type);
    EXPECT_EQ("提示", platform::shownMessages()[1].title);

    std::vector<std::string> sheets{"x"};
    excelExchange.listSheets(gbk(dir, "文本.xls"), sheets);
    EXPECT_TRUE(sheets.empty());
}

TEST_F(Exchange, RecordSetsReadSheetsAsTheImportWizardDoes)
{
    ASSERT_EQ("", testsupport::runWorkbookTool("xlsx", native(dir, "客户.xlsx")));
    AdoConnection connection;
    connection.setConnectionString("provider=SQLOLEDB;data source=" + gbk(dir, "客户.xlsx"));
    EXPECT_FALSE(connection.open());  // no such provider here
    EXPECT_EQ(0, connection.getState());
    connection.setConnectionString(excelExchange.getConnectionPrefix() + gbk(dir, "客户.xlsx"));
    ASSERT_TRUE(connection.open());
    EXPECT_EQ(1, connection.getState());
    // The later queries still reach 客户.xlsx, so a string set while the connection is open must not
    // replace the one in use.
    connection.setConnectionString("ignored while open");
    EXPECT_TRUE(connection.open());  // opening an open connection leaves it open

    AdoRecordset count;
    ASSERT_TRUE(count.setActiveConnection(connection.getComObject()));
    ASSERT_TRUE(count.setSource("Select count(*) From [客户$]"));
    ASSERT_TRUE(count.open());
    // The caption row counts as data: one row of captions plus two customers.
    EXPECT_EQ(3, count.getValueInteger(count.getFieldName(0)));
    count.close();

    AdoRecordset rs;
    rs.setActiveConnection(connection.getComObject());
    // Quotes around the sheet name inside the brackets are accepted too.
    rs.setSource("select * from ['客户$']");
    ASSERT_TRUE(rs.open());
    ASSERT_EQ(6, rs.getFieldCount());
    EXPECT_EQ("F1", rs.getFieldName(0));
    EXPECT_EQ("F6", rs.getFieldName(5));
    // Indexes run from 0 to 5 for F1 to F6; one past the end gives an empty name instead of an
    // error.
    EXPECT_EQ("", rs.getFieldName(6));
    std::vector<std::string> names;
    int rows = 0;
    for (; !rs.isEof(); rs.moveNext(), ++rows) names.push_back(rs.getValueText("f1"));
    EXPECT_EQ((std::vector<std::string>{"名称", "张三", "李四"}), names);
    EXPECT_EQ(3, rows);
    // The loop above left the set at its end. Going to the first row and one further lands on 张三.
    rs.moveFirst();
    rs.moveNext();
    EXPECT_EQ("", rs.getValueText("F2"));  // an empty cell
    EXPECT_EQ(3, rs.getValueInteger("F3"));
    // Position 3 counts from zero and is therefore F4.
    EXPECT_EQ("2019-06-08", rs.getValueTextAt(3));
    EXPECT_EQ("", rs.getValueText("F9"));
    rs.moveNext();
    EXPECT_DOUBLE_EQ(0.1, rs.getValueNumber("F3"));
    EXPECT_EQ("TRUE", rs.getValueText("F6"));
    rs.close();
    EXPECT_TRUE(rs.isEof());  // a closed set ends every reading loop
    EXPECT_EQ("", rs.getValueText("F1"));

    AdoRecordset viaExecute = connection.execute("Select * From [Sheet2]");
    EXPECT_EQ(1, viaExecute.getState());
    EXPECT_EQ(1e20, viaExecute.getValueNumber("F1"));
    // 1e20 modulo 4294967296 is 1661992960, which is below 2147483648 and so stays positive as an
    // int.
    EXPECT_EQ(1661992960, viaExecute.getValueInteger("F1"));  // the low 32 bits
    // A statement that is not supported, or names an unknown sheet, gives back a closed record set
    // (state 0), so callers have to look at the state before reading.
    EXPECT_EQ(0, connection.execute("insert into [Sheet2$] (F1) values ('x')").getState());
    EXPECT_EQ(0, connection.execute("Select * From [Sheet2] where F1 = 1").getState());
    EXPECT_EQ(0, connection.execute("Select * From [没有]").getState());

    AdoRecordset tables = connection.openSchema(20);
    std::vector<std::string> tableNames;
    for (; !tables.isEof(); tables.moveNext()) tableNames.push_back(tables.getValueText("TABLE_NAME"));
    EXPECT_EQ((std::vector<std::string>{"客户", "Sheet2"}), tableNames);
    EXPECT_EQ(0, connection.openSchema(4).getState());

    connection.close();
    EXPECT_EQ(0, connection.getState());
    AdoRecordset afterClose;
    afterClose.setActiveConnection(connection.getComObject());
    afterClose.setSource("Select * From [Sheet2]");
    EXPECT_FALSE(afterClose.open());
}

TEST(AdoRecordset, IntegersAreTruncatedTowardZero)
{
    TempDir dir;
    {
        // The inner scope destroys the writer before the connection opens the same file.
        platform::WorkbookWriter book(dir.gbkPath() + "\\n.xlsx");
        const char* values[] = {"7.99", "-2.9", " 12 ", "abc", "", "+3"};
        for (int i = 0; i < 6; ++i) book.setText(0, i, values[i]);
        ASSERT_TRUE(book.finish());
    }
    AdoConnection connection;
    ASSERT_TRUE(connection.openFull(excelExchange.getConnectionPrefix() + dir.gbkPath() + "\\n.xlsx"));
    AdoRecordset rs = connection.execute("Select * From [Sheet1$]");
    // Truncation turns -2.9 into -2, where rounding down would give -3. Blanks around a number and
    // a leading plus are accepted, and text without a number reads as 0.
    const int expected[] = {7, -2, 12, 0, 0, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], rs.getValueInteger("F" + std::to_string(i + 1))) << i;
}

TEST(AdoWrappers, DestroyingUnopenedOrClosedWrappersIsHarmless)
{
    {
        // Nothing here is ever opened, so each query must give its neutral answer, with -1 for the
        // record count. The destructors run at the closing brace, r before c, and SUCCEED is
        // reached only if both get through.
        AdoConnection c;
        AdoRecordset r;
        r.close();
        EXPECT_FALSE(r.open());
        EXPECT_EQ(0, r.getFieldCount());
        EXPECT_EQ(-1, r.getRecordCount());
        EXPECT_EQ(0, r.getStatus());
        EXPECT_FALSE(c.open());
        c.close();
    }
    SUCCEED();
}
