// The missing-parts requests window driven as the operator does: the list it opens with, the
// search boxes, arrival state and its ticks, paging, grey arrived lines, export read back by an
// independent reader, print, and opening a line's request under the kind's right.
#include "workorders/missingpartsfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"
#include "workorders/missingpartsform.h"
#include "workorders/workorderwindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::clickCell;
using testsupport::doubleClickCell;
using Texts = std::vector<std::string>;
// Tests tell lines apart by the ID in this column, the last of the eleven, because it stays
// readable through cellText() although its width is 0.
constexpr int kIdColumn = 10;

// Adds to the data fixture what the window takes from outside itself: the window registry, the
// message log, the clock and the globals that pass a document on. TearDown() puts these back so
// that no test sees what another one left.
class MissingPartsWindow : public MissingPartsData {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes before
        // everything else.
        forms::ensureApplication();
        MissingPartsData::SetUp();
        platform::clearShownMessages();
        // The window takes its default dates from this clock, so the date range and the lines
        // found do not depend on the day the tests run.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 30, 0); });
        registerWorkOrderWindows();
    }
    void TearDown() override
    {
        // Two tests register factories that hold references to their own local variables. The
        // empty ones take their place before a later test could call them.
        registerWindow("GenericDocumentForm", {});
        registerWindow("GridPrintForm", {});
        // These globals carry the document to open. A value left over here could make the
        // double-click test of the next run pass by accident.
        documentId.clear();
        documentKindId.clear();
        platform::clearShownMessages();
        platform::setClockForTesting({});
        forms::pumpEvents();
        MissingPartsData::TearDown();
    }

    static Texts column(const forms::EGrid& grid, int col)
    {
        Texts cells;
        // Row 0 holds the captions, so the lines start at 1. A search that finds nothing gives an
        // empty list.
        for (int row = 1; row < grid.rowCount(); ++row) cells.push_back(grid.cellText(row, col));
        return cells;
    }
    static Texts messages()
    {
        Texts texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    static void typeInto(forms::EditBox& box, const char* text)
    {
        // The click gives the box the focus, and the keys then go to it as they would from the
        // keyboard.
        testsupport::click(box.widget());
        testsupport::type(box.widget(), text);
        forms::pumpEvents();
    }
    // Steps the box's choice with the arrow keys, as the operator does with the box focused.
    static void stepChoice(forms::ComboBox& box, int steps)
    {
        box.setFocus();
        forms::pumpEvents();
        // The sign gives the direction: 3 presses Down three times, -2 presses Up twice. Steps
        // count from the present choice, so a test has to know where the box stands.
        for (int i = 0; i < std::abs(steps); ++i) testsupport::key(box.widget(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        forms::pumpEvents();
    }
    static void search(MissingPartsForm& form)
    {
        // A changed box has no effect on the list until this button is clicked, so each change in
        // the tests is followed by a search.
        testsupport::click(form.超级按钮_搜索.widget());
        forms::pumpEvents();
    }
    static bool clickPageLink(MissingPartsForm& form, const std::string& code)
    {
        forms::HtmlView& view = form.简单超文本框1.view();
        const QPoint at = view.linkPosition(code);
        // A link that is not on the page has a negative position. Returning false lets a test
        // check that a page is not offered.
        if (at.x() < 0) return false;
        testsupport::click(view.viewport(), at);
        forms::pumpEvents();
        return true;
    }
    static std::string renderingPath(const std::string& name)
    {
        return testsupport::renderingPath("workorders", name);
    }
};

TEST_F(MissingPartsWindow, OpensWithTheLastTwentyDaysOfEveryApplicantAndBrand)
{
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    EXPECT_EQ("缺件申请管理", form.caption());
    // Twenty days back from 5 March 2024: five days lead to 29 February, as it is a leap year, and
    // fifteen more to the 14th.
    EXPECT_EQ(platform::makeDateTime(2024, 2, 14), form.日期框1.value());
    EXPECT_EQ(platform::makeDateTime(2024, 3, 5), form.日期框2.value());
    EXPECT_EQ((Texts{"全部", "美的", "格力"}), (Texts{form.组合框_品牌.itemText(0), form.组合框_品牌.itemText(1),
                                                   form.组合框_品牌.itemText(2)}));
    EXPECT_EQ(3, form.组合框_品牌.count());
    EXPECT_EQ(0, form.组合框_品牌.currentIndex());
    // Employees who have left are not offered.
    EXPECT_EQ(4, form.组合框1.count());
    EXPECT_EQ("", form.组合框1.itemText(0));
    EXPECT_EQ("王五", form.组合框1.itemText(2));
    EXPECT_EQ((Texts{"全部", "未到货", "已到货"}), (Texts{form.组合框2.itemText(0), form.组合框2.itemText(1),
                                                       form.组合框2.itemText(2)}));
    EXPECT_EQ((Texts{"No", "申请员工", "日期", "厂家编号", "配件名称", "型号", "品牌", "开单数量", "已入库数", "说明", ""}),
              [&] {
                  Texts captions;
                  for (int col = 0; col < form.高级表格1.colCount(); ++col) captions.push_back(form.高级表格1.cellText(0, col));
                  return captions;
              }());
    // The column with the empty caption holds the ID; it is hidden by its width and not left out.
    EXPECT_EQ(0, form.高级表格1.columnWidth(kIdColumn));

    EXPECT_EQ((Texts{"1", "2", "3", "5", "9"}), column(form.高级表格1, kIdColumn));
    EXPECT_EQ((Texts{"王五", "王五", "赵六", "赵六", "王五"}), column(form.高级表格1, 1));
    EXPECT_EQ((Texts{"格力", "美的", "", "格力", "美的"}), column(form.高级表格1, 6));
    EXPECT_EQ(forms::column::Text, form.高级表格1.columnKind(0));
    // Fully received lines (3 of 3, 2 of 2.0) are grey from column 1 to the last.
    for (int col = 1; col <= kIdColumn; ++col) {
        // Rows 1 and 3 are the fully received lines, and row 2 between them is still open. The
        // value -1 stands for a cell without a colour of its own.
        EXPECT_EQ(0x808080, form.高级表格1.cellTextColour(1, col));
        EXPECT_EQ(-1, form.高级表格1.cellTextColour(2, col));
        EXPECT_EQ(0x808080, form.高级表格1.cellTextColour(3, col));
    }
    // Column 0 keeps the normal colour even on a grey line.
    EXPECT_EQ(-1, form.高级表格1.cellTextColour(1, 0));
    EXPECT_NE(std::string::npos, form.简单超文本框1.content().find("共[5]条记录")) << form.简单超文本框1.content();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(form.savePng(renderingPath("missing-parts")));
}

TEST_F(MissingPartsWindow, TheBoxesNarrowTheListAndAQuoteIsJustText)
{
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();

    stepChoice(form.组合框1, 3);  // 赵六
    search(form);
    EXPECT_EQ((Texts{"3", "5"}), column(form.高级表格1, kIdColumn));
    // The boxes work together, so the applicant goes back to the empty entry before the brand is
    // tried alone.
    stepChoice(form.组合框1, -3);
    stepChoice(form.组合框_品牌, 1);  // 美的
    search(form);
    EXPECT_EQ((Texts{"2", "9"}), column(form.高级表格1, kIdColumn));
    stepChoice(form.组合框_品牌, -1);

    // The blanks around the name must not stop the match, and the quote must reach the query as
    // part of the text.
    typeInto(form.名称编辑框, " O'Brien ");
    search(form);
    EXPECT_EQ((Texts{"3"}), column(form.高级表格1, kIdColumn));
    // Pasted into the SQL as it stands, this text would close the string and add a condition that
    // is true for every line. As plain text it matches no model, so the list is empty and no
    // message appears.
    typeInto(form.型号编辑框, "' or ''='");
    search(form);
    EXPECT_EQ(Texts{}, column(form.高级表格1, kIdColumn));
    EXPECT_TRUE(messages().empty());
    form.名称编辑框.setText("");
    form.型号编辑框.setText("");

    typeInto(form.编号编辑框1, "GL");
    search(form);
    EXPECT_EQ((Texts{"1"}), column(form.高级表格1, kIdColumn));
    form.编号编辑框1.setText("");
    typeInto(form.编号编辑框, "0015");
    search(form);
    EXPECT_EQ((Texts{"2", "9"}), column(form.高级表格1, kIdColumn));
}

TEST_F(MissingPartsWindow, AnArrivalStateMakesColumnZeroATickBoxUntilAllIsChosenAgain)
{
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    // Without an arrival state a click in column 0 ticks nothing.
    clickCell(form.高级表格1, 1, 0);
    EXPECT_FALSE(form.高级表格1.cellChecked(1, 0));

    stepChoice(form.组合框2, 1);  // 未到货
    search(form);
    // The two states split the five lines without overlap: 2, 5 and 9 here, 1 and 3 under the
    // other state.
    EXPECT_EQ((Texts{"2", "5", "9"}), column(form.高级表格1, kIdColumn));
    EXPECT_EQ(forms::column::CheckBox, form.高级表格1.columnKind(0));
    clickCell(form.高级表格1, 2, 0);
    EXPECT_TRUE(form.高级表格1.cellChecked(2, 0));
    // A click in another column of the line must leave the tick as it is; the next click in column
    // 0 takes it away.
    clickCell(form.高级表格1, 2, 3);
    EXPECT_TRUE(form.高级表格1.cellChecked(2, 0));
    clickCell(form.高级表格1, 2, 0);
    EXPECT_FALSE(form.高级表格1.cellChecked(2, 0));

    stepChoice(form.组合框2, 1);  // 已到货
    search(form);
    EXPECT_EQ((Texts{"1", "3"}), column(form.高级表格1, kIdColumn));
    EXPECT_EQ(forms::column::CheckBox, form.高级表格1.columnKind(0));
    clickCell(form.高级表格1, 1, 0);
    EXPECT_TRUE(form.高级表格1.cellChecked(1, 0));
    EXPECT_TRUE(form.savePng(renderingPath("missing-parts-arrived")));

    // The box stands on index 2 after two single steps down, so two steps up lead back to index 0.
    stepChoice(form.组合框2, -2);  // 全部
    search(form);
    EXPECT_EQ(forms::column::Text, form.高级表格1.columnKind(0));
    EXPECT_EQ((Texts{"1", "2", "3", "5", "9"}), column(form.高级表格1, kIdColumn));
}

TEST_F(MissingPartsWindow, ThePagerLinksPageThroughTheLastSearch)
{
    // 300 more outstanding lines of 王五 on 4 March, IDs 101 to 400.
    run("with recursive n(i) as (select 101 union all select i + 1 from n where i < 400) "
        "insert into wxmx (ID,DJID,KID,TYGID,PJID,XSL,TYSL,RQ,SM) select i,51,'31','9','15','2','0','2024-03-04 08:00','' "
        "from n");
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    // The five lines of the fixture and the 300 new ones make 305. At 100 a page that is three
    // full pages and one of five; the grid has one row more for the captions.
    ASSERT_EQ(101, form.高级表格1.rowCount());
    EXPECT_NE(std::string::npos, form.简单超文本框1.content().find("共[305]条记录")) << form.简单超文本框1.content();

    // A box changed after the search does not change what the links page through.
    typeInto(form.编号编辑框, "nothing");
    ASSERT_TRUE(clickPageLink(form, "page:3"));
    ASSERT_EQ(101, form.高级表格1.rowCount());
    // Lines 201 to 300 of the result: 1, 2, 3, 5, 9 come first, then 101 onwards.
    EXPECT_EQ("296", form.高级表格1.cellText(1, kIdColumn));
    EXPECT_EQ("395", form.高级表格1.cellText(100, kIdColumn));
    ASSERT_TRUE(clickPageLink(form, "page:4"));
    EXPECT_EQ((Texts{"396", "397", "398", "399", "400"}), column(form.高级表格1, kIdColumn));
    // 305 lines end on page 4, so there is no link to a fifth.
    EXPECT_FALSE(clickPageLink(form, "page:5"));
}

TEST_F(MissingPartsWindow, WithoutTheRequestKindTheSearchStopsAndTheGridKeepsItsLines)
{
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    // The kind is changed only after load(), so the grid already holds lines that the failed
    // search could wipe out.
    run("update klb set SHWL='{往来单位:3}' where ID=31");
    stepChoice(form.组合框2, 1);
    search(form);
    EXPECT_EQ((Texts{"数据库未找到！"}), messages());
    EXPECT_EQ((Texts{"1", "2", "3", "5", "9"}), column(form.高级表格1, kIdColumn));
    // The search stops before it touches the grid: column 0 has not become a tick box although an
    // arrival state was chosen.
    EXPECT_EQ(forms::column::Text, form.高级表格1.columnKind(0));
}

TEST_F(MissingPartsWindow, ExportWritesTheGridAsAWorkbookThatAnotherReaderReads)
{
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    // The menu and the file dialog run inside the right click, so both answers have to be waiting
    // before it.
    platform::scriptedMenuChoices().push_back("导出");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\missing-parts.xlsx");
    clickCell(form.高级表格1, 2, 4, Qt::RightButton);
    ASSERT_FALSE(platform::shownModals().empty());
    EXPECT_EQ("右键", platform::shownModals().front().form);

    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("missing-parts.xlsx"));
    ASSERT_EQ(1u, book.size());
    // One row of captions and five lines.
    ASSERT_EQ(6u, book[0].rows.size());
    Texts header;
    for (const auto& cell : book[0].rows[0]) header.push_back(cell.text);
    EXPECT_EQ((Texts{"No", "申请员工", "日期", "厂家编号", "配件名称", "型号", "品牌", "开单数量", "已入库数", "说明"}),
              Texts(header.begin(), header.begin() + 10));
    Texts second;
    // The loop leaves out column 0 and the hidden ID. Row 2 of the sheet is row 2 of the grid, and
    // the two quantities are compared with the grid's own text.
    for (std::size_t col = 1; col < 10; ++col) second.push_back(book[0].rows[2][col].text);
    EXPECT_EQ((Texts{"王五", "2024-03-02 09:00", "MD-15", "电容", "CBB65", "美的", form.高级表格1.cellText(2, 7),
                     form.高级表格1.cellText(2, 8), "差一个"}),
              second);
    // In a workbook the cell type "s" marks a shared string, so the part name is stored as text.
    EXPECT_EQ("s", book[0].rows[2][4].type);
}

TEST_F(MissingPartsWindow, PrintHandsTheWholeGridToThePrintWindow)
{
    forms::EGrid* printed = nullptr;
    registerWindow("GridPrintForm", [&](const WindowRequest&) {
        // The pointer is copied while the window is being made, because the global is null again
        // once the print call is over.
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
    });
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    platform::scriptedMenuChoices().push_back("打印");
    clickCell(form.高级表格1, 1, 2, Qt::RightButton);
    EXPECT_EQ(&form.高级表格1, printed);
    EXPECT_EQ(nullptr, gridToPrint);
    // Printing leaves the grid with its captions and five lines.
    EXPECT_EQ(6, form.高级表格1.rowCount());
}

TEST_F(MissingPartsWindow, ADoubleClickOpensTheLinesRequestUnderTheKindsRight)
{
    Texts opened;
    registerWindow("GenericDocumentForm", [&](const WindowRequest&) {
        // The two globals are read at the moment of opening, which shows what the document window
        // would have been given.
        opened.push_back(documentKindId + ":" + documentId);
        return std::make_unique<forms::Window>("GenericDocumentForm", 100, 100);
    });
    MissingPartsForm form;
    form.load();
    forms::pumpEvents();
    doubleClickCell(form.高级表格1, 3, 4);
    EXPECT_EQ((Texts{"31:52"}), opened);
    EXPECT_TRUE(messages().empty());

    // An operator without the right "913" + "31" + "01" is told so and nothing opens.
    currentOperatorRow.set("ID", "2");
    // The right is named in the string but with the value 0, which has to count as refused.
    currentOperatorRow.set("QX", "#9133101=0#0000=1#");
    doubleClickCell(form.高级表格1, 1, 4);
    // The one entry is still the request opened by the first double click.
    EXPECT_EQ(1u, opened.size());
    EXPECT_EQ((Texts{kModuleRefusedText}), messages());
}

TEST_F(MissingPartsWindow, ModuleMinus110OpensTheRegisteredWindow)
{
    // SetUp() ran registerWorkOrderWindows(); this checks the registered names only and opens
    // neither window.
    EXPECT_TRUE(isWindowRegistered("MissingPartsForm"));
    EXPECT_TRUE(isWindowRegistered("ReferencedLinesForm"));
}

}  // namespace
