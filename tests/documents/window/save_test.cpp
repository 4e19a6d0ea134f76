/*
 * Drives the document window the way an operator does, by toolbar clicks, menu choices and typed
 * text, and compares what it shows with what reaches the SQLite database. A test opens a window of
 * one kind (2 purchase, 3 sale, 16 staff return), fills header and lines, saves or audits, then
 * reads messages and rows back. The helpers work on the shared document state, so they belong
 * inside the callback given to open. Menu choices and message answers are queued before the click
 * that uses them, and messages pile up until cleared. Two derived fixtures add changes made by a
 * second workstation.
 */
#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "documents/documentengine.h"
#include "documents/documentgrid.h"
#include "documents/documentsave.h"
#include "documents/genericdocumentform.h"
#include "documents/savehabit.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "documents/window/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "support/datebox.h"
#include "support/documentstate.h"
#include "support/readhook.h"
#include "common/oplog.h"
#include "support/gridinput.h"
#include "support/testsupport.h"
#include "support/messageanswers.h"

namespace {

// Texts as they go into the grid cells, so that a quantity such as 3.5 isn't reformatted on the
// way. An empty part makes a row that holds no part.
struct Line {
    std::string part;
    std::string quantity;
    std::string price;
};

class DocumentSave : public DocumentWindowTest {
protected:
    // The registered routines and windows capture locals of the test by reference. They are
    // replaced by empty ones here, because a later call would reach variables that no longer
    // exist. Tests that register other window names undo that themselves at their end.
    void TearDown() override
    {
        readHook.remove();
        registerRoutine("printCurrentDocument", {});
        registerWindow("OrderPicturesForm", {});
        DocumentWindowTest::TearDown();
    }

    // An entry can refer to a button that is gone, so each one is checked for null before its tag
    // is read. Without a match the result is null, which click reports.
    static forms::SuperBtn* button(const std::string& tag)
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) return b;
        return nullptr;
    }
    // A click on the toolbar button, as the operator's mouse gives it.
    static void click(const std::string& tag)
    {
        forms::SuperBtn* b = button(tag);
        // A failed ASSERT leaves this helper and not the test, so the lines after a click on a
        // missing button still run.
        ASSERT_NE(nullptr, b) << tag;
        QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The item chosen from the menu that the drop-down button pops up.
    static void choose(const std::string& dropDown, const std::string& item)
    {
        // Queued first, because the menu pops up and takes its choice while the click is being
        // handled. Some tests pass an empty item to have the menu built and then read the state of
        // its entries.
        platform::scriptedMenuChoices().push_back(item);
        click(dropDown);
    }
    // The partner and salesman picked in the header, and the lines typed into the grid from row 1.
    static void fill(GenericDocumentForm& form, const std::string& partnerId, const std::vector<Line>& lines)
    {
        // Sets the ID and the shown text of a field together, as a pick from a list would. With an
        // empty partner ID the text is still filled in, so tests of a typed customer overwrite it
        // afterwards.
        const int partner = testsupport::documentState().fieldPanel.findField("DWID");
        testsupport::documentState().fieldPanel.setFieldId(partner, partnerId);
        testsupport::documentState().fieldPanel.setFieldText(partner, partnerId == "5" ? "华南配件供应商" : "李四家电");
        const int staff = testsupport::documentState().fieldPanel.findField("YGID");
        testsupport::documentState().fieldPanel.setFieldId(staff, "9");
        testsupport::documentState().fieldPanel.setFieldText(staff, "王五");
        setLines(form, lines);
    }
    // Writes rows 1 to the number of lines and leaves the rows below as they are. A one-line call
    // on a three-line document therefore changes the first line and keeps the other two. The part
    // ID goes into the last grid column.
    static void setLines(GenericDocumentForm& form, const std::vector<Line>& lines)
    {
        forms::EGrid& grid = form.高级表格配件;
        const int quantity = documentGridColumn(testsupport::documentState().gridColumns, "SL"), price = documentGridColumn(testsupport::documentState().gridColumns, "DJ");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Rows are added until an empty one follows the row being written: for row 3 the grid
            // needs 5 rows, which are the captions, three lines and the blank. The source-line
            // list grows in the same call and stays in step.
            const int row = static_cast<int>(i) + 1;
            while (grid.rowCount() <= row + 1) appendDocumentGridRow(grid, testsupport::documentState().rowSourceLineIds);
            grid.setCellText(row, grid.colCount() - 1, lines[i].part);
            grid.setCellText(row, quantity, lines[i].quantity);
            grid.setCellText(row, price, lines[i].price);
        }
        form.recomputeDocumentTotals();
    }
    // Removes the part's stock in every warehouse, then puts it into warehouse 1 at a cost of 80.
    // A test that needs stock of the same part elsewhere has to insert it after this call.
    void setStock(const std::string& part, const std::string& quantity)
    {
        run("delete from pjkc where PJID = '" + part + "'");
        run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('1', '" + part + "', " + quantity + ", 0, 80)");
    }
    // The %g format drops a trailing .0, so 5.0 reads as 5. Values read through the sqlite3 tool
    // keep it, which is why both forms appear in the expectations.
    std::string stock(const std::string& part) { return scalar("select printf('%g', Qty) from pjkc where KFID = '1' and PJID = '" + part + "'"); }
    std::string count(const std::string& table, const std::string& where = "1=1")
    {
        return scalar("select count(*) from " + table + " where " + where);
    }
    // Runs the statements as a second workstation would, on a connection of its own that never
    // waits for a lock; the engine's result code.
    int otherWorkstation(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("kv_data.wdb").c_str(), &db);
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        // Closing rolls back a transaction that an error left open, so a script that fails halfway
        // writes nothing and holds no lock afterwards.
        sqlite3_close(db);
        return rc;
    }
    // Replaces the current operator's ID and rights text. In these tests an entry such as
    // #899104=0 takes one right away, while #0000=1# by itself lets the same action through.
    static void limitRights(const std::string& rights)
    {
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", rights);
    }

    // Steps in when a given table is read: it can make the next read fail, or run a callback in
    // the middle of a save. TearDown removes it before the base fixture is taken down.
    testsupport::ReadHook readHook;
};

// The total is 2 x 100 + 3 x 5.5 + 1 x 20 = 236.5, the figure that many expectations below rest
// on. Changing a line here means changing those as well.
const std::vector<Line> kThreeParts = {{"12", "2", "100"}, {"15", "3", "5.5"}, {"16", "1", "20"}};

// The purchase's 日期 typed over (all of it selected) and left by Tab, by Return or by a click on
// another box, several times in a row: each date typed is the one the box holds, and the one saved
// is what the sqlite3 tool reads.
TEST_F(DocumentSave, ADateTypedIntoThePurchaseIsKeptWhicheverKeyLeavesTheBox)
{
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        struct Case {
            const char* typed;
            const char* leave;  // "tab", "return" or "click"
            const char* held;
        };
        // The cases cover dots, dashes, slashes, no separators at all, single-digit month and day,
        // and Chinese date characters. A time typed behind the date is dropped from the compared
        // value. The last case is the one that gets saved.
        const Case cases[] = {
            {"2026.12.07", "tab", "2026-12-07"},       {"2026-12-08", "tab", "2026-12-08"},
            {"20261209", "tab", "2026-12-09"},         {"2026/1/6", "return", "2026-01-06"},
            {"2026年12月10日", "tab", "2026-12-10"},    {"2026-12-11 09:30", "click", "2026-12-11"},
            {"2026.12.12", "tab", "2026-12-12"},
        };
        QWidget* box = form.日期框.widget();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " left by " + c.leave);
            // A click on its year, where the box's own reckoning of the part being typed stays.
            testsupport::click(box, QPoint(8, box->height() / 2));
            // Selects the whole text, so that the typed date replaces the old one instead of being
            // mixed into it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            testsupport::typeKeys(box, c.typed);
            const std::string leave = c.leave;
            if (leave == "click")
                testsupport::click(form.单号编辑框.widget());
            else
                QTest::keyClick(box, leave == "tab" ? Qt::Key_Tab : Qt::Key_Return);
            // Lets the queued events of the focus change run before the value is read.
            forms::pumpEvents();
            // The focus check covers Tab and the click. After Return the box may keep the focus,
            // so there the held value alone is compared.
            if (leave != "return") {
                EXPECT_NE(box, QApplication::focusWidget()) << "the box was not left";
            }
            EXPECT_EQ(c.held, formatDate(form.日期框.value(), 0));
            EXPECT_TRUE(messages().empty()) << messages().front();
        }
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
        // RQ holds a time behind the date, so the first ten characters are compared.
        EXPECT_EQ("2026-12-12", stored("select substr(RQ, 1, 10) from wxsj where ID = " + testsupport::documentState().id));
    });
}

TEST_F(DocumentSave, ANewPurchaseIsNumberedAndMovesStock)
{
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        EXPECT_EQ("236.5", form.应付金额编辑框.text());
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("   数据保存成功！   ", form.气球提示框1.text());
        ASSERT_EQ("1", count("wxsj", "KID = '2'"));
        const std::string id = scalar("select ID from wxsj where KID = '2'");
        EXPECT_EQ(id, testsupport::documentState().id);
        const std::string number = stored("select BH from wxsj where ID = " + id);
        // The placeholder has to give way to a real number, and the window must show the same
        // number as the row.
        EXPECT_NE("[自动]", number);
        EXPECT_EQ(number, form.单号编辑框.text());
        // The header stores the purchase total with a minus sign, while the window shows it as a
        // positive payable and the lines below keep positive quantities and amounts.
        EXPECT_EQ("-236.5", stored("select HJJE from wxsj where ID = " + id));
        EXPECT_EQ("5", stored("select DWID from wxsj where ID = " + id));
        EXPECT_EQ("华南配件供应商", stored("select KHXM from wxsj where ID = " + id));
        EXPECT_EQ("张三", stored("select ZDYG from wxsj where ID = " + id));
        EXPECT_EQ("2024-03-05 10:30", stored("select RQ from wxsj where ID = " + id));
        EXPECT_EQ("2|200|3|16.5|1|20",
                  scalar("select group_concat(printf('%g|%g', SL, JE), '|') from (select SL, JE from wxmx where DJID = " + id +
                         " order by ID)"));
        // The stock equals the purchased quantities, so the save itself has brought these pieces
        // in.
        EXPECT_EQ("2", stock("12"));
        EXPECT_EQ("3", stock("15"));
        EXPECT_EQ("1", stock("16"));
        // Shown again as stored: the number and the lines.
        EXPECT_EQ("16", form.高级表格配件.cellText(3, form.高级表格配件.colCount() - 1));
    });
}

TEST_F(DocumentSave, ThePayableTotalIsTheUnroundedSumOfTheLinesAndIsStoredSo)
{
    open("2", "", [&](GenericDocumentForm& form) {
        // 3 x 0.333 = 0.999, and with 61.5 the sum is 62.499. Rounding the line to two decimals
        // first would make it 1.00 and the total 62.5, so the window, the header and the sum of
        // the lines are each compared with the unrounded figure.
        fill(form, "5", {{"12", "3", "0.333"}, {"15", "1", "61.5"}});
        // The amount column shows two decimals; the total is the plain sum.
        EXPECT_EQ("62.499", form.应付金额编辑框.text());
        form.savePng(testsupport::renderingPath("documents", "purchase-unrounded-total"));
        click("save");
        const std::string db = dir.file("kv_data.wdb");
        EXPECT_EQ("-62.499", testsupport::sqlite3Says(db, "select HJJE from wxsj where KID = '2'"));
        EXPECT_EQ("62.499", testsupport::sqlite3Says(db, "select sum(JE) from wxmx where DJID = (select ID from wxsj where KID = '2')"));
        EXPECT_EQ("62.499", form.应付金额编辑框.text());
    });
}

TEST_F(DocumentSave, AnAuditPostsAndStampsAndItsCancellationNeedsItsRight)
{
    // With B.ip at 1 the purchase books money, so the audit writes djfygl rows and moves the
    // partner's balance. The checks on both further down depend on this setting.
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 1); });
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        // The purchase hasn't been saved yet. The audit button stores it first and then posts it,
        // which is why an ID exists right after this click.
        click("sh");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("  数据审核成功！  ", form.气球提示框1.text());
        const std::string id = testsupport::documentState().id;
        EXPECT_EQ("3", stored("select SH from wxsj where ID = " + id));
        EXPECT_EQ("张三", stored("select SHYG from wxsj where ID = " + id));
        EXPECT_EQ("2024-03-05", stored("select SHRQ from wxsj where ID = " + id));
        EXPECT_NE("0", count("djfygl", "DJID = '" + id + "'"));
        // The balance of partner 5 takes the purchase total with its sign. Cancelling the audit
        // has to bring it back to 0.
        EXPECT_EQ("-236.5", scalar("select printf('%g', YE) from khsj where ID = 5"));
        EXPECT_TRUE(form.图形按钮_审核图.visible());
        EXPECT_FALSE(button("sh")->enabled());
        form.savePng(testsupport::renderingPath("documents", "saved-audited-purchase"));

        // Without the right the cancellation stops before its question: the refusal is the one
        // message shown, and no answer has been queued.
        limitRights("#899104=0#0000=1#");
        choose("xl4", "取消审核");
        EXPECT_EQ(std::vector<std::string>{"对不起，你无权审核/取消单据！"}, messages());
        EXPECT_EQ("3", stored("select SH from wxsj where ID = " + id));

        platform::clearShownMessages();
        limitRights("#0000=1#");
        // The first answer declines and must leave status 3 in place; the second confirms. The two
        // identical questions are the full list of messages, so a successful cancellation adds
        // none.
        testsupport::answerMessage("否");
        choose("xl4", "取消审核");
        EXPECT_EQ("3", stored("select SH from wxsj where ID = " + id));
        testsupport::answerMessage("是");
        choose("xl4", "取消审核");
        EXPECT_EQ((std::vector<std::string>(2, "单据已经由【张三】审核过 ，确定取消审核吗？")), messages());
        // The status returns to 1, not to an empty value, and the posted rows are deleted instead
        // of being offset by new ones.
        EXPECT_EQ("1", stored("select SH from wxsj where ID = " + id));
        EXPECT_EQ("0", count("djfygl", "DJID = '" + id + "'"));
        EXPECT_EQ("0", scalar("select printf('%g', YE) from khsj where ID = 5"));
        EXPECT_FALSE(form.图形按钮_审核图.visible());
    });
}

TEST_F(DocumentSave, AnAuditThatSettlesNowNeedsAnAccount)
{
    // The sale books money, and with B.zs at 0 it goes through although no stock is set up. That
    // leaves the missing account as the obstacle under test.
    storeDefinition("xs", [](JsonObject& d) {
        d.setNumber("B.ip", 1);
        d.setNumber("B.zs", 0);
    });
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "7", {{"12", "1", "80"}});
        // Index -1 means that no account is selected. Together with 50 settled now it has to stop
        // the audit before the sale is written, hence the count of 0 documents.
        form.帐户组合框.setCurrentIndex(-1);
        form.本次结算编辑框.setText("50");
        click("sh");
        EXPECT_EQ(std::vector<std::string>{"请选择帐户！"}, messages());
        EXPECT_EQ("0", count("wxsj"));
        // Nothing settled now: no account is needed.
        platform::clearShownMessages();
        form.本次结算编辑框.setText("0");
        click("sh");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("3", stored("select SH from wxsj"));
    });
}

// 结算 and 优惠 are sums of money: each typed case is read as every money box reads it, refused by
// the box's caption with nothing saved, or saved in its plain form (sqlite3 reads it back).
TEST_F(DocumentSave, TheSettledAndDiscountBoxesReadEveryAmountAlike)
{
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* reason;
    };
    // The refused inputs each fail for a different reason: no plain number, beyond the range, more
    // than two decimals, or negative. A grouping comma, full-width digits and a negative zero are
    // accepted and stored as 1000, 123 and 0.
    const Case cases[] = {{"1e308", nullptr, "不是数字"},        {"inf", nullptr, "不是数字"},
                          {"99999999999999.99", nullptr, "超出"}, {"80.125", nullptr, "最多2位小数"},
                          {"-3", nullptr, "不能为负数"},          {"1,000", "1000", nullptr},
                          {"１２３", "123", nullptr},             {"-0", "0", nullptr}};
    for (const char* caption : {"结算", "优惠"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(caption) + " " + c.typed);
            platform::clearShownMessages();
            // Accepted cases leave their purchase in the database for the rest of the loop, so a
            // refusal is checked against the count before it and not against 0.
            const std::string before = count("wxsj", "KID = '2'");
            open("2", "", [&](GenericDocumentForm& form) {
                fill(form, "5", kThreeParts);
                // An account is selected where there is one, so that a settled amount isn't
                // refused for lack of it and hides the result of the number check.
                form.帐户组合框.setCurrentIndex(form.帐户组合框.count() > 0 ? 0 : -1);
                // The settlement box is a combo box, so the keys have to go to the line edit
                // inside it. The discount box takes them directly.
                QWidget* box = std::string(caption) == "优惠" ? form.优惠编辑框.widget()
                                                              : qobject_cast<QComboBox*>(form.本次结算编辑框.widget())->lineEdit();
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                testsupport::typeGbk(box, c.typed);
                click("save");
                if (!c.stored) {
                    ASSERT_EQ(1u, messages().size());
                    EXPECT_EQ(0u, messages().front().find(std::string(caption) + "：")) << messages().front();
                    EXPECT_NE(std::string::npos, messages().front().find(c.reason)) << messages().front();
                    EXPECT_EQ(before, count("wxsj", "KID = '2'"));
                    return;
                }
                EXPECT_TRUE(messages().empty()) << messages().front();
                const std::string id = scalar("select max(ID) from wxsj where KID = '2'");
                const std::string column = std::string(caption) == "优惠" ? "YHJE" : "abs(BCJS)";
                // Both columns come back as real numbers, so 1000 reads as 1000.0. The abs() in
                // the column expression leaves the sign of BCJS out of the comparison.
                EXPECT_EQ(std::to_string(std::stoi(c.stored)) + ".0",
                          testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select " + column + " from wxsj where ID = " + id));
            });
        }
    }
}

TEST_F(DocumentSave, AnUnauditTheEngineRefusesIsShown)
{
    // The text before the bar lists columns and the text after it their values; 12:1:10 is a line
    // with 1 piece of part 12. The document is stored directly, with status 1, so there is no
    // audit to cancel and the engine's own refusal has to reach the operator.
    const std::string id = storeDocument("2", "BH, SH|'JH-5', '1'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm&) { choose("xl4", "取消审核"); });
    EXPECT_EQ(std::vector<std::string>{"未审核单据，不需反审核！"}, messages());
}

TEST_F(DocumentSave, SavingAStoredDocumentAgainLeavesStockAsItWas)
{
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        click("save");
        const std::string id = testsupport::documentState().id;
        // Each further save has to replace the lines and their effect on stock. Booked anew every
        // time, part 12 would stand at 6 after three saves instead of 2.
        click("save");
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ(id, testsupport::documentState().id);
        EXPECT_EQ("1", count("wxsj"));
        EXPECT_EQ("3", count("wxmx", "DJID = '" + id + "'"));
        EXPECT_EQ("2", stock("12"));
        EXPECT_EQ("3", stock("15"));
        // A changed quantity moves only the difference.
        setLines(form, {{"12", "5", "100"}});
        // Row 1 goes from 2 to 5 pieces, so 3 more come in and the stock reads 5, not 7. Rows 2
        // and 3 are still in the grid and are saved with it.
        click("save");
        EXPECT_EQ("5", stock("12"));
    });
}

TEST_F(DocumentSave, ASaleOverStockIsRefusedCountingEveryRowOfThePart)
{
    // B.zs at 1 makes the sale refuse quantities above the stock.
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.zs", 1); });
    setStock("12", "5");
    setStock("15", "1");
    struct Case {
        std::vector<Line> lines;
        const char* message;  // "" saved
    };
    // The rows of a part are added up before the comparison. In the first case 3 + 3 = 6 exceeds 5
    // and the first row of part 12 is named; in the second 4 + 2 = 6 does, starting at row 2.
    // Empty rows keep their place in the numbering, so the third case names row 2. The last case
    // takes 3 + 2 = 5, exactly what is there. It must stay last, since the others expect untouched
    // stock and no document.
    const Case cases[] = {
        {{{"12", "3", "10"}, {"15", "1", "10"}, {"12", "3", "10"}}, "第 1 行，库存不足！"},
        {{{"15", "1", "10"}, {"12", "4", "10"}, {"", "", ""}, {"12", "2", "10"}}, "第 2 行，库存不足！"},
        {{{"", "", ""}, {"15", "2", "10"}}, "第 2 行，库存不足！"},
        {{{"12", "3", "10"}, {"12", "2", "10"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        platform::clearShownMessages();
        open("3", "", [&](GenericDocumentForm& form) {
            fill(form, "7", c.lines);
            click("save");
            if (*c.message) {
                EXPECT_EQ(std::vector<std::string>{c.message}, messages());
                EXPECT_EQ("0", count("wxsj"));
                EXPECT_EQ("5", stock("12"));
                EXPECT_EQ("[自动]", form.单号编辑框.text());
            } else {
                EXPECT_TRUE(messages().empty());
                EXPECT_EQ("0", stock("12"));
                // A sale stores its quantities as negative numbers, in the order of the rows.
                EXPECT_EQ("-3|-2", scalar("select group_concat(printf('%g', SL), '|') from (select SL from wxmx order by ID)"));
            }
        });
    }
}

// A staff return (kind 16) takes the parts out of the repairer's store it names (员工仓库) into its
// 到仓库, and is refused when that store holds fewer; the inventory account moves out of the one and
// into the other at cost.
TEST_F(DocumentSave, AStaffReturnTakesThePartsOutOfTheRepairersStore)
{
    run("insert into kfsj (ID, BH, MC, SX1, SX2) values (5, 'KF-0005', '李强库', '1', '0')");
    // This has to come before the insert below, because it deletes the part's stock in every
    // warehouse and would remove the row of warehouse 5 again.
    setStock("12", "3");
    run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('5', '12', 2, 0, 80)");
    auto storeHolds = [&](const std::string& warehouse) {
        return scalar("select printf('%g', Qty) from pjkc where KFID = '" + warehouse + "' and PJID = '12'");
    };
    // Three pieces exceed the 2 in warehouse 5 but not the 3 in warehouse 1, so the refusal shows
    // which store is checked. One piece then goes through.
    const std::pair<const char*, const char*> cases[] = {{"3", "第 1 行，库存不足！"}, {"1", ""}};
    for (const auto& [quantity, refusal] : cases) {
        SCOPED_TRACE(quantity);
        platform::clearShownMessages();
        open("16", "", [&](GenericDocumentForm& form) {
            fill(form, "7", {{"12", quantity, "80"}});
            // KFID names the store that gives the parts and TOKFID the one that receives them.
            // Both need the ID and the shown text, as a pick would set them.
            for (const auto& [field, id] : {std::pair<const char*, const char*>{"KFID", "5"}, {"TOKFID", "1"}}) {
                auto& panel = testsupport::documentState().fieldPanel;
                const int i = panel.findField(field);
                ASSERT_GT(i, 0) << field;
                panel.setFieldId(i, id);
                panel.setFieldText(i, *id == '5' ? "李强库" : "总仓库");
            }
            click("sh");
            if (*refusal) {
                EXPECT_EQ(std::vector<std::string>{refusal}, messages());
                EXPECT_EQ("0", count("wxsj", "KID = '16'"));
            } else {
                EXPECT_TRUE(messages().empty()) << messages().front();
                // One line in the grid is stored as two: plus 1 in the receiving warehouse, marked
                // DB, and minus 1 in the giving one. The booking follows the same pattern at cost,
                // 1 x 80 into warehouse 1 and out of warehouse 5.
                EXPECT_EQ("1|1|DB\n5|-1|", scalar("select group_concat(KFID || '|' || printf('%g', SL) || '|' || ifnull(ZT, ''), "
                                                  "char(10)) from (select * from wxmx order by ID)"));
                EXPECT_EQ("3", stored("select SH from wxsj where KID = '16'"));
                EXPECT_EQ("1|80\n5|-80", scalar("select group_concat(KFID || '|' || printf('%g', JE), char(10)) from "
                                                 "(select * from djfygl where ZHID = '39' order by KFID)"));
            }
        });
        // A refused return leaves 2 and 3 pieces; the accepted one moves a single piece, giving 1
        // and 4.
        EXPECT_EQ(*refusal ? "2" : "1", storeHolds("5"));
        EXPECT_EQ(*refusal ? "3" : "4", storeHolds("1"));
    }
}

TEST_F(DocumentSave, AStoredSaleMayTakeBackWhatItHoldsButNoMore)
{
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.zs", 1); });
    setStock("12", "7");
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "7", {{"12", "2", "10"}});
        click("save");
        ASSERT_EQ("5", stock("12"));
        // 5 in stock and 2 held by this sale: 7 may go, split over two rows, 7.5 may not.
        setLines(form, {{"12", "4", "10"}, {"12", "3.5", "10"}});
        click("save");
        // The refusal must not give the 2 pieces already sold back to the stock, so it stays at 5.
        // The next attempt asks for 4 + 3 = 7 and empties it.
        EXPECT_EQ(std::vector<std::string>{"第 1 行，库存不足！"}, messages());
        EXPECT_EQ("5", stock("12"));
        platform::clearShownMessages();
        setLines(form, {{"12", "4", "10"}, {"12", "3", "10"}});
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("0", stock("12"));
    });
}

TEST_F(DocumentSave, TakenOverLinesBookTheirQuantityOnTheLineEachRowCameFrom)
{
    // A missing-parts request: 5 of part 12 with 2 taken over already, 4 of part 15 with 1.
    run("insert into wxsj (ID, KID, BH) values (70, '31', 'QJ-0070')");
    run("insert into wxmx (ID, DJID, PJID, SL, XSL, TYSL, DJ) values (701, '70', '12', 5, 5, 2, 99),"
        "(702, '70', '15', 4, 4, 1, 7)");
    struct Case {
        const char* picked;
        const char* taken;  // PJID|TYDID|TYSL of the purchase's lines
        const char* open;   // TYSL of the request's lines
    };
    // The lines come over without prices: a purchase that books no money saves them.
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 0); });
    const Case cases[] = {
        {"701", "12|701|3.0", "701|5.0\n702|1.0"},
        {"701|702", "12|701|3.0\n15|702|3.0", "701|5.0\n702|4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        run("update wxmx set TYSL = case ID when 701 then 2 else 1 end where DJID = '70'");
        registerWindow("ReferencedLinesForm", [&](const WindowRequest&) {
            auto window = std::make_unique<forms::Window>("ReferencedLinesForm", 300, 200);
            // Stands in for the window in which the operator picks lines. As soon as it is created
            // it leaves the picked IDs in the shared variable; the comma expression then gives 0
            // as the result of the event.
            window->on(forms::ev::Created, [&](const forms::Event&) { return referencedLineIds = c.picked, 0; });
            return window;
        });
        open("2", "", [&](GenericDocumentForm& form) {
            const int partner = testsupport::documentState().fieldPanel.findField("DWID");
            testsupport::documentState().fieldPanel.setFieldId(partner, "5");
            testsupport::documentState().fieldPanel.setFieldText(partner, "华南配件供应商");
            choose("sz", "引用单据");
            click("save");
            EXPECT_TRUE(messages().empty()) << messages().front();
            EXPECT_EQ(c.taken, sqliteTool("select PJID, TYDID, TYSL from wxmx where DJID = '" + testsupport::documentState().id + "' order by ID"));
        });
        EXPECT_EQ(c.open, sqliteTool("select ID, TYSL from wxmx where DJID = '70' order by ID"));
        // The factory captures the loop's case by reference and TearDown doesn't know this window
        // name, so the registration ends with the round.
        registerWindow("ReferencedLinesForm", {});
    }
}

TEST_F(DocumentSave, AFailedStockReadStopsTheSaveAndIsShownOnce)
{
    setStock("12", "5");
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "7", {{"12", "2", "100"}});
        // Makes one read of the stock table fail during the save. The error text comes from
        // SQLite, which words a denied read as prohibited. The save has to pass it on once and
        // leave document, stock and number untouched.
        readHook.failNextReadOf("pjkc");
        click("save");
        // Counted as no row, the sale would go out unchecked and without its cost price.
        ASSERT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages().front().find("prohibited")) << messages().front();
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj"));
        EXPECT_EQ("5.0", sqliteTool("select Qty from pjkc where PJID = '12'"));
        EXPECT_EQ("[自动]", form.单号编辑框.text());
    });
}

TEST_F(DocumentSave, TwoWorkstationsCannotBothSellTheLastPieces)
{
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.zs", 1); });
    setStock("12", "5");
    setStock("15", "1");
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "7", {{"12", "5", "100"}, {"15", "1", "10"}});
        // The other workstation sells the same five pieces of part 12 once this save has read
        // their stock, while it reads that of part 15.
        int other = SQLITE_OK;
        // The callback runs inside the save, after its first stock read. The last argument lets
        // that one read pass, so the statements arrive between the two parts.
        readHook.onRead(
            "pjkc", [&] { other = otherWorkstation("begin immediate; update pjkc set Qty = Qty - 5 where PJID = '12'; commit"); },
            1);
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
        // Busy means that this save already held the write lock while it was still reading stock,
        // so the other sale could not start its transaction. If the lock were taken after the
        // check, both would sell the same five pieces.
        EXPECT_EQ(SQLITE_BUSY, other);
        EXPECT_EQ("0.0", sqliteTool("select Qty from pjkc where PJID = '12'"));
        // The cost price of 80 from setStock is noted on each line along with the negative
        // quantity.
        EXPECT_EQ("-5.0|80.0\n-1.0|80.0", sqliteTool("select SL, CBDJ from wxmx order by ID"));
    });
    // Its save, once this one is written, finds nothing left to take.
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "7", {{"12", "5", "100"}});
        click("save");
        EXPECT_EQ(std::vector<std::string>{"第 1 行，库存不足！"}, messages());
        EXPECT_EQ("0.0", sqliteTool("select Qty from pjkc where PJID = '12'"));
    });
}

TEST_F(DocumentSave, SavingThenAuditingAPurchaseLeavesTheAveragePriceAsTheSaveMadeIt)
{
    setStock("12", "2");
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", {{"12", "2", "100"}});
        click("save");
        // 2 pieces at 80 and 2 at 100 average to (160 + 200) / 4 = 90.
        EXPECT_EQ("4.0|90.0", sqliteTool("select Qty, Price from pjkc where PJID = '12'"));
        // The audit saves the document again before it posts.
        click("sh");
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ("3", stored("select SH from wxsj"));
        // The save within the audit must not average the same goods in again, which would pull the
        // price from 90 towards 100.
        EXPECT_EQ("4.0|90.0", sqliteTool("select Qty, Price from pjkc where PJID = '12'"));
    });
}

TEST_F(DocumentSave, BrowsingWalksTheDocumentsOfTheKind)
{
    storeDocument("2", "BH|'JH-1'", {});
    storeDocument("2", "BH|'JH-2'", {});
    // A sale stored between the purchases. Browsing in the purchase window has to pass over it,
    // although its ID lies among theirs.
    storeDocument("3", "BH|'XS-1'", {});
    storeDocument("2", "BH|'JH-3'", {});
    open("2", "", [&](GenericDocumentForm& form) {
        // A new document stands behind the last stored one, so there is nothing after it and the
        // window stays as it is.
        click("next");
        EXPECT_EQ(std::vector<std::string>{"已是最后一条数据了！"}, messages());
        EXPECT_EQ("[自动]", form.单号编辑框.text());
        std::vector<std::string> shown;
        // Four steps back over three purchases: the last step finds nothing earlier, shows its
        // message and keeps JH-1 on screen.
        for (int i = 0; i < 4; ++i) {
            click("pre");
            shown.push_back(form.单号编辑框.text());
        }
        EXPECT_EQ((std::vector<std::string>{"JH-3", "JH-2", "JH-1", "JH-1"}), shown);
        EXPECT_EQ((std::vector<std::string>{"已是最后一条数据了！", "已是第一条数据了！"}), messages());
        click("next");
        EXPECT_EQ("JH-2", form.单号编辑框.text());
        EXPECT_EQ("JH-2", testsupport::documentState().header.get("BH"));
        click("xz");
        EXPECT_EQ("[自动]", form.单号编辑框.text());
        EXPECT_EQ("", testsupport::documentState().id);
    });
}

TEST_F(DocumentSave, SaveHabitsAreKeptPerKindAndDecideWhatFollowsASave)
{
    // The fallback text tells an entry that was never written from one that was cleared to an
    // empty value, and the checks below use both.
    const auto habit = [&](const std::string& kind) {
        return platform::getPrivateProfileString(" 单据：" + kind, "习惯保存后", "<none>", sysIniPath);
    };
    open("2", "", [&](GenericDocumentForm& form) {
        choose("xl3", "习惯:保存后新建");
        EXPECT_EQ("习惯:保存后新建", habit("2"));
        choose("xl3", "习惯:保存后关闭");
        EXPECT_EQ("习惯:保存后关闭", habit("2"));
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后新建"));
        // Choosing the habit that is already set switches it off and leaves an empty entry.
        // Choosing a different one replaces the old, so one habit at most is ticked per kind.
        choose("xl3", "习惯:保存后关闭");
        EXPECT_EQ("", habit("2"));
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后关闭"));
        choose("xl3", "习惯:保存后新建");

        fill(form, "5", kThreeParts);
        click("save");
        EXPECT_EQ("1", count("wxsj"));
        // With the habit of starting anew, the save is followed by an empty document: the purchase
        // is in the table while the window has no ID and shows the placeholder again.
        EXPECT_EQ("", testsupport::documentState().id);
        EXPECT_EQ("[自动]", form.单号编辑框.text());
    });
    EXPECT_EQ("<none>", habit("3"));
    open("3", "", [&](GenericDocumentForm& form) {
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后新建"));
        choose("xl3", "习惯:保存后关闭");
        fill(form, "7", {{"12", "1", "10"}});
        click("save");
        // The closing habit unloads the window after the save. The checks that follow therefore
        // read the ini file and the database and no longer the form.
        EXPECT_FALSE(form.loaded());
    });
    EXPECT_EQ("习惯:保存后新建", habit("2"));
    EXPECT_EQ("2", count("wxsj"));
}

TEST_F(DocumentSave, SaveAndNewIgnoresTheHabitsAndTheAutomaticAudit)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.uA", 1); });
    // The closing habit is written straight to the ini file and the definition asks for an
    // automatic audit. The menu item has to override both, so the window stays loaded and the
    // stored status isn't 3.
    platform::writePrivateProfileString(" 单据：2", "习惯保存后", "习惯:保存后关闭", sysIniPath);
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        choose("xl3", "直接保存并新建");
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("[自动]", form.单号编辑框.text());
        EXPECT_NE("3", stored("select SH from wxsj"));
    });
}

TEST_F(DocumentSave, TheAutomaticAuditRunsWithTheSaveWhenTheRightIsHeld)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.uA", 1); });
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        click("save");
        EXPECT_TRUE(messages().empty());
        // The balloon carries the text of the save although the document is audited by then. The
        // audit button on its own shows a different one.
        EXPECT_EQ("   数据保存成功！   ", form.气球提示框1.text());
        EXPECT_EQ("3", stored("select SH from wxsj"));
        EXPECT_TRUE(form.图形按钮_审核图.visible());
    });
}

TEST_F(DocumentSave, TheDocumentRightsAreCheckedBeforeEachAction)
{
    const std::string storedId = storeDocument("2", "BH, DWID, YGID, SH|'JH-7', '5', '9', '1'", {"12:1:10"});
    int printed = 0;
    registerRoutine("printCurrentDocument", [&] { ++printed; });
    // The id field is just a switch: an empty string opens a new document, any other text the
    // stored one.
    struct Case {
        const char* rights;
        const char* id;
        const char* action;
        const char* message;
    };
    for (const Case& c : {Case{"#913201=0#0000=1#", "", "save", "对不起，你无权新增单据！"},
                          Case{"#913202=0#0000=1#", "stored", "save", "对不起，你无权修改单据！"},
                          Case{"#913204=0#0000=1#", "stored", "audit", "对不起，你无权审核/取消单据！"},
                          Case{"#913206=0#0000=1#", "stored", "print", "您无权操作此模块！"}}) {
        SCOPED_TRACE(c.rights);
        platform::clearShownMessages();
        limitRights(c.rights);
        open("2", *c.id ? storedId : "", [&](GenericDocumentForm& form) {
            fill(form, "5", kThreeParts);
            if (std::string(c.action) == "save") click("save");
            // Called directly, the audit returns its refusal as text instead of showing it. That
            // is why the message list is left out of the check for this action.
            if (std::string(c.action) == "audit") { EXPECT_EQ(c.message, form.auditGenericDocument()); }
            if (std::string(c.action) == "print") click("print");
        });
        if (std::string(c.action) != "audit") { EXPECT_EQ(std::vector<std::string>{c.message}, messages()); }
        // The one document and its one line are those stored at the start, so a refused action has
        // neither added, replaced nor audited anything.
        EXPECT_EQ("1", count("wxsj"));
        EXPECT_EQ("1", count("wxmx"));
        EXPECT_EQ("1", stored("select SH from wxsj"));
        EXPECT_EQ(0, printed);
    }
}

TEST_F(DocumentSave, AnAutomaticAuditWithoutTheRightSavesAndSaysWhy)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.uA", 1); });
    limitRights("#913204=0#0000=1#");
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        click("save");
        // The missing right stops the audit but doesn't undo the save: number and stock are in
        // place, and the message explains why the status isn't 3.
        EXPECT_EQ(std::vector<std::string>{"对不起，你无权审核/取消单据！"}, messages());
        EXPECT_NE("3", stored("select SH from wxsj"));
        EXPECT_EQ("2", stock("12"));
        EXPECT_NE("[自动]", form.单号编辑框.text());
    });
}

TEST_F(DocumentSave, TheRemarkOfAnAuditedDocumentIsStoredAsTyped)
{
    const std::string id = storeDocument("2", "BH, DWID, YGID, SH, SHYG, BZ|'JH-8', '5', '9', '3', '张三', '旧'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm& form) {
        // The text holds a quote and something that reads like SQL. Pasted into the statement it
        // would set the status to 1, so the status is compared along with the remark.
        form.备注编辑框.setText("x', SH='1");
        // The first answer declines and the old remark has to survive; the second confirms the
        // same text.
        testsupport::answerMessage("否");
        click("save");
        EXPECT_EQ("旧", stored("select BZ from wxsj"));
        testsupport::answerMessage("是");
        click("save");
        EXPECT_EQ((std::vector<std::string>(2, "此单已审核，只能修改[摘要]栏，是否继续保存？")), messages());
    });
    EXPECT_EQ("x', SH='1", stored("select BZ from wxsj"));
    EXPECT_EQ("3", stored("select SH from wxsj"));
    EXPECT_EQ("1", count("wxmx"));
}

TEST_F(DocumentSave, MissingHeaderFieldsAreReportedTogether)
{
    open("2", "", [&](GenericDocumentForm& form) {
        setLines(form, kThreeParts);
        // No partner has been picked, and the salesman's text is emptied here, so two fields are
        // missing. Both have to appear in a single message, with nothing stored.
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("YGID"), "");
        click("save");
    });
    EXPECT_EQ(std::vector<std::string>{"数据不完整，请填写完整再保存！\r\n\r\n\r\n 【往来单位】 不能为空，请输入！"
                                       "\r\n 【业务员】 不能为空，请输入！"},
              messages());
    EXPECT_EQ("0", count("wxsj"));
}

TEST_F(DocumentSave, ACustomerTypedOnTheHeaderBecomesAPartner)
{
    const std::string counter = scalar("select NO from klb where KMC = 'khsj'");
    open("2", "", [&](GenericDocumentForm& form) {
        // The empty ID marks the partner as not picked from the list. The name and phone typed
        // next both contain a quote, which has to reach khsj unchanged.
        fill(form, "", {{"12", "1", "10"}});
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("DWID"), "O'Neil家");
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("YDDH"), "139'0001");
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
    const std::string partner = scalar("select max(ID) from khsj");
    EXPECT_EQ("O'Neil家", stored("select MC from khsj where ID = " + partner));
    EXPECT_EQ("139'0001", stored("select YDDH from khsj where ID = " + partner));
    EXPECT_EQ("DW-0008", stored("select BH from khsj where ID = " + partner));
    EXPECT_EQ("真|0000000-1|假|2", scalar("select KFBZ || '|' || LBBM || '|' || XT || '|' || MDID from khsj where ID = " + partner));
    EXPECT_EQ(partner, stored("select DWID from wxsj"));
    // Registering the customer uses up exactly one number of the khsj counter. A counter without a
    // value counts as 0 beforehand.
    EXPECT_EQ(std::to_string(std::stoi(counter.empty() ? "0" : counter) + 1), scalar("select NO from klb where KMC = 'khsj'"));
}

TEST_F(DocumentSave, PrintingSavesFirstWhenAskedAndHandsTheDocumentToThePrinter)
{
    std::vector<DocumentPrintRequest> requests;
    // Copies the shared request at the moment of the call, because the next print overwrites it.
    registerRoutine("printCurrentDocument", [&] { requests.push_back(documentPrintRequest); });
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        click("xl2");
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_NE(std::string::npos, form.气球提示框1.text().find("<a msg=样式设计>"));
        EXPECT_NE(std::string::npos, form.气球提示框1.text().find("<a msg=打印时保存>"));
        // The entry works as a switch and is stored under the key of the kind. With it on, the
        // following print stores the new purchase first, so the request already carries its ID.
        form.onDocumentBalloonMenu("打印时保存");
        EXPECT_FALSE(form.气球提示框1.shown());
        EXPECT_EQ("真", platform::getPrivateProfileString("打印自动保存", "进销2", "", sysIniPath));
        click("print");
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ("1", count("wxsj"));
        EXPECT_EQ(testsupport::documentState().id, requests[0].documentId);
        EXPECT_EQ("进销2", requests[0].iniKey);
        EXPECT_EQ("", requests[0].templateId);
        EXPECT_EQ(&form, requests[0].window);
        // A numeric balloon entry is a template ID and prints at once with that template. The
        // plain print button before it left the template empty, as none had been chosen.
        form.onDocumentBalloonMenu("12");
        ASSERT_EQ(2u, requests.size());
        EXPECT_EQ("12", requests[1].templateId);
        form.onDocumentBalloonMenu("打印时保存");
        EXPECT_EQ("", platform::getPrivateProfileString("打印自动保存", "进销2", "x", sysIniPath));
    });
    // Printing twice with saving switched on still leaves one document, since the second save goes
    // to the same ID.
    EXPECT_EQ("1", count("wxsj"));
}

TEST_F(DocumentSave, TheTemplateDesignerOpensWithTheChosenTemplateAndItsRight)
{
    std::vector<std::string> opened;
    registerWindow("PrintTemplateForm", [&](const WindowRequest&) {
        opened.push_back(currentPrintTemplateId + "/" + currentPrintTemplateKind);
        return std::make_unique<forms::Window>("PrintTemplateForm", 300, 200);
    });
    platform::writePrivateProfileString("打印选中项", "进销2", "12", sysIniPath);
    open("2", "", [&](GenericDocumentForm& form) { form.onDocumentBalloonMenu("样式设计"); });
    // Without its right the designer must not even be created, so the list keeps the single entry
    // from the first opening.
    limitRights("#913207=0#0000=1#");
    open("2", "", [&](GenericDocumentForm& form) { form.onDocumentBalloonMenu("样式设计"); });
    EXPECT_EQ(std::vector<std::string>{"12/2"}, opened);
    EXPECT_EQ(std::vector<std::string>{"您无权操作此模块！"}, messages());
    registerWindow("PrintTemplateForm", {});
}

TEST_F(DocumentSave, AnAuditedDocumentPrintsWithoutBeingSaved)
{
    int printed = 0;
    registerRoutine("printCurrentDocument", [&] { ++printed; });
    // Saving before printing is switched on, yet status 3 has to skip it. Saving an audited
    // document asks about the remark, so the empty message list shows that no save was tried.
    platform::writePrivateProfileString("打印自动保存", "进销2", "真", sysIniPath);
    const std::string id = storeDocument("2", "BH, SH|'JH-9', '3'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm&) { click("print"); });
    EXPECT_EQ(1, printed);
    EXPECT_TRUE(messages().empty());
}

TEST(PrintOptions, TheChosenTemplateAndTheSaveSwitchAreTicked)
{
    RecordList templates;
    for (const char* id : {"3", "8", "11"}) {
        RecordRow row;
        row.set("ID", id);
        row.set("MC", std::string("单") + id);
        templates.add(row);
    }
    // Each item is its caption followed by the message it sends, in quotes. Captions keep a fixed
    // lead of a tick or blanks; the designer entry has no tick, and it and the save switch are
    // listed even without templates.
    EXPECT_EQ((std::vector<std::string>{"   单3'3'", "√   单8'8'", "   单11'11'", " 样式设计 '样式设计'", "√   打印时保存'打印时保存'"}),
              printOptionItems(templates, "8", true));
    EXPECT_EQ((std::vector<std::string>{" 样式设计 '样式设计'", "   打印时保存'打印时保存'"}), printOptionItems({}, "", false));
}

TEST_F(DocumentSave, TheOpeningBalanceSearchHintFollowsTheTab)
{
    EXPECT_EQ("可搜索范围：编号，名称，型号，厂家编号", openingBalanceSearchHint(0));
    EXPECT_EQ("可搜索范围：编号，名称，电话，移动电话，地址", openingBalanceSearchHint(1));
    // Tab 3 has no search hint, so its text is empty.
    EXPECT_EQ("", openingBalanceSearchHint(3));
    forms::Window window("OpeningBalanceListForm", 600, 400);
    auto& box = window.add<forms::EditBox>("编辑框_搜索", 40, 12, 200, 22);
    auto& tip = window.add<forms::QTip>("汽球提示框1", 0, 0, 0, 0);
    window.load();
    showOpeningBalanceSearchHint(window, box, tip, 2);
    EXPECT_EQ("可搜索范围：名称", tip.text());
    EXPECT_EQ(window.left() + 50, tip.x());
    EXPECT_EQ(window.top() + 45, tip.y());
    window.close();
}

TEST_F(DocumentSave, TheDocumentMenuAndThePicturesButton)
{
    std::vector<std::string> opened;
    registerWindow("OrderPicturesForm", [&](const WindowRequest& request) {
        opened.push_back(pictureDocumentId + "/" + std::to_string(pictureType) + (request.owner ? "/owned" : ""));
        return std::make_unique<forms::Window>("OrderPicturesForm", 300, 200);
    });
    open("3", "", [&](GenericDocumentForm& form) {
        choose("sz", "");
        EXPECT_FALSE(form.菜单单据.itemEnabled("引用单据"));
        // Pictures belong to a document ID, which a new sale doesn't have yet. The window
        // therefore isn't opened and the balloon gives the reason.
        form.onDocumentToolbar("tpgl");
        EXPECT_EQ("必须先保存数据，才能上传图片！", form.气球提示框1.text());
        EXPECT_TRUE(opened.empty());
        // A tag that no action answers to is passed over without opening anything.
        form.onDocumentToolbar("unknown");
    });
    const std::string id = storeDocument("2", "BH|'JH-4'", {});
    open("2", id, [&](GenericDocumentForm& form) {
        choose("sz", "");
        EXPECT_TRUE(form.菜单单据.itemEnabled("引用单据"));
        form.onDocumentToolbar("tpgl");
    });
    EXPECT_EQ(std::vector<std::string>{id + "/5/owned"}, opened);
    // The pictures window is owned by the document window and is still open here, so it is closed
    // before the fixture is taken down.
    closeOwnedWindows();
}

TEST_F(DocumentSave, ASaleLineTickedForInstallationOrShippingIsStoredWithItsTick)
{
    setStock("12", "5");
    setStock("15", "5");
    open("3", "", [&](GenericDocumentForm& form) {
        forms::EGrid& grid = form.高级表格配件;
        const int install = documentGridColumn(testsupport::documentState().gridColumns, "XAZ");
        const int ship = documentGridColumn(testsupport::documentState().gridColumns, "XHY");
        // Both tick columns must exist in the sale's grid before they are clicked; the captions
        // are checked as well, so that the ticks land under the right headings.
        ASSERT_GT(install, 0);
        ASSERT_GT(ship, 0);
        EXPECT_EQ("需安装", grid.cellText(0, install));
        EXPECT_EQ("需发货", grid.cellText(0, ship));
        fill(form, "7", {{"12", "1", "100"}, {"15", "2", "5"}});
        // One tick per row, each in a different column. Swapped columns or rows would then show up
        // in the stored values and in the reopened window.
        testsupport::clickTickBox(grid, 1, install);
        testsupport::clickTickBox(grid, 2, ship);
        EXPECT_TRUE(grid.cellChecked(1, install));
        EXPECT_TRUE(grid.cellChecked(2, ship));
        const std::string path = testsupport::renderingPath("documents", "sale_with_ticks");
        ASSERT_TRUE(form.savePng(path));
        click("save");
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
    const std::string id = scalar("select ID from wxsj where KID = '3'");
    // The line to ship keeps its quantity out of stock until it is shipped.
    EXPECT_EQ("12|真|假|-1.0|\n15|假|真|0.0|-2.0",
              testsupport::sqlite3Says(dir.file("kv_data.wdb"),
                                       "select PJID, XAZ, XHY, SL, XSL from wxmx where DJID = " + id + " order by ID"));
    open("3", id, [&](GenericDocumentForm& form) {
        const int install = documentGridColumn(testsupport::documentState().gridColumns, "XAZ");
        const int ship = documentGridColumn(testsupport::documentState().gridColumns, "XHY");
        EXPECT_TRUE(form.高级表格配件.cellChecked(1, install));
        EXPECT_FALSE(form.高级表格配件.cellChecked(1, ship));
        EXPECT_FALSE(form.高级表格配件.cellChecked(2, install));
        EXPECT_TRUE(form.高级表格配件.cellChecked(2, ship));
    });
}

TEST_F(DocumentSave, TheColumnSettingsOpenTheEditorOnTheWindowsKind)
{
    std::vector<std::string> opened;
    registerWindow("ColumnLayoutForm", [&](const WindowRequest&) {
        opened.push_back(columnLayoutKey + "|" + columnLayoutArgument);
        return std::make_unique<forms::Window>("ColumnLayoutForm", 300, 200);
    });
    // A leftover argument from an earlier use. Opening the editor has to clear it, so both
    // recorded entries end right after the bar.
    columnLayoutArgument = "9";
    open("3", "", [&](GenericDocumentForm&) { choose("sz", "列配置"); });
    open("2", "", [&](GenericDocumentForm&) { choose("sz", "列配置"); });
    registerWindow("ColumnLayoutForm", {});
    EXPECT_EQ((std::vector<std::string>{"xs|", "jh|"}), opened);
    EXPECT_TRUE(messages().empty()) << messages().front();
}

TEST_F(DocumentSave, TheHeaderArrangementIsAskedForAndKept)
{
    struct Case {
        const char* answer;  // nullptr: cancelled
        int columns;
        const char* storedValue;
        const char* message;
    };
    // A fraction is cut down for the layout but stored as typed: 2.7 gives two columns and the
    // text 2.7. A negative number and a cancelled box both keep the five columns and write no
    // entry; just the negative one is answered with a message.
    for (const Case& c : {Case{"3", 3, "3", ""}, Case{"2.7", 2, "2.7", ""}, Case{"-1", 5, "<none>", "输入数值不能小于 0 "},
                          Case{nullptr, 5, "<none>", ""}}) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        platform::clearShownMessages();
        // Removes what the case before stored, so each case starts from the default arrangement.
        platform::deletePrivateProfileEntry("单据头排列", "", sysIniPath);
        open("2", "", [&](GenericDocumentForm& form) {
            // Runs while the input box is open, so it has to be queued before the click that opens
            // it. Returning early without pressing the confirm button stands for cancelling.
            platform::scriptedModalSteps().push_back([&](forms::Window& box) {
                EXPECT_EQ("单据头排列", box.caption());
                if (!c.answer) return;
                box.findAs<forms::EditBox>("编辑框_输入")->setText(c.answer);
                box.findAs<forms::Button>("按钮_确定")->click();
            });
            platform::scriptedMenuChoices().push_back("表头显示方式");
            click("sz");
            EXPECT_EQ(c.columns, testsupport::documentState().fieldPanel.columnsPerRow());
            // A changed number of columns changes the header's height, and the tab control has to
            // move so that it begins right below it.
            EXPECT_EQ(form.画板1.top() + form.画板1.height(), form.高级选择夹1.top());
        });
        EXPECT_EQ(c.storedValue, platform::getPrivateProfileString("单据头排列", "进销2", "<none>", sysIniPath));
        EXPECT_EQ(*c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, messages());
    }
}

// Every control the resize places, at the designed figures, for a larger and a smaller window.
TEST_F(DocumentSave, ResizingLaysTheControlsOutInTheDesignedOrder)
{
    const auto expectRect = [](const forms::Control& c, int left, int top, int width, int height) {
        EXPECT_EQ((std::vector<int>{left, top, width, height}), (std::vector<int>{c.left(), c.top(), c.width(), c.height()}))
            << c.name();
    };
    open("2", "", [&](GenericDocumentForm& form) {
        // The larger size comes first, so the second round also covers shrinking a window that has
        // been laid out before.
        for (const auto& [outerWidth, outerHeight] : {std::pair{1206, 828}, std::pair{906, 628}}) {
            SCOPED_TRACE(outerWidth);
            form.setOuterSize(outerWidth, outerHeight);
            forms::pumpEvents();
            // The frame takes 6 pixels of the width and 28 of the height, so 1206 by 828 leaves
            // 1200 by 800 inside.
            const int W = outerWidth - 6, H = outerHeight - 28;
            ASSERT_EQ(W, form.clientWidth());
            ASSERT_EQ(H, form.clientHeight());
            expectRect(form.画板导航, 0, 0, W, 41);
            expectRect(form.画板3, 0, 41, W, 36);
            // The header canvas fits its two rows of fields, not the window's height.
            const int header = form.画板1.height();
            EXPECT_GT(header, 2 * 26);
            EXPECT_LT(header, 150);
            expectRect(form.画板1, 0, 77, W, header);
            // The tab control gets what the fixed parts leave. With a header of 60 and H of 800 it
            // starts at 137 and is 557 high; the 96 pixel footer then runs from 694 to 790, which
            // leaves the 10 pixels at the bottom.
            const int tabTop = 77 + header, tabHeight = H - 96 - header - 41 - 36 - 10;
            expectRect(form.高级选择夹1, 0, tabTop, W, tabHeight);
            const int pageTop = form.高级选择夹1.pageTop();
            EXPECT_GT(pageTop, 10);
            expectRect(form.画板2, 0, pageTop + 2, W, tabHeight - pageTop);
            expectRect(form.高级表格服务, 0, pageTop + 1, W, tabHeight - pageTop);
            expectRect(form.高级表格配件, 0, pageTop, W, tabHeight - pageTop - 3);
            expectRect(form.外形框2, 0, tabTop + tabHeight, W, 96);
            // In the window: the line grid below the tabs with 3 pixels spare, the footer right
            // below the tab control carrying its controls, 10 pixels left at the bottom.
            const QPoint grid = form.高级表格配件.widget()->mapTo(form.widget(), QPoint(0, 0));
            EXPECT_EQ(QPoint(0, tabTop + pageTop), grid);
            EXPECT_EQ(tabTop + tabHeight - 3, grid.y() + form.高级表格配件.height());
            EXPECT_EQ(tabTop + tabHeight + 6, form.超级按钮配件加.widget()->mapTo(form.widget(), QPoint(0, 0)).y());
            EXPECT_EQ(H - 10, form.外形框2.top() + form.外形框2.height());
            EXPECT_TRUE(form.高级表格配件.widget()->isVisible());
            EXPECT_FALSE(form.高级表格服务.widget()->isVisible());
            form.savePng(testsupport::renderingPath("documents", outerWidth > 1000 ? "purchase-resized-larger" : "purchase-resized-smaller"));
        }
    });
}

}  // namespace

namespace {

// The document, its lines, the stock and the money side, as another connection reads them.
class DocumentMeanwhile : public DocumentSave {
protected:
    // Packs status, auditor, remark, line count and quantity, stock, number of bookings and the
    // balance of partner 5 into one text. Comparing it before and after an action shows that none
    // of them moved, without a check for each.
    std::string documentAsStored(const std::string& id)
    {
        return stored("select coalesce(SH, '') || '|' || coalesce(SHYG, '') || '|' || BZ from wxsj where ID = " + id) + "/" +
               stored("select count(*) || ':' || coalesce(sum(SL), 0) from wxmx where DJID = '" + id + "'") + "/" +
               stored("select group_concat(Qty) from pjkc") + "/" + stored("select count(*) from djfygl") + "/" +
               stored("select coalesce(YE, 0) from khsj where ID = 5");
    }
};

}  // namespace

TEST_F(DocumentMeanwhile, ADocumentAuditedMeanwhileIsRefusedAndItsAuditStands)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 1); });
    open("2", "", [&](GenericDocumentForm& form) {
        fill(form, "5", kThreeParts);
        click("save");
        const std::string id = testsupport::documentState().id;
        ASSERT_EQ("3", count("wxmx", "DJID = '" + id + "'"));

        // Another workstation audits it; this window still shows it as it was.
        ASSERT_EQ("", documentEngine.auditDocument(testsupport::documentState().lines, id, "2024-03-05 10:40", "2", "5", "9", "-1", "1", "236.5", "0",
                                                   "0", testsupport::documentState().rules));
        const std::string audited = documentAsStored(id);
        // Makes sure that the audit took effect before the stale save is tried; otherwise the
        // refusal below would prove nothing.
        ASSERT_EQ(0u, audited.find("3|张三|")) << audited;

        setLines(form, {{"12", "9", "100"}});
        form.备注编辑框.setText("改过");
        click("save");
        EXPECT_EQ("此单已由【张三】审核，只能修改备注，请重新打开此单！", lastMessage());
        EXPECT_EQ(audited, documentAsStored(id));
        // Its audit stops at the save: nothing is posted twice.
        click("sh");
        EXPECT_EQ("此单已由【张三】审核，只能修改备注，请重新打开此单！", lastMessage());
        EXPECT_EQ(audited, documentAsStored(id));
    });
}

TEST_F(DocumentMeanwhile, ADocumentDeletedMeanwhileIsToldAsDeletedAlsoWhenANewOneTookItsIdAndNumber)
{
    // What the other workstation does after deleting the document: nothing more, or make a new one,
    // which takes the deleted one's ID and number.
    for (const bool newOne : {false, true}) {
        SCOPED_TRACE(newOne ? "a new one took its ID" : "deleted");
        open("2", "", [&](GenericDocumentForm& form) {
            fill(form, "5", kThreeParts);
            click("save");
            const std::string id = testsupport::documentState().id;
            const std::string number = stored("select BH from wxsj where ID = " + id);
            // Lines and header go in a single transaction, which the commit added further down
            // completes. The optional new document joins the same transaction.
            std::string elsewhere = "begin immediate; delete from wxmx where DJID = '" + id + "'; delete from wxsj where ID = " + id + ";";
            if (newOne)
                elsewhere += " insert into wxsj (ID, BH, NO, KID, DWID, SH, BZ, ZDYG, ZDRQ) values (" + id + ", '" + number +
                             "', 1, '2', '5', '1', '别的单', '李四', '2024-03-05 11:02');"
                             " insert into wxmx (DJID, BH, KID, PJID, SL, DJ, JE, KFID) values ('" + id + "', '" + number +
                             "', '2', '12', 7, 10, 70, '1');";
            ASSERT_EQ(SQLITE_OK, otherWorkstation(elsewhere + " commit;"));
            // Taken after the other workstation's work, so the comparison covers its new document
            // too.
            const std::string before = documentAsStored(id);

            setLines(form, {{"12", "9", "100"}});
            form.备注编辑框.setText("改过");
            platform::clearShownMessages();
            click("save");
            // Told once, with no offer to open what stands at its ID now.
            EXPECT_EQ(std::vector<std::string>{"单据【" + number + "】已被其他工作站删除，本次没有写入任何数据。"}, messages());
            EXPECT_EQ(before, documentAsStored(id));
            // The refusal leaves the typed remark in the window, although nothing of it was
            // written.
            EXPECT_EQ("改过", form.备注编辑框.text());
            if (newOne) {
                // The new document has the same ID and number as the deleted one, so these can't
                // tell the two apart. It differs in its maker, its time and its remark, and all of
                // them must outlast the save.
                EXPECT_EQ("1|李四|2024-03-05 11:02|别的单", stored("select SH || '|' || ZDYG || '|' || ZDRQ || '|' || BZ from wxsj where ID = " + id));
            }
            // Its audit stops the same way.
            click("sh");
            EXPECT_EQ("单据【" + number + "】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
            EXPECT_EQ(before, documentAsStored(id));
        });
    }
}

TEST_F(DocumentMeanwhile, ARefusedSaveLeavesNoCustomerBehind)
{
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.zs", 1); });
    setStock("12", "1");
    // Holds the number of customers, the highest ID and the counter. A refused sale has to leave
    // all three alone, including the number that the new customer would have used.
    const std::string before = scalar("select count(*) || '/' || max(ID) from khsj") + "/" + scalar("select NO from klb where KMC = 'khsj'");
    open("3", "", [&](GenericDocumentForm& form) {
        fill(form, "", {{"12", "2", "10"}});
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("DWID"), "周九");
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("YDDH"), "139-0009");
        click("save");
        EXPECT_EQ(std::vector<std::string>{"第 1 行，库存不足！"}, messages());
        EXPECT_EQ(before, scalar("select count(*) || '/' || max(ID) from khsj") + "/" + scalar("select NO from klb where KMC = 'khsj'"));
        EXPECT_EQ("0", count("wxsj"));

        // Within the stock the customer is registered with the document.
        setLines(form, {{"12", "1", "10"}});
        click("save");
        // The one message is still the stock refusal from the first try, as the list wasn't
        // cleared; the second save added none.
        EXPECT_EQ(1u, messages().size()) << lastMessage();
        const std::string customer = stored("select ID from khsj where MC = '周九'");
        EXPECT_EQ(customer, stored("select DWID from wxsj"));
        EXPECT_EQ(customer, stored("select DWID from wxmx"));
        // The window takes over the new customer's ID as well, so the field now stands for a
        // registered partner and not for a typed name.
        EXPECT_EQ(customer, testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("DWID")));
    });
}

TEST_F(DocumentMeanwhile, TheRemarkOfADocumentDeletedMeanwhileIsRefused)
{
    const std::string id = storeDocument("2", "BH, SH, SHYG, BZ|'JH-5', '3', '李四', '旧'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm& form) {
        form.备注编辑框.setText("新");
        testsupport::answerMessage("是");  // 是
        click("save");
        // An empty queue shows that the question was asked and used up the answer.
        EXPECT_TRUE(platform::scriptedMessageAnswers().empty());
        EXPECT_EQ("新", stored("select BZ from wxsj where ID = " + id));

        // The window still shows the document. An update by ID would match no row and report no
        // error, so the save has to notice the missing document itself.
        run("delete from wxsj where ID = " + id);
        form.备注编辑框.setText("再新");
        testsupport::answerMessage("是");  // 是
        click("save");
        EXPECT_EQ("单据【JH-5】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ("<no row>", stored("select BZ from wxsj where ID = " + id));
    });
}

// Two workstations on one purchase: the other's save, written through a connection of its own
// after this window loaded the purchase, is never undone by this window's later save.
class DocumentTwoWorkstations : public DocumentSave {
protected:
    void SetUp() override
    {
        DocumentSave::SetUp();
        purchase = storeDocument("2", "BH, MDID, DWID, YGID, BZ, KFID|'JH-0051', '2', '5', '9', '', '1'", {"12:2:100"});
        // Storing the purchase directly is followed by setting the stock by hand, so that the 2
        // pieces on its line are also in warehouse 1.
        setStock("12", "2");
    }
    // The other workstation's save: a line of 3 of part 15, and the goods reach the stock.
    void otherSave()
    {
        // Adds a line and its stock but leaves the wxsj row untouched. A stale window can
        // therefore not detect this change by comparing the header; the lines have to be part of
        // the comparison.
        ASSERT_EQ(SQLITE_OK, otherWorkstation("begin immediate; insert into wxmx (DJID, BH, KID, PJID, SL, DJ, JE, KFID, MDID, ZT) values ('" +
                                              purchase + "', 'JH-0051', '2', '15', 3, 5.5, 16.5, '1', '2', '');"
                                              "insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('1', '15', 3, 0, 5.5); commit"));
    }
    // Types into the box without selecting its text first, so the new words are added to the
    // remark that is there.
    static void typeRemark(GenericDocumentForm& form, const std::string& text)
    {
        testsupport::click(form.备注编辑框.widget());
        testsupport::typeGbk(form.备注编辑框.widget(), text);
    }
    // Counts the rows with a part ID in the last column, which leaves out the empty row at the
    // end.
    static int shownLines(const GenericDocumentForm& form)
    {
        int lines = 0;
        for (int r = 1; r < form.高级表格配件.rowCount(); ++r) lines += !form.高级表格配件.cellText(r, form.高级表格配件.colCount() - 1).empty();
        return lines;
    }
    // Remark, lines and stock, separated by slashes. Lines and stock are ordered by part, so the
    // order of writing doesn't matter, and an empty remark makes the text begin with a slash.
    std::string asStored()
    {
        return sqliteTool("select ifnull(BZ, '') from wxsj where ID = " + purchase) + "/" +
               sqliteTool("select group_concat(PJID || ':' || SL) from (select PJID, SL from wxmx where DJID = '" + purchase + "' order by PJID)") + "/" +
               sqliteTool("select group_concat(PJID || ':' || Qty) from (select PJID, Qty from pjkc order by PJID)");
    }
    std::string purchase;
};

TEST_F(DocumentTwoWorkstations, ASaveAfterTheOtherWorkstationsSaveIsRefusedAndKeepsTheOthersLine)
{
    open("2", purchase, [&](GenericDocumentForm& form) {
        otherSave();
        const std::string theOthers = asStored();
        ASSERT_EQ("/12:2.0,15:3.0/12:2.0,15:3.0", theOthers);
        typeRemark(form, "补开发票");
        // Declines the offer to open the stored document. The window has to keep the typed remark
        // and its single line.
        testsupport::answerMessage("否");
        click("save");
        ASSERT_EQ(1u, messages().size());
        for (const char* part : {"JH-0051", "其他工作站", "没有写入", "打开已保存的单据"})
            EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
        EXPECT_EQ(theOthers, asStored());
        EXPECT_EQ("补开发票", form.备注编辑框.text());
        EXPECT_EQ(1, shownLines(form));

        // An audit from the stale window stops there too; 是 then shows the purchase as stored.
        testsupport::answerMessage("是");
        click("sh");
        EXPECT_EQ(theOthers, asStored());
        EXPECT_EQ("0", count("djfygl"));
        EXPECT_EQ(2, shownLines(form));
        EXPECT_EQ("", form.备注编辑框.text());

        platform::clearShownMessages();
        typeRemark(form, "补开发票");
        click("save");
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("补开发票/12:2.0,15:3.0/12:2.0,15:3.0", asStored());
    });
}

// The other workstation saves the purchase from a window of its own, as its operator: this window's
// stale save is refused naming that operator, the workstation's address and the time, as the repair
// order's is; its own later save names nobody.
TEST_F(DocumentTwoWorkstations, TheRefusalOfAStalePurchaseNamesWhoSavedItElsewhereAndWhen)
{
    open("2", purchase, [&](GenericDocumentForm& form) {
        // The operator is a shared variable, so both windows see the switch. It is set back before
        // the first window saves again.
        currentOperatorName = "李强";
        // Moves the clock to 10:41, so that the time in the refusal is recognisably that of the
        // other save.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 41, 0); });
        open("2", purchase, [&](GenericDocumentForm& other) {
            typeRemark(other, "分店补记");
            EXPECT_EQ("", other.saveGenericDocument());
        });
        currentOperatorName = "张三";
        const std::string theOthers = asStored();
        ASSERT_EQ("分店补记/12:2.0/12:2.0", theOthers);

        typeRemark(form, "补开发票");
        // Called directly, the save returns its refusal as text; an empty text means success.
        EXPECT_EQ("单据【JH-0051】在本窗口打开后已被其他工作站修改（李强(" + firstMachineAddress() +
                      ")，2024-03-05 10:41），本次没有写入任何数据。",
                  form.saveGenericDocument());
        EXPECT_EQ(theOthers, asStored());
    });
    // Opened again, saved and saved again: its own entries name nobody.
    open("2", purchase, [&](GenericDocumentForm& form) {
        for (const char* typed : {"一", "二"}) {
            typeRemark(form, typed);
            EXPECT_EQ("", form.saveGenericDocument());
        }
    });
    EXPECT_EQ("分店补记一二/12:2.0/12:2.0", asStored());
    const std::string at = "(" + firstMachineAddress() + ")|修改：{JH-0051}";
    // One log entry for each save that went through, in order: the other operator's, then the two
    // from the reopened window. The refused save leaves no entry.
    EXPECT_EQ("李强" + at + "\n张三" + at + "\n张三" + at,
              sqliteTool("select MC, SZ from czjl where DJID = '" + purchase + "' order by ID"));
}

TEST_F(DocumentTwoWorkstations, TheRemarkOfAnAuditedPurchaseChangedElsewhereIsRefused)
{
    const std::string audited =
        storeDocument("2", "BH, MDID, DWID, YGID, BZ, KFID, SH, SHYG|'JH-0053', '2', '5', '9', '旧', '1', '3', '张三'", {"12:2:100"});
    auto asStoredThen = [&] {
        return sqliteTool("select SH || '|' || BZ from wxsj where ID = " + audited) + "/" +
               sqliteTool("select group_concat(PJID || ':' || SL) from wxmx where DJID = '" + audited + "'");
    };
    // Each change is tried alone, because each has to be enough to stop the save: a new remark, a
    // cancelled audit, or a different quantity on a line while the header stays as it was.
    const std::pair<const char*, std::string> cases[] = {
        {"its remark saved", "update wxsj set BZ = '分店补记' where ID = " + audited},
        {"its audit cancelled", "update wxsj set SH = '1', SHYG = '' where ID = " + audited},
        {"a line changed", "update wxmx set SL = 5 where DJID = '" + audited + "'"},
    };
    for (const auto& [what, elsewhere] : cases) {
        SCOPED_TRACE(what);
        open("2", audited, [&](GenericDocumentForm& form) {
            ASSERT_EQ(SQLITE_OK, otherWorkstation(elsewhere));
            const std::string theOthers = asStoredThen();
            typeRemark(form, "补开发票");
            // The first answer agrees to change the remark alone, the second declines to open the
            // stored document. The stale state is thus reported after the first question, and the
            // order of the answers matters.
            testsupport::answerMessages({"是", "否"});
            click("save");
            ASSERT_EQ(2u, messages().size()) << lastMessage();
            EXPECT_EQ("此单已审核，只能修改[摘要]栏，是否继续保存？", messages().front());
            for (const char* part : {"JH-0053", "其他工作站", "没有写入", "打开已保存的单据"})
                EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
            EXPECT_EQ(theOthers, asStoredThen());
            EXPECT_EQ("旧补开发票", form.备注编辑框.text());
        });
        // Puts status, auditor, remark and quantity back, so that the next case starts from the
        // same audited purchase and meets just its own change.
        ASSERT_EQ(SQLITE_OK, otherWorkstation("update wxsj set SH = '3', SHYG = '张三', BZ = '旧' where ID = " + audited +
                                              "; update wxmx set SL = 2 where DJID = '" + audited + "'"));
        platform::clearShownMessages();
    }
    // Nothing changed elsewhere: stored, and stored again from the same window.
    open("2", audited, [&](GenericDocumentForm& form) {
        // The second round works because the first save also renews what the window compares with;
        // otherwise its own remark would look like a change made elsewhere. The two messages
        // counted below are the two questions.
        for (const char* typed : {"一", "二"}) {
            typeRemark(form, typed);
            testsupport::answerMessage("是");
            EXPECT_EQ("", form.saveGenericDocument());
        }
        EXPECT_EQ(2u, messages().size()) << lastMessage();
    });
    EXPECT_EQ("3|旧一二/12:2.0", asStoredThen());
}

TEST_F(DocumentTwoWorkstations, ChangesToOtherDocumentsAndCountersLetTheSaveThrough)
{
    const std::string other = storeDocument("2", "BH, MDID|'JH-0052', '2'", {"16:1:20"});
    open("2", purchase, [&](GenericDocumentForm& form) {
        // DYCS changes on this very purchase, and a line and a remark change on another document.
        // None of that may count as a change to the purchase, unlike its own remark, status or
        // lines in the test above.
        ASSERT_EQ(SQLITE_OK, otherWorkstation("update wxsj set DYCS = 3 where ID = " + purchase + "; update wxmx set SL = 4 where DJID = '" +
                                              other + "'; update wxsj set BZ = '别的' where ID = " + other));
        typeRemark(form, "补开发票");
        click("save");
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("补开发票/12:2.0/12:2.0", asStored());
        // Its own save is no other workstation's: saved again from the open window.
        typeRemark(form, "!");
        click("save");
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("补开发票!/12:2.0/12:2.0", asStored());
    });
}
