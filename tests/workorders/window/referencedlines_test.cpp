// The referenced-lines picker driven as the operator does: the open lines it lists at once, ticking,
// tick all, removing a row, choosing; and a purchase filled from the lines of missing-parts
// requests, which are all that a purchase and kind 14 are offered.
#include "documents/window/windowfixture.h"

#include "platform/forms/app.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "workorders/referencedlinesform.h"
#include "workorders/workorderwindows.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "support/testsupport.h"

namespace referencedlines_test {

namespace {

using testsupport::clickCell;
using Texts = std::vector<std::string>;
// The picker keeps the document line's ID in its last column, which has an empty caption, so the
// tests identify rows by it rather than by the text shown.
constexpr int kIdColumn = 9;

// Each test seeds the same five lines, opens the picker as a modal window and compares the IDs it
// lists or returns. The filter goes in and the choice comes out through two globals,
// referencedLinesFilter and referencedLineIds, so both are reset after each test.
class ReferencedLinesWindow : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        platform::clearShownMessages();
        // Repeated for every test, because TearDown registers an empty factory under the picker's
        // name.
        registerWorkOrderWindows();
        // A missing-parts request of 王五 (kind 31) and a sale to 李四家电 (kind 3), each with an open
        // line and a line fully delivered; an open request line older than 30 days.
        run("insert into wxsj (ID,KID,BH,DWID) values (70,'31','QJ-0070','9'),(71,'3','XS-0071','7')");
        // What is still open is the size of SL less TYSL: 701 has 5 - 2 = 3 and 703, a sale stored
        // as a negative quantity, has 3 - 1 = 2. 702 (4 - 4) and 704 (1 - 1) come to nothing and
        // must not be listed. 705 has 2 open but is dated 3 February, which tests the date limit
        // alone.
        run("insert into wxmx (ID,DJID,KID,BH,PJID,SL,XSL,TYSL,DJ,RQ) values "
            "(701,'70','31','QJ-0070','12',5,5,2,99,'2024-03-01 09:00'),"
            "(702,'70','31','QJ-0070','15',4,4,4,7,'2024-03-01 09:00'),"
            "(703,'71','3','XS-0071','16',-3,-3,1,45,'2024-03-04 15:00'),"
            "(704,'71','3','XS-0071','12',-1,-1,1,1200,'2024-03-04 15:00'),"
            "(705,'70','31','QJ-0070','16',2,2,0,30,'2024-02-03 23:00')");
    }
    void TearDown() override
    {
        registerWindow("ReferencedLinesForm", {});
        referencedLinesFilter.clear();
        referencedLineIds.clear();
        platform::clearShownMessages();
        DocumentWindowTest::TearDown();
    }

    static Texts column(const forms::EGrid& grid, int col)
    {
        Texts cells;
        // Row 0 holds the captions, so the data starts at row 1; a grid with no lines gives an
        // empty list.
        for (int row = 1; row < grid.rowCount(); ++row) cells.push_back(grid.cellText(row, col));
        return cells;
    }
    static void click(forms::Control& control)
    {
        testsupport::click(control.widget());
        forms::pumpEvents();
    }
    // Opens the picker as the generic document window does, with the filter, and runs the step on it.
    static void pick(const std::string& filter, const std::function<void(ReferencedLinesForm&)>& step)
    {
        referencedLinesFilter = filter;
        bool ran = false;
        // The step is queued before the window opens, since a modal window does not return to the
        // caller until it has closed. A failed ASSERT leaves only this lambda, so ran stays false
        // and the check after openWindow reports it too.
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* form = dynamic_cast<ReferencedLinesForm*>(&window);
            ASSERT_NE(nullptr, form);
            ran = true;
            forms::pumpEvents();
            step(*form);
        });
        openWindow("ReferencedLinesForm", {WindowPlacement::Modal, nullptr, {}});
        EXPECT_TRUE(ran) << "the picker did not open";
        // A step left over because no window opened would run on a later modal window, with
        // references to locals that are gone by then.
        platform::scriptedModalSteps().clear();
    }
    static std::string renderingPath(const std::string& name)
    {
        return testsupport::renderingPath("workorders", name);
    }
};

TEST_F(ReferencedLinesWindow, OpensWithTheLastThirtyDaysOpenLinesAndChoosesOnlyTickedOnes)
{
    // A leftover from an earlier choice, to show that opening the picker empties it before
    // anything is chosen.
    referencedLineIds = "stale";
    pick("", [&](ReferencedLinesForm& form) {
        EXPECT_EQ("引用单据", form.caption());
        EXPECT_EQ("", referencedLineIds);
        EXPECT_EQ(platform::makeDateTime(2024, 2, 4), form.日期框1.value());
        EXPECT_EQ((Texts{"", "单号", "名称", "货品名称", "型号", "开单数量", "未发数量", "客户电话", "客户地址", ""}),
                  [&] {
                      Texts captions;
                      for (int col = 0; col < form.高级表格1.colCount(); ++col)
                          captions.push_back(form.高级表格1.cellText(0, col));
                      return captions;
                  }());
        EXPECT_EQ(forms::column::CheckBox, form.高级表格1.columnKind(0));
        EXPECT_EQ((Texts{"701", "703"}), column(form.高级表格1, kIdColumn));
        EXPECT_EQ((Texts{"王五", "李四家电"}), column(form.高级表格1, 2));
        // The open quantity is shown without a sign, so the sale's -3 with 1 delivered reads 2.
        EXPECT_EQ((Texts{"3", "2"}), column(form.高级表格1, 6));

        // A current row is not taken when nothing is ticked: the window stays.
        clickCell(form.高级表格1, 2, 3);
        click(form.选择按钮);
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("", referencedLineIds);

        // Ticked in the order of the grid, whatever the order of the clicks.
        clickCell(form.高级表格1, 2, 0);
        clickCell(form.高级表格1, 1, 0);
        // The second click on the same box takes the tick off again, and the third puts it back
        // for the choice below.
        clickCell(form.高级表格1, 1, 0);
        EXPECT_FALSE(form.高级表格1.cellChecked(1, 0));
        clickCell(form.高级表格1, 1, 0);
        EXPECT_TRUE(form.savePng(renderingPath("referenced-lines")));
        click(form.选择按钮);
        EXPECT_FALSE(form.loaded());
    });
    // The IDs are joined with a bar in grid order: 701 comes first although 703 was ticked first.
    EXPECT_EQ("701|703", referencedLineIds);
}

TEST_F(ReferencedLinesWindow, EscapeLeavesWithoutAChoiceAsTheCloseBoxDoes)
{
    pick("", [&](ReferencedLinesForm& form) {
        // Everything is ticked first, so that Escape has a choice to discard.
        click(form.全选框);
        // The key goes to an edit box rather than to the window, so Escape has to work while the
        // operator is typing.
        QTest::keyClick(form.客户名称编辑框.widget(), Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_FALSE(form.loaded());
        EXPECT_FALSE(form.widget()->isVisible());
    });
    EXPECT_EQ("", referencedLineIds);
}

TEST_F(ReferencedLinesWindow, TickAllRemoveAndSearchAgain)
{
    pick("", [&](ReferencedLinesForm& form) {
        click(form.全选框);
        EXPECT_EQ("全否", form.全选框.caption());
        EXPECT_TRUE(form.高级表格1.cellChecked(1, 0) && form.高级表格1.cellChecked(2, 0));
        click(form.全选框);
        EXPECT_EQ("全选", form.全选框.caption());
        EXPECT_FALSE(form.高级表格1.cellChecked(1, 0) || form.高级表格1.cellChecked(2, 0));

        // Removing a row leaves its document line alone; the next search lists it again.
        clickCell(form.高级表格1, 1, 3);
        click(form.移除按钮);
        EXPECT_EQ((Texts{"703"}), column(form.高级表格1, kIdColumn));
        EXPECT_EQ("2.0", scalar("select TYSL from wxmx where ID=701"));
        click(form.搜索按钮);
        EXPECT_EQ((Texts{"701", "703"}), column(form.高级表格1, kIdColumn));

        // The number box narrows the search; a quote in it is just text.
        testsupport::click(form.单据编号编辑框.widget());
        testsupport::type(form.单据编号编辑框.widget(), "XS");
        click(form.搜索按钮);
        EXPECT_EQ((Texts{"703"}), column(form.高级表格1, kIdColumn));
        form.单据编号编辑框.setText("' or '1'='1");
        click(form.搜索按钮);
        EXPECT_EQ(Texts{}, column(form.高级表格1, kIdColumn));
        // Emptying the box brings both lines back, which the removal below needs.
        form.单据编号编辑框.setText("");
        click(form.搜索按钮);

        // With row 2 (703) removed, ticking all can reach only 701. The double click then closes
        // the picker with that choice, without the button, and a removed line must not appear in
        // it.
        clickCell(form.高级表格1, 2, 3);
        click(form.移除按钮);
        click(form.全选框);
        testsupport::doubleClickCell(form.高级表格1, 1, 4);
        EXPECT_FALSE(form.loaded());
    });
    EXPECT_EQ("701", referencedLineIds);
}

TEST_F(ReferencedLinesWindow, APurchaseIsFilledFromTheOpenLinesOfMissingPartsRequests)
{
    constexpr int kPart = 11, kQuantity = 7;
    open("2", "", [&](GenericDocumentForm& document) {
        Texts offered;
        // Both the picker's step and the menu choice have to be queued before popup(), which runs
        // the menu command and the modal picker before it returns. The IDs are copied out because
        // the form cannot be read after that.
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto& form = dynamic_cast<ReferencedLinesForm&>(window);
            forms::pumpEvents();
            offered = column(form.高级表格1, kIdColumn);
            clickCell(form.高级表格1, 1, 0);
            click(form.选择按钮);
        });
        platform::scriptedMenuChoices().push_back("引用单据");
        document.菜单单据.popup();
        EXPECT_EQ((Texts{"701"}), offered);
        EXPECT_EQ((Texts{"12", ""}), column(document.高级表格配件, kPart));
        EXPECT_EQ((Texts{"3", ""}), column(document.高级表格配件, kQuantity));
        // The new row remembers the request line it came from.
        EXPECT_EQ((Texts{"701", ""}), testsupport::documentState().rowSourceLineIds);
    });
}

TEST_F(ReferencedLinesWindow, OnlyPurchasesAndKind14AreHeldToMissingPartsRequests)
{
    struct Case {
        const char* kind;
        Texts offered;
    };
    for (const Case& c : {Case{"2", {"701"}}, Case{"14", {"701"}}, Case{"3", {"701", "703"}}}) {
        SCOPED_TRACE(c.kind);
        open(c.kind, "", [&](GenericDocumentForm& document) {
            Texts offered;
            bool opened = false;
            // This step reads the list and ticks nothing, so the document must keep the row count
            // taken before the menu opens.
            platform::scriptedModalSteps().push_back([&](forms::Window& window) {
                opened = true;
                offered = column(dynamic_cast<ReferencedLinesForm&>(window).高级表格1, kIdColumn);
            });
            const int rows = document.高级表格配件.rowCount();
            platform::scriptedMenuChoices().push_back("引用单据");
            document.菜单单据.popup();
            EXPECT_TRUE(opened);
            EXPECT_EQ(c.offered, offered);
            // Closed without a choice: nothing is added.
            EXPECT_EQ("", referencedLineIds);
            EXPECT_EQ(rows, document.高级表格配件.rowCount());
        });
    }
}

}  // namespace

}  // namespace referencedlines_test
