// The manufacturer settlement saved with its order links, each refusal of the save, the audit with
// its receipt lines, postings and balance, a second audit, a failed one, and cancelling the audit.
#include "settlementfixture.h"
#include "data/documenttables.h"
#include "finance/paymentdocument.h"
#include "support/closequestion.h"
#include "support/lockprobe.h"
#include "support/warehousechanges.h"

#include <functional>

namespace settlementsave {

using settlementwindow::SettlementTest;

// Drives the settlement window as a clerk would and then reads the database back through
// sqliteTool, so what counts is the stored rows and not only the window's own view. A save puts
// the new row's ID in the global settlementDocumentId, which the tests copy before another open()
// overwrites it. An audit saves first and then posts, so several tests audit without a save of
// their own. Answers, menu choices and picker results are queued before the click that uses them.
// Changes from another workstation are written between the listing of the orders and the save or
// audit under test.
class SettlementSaveTest : public SettlementTest {
protected:
    // A settlement of the three orders of 21 saved, settled now by the text on account 2 when given.
    std::string saveThree(ManufacturerSettlementForm& f, const std::string& settledNow = std::string())
    {
        fillSettlement(f);
        // An amount settled now is refused without an account, so the account is chosen together
        // with it; with no text both stay untouched and the settlement is stored with ZHID -1.
        if (!settledNow.empty()) {
            chooseIn(f.帐户组合框, 2);
            typeInto(f.本次结算编辑框, settledNow);
        }
        return f.saveManufacturerSettlement();
    }
    // One line per order, with unset columns printed as nothing. Order 104 belongs to manufacturer
    // 22 and is not picked by fillSettlement, so its line "104|||22" shows that a save touches
    // only the listed orders.
    std::string links() { return sqliteTool("select ID, JSBH, JSLB, JSDWID from wxsj where ID between 101 and 104 order by ID"); }
    std::string postings(const std::string& id)
    {
        return sqliteTool("select ZHID, JE, DWID from djfygl where DJID='" + id + "' order by ID");
    }
};

TEST_F(SettlementSaveTest, ASaveNumbersTheSettlementAndLinksItsOrdersKeepingTheirState)
{
    auto f = open();
    // The apostrophe would end an SQL string early if the remark were not quoted; it has to come
    // back unchanged from the stored row.
    typeInto(f->备注编辑框, "十二月's 保修");
    ASSERT_EQ("", saveThree(*f));
    const std::string id = settlementDocumentId;
    ASSERT_FALSE(id.empty());
    // The total is 105 + 45 + 100 = 250. Order 101 gives inspection 20, other fee 5, maker parts
    // 50 and maker services 30; 102 gives its part sum of -45 counted as 45, its inspection not
    // being billed to the maker; 103 gives its other fee of 100. BCJS and SH stay empty because
    // nothing was settled now and nothing is audited.
    EXPECT_EQ("250.0|||21|美的厂家|7|-1|F|F|8|1|管理员|十二月's 保修",
              sqliteTool("select HJJE, BCJS, SH, DWID, KHXM, YGID, ZHID, BY1, BY2, KID, MDID, ZDYG, BZ from wxsj where ID=" + id));
    EXPECT_NE("[自动]", sqliteTool("select BH from wxsj where ID=" + id));
    EXPECT_EQ("101|" + id + "|厂家结算|21\n102|" + id + "|厂家结算|21\n103|" + id + "|厂家结算|21\n104|||22", links());
    // The chosen state is not handed on: the orders keep theirs.
    EXPECT_EQ("已结算", f->工单状态组合框.text());
    // The single line from distinct proves that all three orders hold the same state, the one the
    // fixture gave them.
    EXPECT_EQ("已完工", sqliteTool("select distinct HHZT from wxsj where ID between 101 and 103"));
    // Saving writes no money rows.
    EXPECT_EQ("0|0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl where DJID='" + id + "')"));

    // Saved again after 删除行 on 102: 102 is set free, the others stay linked, the same row is updated.
    f->loadManufacturerSettlement();
    // Column 16 holds the order IDs. The picker returned 103, 101, 102, but the reloaded grid
    // lists them by falling ID, which puts 102 on row 2 for the clicks below.
    EXPECT_EQ((std::vector<std::string>{"103", "102", "101"}), column(f->高级表格1, 16));
    testsupport::clickCell(f->高级表格1, 2, 1);
    // The choice has to be queued before the right click, since the pop-up menu takes its answer
    // from this list as it opens. The left click before it makes row 2 the current one.
    platform::scriptedMenuChoices().push_back("删除行");
    testsupport::clickCell(f->高级表格1, 2, 1, Qt::RightButton);
    ASSERT_EQ("", f->saveManufacturerSettlement());
    EXPECT_EQ(id, settlementDocumentId);
    EXPECT_EQ("101|" + id + "|厂家结算|21\n102|||\n103|" + id + "|厂家结算|21\n104|||22", links());
    // Without the 45 of order 102 the total falls from 250 to 205, so the save recalculates the
    // header as well as the links.
    EXPECT_EQ("205.0", sqliteTool("select HJJE from wxsj where ID=" + id));
    // A second row of kind 8 would mean that the repeated save had inserted a settlement instead
    // of updating its own.
    EXPECT_EQ("1", sqliteTool("select count(*) from wxsj where KID='8'"));
    f->close();
}

// A saved settlement whose 摘要 and date were typed over is asked about before Esc or the close box
// drops them: 取消 keeps them, 否 drops them, 是 stores them (the sqlite3 tool reads the header).
TEST_F(SettlementSaveTest, ATypedRemarkAndDateAreAskedAboutBeforeTheWindowDropsThem)
{
    {
        // The inner block destroys this first window before the editor opens its own on the stored
        // settlement; the ID outlives it in settlementDocumentId.
        auto f = open();
        ASSERT_EQ("", saveThree(*f));
    }
    const std::string id = settlementDocumentId;
    const std::string stored = sqliteTool("select BZ, substr(RQ, 1, 10) from wxsj where ID=" + id);
    testsupport::EditorUnderClose editor;
    editor.open = [this, id]() -> std::unique_ptr<forms::Window> { return open(id); };
    editor.type = [](forms::Window& window) {
        // The cast holds because editor.open returns nothing but a ManufacturerSettlementForm.
        auto& f = static_cast<ManufacturerSettlementForm&>(window);
        typeInto(f.备注编辑框, "十二月结算");
        f.日期框.choose(platform::makeDateTime(2026, 12, 9));
    };
    // Only the first ten characters of RQ are compared, so a time of day stored after the date
    // cannot upset the expected text.
    editor.stored = [this, id] { return sqliteTool("select BZ, substr(RQ, 1, 10) from wxsj where ID=" + id); };
    editor.storedAfterSave = "十二月结算|2026-12-09";
    // If the stored text already equalled the typed one, a dropped edit could not be told from a
    // saved one.
    ASSERT_NE(editor.storedAfterSave, stored);
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(SettlementSaveTest, AnOrderSettledElsewhereAfterItWasListedRefusesTheSave)
{
    auto f = open();
    fillSettlement(*f);
    // Another workstation settles 102 while this window lists it.
    run("update wxsj set JSBH='777', JSLB='厂家结算', JSDWID='21' where ID=102");
    // The number is read from the stored order, so the expected message follows the fixture.
    const std::string number = sqliteTool("select BH from wxsj where ID=102");
    // Taken after the other workstation's write, so the comparison below proves two things: the
    // link to 777 on order 102 survives, and the refused save did not link 101 or 103 either.
    const std::string before = links();
    EXPECT_EQ("工单 " + number + " 已被其他结算单结算或已审核，请重新收集工单！", f->saveManufacturerSettlement());
    EXPECT_EQ(before, links());
    // No header may be left behind: a settlement whose orders could not be linked must not exist
    // on its own.
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID='8'"));
    f->close();
}

TEST_F(SettlementSaveTest, AnOrderWhoseFeesChangedOrThatWentElsewhereStopsTheSaveAndIsShownAgain)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // another workstation, after the orders were collected
        const char* named;      // the order the refusal names, "" when the save goes ahead
        const char* total;      // 合计金额 afterwards, as the next save stores it
        const char* stands;     // what the other workstation wrote, read back afterwards
        const char* query;
        const char* undo;       // back to the fixture's orders for the next case
    };
    const std::vector<Case> cases = {
        {"other fee raised", "update wxsj set QTF=120 where ID=103", "WX-103", "270", "120.0", "select QTF from wxsj where ID=103",
         "update wxsj set QTF=100 where ID=103"},
        {"a maker part line dearer", "update wxmx set JE=35 where DJID='101' and JE=30", "WX-101", "255", "35.0",
         "select max(JE) from wxmx where DJID='101' and ZT='厂家结算'", "update wxmx set JE=30 where DJID='101' and JE=35"},
        {"inspection billed to the customer now", "update wxsj set JCFJSLX='假' where ID=101", "WX-101", "230", "假",
         "select JCFJSLX from wxsj where ID=101", "update wxsj set JCFJSLX='真' where ID=101"},
        {"a maker service line added", "insert into wxfwxm (DJID, FWJE, JSLX) values ('101', 7, '厂家结算')", "WX-101", "257", "4",
         "select count(*) from wxfwxm where DJID='101' and JSLX='厂家结算'", "delete from wxfwxm where DJID='101' and FWJE=7"},
        {"a column the settlement does not count", "update wxsj set KHXM='张三丰' where ID=101", "", "250", "张三丰",
         "select KHXM from wxsj where ID=101", ""},
        {"order deleted", "delete from wxsj where ID=102", "WX-102", "205", "0", "select count(*) from wxsj where ID=102", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        fillSettlement(*f);
        // Starting from 250 also shows that the undo of the case before restored the orders;
        // otherwise the totals of this case would mean nothing.
        ASSERT_EQ("250", f->应付金额编辑框.text());
        typeInto(f->备注编辑框, "十二月");
        writeElsewhere(c.elsewhere);
        // rfind with position 0 matches only at the start of the text, so this is a starts-with
        // test that picks the wording for a deleted order over the one for a changed order.
        const std::string refused = std::string(c.elsewhere).rfind("delete from wxsj", 0) == 0 ? "以下单据已被其他工作站删除，请刷新后重试：" : "以下单据已被其他工作站修改，请刷新后重试：";
        platform::clearShownMessages();
        {
            // The probe checks that the refusal appears while the database lock is free. A message
            // box held open inside the write transaction would block the other workstations until
            // somebody answered it. The block limits the probe to this one save.
            testsupport::LockProbe probe(dir.file("kv_data.wdb"));
            clickTag(*f, "save");
            if (*c.named) {
                EXPECT_TRUE(probe.shownWithLockFree(refused));
            }
        }
        // Checked in every case, refused or not: a save must not write the fees or names it listed
        // earlier back over the newer values in the orders.
        EXPECT_EQ(c.stands, sqliteTool(c.query));
        if (*c.named) {
            EXPECT_EQ(refused + c.named, lastMessage());
            EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID='8'"));
            // group_concat joins the links of all four orders, so an empty result means that not
            // one of them was linked before the refusal.
            EXPECT_EQ("", sqliteTool("select group_concat(JSBH, '') from wxsj where ID between 101 and 104"));
            // What the operator typed stays; the order is shown as it is stored now.
            EXPECT_EQ("十二月", f->备注编辑框.text());
            EXPECT_EQ(c.total, f->应付金额编辑框.text());
            // One case is enough to check the drawing: the refreshed grid is rendered to a picture
            // and must contain dark pixels, which an emptied or unpainted grid would lack.
            if (std::string(c.named) == "WX-103") {
                f->widget()->show();
                forms::pumpEvents();
                const std::string path = renderingPath("settlement_refused_refreshed");
                ASSERT_TRUE(f->savePng(path));
                EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(f->widget(), f->高级表格1.widget())),
                          300);
                // Column 9 shows the other fee: 120 for 103 and 5 for 101. Order 102 has none, and
                // column() skips empty cells, so two values stand for three rows.
                EXPECT_EQ((std::vector<std::string>{"120", "5"}), column(f->高级表格1, 9));
            }
            // The refusal has reloaded the orders, so the second save compares against current
            // values and goes through without the operator picking anything again.
            clickTag(*f, "save");
        }
        const std::string id = settlementDocumentId;
        ASSERT_FALSE(id.empty());
        // The window shows whole amounts as "270" while the stored real number reads back as
        // "270.0", hence the added ".0".
        EXPECT_EQ(std::string(c.total) + ".0|十二月", sqliteTool("select HJJE, BZ from wxsj where ID=" + id));
        f->close();
        // All cases share one database. The settlement is deleted and its orders unlinked here, or
        // the next case would find them already settled.
        writeElsewhere(std::string("delete from wxsj where KID='8'; update wxsj set JSBH='', JSLB='' where ID between 101 and 104; ") +
                       c.undo);
    }
}

TEST_F(SettlementSaveTest, ASettlementDeletedElsewhereIsToldAsDeletedAlsoWhenANewOneTookItsIdAndNumber)
{
    for (const bool newOne : {false, true}) {
        SCOPED_TRACE(newOne ? "a new one took its ID" : "deleted");
        auto f = open();
        ASSERT_EQ("", saveThree(*f));
        f->loadManufacturerSettlement();
        const std::string id = settlementDocumentId;
        const std::string number = sqliteTool("select BH from wxsj where ID=" + id);
        // The orders are released along with the row, as they would otherwise point at an ID that
        // no longer exists, or at the stranger that takes it over.
        std::string elsewhere = "update wxsj set JSBH='', JSLB='', JSDWID='' where JSBH='" + id + "'; delete from wxsj where ID=" + id + ";";
        // The new row has the same ID and number but another partner, total, remark, clerk and
        // date. A save that recognised its settlement by ID or number alone would overwrite it.
        if (newOne)
            elsewhere += "insert into wxsj (ID, BH, NO, KID, DWID, HJJE, SH, BZ, ZDYG, ZDRQ) values (" + id + ", '" + number +
                         "', 1, '8', '22', 5, '1', '别的', '李四', '2024-03-05 11:02');";
        writeElsewhere(elsewhere);
        // Links and header are captured together after the foreign write; for the plain deletion
        // the header part is empty, so the later comparison also catches a save that inserts the
        // settlement anew.
        const std::string before = links() + "/" + sqliteTool("select BH, HJJE, BZ, ZDYG from wxsj where KID='8'");

        typeInto(f->备注编辑框, "补记");
        platform::clearShownMessages();
        clickTag(*f, "save");
        // Told once, with no offer to open what stands at its ID now.
        ASSERT_EQ(1u, messageCount()) << lastMessage();
        EXPECT_EQ("单据【" + number + "】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(before, links() + "/" + sqliteTool("select BH, HJJE, BZ, ZDYG from wxsj where KID='8'"));
        f->close();
        writeElsewhere("delete from wxsj where KID='8'");
    }
}

TEST_F(SettlementSaveTest, AnUntickedFeeChangedElsewhereDoesNotStopTheSave)
{
    auto f = open();
    fillSettlement(*f);
    // Choosing the item unticks the other fee, which takes away 100 of order 103 and 5 of order
    // 101: 250 - 105 = 145.
    chooseFromTool(*f, "sz", "计算<其它费>");
    ASSERT_EQ("145", f->应付金额编辑框.text());
    // The 999 is not part of the total while the fee is unticked, so the check for changed orders
    // must not count it as a change.
    writeElsewhere("update wxsj set QTF=999 where ID=103");
    clickTag(*f, "save");
    EXPECT_EQ("145.0", sqliteTool("select HJJE from wxsj where KID='8'"));
    f->close();
}

TEST_F(SettlementSaveTest, AFeeChangedAfterTheSaveStopsTheAuditWhichPostsNothing)
{
    auto f = open();
    fillSettlement(*f);
    clickTag(*f, "save");
    const std::string id = settlementDocumentId;
    ASSERT_EQ("250.0", sqliteTool("select HJJE from wxsj where ID=" + id));
    // The part sum of 102 moves from -45 to -60 after the settlement was stored at 250, so the
    // header no longer matches its orders when the audit starts.
    writeElsewhere("update wxmx set JE=-60 where DJID='102'");
    platform::clearShownMessages();
    chooseFromTool(*f, "xl4", "审核单据");
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：WX-102", lastMessage());
    // The empty SH and SHYG show no audit, and the total is still the saved 250: the refusal
    // leaves the header alone even though the window goes on to show the new sum.
    EXPECT_EQ("||250.0", sqliteTool("select SH, SHYG, HJJE from wxsj where ID=" + id));
    EXPECT_EQ("0|0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl)"));
    EXPECT_EQ("", sqliteTool("select group_concat(SH, '') from wxsj where ID between 101 and 103"));
    EXPECT_EQ("-60.0", sqliteTool("select JE from wxmx where DJID='102'"));
    // Shown again with its new fee, it is audited with it.
    EXPECT_EQ("265", f->应付金额编辑框.text());
    platform::clearShownMessages();
    chooseFromTool(*f, "xl4", "审核单据");
    // No save was clicked in between. The audit itself stores the new total, 250 - 45 + 60 = 265,
    // before it posts, so header and receipt lines agree.
    EXPECT_EQ("3|265.0", sqliteTool("select SH, HJJE from wxsj where ID=" + id));
    EXPECT_EQ("60.0", sqliteTool("select XJE from sfkmx where DJID='" + id + "' and SFKDID='102'"));
    f->close();
}

TEST_F(SettlementSaveTest, EachRefusalOfTheSaveWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(ManufacturerSettlementForm&)> prepare;
        const char* answer;       // what the save answers
        const char* balloonAt;    // the control a balloon points at, or ""
        const char* message;      // a message shown by the save itself, or ""
    };
    // Where the answer is 取消 the reason was already shown by a balloon or a question; the other
    // answers are texts that state the reason themselves. The cases set up one obstacle each on an
    // otherwise complete settlement, so the expected refusal can only come from that one.
    const std::vector<Case> cases = {
        {"no manufacturer", [](ManufacturerSettlementForm& f) { f.往来单位组合框.setCurrentIndex(-1); }, "取消", "往来单位组合框", ""},
        {"no salesman", [](ManufacturerSettlementForm& f) { f.经手人组合框.setCurrentIndex(-1); }, "取消", "经手人组合框", ""},
        {"settled now without account", [](ManufacturerSettlementForm& f) { typeInto(f.本次结算编辑框, "5"); }, "取消", "帐户组合框", ""},
        {"settled now not a number", [](ManufacturerSettlementForm& f) { typeInto(f.本次结算编辑框, "五十"); },
         "本次结算：不是数字", "", ""},
        {"settled now in fractions of a cent", [](ManufacturerSettlementForm& f) { typeInto(f.本次结算编辑框, "80.125"); },
         "本次结算：最多2位小数", "", ""},
        {"no orders", [](ManufacturerSettlementForm& f) {
             // Row 1 is deleted three times because the rows below move up after each deletion;
             // counting the row upwards would skip orders.
             for (int i = 0; i < 3; ++i) {
                 testsupport::clickCell(f.高级表格1, 1, 1);
                 f.deleteSettlementGridRow();
             }
         }, "无保存明细！", "", ""},
        {"zero total declined", [](ManufacturerSettlementForm& f) {
             for (int i = 0; i < 3; ++i) {
                 testsupport::clickCell(f.高级表格1, 1, 1);
                 f.deleteSettlementGridRow();
             }
             // Order 105 has no fee lines and an other fee of 0, so the grid is not empty but the
             // total is zero. That leads to the question instead of the refusal for a settlement
             // without orders.
             pickOrders(f, 1, "105");
             answer(kMessageNo);
         }, "取消", "", "无合计金额，是否继续保存？"},
        {"no right to add", [](ManufacturerSettlementForm&) { currentOperatorRow.set("QX", "#0000=1#913801=0#"); },
         "对不起，你无权新增单据！", "", ""},
        {"number of another settlement", [](ManufacturerSettlementForm& f) { typeInto(f.单号编辑框, "JS-DUP"); }, "单据重复", "",
         "编号不能重复，请重新输入唯一的编号！"},
    };
    // This settlement of kind 8 owns the number used by the duplicate case, and it is the one row
    // the count after each case expects to find.
    run("insert into wxsj (ID, BH, KID, SH) values (300, 'JS-DUP', '8', '1')");
    run("insert into wxsj (ID, BH, KID, JSDWID, SH, JSBH, QTF) values (105, 'WX-105', '1', '21', '', '', 0)");
    for (const Case& c : cases) {
        // The case without the right to add changes the global operator row, so the rights are put
        // back before each case.
        currentOperatorRow.set("QX", "#0000=1#");
        platform::clearShownMessages();
        auto f = open();
        fillSettlement(*f);
        c.prepare(*f);
        forms::pumpEvents();
        EXPECT_EQ(c.answer, f->saveManufacturerSettlement()) << c.name;
        if (*c.balloonAt) {
            EXPECT_TRUE(f->气球提示框1.shown()) << c.name;
            EXPECT_NE(std::string::npos, f->气球提示框1.text().find("此信息不能为空,请输入！")) << c.name;
            // The balloon is compared with the position of the named control, 10 to the right of
            // its left edge, which proves that it points at the field to be filled and not merely
            // that it is shown.
            forms::Control* at = f->find(c.balloonAt);
            ASSERT_NE(nullptr, at);
            EXPECT_EQ(at->screenLeft() + 10, f->气球提示框1.x()) << c.name;
        }
        if (*c.message) {
            EXPECT_EQ(c.message, lastMessage()) << c.name;
        }
        EXPECT_EQ("1", sqliteTool("select count(*) from wxsj where KID='8'")) << c.name;
        // Counts the links of all orders, not just the picked ones, so a save that linked first
        // and refused later would be noticed.
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where JSBH<>''")) << c.name;
        EXPECT_FALSE(f->透明标签_关闭.visible()) << c.name;
        f->close();
    }
}

TEST_F(SettlementSaveTest, TheNumberCheckFindsTheKindsOwnNumbersOnly)
{
    auto f = open();
    fillSettlement(*f);
    // A repair order's number is no settlement's.
    typeInto(f->单号编辑框, "WX-104");
    // Numbers are unique within a kind only: WX-104 belongs to a repair order of kind 1 and does
    // not stand in the way of a settlement of kind 8.
    ASSERT_EQ("", f->saveManufacturerSettlement());
    EXPECT_EQ("WX-104", sqliteTool("select BH from wxsj where ID=" + settlementDocumentId));
    f->close();
    auto g = open();
    fillSettlement(*g);
    typeInto(g->单号编辑框, "WX-104");
    // Now the number is held by the settlement saved just before, which is of the same kind, so
    // the same text is refused.
    EXPECT_EQ("单据重复", g->saveManufacturerSettlement());
    g->close();
}

TEST_F(SettlementSaveTest, AStoredSettlementNeedsTheRightToChange)
{
    auto f = open();
    ASSERT_EQ("", saveThree(*f));
    // The right is withdrawn only after the first save. The window now holds a stored settlement,
    // so the next save counts as a change and asks for a different right than adding does.
    currentOperatorRow.set("QX", "#0000=1#913802=0#");
    EXPECT_EQ("对不起，你无权修改单据！", f->saveManufacturerSettlement());
    f->close();
}

TEST_F(SettlementSaveTest, ZeroTotalAnsweredYesIsSaved)
{
    auto f = open();
    chooseManufacturer(*f, "22");
    chooseIn(f->经手人组合框, 7);
    // The other fee of 8 is all that order 104 has, so clearing it gives a zero total. It is done
    // before the order is picked, because a fee changed after the listing would refuse the save.
    run("update wxsj set QTF=0 where ID=104");
    pickOrders(*f, 1, "104");
    answer(kMessageYes);
    ASSERT_EQ("", f->saveManufacturerSettlement());
    EXPECT_EQ("0.0", sqliteTool("select HJJE from wxsj where ID=" + settlementDocumentId));
    f->close();
}

// ---- audit ----

TEST_F(SettlementSaveTest, AuditCasesPostReceiptLinesAndTheRemainder)
{
    // The posting to 212 is the whole total in each case, and the amount settled now and the
    // remainder add up to it: with 120 settled, account 2 gets 120 and 19 gets 250 - 120 = 130,
    // which is also the partner's balance. A part that is zero gets no row, so 250 settled leaves
    // no 19 and no open item, and nothing settled leaves no 2.
    struct Case {
        const char* settledNow;
        bool account;
        const char* postings;  // ZHID|JE in order
        const char* balance;
        const char* openItems;  // what a receipt from the manufacturer lists: the settlement's remainder
    } cases[] = {
        {"250", true, "2|250.0\n212|250.0", "0.0", ""},
        {"", false, "212|250.0\n19|250.0", "250.0", "settlement|250|250"},
        {"120", true, "2|120.0\n212|250.0\n19|130.0", "130.0", "settlement|250|130"},
    };
    for (const Case& c : cases) {
        // Clears what the case before wrote, both the links and audit marks on the orders and the
        // money rows and balance. The orders must be free again or they could not be settled anew.
        run("update wxsj set JSBH='', JSLB='', JSDWID='21', SH='' where ID between 101 and 103");
        run("delete from sfkmx where ID>0");
        run("delete from djfygl where ID>0");
        run("update khsj set YE=0 where ID>0");
        run("delete from wxsj where KID='8'");  // the settlements of the cases before
        auto f = open();
        fillSettlement(*f);
        if (c.account) chooseIn(f->帐户组合框, 2);
        if (*c.settledNow) typeInto(f->本次结算编辑框, c.settledNow);
        chooseFromTool(*f, "xl4", "审核单据");
        const std::string id = settlementDocumentId;
        ASSERT_FALSE(id.empty()) << c.settledNow;
        EXPECT_EQ("3", f->settlementAuditState) << c.settledNow;
        // One line per order with its fee in XJE. The filter leaves out the settlement's own line,
        // which names the settlement itself in SFKDID and is counted separately below.
        EXPECT_EQ("103|100.0|0.0|1|进|1|21\n102|45.0|0.0|1|进|1|21\n101|105.0|0.0|1|进|1|21",
                  sqliteTool("select SFKDID, XJE, JE, SFKDKID, TYPE, JSLB, DWID from sfkmx where DJID='" + id + "' and SFKDID<>'" + id +
                             "' order by ID"))
            << c.settledNow;
        // The settlement's own receipt line exists only when money was settled now, which in these
        // cases goes together with an account being chosen.
        EXPECT_EQ(c.account ? "1" : "0", sqliteTool("select count(*) from sfkmx where DJID='" + id + "' and SFKDID='" + id + "'"));
        EXPECT_EQ(c.postings, sqliteTool("select ZHID, JE from djfygl where DJID='" + id + "' order by ID")) << c.settledNow;
        EXPECT_EQ(c.balance, sqliteTool("select YE from khsj where ID=21")) << c.settledNow;
        // The stored balance less the sum of the partner's postings must be zero, so a balance
        // updated without its posting, or the other way round, is caught.
        EXPECT_EQ("0.0", balanceAgainstPostings("21"));
        // From here to the end of the loop body this name hides the fixture's open(), so a window
        // can only be opened above it.
        std::string open;
        for (const payment::OpenItem& item : payment::openItemsOf(documentTables.listPaymentDetailsBySql(payment::openItemsSql("21", true)), true))
            open += (open.empty() ? "" : "\n") + std::string(item.key == id + "|8" ? "settlement" : item.key) + "|" + item.amount + "|" + item.open;
        EXPECT_EQ(c.openItems, open) << c.settledNow;
        // A single line from distinct means that the three orders and the settlement carry the
        // same audit mark and the same auditor.
        EXPECT_EQ("3|管理员", sqliteTool("select distinct SH, SHYG from wxsj where ID in (101, 102, 103, " + id + ")"));
        EXPECT_EQ("", sqliteTool("select SH from wxsj where ID=104"));
        EXPECT_FALSE(f->图片框1.picture().empty());
        EXPECT_FALSE(f->toolbarButton("sh")->enabled());
        EXPECT_FALSE(f->菜单审核.itemEnabled("审核单据"));
        EXPECT_EQ(0x808080, f->高级表格1.cellTextColour(1, 1));
        f->close();
    }
}

// The audit books the settled orders' parts out of the warehouses they left, in each one's store:
// a warehouse another workstation retired, deleted or moved out of the clerk's store after the save
// is refused there by the order's warehouse, under the audit's lock, and nothing is posted; the
// settlement stays saved. Back as it was, the same settlement is audited. The clerk keeps to head
// office (store 1, without the right to every store's data).
TEST_F(SettlementSaveTest, TheAuditRefusesAWarehouseTheOrdersPartsLeftChangedSinceTheSave)
{
    // The second store is the one a warehouse can be moved to; the conflict clause lets the insert
    // pass when the database already has that row.
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '东城分店', '假') on conflict do nothing");
    run("delete from kfsj where ID > 0");
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, MDID) values (1, 'KF-1', '总仓库', '0', '0', '假', '1'), "
        "(2, 'KF-2', '维修仓', '0', '0', '假', '1')");
    // 101's maker parts left 总仓库, 102's 维修仓; the customer's line of 101 carries no cost.
    run("update wxmx set KFID = '1', CBDJ = 12 where DJID = '101' and ZT = '厂家结算'");
    run("update wxmx set KFID = '2', CBDJ = 30 where DJID = '102'");
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    auto f = open();
    fillSettlement(*f);
    clickTag(*f, "save");
    const std::string id = settlementDocumentId;
    ASSERT_FALSE(id.empty());
    // Only warehouse 2 is changed, so the parts of 101 could still be booked. The audit must
    // refuse as a whole all the same, naming order 102.
    for (const testsupport::WarehouseChange& c : testsupport::warehouseChangesElsewhere("工单 WX-102 的仓库", "2", "维修仓", "1", "2")) {
        SCOPED_TRACE(c.what);
        writeElsewhere(c.elsewhere);
        platform::clearShownMessages();
        {
            testsupport::LockProbe probe(dir.file("kv_data.wdb"));
            chooseFromTool(*f, "xl4", "审核单据");
            EXPECT_TRUE(probe.shownWithLockFree(c.refusal));
        }
        EXPECT_EQ(c.refusal, lastMessage());
        // An empty result covers the three orders and the settlement at once: none of them was
        // marked as audited before the warehouse was refused.
        EXPECT_EQ("", sqliteTool("select group_concat(ifnull(SH, ''), '') from wxsj where ID in (101, 102, 103, " + id + ")"));
        EXPECT_EQ("0|0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl)"));
        EXPECT_EQ("250.0", sqliteTool("select HJJE from wxsj where ID=" + id));
        writeElsewhere(c.undo);
    }
    platform::clearShownMessages();
    // The window was not reopened and no order picked again, so a refused audit leaves it able to
    // finish once the warehouse is back.
    chooseFromTool(*f, "xl4", "审核单据");
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));
    // The cost leaves each warehouse as a negative amount: 2 x 12 = 24 from warehouse 1 and 30
    // from warehouse 2, grouped by the warehouse the parts came from.
    EXPECT_EQ("1|-24.0\n2|-30.0",
              sqliteTool("select KFID, total(JE) from djfygl where DJID='" + id + "' and ZHID='39' group by KFID order by KFID"));
    f->close();
}

TEST_F(SettlementSaveTest, SettledNowAboveTheTotalLeavesItSavedUnaudited)
{
    auto f = open();
    fillSettlement(*f);
    chooseIn(f->帐户组合框, 2);
    typeInto(f->本次结算编辑框, "350");
    f->auditManufacturerSettlement();
    EXPECT_EQ("本次结算+优惠 金额大于合计金额，不能结算！", lastMessage());
    // The save that precedes the audit accepts 350 against a total of 250 and stores it; the
    // comparison with the total belongs to the audit, which leaves SH empty.
    EXPECT_EQ("350.0|", sqliteTool("select BCJS, SH from wxsj where KID='8'"));
    EXPECT_EQ("0|0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl)"));
    f->close();
}

TEST_F(SettlementSaveTest, AnUntickedFeeIsLeftOutOfTheReceiptLinesAsOfTheTotal)
{
    auto f = open();
    fillSettlement(*f);
    chooseFromTool(*f, "sz", "计算<材料费>");
    EXPECT_EQ("155", f->应付金额编辑框.text());
    f->auditManufacturerSettlement();
    const std::string id = settlementDocumentId;
    // Without the parts 103 keeps 100, 102 falls to 0 and 101 to 20 + 5 + 30 = 55, together 155.
    // Order 102 still gets its line with a zero amount, as it is settled with the others.
    EXPECT_EQ("100.0\n0.0\n55.0", sqliteTool("select XJE from sfkmx where DJID='" + id + "' order by ID"));
    EXPECT_EQ("155.0", sqliteTool("select sum(XJE) from sfkmx where DJID='" + id + "'"));
    EXPECT_EQ("155.0", sqliteTool("select YE from khsj where ID=21"));
    f->close();
}

TEST_F(SettlementSaveTest, AnAuditedSettlementIsNeverPostedTwice)
{
    auto f = open();
    fillSettlement(*f);
    f->auditManufacturerSettlement();
    const std::string id = settlementDocumentId;
    ASSERT_EQ("3", f->settlementAuditState);
    // Row count, sum and balance are joined into one text, so any later posting or change of
    // balance makes the comparison fail.
    const std::string before = sqliteTool("select count(*), sum(JE) from djfygl") + sqliteTool("select YE from khsj where ID=21");
    // Refused at once: no question about the remark comes first.
    const std::size_t shown = messageCount();
    f->auditManufacturerSettlement();
    EXPECT_EQ(shown + 1, messageCount());
    EXPECT_EQ("当前单据已审核，不能重复审核！", lastMessage());
    EXPECT_EQ(before, sqliteTool("select count(*), sum(JE) from djfygl") + sqliteTool("select YE from khsj where ID=21"));
    f->close();

    // Shown unaudited while another workstation audited it: the audit and the save both refuse.
    run("update wxsj set SH='', SHYG='' where ID=" + id);
    auto g = open(id);
    run("update wxsj set SH='3', SHYG='李会计' where ID=" + id);
    EXPECT_EQ("", g->settlementAuditState);
    const std::size_t atOpen = messageCount();
    g->auditManufacturerSettlement();
    EXPECT_EQ(atOpen + 1, messageCount());
    EXPECT_EQ("当前单据已审核，不能重复审核！", lastMessage());
    EXPECT_EQ("此单已由【李会计】审核，只能修改备注，请重新打开此单！", g->saveManufacturerSettlement());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));
    EXPECT_EQ(before, sqliteTool("select count(*), sum(JE) from djfygl") + sqliteTool("select YE from khsj where ID=21"));
    g->close();
}

TEST_F(SettlementSaveTest, AFailureInsideTheAuditBatchWritesNoPosting)
{
    // The remainder is posted to 19 after the receipt lines and the posting to 212, so the abort
    // comes when rows are already written and they have to be rolled back.
    run("create trigger fail_remainder after insert on djfygl when new.ZHID = '19' begin select raise(abort, 'ledger closed'); end");
    auto f = open();
    fillSettlement(*f);
    f->auditManufacturerSettlement();
    EXPECT_NE(std::string::npos, lastMessage().find("ledger closed"));
    const std::string id = settlementDocumentId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ("0|0|0.0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl), (select YE from khsj where ID=21)"));
    EXPECT_EQ("", sqliteTool("select group_concat(SH) from wxsj where ID in (101, 102, 103) and SH<>''"));
    // The save before the audit is complete in itself and is kept, so the settlement stands
    // unaudited with its total and can be audited later.
    EXPECT_EQ("|250.0", sqliteTool("select SH, HJJE from wxsj where ID=" + id));
    EXPECT_TRUE(f->toolbarButton("sh")->enabled());
    f->close();
}

TEST_F(SettlementSaveTest, AnAuditedSettlementTakesOnlyItsRemarkQuoted)
{
    auto f = open();
    fillSettlement(*f);
    f->auditManufacturerSettlement();
    const std::string id = settlementDocumentId;
    typeInto(f->备注编辑框, "O'Neil 已付");
    // The question comes before anything is written: answered with no, the stored remark is still
    // empty and the save reports 取消.
    answer(kMessageNo);
    EXPECT_EQ("取消", f->saveManufacturerSettlement());
    EXPECT_EQ("", sqliteTool("select BZ from wxsj where ID=" + id));
    answer(kMessageYes);
    EXPECT_EQ("", f->saveManufacturerSettlement());
    EXPECT_EQ("O'Neil 已付|250.0|3", sqliteTool("select BZ, HJJE, SH from wxsj where ID=" + id));
    f->close();
}

TEST_F(SettlementSaveTest, TheRemarkOfAnAuditedSettlementChangedElsewhereIsRefused)
{
    auto f = open();
    fillSettlement(*f);
    f->auditManufacturerSettlement();
    const std::string id = settlementDocumentId;
    ASSERT_EQ("3", f->settlementAuditState);
    f->close();
    // Sums up the audit mark, the remark, the number of receipt lines and the marks of the linked
    // orders. It is evaluated anew at each call, so one call before and one after the refused save
    // show whether the save changed anything.
    auto asStoredNow = [&] {
        return sqliteTool("select SH || '|' || ifnull(BZ, '') from wxsj where ID=" + id) + "/" +
               sqliteTool("select count(*) from sfkmx where DJID='" + id + "'") + "/" +
               sqliteTool("select group_concat(SH) from wxsj where JSBH='" + id + "'");
    };
    struct Case {
        const char* what;
        std::string elsewhere;
        bool openStored;  // the answer to the offer
    };
    // The cancelled audit comes last because the clean-up after each case restores only the
    // remark; a case after it would no longer open an audited settlement.
    const Case cases[] = {
        {"its remark saved", "update wxsj set BZ='分店补记' where ID=" + id, false},
        {"its audit cancelled", "update wxsj set SH='1', SHYG='' where ID=" + id + " or JSBH='" + id + "'; delete from sfkmx where DJID='" +
                                    id + "'; delete from djfygl where DJID='" + id + "'",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = open(id);
        ASSERT_EQ("3", g->settlementAuditState);
        writeElsewhere(c.elsewhere);
        const std::string theOthers = asStoredNow();
        platform::clearShownMessages();
        typeInto(g->备注编辑框, "O'Neil 已付");
        // Two answers are queued in the order of the questions: the first confirms that only the
        // remark is saved, the second replies to the offer to open the stored settlement.
        answer("是");
        answer(c.openStored ? "是" : "否");
        clickTag(*g, "save");
        ASSERT_EQ(2u, messageCount()) << lastMessage();
        EXPECT_EQ("此单已审核，只能修改[备注]栏，是否继续保存？", platform::shownMessages().front().text);
        for (const char* part : {"其他工作站", "没有写入", "打开已保存的单据"})
            EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
        EXPECT_EQ(theOthers, asStoredNow());
        // 否 keeps what was typed; 是 shows the settlement as stored, no longer audited.
        EXPECT_EQ(c.openStored ? "" : "O'Neil 已付", g->备注编辑框.text());
        EXPECT_EQ(c.openStored ? "1" : "3", g->settlementAuditState);
        g->close();
        writeElsewhere("update wxsj set BZ='' where ID=" + id);
    }
}

TEST_F(SettlementSaveTest, CancellingTheAuditRefusedDeclinedSettledAndDoneThenAuditAgain)
{
    auto f = open();
    fillSettlement(*f);
    chooseIn(f->帐户组合框, 2);
    typeInto(f->本次结算编辑框, "100");
    f->auditManufacturerSettlement();
    const std::string id = settlementDocumentId;
    // With 100 of the 250 settled on account 2, the remaining 150 is the partner's balance, which
    // the cancellation has to take back.
    ASSERT_EQ("150.0", sqliteTool("select YE from khsj where ID=21"));

    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    chooseFromTool(*f, "xl4", "取消审核");
    EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");

    answer(kMessageNo);
    const std::size_t before = messageCount();
    chooseFromTool(*f, "xl4", "取消审核");
    EXPECT_EQ(before + 1, messageCount());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));

    // A receipt that settled it keeps it audited.
    run("insert into wxsj (ID, BH, KID, SH) values (400, 'SK-400', '4', '3')");
    // The receipt line refers to the settlement through SFKDID, and its document 400 supplies the
    // number SK-400 that the refusal names.
    run("insert into sfkmx (DJID, SFKDID, KID, JE) values ('400', '" + id + "', '4', 50)");
    chooseFromTool(*f, "xl4", "取消审核");
    EXPECT_EQ("此记录已被【SK-400】跟进结算操作，不能删除或反审核！", lastMessage());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));
    // Only the line is removed and document 400 stays. The cancellation below then succeeds, so it
    // is the line that holds the settlement and not the receipt as such.
    run("delete from sfkmx where DJID='400'");

    answer(kMessageYes);
    chooseFromTool(*f, "xl4", "取消审核");
    // A cancelled audit leaves 1 in SH and not the empty value from before the first audit; the
    // audit further down accepts this state as well.
    EXPECT_EQ("1|1|1|1", sqliteTool("select group_concat(SH, '|') from wxsj where ID in (101, 102, 103, " + id + ")"));
    // Cancelling takes back the money and not the settlement: the orders stay linked to it and are
    // not free for another one.
    EXPECT_EQ("101|" + id + "|厂家结算|21\n102|" + id + "|厂家结算|21\n103|" + id + "|厂家结算|21\n104|||22", links());
    EXPECT_EQ("0|0|0.0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl), (select YE from khsj where ID=21)"));
    EXPECT_EQ("1", f->settlementAuditState);
    EXPECT_TRUE(f->toolbarButton("sh")->enabled());
    EXPECT_TRUE(f->图片框1.picture().empty());

    // Audited again: one complete set of rows.
    f->auditManufacturerSettlement();
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));
    // Four receipt lines are the three orders and the amount settled now, and the two postings are
    // account 2 and the remainder. Rows left over from the first audit would raise these counts
    // and the balance above 150.
    EXPECT_EQ("4|2|150.0", sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl where ZHID in ('2', '19')), "
                                     "(select YE from khsj where ID=21)"));
    EXPECT_EQ("0.0", balanceAgainstPostings("21"));
    f->close();
}

}  // namespace settlementsave
