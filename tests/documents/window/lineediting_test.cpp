/*
 * Drives the line grid of a document window with simulated clicks and keys, then checks the cells,
 * the totals, the messages and the database rows that result. A test passes its steps as a
 * callback to open(), whose first argument selects the document kind: here "2" is a purchase, "3"
 * a sale and "6" an adjustment. Dialogs are answered by scripts, so a picker step or menu choice
 * must be queued before the action that opens the dialog. The grid shares state with
 * testsupport::documentState(), whose rowSourceLineIds runs parallel to the data rows. The price
 * name last chosen for a kind is kept in the ini file.
 */
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "common/session.h"
#include "common/layouts/kinddefinitions.h"
#include "data/sqltext.h"
#include "platform/json/jsonobject.h"
#include "documents/documentgrid.h"
#include "documents/genericdocumentform.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/ini.h"
#include "documents/window/windowfixture.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/popuprender.h"

#include <QCursor>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "support/testsupport.h"

namespace {

// Columns of the purchase and sales grids.
constexpr int kCode = 1, kName = 3, kQuantity = 7, kPrice = 8, kAmount = 9, kPart = 11;

using testsupport::cellCentre;
using testsupport::gridView;

// Fixture for the tests below: it fixes the prices of three parts and offers helpers that go
// through the grid's own mouse and key handling, so the form's event handlers run as they do for
// an operator.
class LineEditing : public DocumentWindowTest {
protected:
    // The base SetUp has to come first, because the updates need its database. Messages are
    // cleared afterwards so that the message counts in the tests start from zero.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        platform::clearShownMessages();
        run("update pjsj set XS='假' where ID>0");
        // The three prices of a part differ on purpose, so a price in the grid tells which column
        // it came from. For part 15, for instance, 12.5 can only be JHJ and 20 only XSJ.
        run("update pjsj set JHJ='850', XSJ='1200', WXJ='1300' where ID=12");
        run("update pjsj set JHJ='12.5', XSJ='20', WXJ='25' where ID=15");
        run("update pjsj set JHJ='30', XSJ='45', WXJ='50' where ID=16");
    }
    // Undoes what outlives a test: the registered window, the two referenced-lines globals and the
    // message list. A window factory left registered would keep references to local variables of
    // the test that has ended. The base TearDown runs last.
    void TearDown() override
    {
        registerWindow("ReferencedLinesForm", {});
        referencedLinesFilter.clear();
        referencedLineIds.clear();
        platform::clearShownMessages();
        DocumentWindowTest::TearDown();
    }

    // Collects the form names of the modal windows shown so far, in the order the platform
    // recorded them. An empty result means that no dialog came up.
    static std::vector<std::string> modalNames()
    {
        std::vector<std::string> names;
        for (const auto& m : platform::shownModals()) names.push_back(m.form);
        return names;
    }

    static void clickCell(GenericDocumentForm& form, int row, int col) { testsupport::clickCell(form.高级表格配件, row, col); }
    // The chooser opens at the mouse.
    static void doubleClickCell(GenericDocumentForm& form, int row, int col)
    {
        testsupport::doubleClickCell(form.高级表格配件, row, col);
    }
    // Types the text into the cell as the operator would and ends with Enter.
    static void typeIntoCell(GenericDocumentForm& form, int row, int col, const char* text)
    {
        // The click selects the cell and gives it the focus; without it the keys would go to
        // whichever cell was current. Events are pumped after Enter so that the form's reaction is
        // finished before the caller checks anything.
        clickCell(form, row, col);
        testsupport::type(gridView(form.高级表格配件), text);
        testsupport::key(gridView(form.高级表格配件), Qt::Key_Return);
        forms::pumpEvents();
    }
    // The window with the chooser's balloon drawn where it shows on the screen.
    static void renderWithChooser(GenericDocumentForm& form, const std::string& path)
    {
        ASSERT_TRUE(testsupport::saveWithPopup(form.widget(), form.气球提示框1.popup(), path));
    }
    static void clickButton(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    static void clickPriceEntry(GenericDocumentForm& form, const std::string& entry)
    {
        // Clicks an entry of the price chooser by its event name, such as "p2". The chooser must
        // already be open. A negative x is taken as "no such link", and the assertion then leaves
        // this helper only; the calling test goes on.
        forms::HtmlView& view = form.气球提示框1.view();
        const QPoint at = view.linkPosition(entry);
        ASSERT_GE(at.x(), 0) << entry;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }

    // The next picker that opens ticks the rows of the codes and closes; the step sees the picker's
    // inputs as they were when it opened.
    struct PickerSeen {
        // Stays false unless the queued step really ran, so a test can tell a picker that never
        // opened from one that opened with empty inputs.
        bool opened = false;
        std::string tag, extraColumn, filter, presetIds;
    };
    // Queues the step and returns at once; nothing is picked until a later action opens the
    // picker. The codes are copied into the step, but seen is kept as a pointer, so the caller's
    // PickerSeen must still exist when the picker opens.
    void pickInPicker(const std::vector<std::string>& codes, PickerSeen* seen = nullptr)
    {
        platform::scriptedModalSteps().push_back([codes, seen](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            // The values are assigned by position, so their order must match the fields of
            // PickerSeen. They are read before any click, while the globals still hold what the
            // form set for this opening.
            if (seen) *seen = {true, picker->tag, pickerExtraColumn, pickerFilter, pickerPresetIds};
            // With no codes the step only records the inputs and picks nothing.
            if (codes.empty()) return;
            forms::EGrid& grid = picker->grid;
            // Row 0 is the header, so 0 can stand for "no row ticked yet"; the assertion after the
            // loops relies on it.
            int last = 0;
            for (const std::string& code : codes)
                for (int r = 1; r < grid.rowCount(); ++r)
                    for (int c = 1; c < grid.colCount(); ++c)
                        if (grid.cellText(r, c) == code) {
                            testsupport::click(gridView(grid)->viewport(), cellCentre(grid, r, 0) - QPoint(5, 0));
                            forms::pumpEvents();
                            last = r;
                            // Ends the search through the columns of this row, so a code that
                            // shows up in two columns doesn't get the row clicked twice. The loop
                            // over the rows continues.
                            c = grid.colCount();
                        }
            ASSERT_GT(last, 0) << "no part to pick";
            // The double click on the last ticked row confirms the choice, and the whole set of
            // ticked rows is taken over, not just this one.
            testsupport::click(gridView(grid)->viewport(), cellCentre(grid, last, 2));
            testsupport::doubleClick(gridView(grid)->viewport(), cellCentre(grid, last, 2));
            forms::pumpEvents();
        });
    }

    // Reads one column from row 1 down, leaving out the header. The expected lists therefore end
    // with an empty text for the blank row that waits for input: three parts give four entries.
    static std::vector<std::string> column(const GenericDocumentForm& form, int col)
    {
        std::vector<std::string> texts;
        for (int r = 1; r < form.高级表格配件.rowCount(); ++r) texts.push_back(form.高级表格配件.cellText(r, col));
        return texts;
    }
    using Texts = std::vector<std::string>;
};

// Follows one purchase through picking, choosing a price name, refreshing the prices and editing
// cells. The steps build on each other, and the expected totals carry over from one to the next.
TEST_F(LineEditing, APurchaseOfThreePickedPartsIsPricedFromTheChooserAndTotalled)
{
    open("2", "", [&](GenericDocumentForm& form) {
        PickerSeen seen;
        pickInPicker({"PJ-0012", "PJ-0015", "PJ-0016"}, &seen);
        doubleClickCell(form, 1, kCode);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ("pjsj", seen.tag);
        // A purchase gets no stock column and no stock filter: the picker shows the sales price.
        EXPECT_EQ("销售价", seen.extraColumn);
        EXPECT_EQ("", seen.filter);
        // The ids of the parts already in the grid are passed between bars; an empty grid leaves a
        // single bar.
        EXPECT_EQ("|", seen.presetIds);
        EXPECT_EQ((Texts{"12", "15", "16", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"PJ-0012", "PJ-0015", "PJ-0016", ""}), column(form, kCode));
        EXPECT_EQ((Texts{"压缩机", "电容", "遥控器", ""}), column(form, kName));
        EXPECT_EQ((Texts{"1", "1", "1", ""}), column(form, kQuantity));
        // No price name chosen yet on this workstation: no unit price.
        EXPECT_EQ((Texts{"", "", "", ""}), column(form, kPrice));
        EXPECT_EQ((Texts{"1", "2", "3", "4"}), column(form, 0));
        EXPECT_EQ("0", form.应付金额编辑框.text());
        // None of the rows comes from another document, yet each has its entry, the blank last row
        // included.
        EXPECT_EQ((Texts{"", "", "", ""}), testsupport::documentState().rowSourceLineIds);

        // The chooser on 单价 of row 1 lists the names of the kind, none ticked.
        doubleClickCell(form, 1, kPrice);
        ASSERT_TRUE(form.气球提示框1.shown());
        const std::string menu = form.气球提示框1.text();
        // Comparing with 0 demands that the menu starts with this text, not merely that it
        // contains it.
        EXPECT_EQ(0u, menu.find("价格选择：<br><br><hr color=red><br><a event=p1>    库存成本价</a><br><br>"));
        EXPECT_NE(std::string::npos, menu.find("<a event=p2>    设置进货单价</a>"));
        EXPECT_EQ(std::string::npos, menu.find("√"));
        EXPECT_NE(std::string::npos, menu.find("<hr color=red><br><a event=刷新全部单价>   刷新全部单价</a><br>"));
        renderWithChooser(form, testsupport::renderingPath("documents", "purchase-price-chooser"));

        clickPriceEntry(form, "p2");
        EXPECT_FALSE(form.气球提示框1.shown());
        // Choosing a name prices only the row the chooser was opened on. The other rows keep an
        // empty price and therefore an amount of 0.
        EXPECT_EQ((Texts{"850.0", "", "", ""}), column(form, kPrice));
        EXPECT_EQ((Texts{"850", "0", "0", "0"}), column(form, kAmount));
        EXPECT_EQ("850", form.应付金额编辑框.text());
        // The choice is remembered under the document kind, here "2", which is how the next
        // chooser knows what to tick.
        EXPECT_EQ("p2", platform::getPrivateProfileString("单价名称", "2", "", sysIniPath));

        // Now p2 is ticked, and the refresh prices every row by it.
        doubleClickCell(form, 2, kPrice);
        EXPECT_NE(std::string::npos, form.气球提示框1.text().find("<a event=p2>√  设置进货单价</a>"));
        clickPriceEntry(form, "刷新全部单价");
        EXPECT_EQ((Texts{"850.0", "12.5", "30.0", ""}), column(form, kPrice));
        // 850 + 12.5 + 30 = 892.5, with a quantity of 1 in each row.
        EXPECT_EQ("892.5", form.应付金额编辑框.text());

        typeIntoCell(form, 2, kQuantity, "3");
        // 3 × 12.5 = 37.5, which makes the total 850 + 37.5 + 30 = 917.5.
        EXPECT_EQ("37.5", form.高级表格配件.cellText(2, kAmount));
        EXPECT_EQ("917.5", form.应付金额编辑框.text());

        // A negative quantity or price is refused by the column's caption: the cell keeps what it held.
        const std::string quantityBefore = form.高级表格配件.cellText(3, kQuantity);
        typeIntoCell(form, 3, kQuantity, "-2");
        EXPECT_EQ((Texts{"第3行 " + form.高级表格配件.cellText(0, kQuantity) + "：不能为负数，未修改"}), messages());
        EXPECT_EQ(quantityBefore, form.高级表格配件.cellText(3, kQuantity));
        EXPECT_EQ("917.5", form.应付金额编辑框.text());
        typeIntoCell(form, 1, kPrice, "-1");
        // The list still holds the refusal of the quantity, so the refused price makes it two.
        EXPECT_EQ(2u, messages().size());
        EXPECT_EQ("850.0", form.高级表格配件.cellText(1, kPrice));
        EXPECT_EQ("917.5", form.应付金额编辑框.text());
        form.savePng(testsupport::renderingPath("documents", "purchase-lines-priced"));
    });
}

// With p3 remembered for kind 2, part 15 comes in at its XSJ of 20 without the chooser being
// opened. The different name stored for kind 3 shows that the kinds don't share their choice.
TEST_F(LineEditing, APickedPartGetsThePriceOfTheRememberedName)
{
    platform::writePrivateProfileString("单价名称", "2", "p3", sysIniPath);
    platform::writePrivateProfileString("单价名称", "3", "p4", sysIniPath);
    open("2", "", [&](GenericDocumentForm& form) {
        pickInPicker({"PJ-0015"});
        doubleClickCell(form, 1, kName);
        EXPECT_EQ((Texts{"20.0", ""}), column(form, kPrice));
        EXPECT_EQ("20", form.应付金额编辑框.text());
    });
}

TEST_F(LineEditing, AnAdjustmentTakesNegativeNumbers)
{
    open("6", "", [&](GenericDocumentForm& form) {
        // The columns are looked up by field name here, as the fixed positions at the top apply to
        // the purchase and sales grids.
        const int quantity = documentGridColumn(testsupport::documentState().gridColumns, "SL");
        ASSERT_GT(quantity, 0);
        pickInPicker({"PJ-0012"});
        doubleClickCell(form, 1, documentGridColumn(testsupport::documentState().gridColumns, "BH"));
        typeIntoCell(form, 1, quantity, "-2");
        EXPECT_EQ(Texts{}, messages());
        EXPECT_EQ("-2", form.高级表格配件.cellText(1, quantity));
    });
}

TEST_F(LineEditing, TypedCodesFindTheirPartOrNothing)
{
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kCode, "PJ-0015");
        EXPECT_EQ((Texts{"15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"电容", ""}), column(form, kName));
        EXPECT_EQ((Texts{"1", ""}), column(form, kQuantity));

        // A code typed over a row's part replaces it there.
        typeIntoCell(form, 1, kCode, "PJ-0016");
        EXPECT_EQ((Texts{"16", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"遥控器", ""}), column(form, kName));
        EXPECT_EQ((Texts{"2", ""}), column(form, kQuantity));

        // Unknown codes, and one that reads as SQL, find nothing and change nothing.
        for (const char* typed : {"PJ-9999", "x' or '1'='1", "x'; delete from pjsj; --"}) {
            typeIntoCell(form, 2, kCode, typed);
            EXPECT_EQ(typed, form.高级表格配件.cellText(2, kCode));
            EXPECT_EQ((Texts{"16", ""}), column(form, kPart)) << typed;
            EXPECT_EQ(3, form.高级表格配件.rowCount());
        }
        EXPECT_TRUE(messages().empty());
        // All three parts are still there, so the typed delete was never executed.
        EXPECT_EQ("3", scalar("select count(*) from pjsj"));
    });
}

TEST_F(LineEditing, AManufacturerNumberIsACodeToo)
{
    run("update pjsj set PJCB='CJ-77' where ID=12");
    open("2", "", [&](GenericDocumentForm& form) {
        // The text is entered by clicking the cell first, so column 2 is given a width before it
        // is used.
        form.高级表格配件.setColumnWidth(2, 80);
        typeIntoCell(form, 1, 2, "CJ-77");
        EXPECT_EQ((Texts{"12", ""}), column(form, kPart));
    });
}

TEST_F(LineEditing, PartsAlreadyOnALineAreNotAddedTwice)
{
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kCode, "PJ-0012");
        PickerSeen seen;
        pickInPicker({"PJ-0012", "PJ-0015"}, &seen);
        doubleClickCell(form, 2, kName);
        // Part 12 was typed into row 1 and is handed to the picker between bars. Ticking it again
        // is filtered out with a message, while part 15 from the same choice is still added.
        EXPECT_EQ("|12|", seen.presetIds);
        EXPECT_EQ((Texts{"12", "15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}), messages());
        // A code typed for a part that another row holds is refused the same way.
        platform::clearShownMessages();
        typeIntoCell(form, 3, kCode, "PJ-0015");
        EXPECT_EQ((Texts{"12", "15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}), messages());
    });
}

TEST_F(LineEditing, PickingOnARowWithAPartInsertsAfterIt)
{
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kCode, "PJ-0012");
        typeIntoCell(form, 2, kCode, "PJ-0016");
        pickInPicker({"PJ-0015"});
        doubleClickCell(form, 1, kName);
        // Part 15 goes directly below the clicked row and pushes 16 from row 2 to row 3, rather
        // than landing at the end.
        EXPECT_EQ((Texts{"12", "15", "16", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"1", "2", "3", "4"}), column(form, 0));
        EXPECT_EQ(4u, testsupport::documentState().rowSourceLineIds.size());
    });
}

// Checks which stock column and which filter the picker receives. A chosen warehouse filters by
// its id; without one, the definition's x and g values are matched against SX1 and SX2, and with
// neither the filter is empty. The first two cases differ only in g, which changes the column from
// 库存数量 to 旧件库存.
TEST_F(LineEditing, OutgoingKindsShowTheStockOfTheirWarehouses)
{
    struct Case {
        const char* name;
        std::string warehouse;
        const char* x;
        const char* g;
        const char* extraColumn;
        const char* filter;
    };
    const std::vector<Case> cases = {
        {"chosen warehouse", "4", "", "0", "库存数量", " and pjkc.KFID ='4'"},
        {"chosen old-parts warehouse", "4", "", "1", "旧件库存", " and pjkc.KFID ='4'"},
        {"staff stores of good parts", "", "1", "0", "库存数量", " and kfsj.SX1 ='1' and kfsj.SX2 ='0'"},
        {"no warehouse, no attributes", "", "", "", "库存数量", ""},
    };
    for (const Case& c : cases) {
        // Removes the definition of the previous case so that each case is opened with its own.
        run("delete from sysinfo where BH='xs'");
        storeDefinition("xs", [&](JsonObject& d) {
            ASSERT_EQ("o,i", d.getText("B.S1.d"));
            d.setNumber("B.zs", 1);
            d.setJson("H.KFID", R"({"c":"仓库","w":100,"n":1,"t":4})");
            d.setText("H.KFID.x", c.x);
            d.setText("H.KFID.g", c.g);
        });
        open("3", "", [&](GenericDocumentForm& form) {
            // The warehouse is set after the window opens but before the double click, because the
            // filter is made up when the picker is called.
            testsupport::documentState().fieldPanel.setFieldId(testsupport::documentState().fieldPanel.findField("KFID"), c.warehouse);
            PickerSeen seen;
            pickInPicker({}, &seen);
            doubleClickCell(form, 1, kCode);
            EXPECT_EQ(c.extraColumn, seen.extraColumn) << c.name;
            EXPECT_EQ(c.filter, seen.filter) << c.name;
        });
    }
    // A sale that allows negative stock shows no stock.
    run("delete from sysinfo where BH='xs'");
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.zs", 0); });
    open("3", "", [&](GenericDocumentForm& form) {
        testsupport::documentState().fieldPanel.setFieldId(testsupport::documentState().fieldPanel.findField("KFID"), "4");
        PickerSeen seen;
        pickInPicker({}, &seen);
        doubleClickCell(form, 1, kCode);
        EXPECT_EQ("销售价", seen.extraColumn);
        EXPECT_EQ("", seen.filter);
    });
}

TEST_F(LineEditing, RowsAreAddedAndDeletedWithTheirSourceLines)
{
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kCode, "PJ-0012");
        typeIntoCell(form, 2, kCode, "PJ-0015");
        // Source line ids are put in by hand to make the rows traceable. There must be one per
        // data row: two parts and the blank row.
        testsupport::documentState().rowSourceLineIds = {"41", "42", ""};
        clickCell(form, 1, kName);
        clickButton(form.超级按钮配件加);
        EXPECT_EQ((Texts{"12", "", "15", ""}), column(form, kPart));
        // The new row follows the selected one, and an empty id is inserted at the same position.
        // Otherwise part 15 would be tied to the wrong source line.
        EXPECT_EQ((Texts{"41", "", "42", ""}), testsupport::documentState().rowSourceLineIds);
        EXPECT_FALSE(form.高级表格配件.cellMarkedReadOnly(2, kQuantity));
        EXPECT_TRUE(form.高级表格配件.cellMarkedReadOnly(2, kName));

        clickCell(form, 1, kName);
        clickButton(form.超级按钮配件删);
        // Only the row of part 12 goes. The row added before it moves to the top with its empty
        // id, and 42 stays with part 15.
        EXPECT_EQ((Texts{"", "15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"", "42", ""}), testsupport::documentState().rowSourceLineIds);
        // The row numbers wait for the next recomputation.
        EXPECT_EQ((Texts{"", "2", "3"}), column(form, 0));
        typeIntoCell(form, 2, kQuantity, "2");
        // Entering a quantity recomputes the document, and that numbers the rows afresh.
        EXPECT_EQ((Texts{"1", "2", "3"}), column(form, 0));
    });
}

TEST_F(LineEditing, AReferencedMissingPartsLineComesWithItsOpenQuantity)
{
    run("insert into wxsj (ID, KID, BH) values (70, '31', 'QJ-0070')");
    run("insert into wxmx (ID, DJID, PJID, SL, XSL, TYSL, DJ) values (701, '70', '12', 5, 5, 2, 99),"
        "(702, '70', '15', -4, -4, 1, 7)");
    // Declared outside the factory because the window's handler writes to it through a reference.
    std::string filterSeen;
    registerWindow("ReferencedLinesForm", [&](const WindowRequest&) {
        auto window = std::make_unique<forms::Window>("ReferencedLinesForm", 300, 200);
        // Stands in for the operator's choice: as the window is created, it notes the filter it
        // was given and leaves two line ids, joined by a bar, in the global the form reads
        // afterwards.
        window->on(forms::ev::Created, [&](const forms::Event&) {
            filterSeen = referencedLinesFilter;
            referencedLineIds = "701|702";
            return 0;
        });
        return window;
    });
    // A price name is remembered on purpose, so the empty prices below show that it isn't applied
    // to these lines.
    platform::writePrivateProfileString("单价名称", "2", "p2", sysIniPath);
    open("2", "", [&](GenericDocumentForm& form) {
        platform::scriptedMenuChoices().push_back("引用单据");
        form.菜单单据.popup();
        EXPECT_EQ(" and (wxsj.KID ='31')", filterSeen);
        EXPECT_EQ((Texts{"12", "15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"3", "3", ""}), column(form, kQuantity));
        // Taken-over lines carry no kind, so no price name applies.
        EXPECT_EQ((Texts{"", "", ""}), column(form, kPrice));
        EXPECT_EQ((Texts{"701", "702", ""}), testsupport::documentState().rowSourceLineIds);

        // Deleting a taken-over row keeps the others on their own source lines.
        clickCell(form, 1, kName);
        clickButton(form.超级按钮配件删);
        EXPECT_EQ((Texts{"15", ""}), column(form, kPart));
        EXPECT_EQ((Texts{"702", ""}), testsupport::documentState().rowSourceLineIds);
    });
}

// With no window registered under the name, the menu command reports that the window isn't
// available and leaves both the filter and the grid as they were.
TEST_F(LineEditing, ReferencedLinesWaitForTheirWindow)
{
    open("3", "", [&](GenericDocumentForm& form) {
        form.onReferenceDocumentsMenu();
        EXPECT_EQ("", referencedLinesFilter);
        EXPECT_EQ((Texts{windowNotAvailableText}), messages());
        EXPECT_EQ((Texts{""}), column(form, kPart));
    });
}

TEST_F(LineEditing, AnAuditedDocumentOpensNeitherPickerNorChooser)
{
    // The stored line is 3 × 12.5 = 37.5, in agreement with HJJE. SH holds '3', the same value the
    // last test finds after auditing a purchase.
    const std::string id = storeDocument(
        "2", "BH, DWID, YGID, HJJE, SH, RQ|'JH20240301-0001', '5', '9', 37.5, '3', '2024-03-01 09:15'", {"12:3:12.5"});
    open("2", id, [&](GenericDocumentForm& form) {
        // Drops whatever was recorded while the document opened, so the check below covers just
        // the two button calls.
        platform::shownModals().clear();
        form.高级表格配件.setFocusCell(1, kCode);
        form.onPartsGridButton();
        form.高级表格配件.setFocusCell(1, kPrice);
        form.onPartsGridButton();
        EXPECT_TRUE(modalNames().empty());
        EXPECT_FALSE(form.气球提示框1.shown());
    });
}

TEST_F(LineEditing, SettleNowTakesTheTotalOrZero)
{
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.ip", 1); });
    run("update pjsj set XSJ='120' where ID=12");
    platform::writePrivateProfileString("单价名称", "3", "p3", sysIniPath);
    open("3", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kCode, "PJ-0012");
        ASSERT_EQ("120", form.应付金额编辑框.text());
        // The 35 is neither of the expected results, so both choices must really overwrite the
        // box: entry 0 with the total of 120, entry 1 with zero.
        form.本次结算编辑框.setText("35");
        form.本次结算编辑框.choose(0);
        EXPECT_EQ("120", form.本次结算编辑框.text());
        form.本次结算编辑框.choose(1);
        EXPECT_EQ("0", form.本次结算编辑框.text());
    });
}

// The whole road of a purchase: parts picked, priced from the chooser, a negative refused, saved
// from the toolbar (numbered, stock in), audited (stamped, posted).
TEST_F(LineEditing, APurchaseIsPickedPricedSavedAndAudited)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 1); });
    // Finds a toolbar button by its tag at the moment of the call and clicks it. An unknown tag is
    // recorded as a failure, but the test continues.
    const auto toolbar = [](const std::string& tag) {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) {
                testsupport::click(b->widget(), QPoint(5, 5));
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << tag;
    };
    open("2", "", [&](GenericDocumentForm& form) {
        // The partner needs both his id and his name set, since the panel keeps them separately
        // and no picker fills them here.
        const int partner = testsupport::documentState().fieldPanel.findField("DWID");
        testsupport::documentState().fieldPanel.setFieldId(partner, "5");
        testsupport::documentState().fieldPanel.setFieldText(partner, "华南配件供应商");
        pickInPicker({"PJ-0012", "PJ-0015", "PJ-0016"});
        doubleClickCell(form, 1, kCode);
        doubleClickCell(form, 1, kPrice);
        clickPriceEntry(form, "p2");
        doubleClickCell(form, 2, kPrice);
        clickPriceEntry(form, "刷新全部单价");
        EXPECT_EQ((Texts{"850.0", "12.5", "30.0", ""}), column(form, kPrice));
        typeIntoCell(form, 2, kQuantity, "4");
        typeIntoCell(form, 3, kQuantity, "-2");
        EXPECT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages()[0].find("不能为负数")) << messages()[0];
        typeIntoCell(form, 3, kQuantity, "2");
        // 1 × 850, 4 × 12.5 and 2 × 30 add up to 960. The refused -2 leaves no trace, as the valid
        // 2 is typed afterwards.
        EXPECT_EQ((Texts{"850", "50", "60", "0"}), column(form, kAmount));
        EXPECT_EQ("960", form.应付金额编辑框.text());
        platform::clearShownMessages();

        toolbar("save");
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(messages().empty()) << messages().front();
        const std::string id = testsupport::documentState().id;
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(stored("select BH from wxsj where ID = " + id), form.单号编辑框.text());
        EXPECT_NE("[自动]", form.单号编辑框.text());
        // A purchase is stored with its total negated: 960 on the form becomes -960 in HJJE. The
        // line amounts checked next keep their positive sign.
        EXPECT_EQ("-960", scalar("select printf('%g', HJJE) from wxsj where ID = " + id));
        EXPECT_EQ("12:1:850|15:4:50|16:2:60",
                  scalar("select group_concat(PJID || ':' || printf('%g', SL) || ':' || printf('%g', JE), '|') from "
                         "(select * from wxmx where DJID = " + id + " order by ID)"));
        // Saving alone already brings the quantities into the stock of warehouse 1; the audit
        // comes later.
        EXPECT_EQ("1|4|2", scalar("select group_concat(printf('%g', Qty), '|') from (select Qty from pjkc where KFID = '1' "
                                  "order by PJID)"));

        toolbar("sh");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("3", stored("select SH from wxsj where ID = " + id));
        EXPECT_EQ("张三|2024-03-05", scalar("select SHYG || '|' || SHRQ from wxsj where ID = " + id));
        EXPECT_NE("0", scalar("select count(*) from djfygl where DJID = " + quoteSql(id)));
        // After the audit the partner's YE equals the stored total of the document, sign included.
        EXPECT_EQ("-960", scalar("select printf('%g', YE) from khsj where ID = 5"));
        EXPECT_TRUE(form.图形按钮_审核图.visible());
        form.savePng(testsupport::renderingPath("documents", "purchase-saved-audited"));
    });
}

}  // namespace
