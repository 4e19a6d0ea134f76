// The ship-out with its stock postings in one transaction, the appointment, and the delivery
// sign-off with its calendar; results read by the sqlite3 program.
#include "shippingfixture.h"
#include "support/popuprender.h"

#include "common/dates.h"
#include "stock/deliverysignoffform.h"
#include "stock/shipmenteditform.h"
#include "stock/shipping.h"
#include "support/lockprobe.h"
#include "support/closequestion.h"
#include "support/messageanswers.h"
#include "support/warehousechanges.h"

#include <QCalendarWidget>
#include <QTableView>

#include <algorithm>
#include <string>
#include <vector>

namespace shippingtest {

// Drives the ship-out, appointment and sign-off windows the way a clerk would and compares the
// stored rows before and after. A test opens a form through one of the two openers, fills its
// controls, clicks its confirm button, then reads the database back through says(). Whether the
// form is still loaded and how many messages were shown tell an accepted write from a refused one.
// Changes by another workstation are written between opening the form and the click, because that
// gap is what the forms have to notice.
class ShipmentTest : public ShippingTest {
protected:
    // Gives the stock as one string, part:warehouse=quantity, so a single comparison covers every
    // stock row. The inner select does the sorting, as group_concat has no order of its own here.
    std::string stock() const
    {
        return says("select group_concat(PJID || ':' || KFID || '=' || Qty, ' ') from (select * from pjkc order by PJID, KFID)");
    }
    // Shows SL and TYSL of document 101's four lines and of 1900, the earlier sale line that the
    // return on 1002 counts against. A successful ship-out raises 1900's TYSL from 0 to 1.
    std::string lines() const
    {
        return says("select group_concat(ID || ':' || SL || '/' || TYSL, ' ') from (select * from wxmx where ID in (1001, 1002, 1003, "
                    "1004, 1900) order by ID)");
    }
    // The opening state, which the refusal tests compare with. 1004 already has SL -1 because it
    // is not marked for shipping, while the three marked lines start with SL 0 and keep their
    // quantity in XSL until they ship.
    static constexpr const char* kUntouchedStock = "20:1=10.0 21:1=10.0 22:2=10.0 24:1=10.0";
    static constexpr const char* kUntouchedLines = "1001:0.0/0.0 1002:0.0/0.0 1003:0.0/0.0 1004:-1.0/0.0 1900:-4.0/0.0";
    // Mode 0 opens the ship-out tab and mode 1 the appointment tab. Mode and document are passed
    // through globals, so both must be set before the form is built and loaded. Pending events are
    // run afterwards so that the controls have settled before a test reads them.
    std::unique_ptr<ShipmentEditForm> openEditor(int mode, const std::string& id = "101")
    {
        shipmentEditMode = mode;
        shipmentDocumentId = id;
        auto f = std::make_unique<ShipmentEditForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // Works like openEditor, with the document passed through its own global. A document that is
    // already signed asks its question during load(), so the answer must be queued before this
    // call, and the returned form may already be unloaded.
    std::unique_ptr<DeliverySignOffForm> openSignOff(const std::string& id)
    {
        signOffDocumentId = id;
        auto f = std::make_unique<DeliverySignOffForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
};

TEST_F(ShipmentTest, ShipsThreeMarkedLinesWithTheirStockInOneGo)
{
    // Logs, when the header takes its state, how many marked lines already carry their quantity.
    writeElsewhere("create table shiplog (n); create trigger shiplogger after update of HFJG on wxsj begin "
                   "insert into shiplog select count(*) from wxmx where DJID = new.ID and XHY = '真' and SL <> 0; end");
    auto f = openEditor(0);
    // Mode 0 brings tab 1 to the front and hides tab 0; the appointment test expects the reverse.
    EXPECT_EQ(1, f->选择夹1.currentItem());
    EXPECT_FALSE(f->选择夹1.itemVisible(0));
    // The marked lines only, with the size of their quantity.
    EXPECT_EQ((std::vector<std::string>{"PJ-0001", "PJ-0002", "PJ-0003"}), column(f->高级表格1, 1));
    // XSL holds -2, 1 and -3 for these lines. The grid drops the sign, so a sale of 2 and a return
    // of 1 read as 2 and 1.
    EXPECT_EQ((std::vector<std::string>{"2", "1", "3"}), column(f->高级表格1, 5));
    EXPECT_EQ((std::vector<std::string>{"1001", "1002", "1003"}), column(f->高级表格1, 6));
    EXPECT_EQ((std::vector<std::string>{"", "顺丰物流", "德邦物流"}),
              (std::vector<std::string>{f->组合框物流单位.itemText(0), f->组合框物流单位.itemText(1), f->组合框物流单位.itemText(2)}));
    // The list begins with a blank entry, yet nothing is selected until the clerk chooses.
    EXPECT_EQ(-1, f->组合框物流单位.currentIndex());

    typeInto(f->编辑框货运单号, "SF-100");
    chooseByData(f->组合框物流单位, 31);
    chooseByText(f->组合框货运方式, "快递");
    typeInto(f->编辑框车牌号, "浙A12345");
    typeInto(f->编辑框备注, "轻放");
    clickButton(f->按钮发货确定);
    // An unloaded form is the sign of success: it closes itself after the write, whereas a refusal
    // leaves it open with a message.
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ(0u, messageCount());
    // Stock moves by the signed quantity; the returned line counts what came back.
    EXPECT_EQ("20:1=8.0 21:1=11.0 22:2=7.0 24:1=10.0", stock());
    // Each marked line takes its XSL into SL. Part 20 goes 10 - 2 = 8, part 21 goes 10 + 1 = 11
    // and part 22 goes 10 - 3 = 7. Part 24 stays at 10 because 1004 is not marked.
    EXPECT_EQ("1001:-2.0/0.0 1002:1.0/0.0 1003:-3.0/0.0 1004:-1.0/0.0 1900:-4.0/1.0", lines());
    // 31 is the data value of the chosen company, not its name, and 2 is the shipped state. The
    // shipping time is the tests' fixed current time.
    EXPECT_EQ("快递|轻放|SF-100|31|2|2026-12-14 15:42|浙A12345",
              says("select HFXS||'|'||HFSM||'|'||FJPH||'|'||BFHR||'|'||HFJG||'|'||FJRQ||'|'||HFNR from wxsj where ID = 101"));
    // The header went last: all three lines had their quantity when it changed.
    EXPECT_EQ("3", says("select group_concat(n) from shiplog"));
}

TEST_F(ShipmentTest, LinesWhoseStockWasPostedAlreadyOfferNothingAndKeepTheirSoldQuantity)
{
    // 1003 and 1004 were marked after their sale posted its stock (XSL empty or 0).
    run("update wxmx set SL = -3, XSL = NULL, XHY = '真' where ID = 1003");
    run("update wxmx set XHY = '真' where ID = 1004");
    run("update pjkc set Qty = 7 where PJID = '22'");
    run("update pjkc set Qty = 9 where PJID = '24'");
    auto f = openEditor(0);
    // Each line with what it has still to ship, whatever order the lines come in.
    std::vector<std::string> offered;
    // Row 0 is the grid's heading, so the loop starts at 1. Line number and quantity are joined
    // before sorting, which keeps each quantity with its line whatever order the grid uses.
    for (int r = 1; r < f->高级表格1.rowCount(); ++r) offered.push_back(f->高级表格1.cellText(r, 6) + "=" + f->高级表格1.cellText(r, 5));
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ((std::vector<std::string>{"1001=2", "1002=1", "1003=0", "1004=0"}), offered);
    typeInto(f->编辑框货运单号, "SF-5");
    clickButton(f->按钮发货确定);
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ(0u, messageCount());
    // Parts 22 and 24 keep 7 and 9. If the posted lines moved again, the stock would drop to 4 and
    // 8.
    EXPECT_EQ("20:1=8.0 21:1=11.0 22:2=7.0 24:1=9.0", stock());
    EXPECT_EQ("1001:-2.0/0.0 1002:1.0/0.0 1003:-3.0/0.0 1004:-1.0/0.0 1900:-4.0/1.0", lines());
    // Every part's lines add up to its movement from the opening 10.
    EXPECT_EQ("20:8.0 21:11.0 22:7.0 24:9.0",
              says("select group_concat(PJID || ':' || (10 + s), ' ') from (select PJID, sum(SL) as s from wxmx where DJID = '101' "
                   "group by PJID order by PJID)"));
}

TEST_F(ShipmentTest, WaybillMustHoldMoreThanBlanksAndNoCompanyIsStoredAsMinusOne)
{
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "   ");
    clickButton(f->按钮发货确定);
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ(shipping::kWaybillMissingText, platform::shownMessages().back().text);
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ(kUntouchedStock, stock());
    EXPECT_EQ("", says("select HFJG from wxsj where ID = 101"));

    typeInto(f->编辑框货运单号, " SF-7 ");
    clickButton(f->按钮发货确定);
    EXPECT_EQ(1u, messageCount());
    // The brackets make the outer blanks visible: the check for blanks does not trim what is
    // stored. The message count still being 1 shows that the second click raised none.
    EXPECT_EQ("[ SF-7 ]|-1|", says("select '[' || FJPH || ']|' || BFHR || '|' || HFXS from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, TypedTextsAndAChosenModeWithQuotesAreStoredAsTyped)
{
    // The doubled quote is SQL's way of writing one quote, so the mode is named 同城'快送. 3080 is the
    // LBBM under which freight modes are kept, as the quick-add test reads back.
    run("insert into jcxx (ID, MC, LBBM) values (90, '同城''快送', '3080')");
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "SF'01");
    typeInto(f->编辑框车牌号, "浙A'12");
    typeInto(f->编辑框备注, "易碎'品");
    chooseByText(f->组合框货运方式, "同城'快送");
    clickButton(f->按钮发货确定);
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("SF'01|浙A'12|易碎'品|同城'快送|2", says("select FJPH||'|'||HFNR||'|'||HFSM||'|'||HFXS||'|'||HFJG from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, QuickAddOfAFreightModeStoresAndSelectsIt)
{
    auto f = openEditor(0);
    // The handler must be set up before the entry is chosen, because choosing --增加-- opens a modal
    // window and does not return until that window closes.
    whenModal([](forms::Window& w) {
        w.findAs<forms::EditBox>("编辑框_输入")->setText("货拉拉");
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    chooseByText(f->组合框货运方式, "--增加--");
    EXPECT_EQ("货拉拉", f->组合框货运方式.text());
    EXPECT_EQ("3080", says("select LBBM from jcxx where MC = '货拉拉'"));
    // Choosing the blank entry clears the selection to -1 instead of leaving the blank row
    // selected.
    chooseByText(f->组合框货运方式, "");
    EXPECT_EQ(-1, f->组合框货运方式.currentIndex());
}

TEST_F(ShipmentTest, ADocumentShippedElsewhereMeanwhileIsNotPostedTwice)
{
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "SF-2");
    // The window still shows the document as not shipped, so the ship-out has to look at the
    // stored state again when it writes. The other workstation's waybill OTHER must survive.
    writeElsewhere("update wxsj set HFJG = '2', FJPH = 'OTHER' where ID = 101");
    clickButton(f->按钮发货确定);
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ(shipping::kAlreadyShippedText, platform::shownMessages().back().text);
    EXPECT_EQ(kUntouchedStock, stock());
    EXPECT_EQ(kUntouchedLines, lines());
    EXPECT_EQ("OTHER", says("select FJPH from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, AShipOutWhoseLinesOrDocumentChangedElsewhereWritesNothingAndShowsThemAgain)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // another workstation, while the window shows the document
        const char* stands;     // what it wrote, read back afterwards
        const char* query;
        const char* undo;
    };
    // Every case changes something the ship-out relies on: a line's quantity, its warehouse, its
    // mark or its existence, or the document's audit state or existence. The deleted document
    // comes last because its undo is empty and a later case would find no document to open.
    const std::vector<Case> cases = {
        {"a line's quantity changed", "update wxmx set XSL = -5 where ID = 1001", "-5.0", "select XSL from wxmx where ID = 1001",
         "update wxmx set XSL = -2 where ID = 1001"},
        {"a line moved to another warehouse", "update wxmx set KFID = '2' where ID = 1001", "2", "select KFID from wxmx where ID = 1001",
         "update wxmx set KFID = '1' where ID = 1001"},
        {"a line no longer marked", "update wxmx set XHY = '假' where ID = 1002", "假", "select XHY from wxmx where ID = 1002",
         "update wxmx set XHY = '真' where ID = 1002"},
        {"a line marked", "update wxmx set XHY = '真', SL = 0, XSL = -1 where ID = 1004", "真|-1.0",
         "select XHY || '|' || XSL from wxmx where ID = 1004", "update wxmx set XHY = '假', SL = -1, XSL = 0 where ID = 1004"},
        {"a line deleted", "delete from wxmx where ID = 1003", "0", "select count(*) from wxmx where ID = 1003",
         "insert into wxmx (ID, DJID, PJID, KFID, SL, XSL, XHY, TYSL, TYDID) values (1003, '101', '22', '2', 0, -3, '真', 0, '')"},
        {"the document's audit cancelled", "update wxsj set SH = '0' where ID = 101", "0", "select SH from wxsj where ID = 101",
         "update wxsj set SH = '3' where ID = 101"},
        {"the document deleted", "delete from wxsj where ID = 101", "0", "select count(*) from wxsj where ID = 101", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        auto f = openEditor(0);
        typeInto(f->编辑框货运单号, "SF-8");
        writeElsewhere(c.elsewhere);
        // rfind with position 0 tests whether the statement begins with "delete from". A deleted
        // line therefore expects the deleted wording too, although the document itself still
        // stands.
        const std::string refused =
            std::string(std::string(c.elsewhere).rfind("delete from", 0) == 0 ? "以下单据已被其他工作站删除，请刷新后重试：" : "以下单据已被其他工作站修改，请刷新后重试：") + "D-101";
        // Read after the other workstation's write, since some cases change SL or remove a line
        // themselves. Comparing with kUntouchedLines would then fail even though the ship-out
        // wrote nothing.
        const std::string linesNow = lines();
        {
            // The probe has to exist before the click, as the message appears during it. The
            // refusal must come up with the database lock already released, so that a message left
            // open does not hold up other workstations.
            testsupport::LockProbe probe(db());
            clickButton(f->按钮发货确定);
            EXPECT_TRUE(probe.shownWithLockFree(refused));
        }
        ASSERT_EQ(1u, messageCount());
        EXPECT_EQ(refused, lastMessage());
        EXPECT_TRUE(f->loaded());
        // The typed waybill survives the refusal, so the clerk can try again without entering it a
        // second time.
        EXPECT_EQ("SF-8", f->编辑框货运单号.text());
        EXPECT_EQ(c.stands, says(c.query));
        EXPECT_EQ(kUntouchedStock, stock());
        EXPECT_EQ(linesNow, lines());
        // Counting rows lets one check serve all cases: the count is 0 when the document has no
        // state and also when it has been deleted.
        EXPECT_EQ("0", says("select count(*) from wxsj where HFJG <> '' and ID = 101"));
        f->close();
        writeElsewhere(c.undo);
    }
}

TEST_F(ShipmentTest, AfterARefusalTheLinesShowAsStoredNowAndShipSo)
{
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "SF-9");
    // XSL goes from -2 to -5, which makes the first click refuse. The window then reads the lines
    // again, shows 5 for 1001, and the second click ships that amount: 10 - 5 = 5 for part 20.
    writeElsewhere("update wxmx set XSL = -5 where ID = 1001; update wxmx set CBDJ = 9 where ID = 1003");
    clickButton(f->按钮发货确定);
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：D-101", lastMessage());
    EXPECT_EQ((std::vector<std::string>{"5", "1", "3"}), column(f->高级表格1, 5));
    const std::string path = renderingPath("ship_out_refused_refreshed");
    ASSERT_TRUE(f->savePng(path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(f->widget(), f->高级表格1.widget())), 200);
    // A line's cost is nothing the ship-out relies on.
    clickButton(f->按钮发货确定);
    EXPECT_FALSE(f->loaded());
    // Still the one message from the refusal, so the second click went through without another.
    EXPECT_EQ(1u, messageCount());
    EXPECT_EQ("20:1=5.0 21:1=11.0 22:2=7.0 24:1=10.0", stock());
    EXPECT_EQ("2|SF-9", says("select HFJG || '|' || FJPH from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, AFailedShipOutLeavesStockLinesAndStateAsTheyWere)
{
    struct Case {
        const char* what;
        const char* fault;
        const char* undo;
    };
    // One fault lies in a marked line and the other in the header, which is written last. In the
    // header case stock and lines have already been changed inside the transaction, so the
    // untouched values show that it was rolled back.
    for (const Case& c : std::vector<Case>{
             {"line without warehouse", "update wxmx set KFID = '' where ID = 1003", "update wxmx set KFID = '2' where ID = 1003"},
             {"header refused", "create trigger refuseship before update of HFJG on wxsj begin select raise(abort, 'header refused'); end",
              "drop trigger refuseship"}}) {
        // The fault is put in before the window opens, so the form loads with it and does not take
        // it for a change made elsewhere in the meantime.
        writeElsewhere(c.fault);
        platform::clearShownMessages();
        auto f = openEditor(0);
        typeInto(f->编辑框货运单号, "SF-3");
        clickButton(f->按钮发货确定);
        EXPECT_EQ(1u, messageCount()) << c.what;
        EXPECT_TRUE(f->loaded()) << c.what;
        EXPECT_EQ(kUntouchedStock, stock()) << c.what;
        EXPECT_EQ(kUntouchedLines, lines()) << c.what;
        EXPECT_EQ("|", says("select HFJG || '|' || FJPH from wxsj where ID = 101")) << c.what;
        f->close();
        writeElsewhere(c.undo);
    }
    // The last case is the trigger, and the text it raises must reach the clerk as part of the
    // message.
    EXPECT_NE(std::string::npos, platform::shownMessages().back().text.find("header refused"));
}

// The goods move in the lines' warehouses as they stand when the ship-out writes, not as they stood
// at the audit: one another workstation retired, deleted or moved out of the clerk's store while the
// window showed the document refuses the whole ship-out by the document's 仓库, under the lock, with
// nothing moved. The branch clerk (store 2, without the right to every store's data) ships.
TEST_F(ShipmentTest, AShipOutIntoAWarehouseChangedElsewhereWritesNothing)
{
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '东城分店', '假')");
    // Both warehouses used by the marked lines go to store 2. Otherwise the clerk could not ship
    // from them even before anything is changed, and the refusals would prove nothing.
    run("update kfsj set MDID = '2' where ID in (1, 2)");
    currentOperatorRow = RecordRow();
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    // The current store is a global, so the former value is kept here and put back at the end of
    // the test.
    const std::string storeBefore = currentStoreId;
    currentStoreId = "2";
    // Each change brings its own statement, the refusal expected for it and the statement that
    // undoes it. The undo runs after the form is closed, so the next round starts from usable
    // warehouses.
    for (const testsupport::WarehouseChange& c : testsupport::warehouseChangesElsewhere("仓库", "2", "分仓", "2", "1")) {
        SCOPED_TRACE(c.what);
        platform::clearShownMessages();
        auto f = openEditor(0);
        typeInto(f->编辑框货运单号, "SF-5");
        writeElsewhere(c.elsewhere);
        {
            testsupport::LockProbe probe(db());
            clickButton(f->按钮发货确定);
            EXPECT_TRUE(probe.shownWithLockFree(c.refusal));
        }
        ASSERT_EQ(1u, messageCount());
        EXPECT_EQ(c.refusal, lastMessage());
        EXPECT_TRUE(f->loaded());
        EXPECT_EQ(kUntouchedStock, stock());
        EXPECT_EQ(kUntouchedLines, lines());
        // Besides the empty state, no djfygl row may have been left for the document.
        EXPECT_EQ("|0", says("select HFJG || '|' || (select count(*) from djfygl where DJID = '101') from wxsj where ID = 101"));
        f->close();
        writeElsewhere(c.undo);
    }
    // Back in use, the same ship-out goes through.
    platform::clearShownMessages();
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "SF-5");
    clickButton(f->按钮发货确定);
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("20:1=8.0 21:1=11.0 22:2=7.0 24:1=10.0", stock());
    currentStoreId = storeBefore;
}

// A line whose goods were posted when it was saved moves nothing when it ships: its warehouse
// retired since does not hold up the lines that still move.
TEST_F(ShipmentTest, AWarehouseRetiredAfterItsLineWasPostedDoesNotHoldUpTheShipOut)
{
    writeElsewhere("update wxmx set SL = -3 where ID = 1003; update kfsj set XS = '真' where ID = 2");
    auto f = openEditor(0);
    typeInto(f->编辑框货运单号, "SF-6");
    clickButton(f->按钮发货确定);
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("20:1=8.0 21:1=11.0 22:2=10.0 24:1=10.0", stock());
    EXPECT_EQ("2", says("select HFJG from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, AppointmentMustLieAheadAndLeavesTheStateAlone)
{
    auto f = openEditor(1);
    EXPECT_EQ(0, f->选择夹1.currentItem());
    EXPECT_FALSE(f->选择夹1.itemVisible(1));
    // The freight modes are not filled in for an appointment, as their box belongs to the hidden
    // tab.
    EXPECT_EQ(0, f->组合框货运方式.count());
    // The box starts on today at midnight: before now.
    clickButton(f->按钮预约确定);
    f->日期框预约时间.choose(platform::makeDateTime(2026, 12, 1));
    clickButton(f->按钮预约确定);
    ASSERT_EQ(2u, messageCount());
    EXPECT_EQ("预约时间必须大于当前时间：2026-12-14", platform::shownMessages().back().text);
    EXPECT_EQ("|", says("select YYRQ || '|' || HFJG from wxsj where ID = 101"));
    f->日期框预约时间.choose(platform::makeDateTime(2026, 12, 16));
    clickButton(f->按钮预约确定);
    EXPECT_EQ(2u, messageCount());
    EXPECT_FALSE(f->loaded());
    // The appointment is stored as a date without a time, and HFJG stays empty: making an
    // appointment does not ship the document.
    EXPECT_EQ("2026-12-16|", says("select YYRQ || '|' || HFJG from wxsj where ID = 101"));
}

TEST_F(ShipmentTest, AnAppointmentOnADocumentChangedElsewhereWritesNothingAndNamesIt)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // another workstation, while the window shows the document
        const char* refused;
        const char* stored;  // YYRQ|HFJG of 101 afterwards, as the other workstation left it
    };
    // An appointment made elsewhere counts as a change just as a shipped state does. For the
    // deleted document the query finds no row, so the expected text is empty.
    const std::vector<Case> cases = {
        {"appointed elsewhere", "update wxsj set YYRQ = '2026-12-18' where ID = 101", "单据【D-101】已被其他工作站修改，本次没有写入任何数据。",
         "2026-12-18|"},
        {"shipped elsewhere", "update wxsj set HFJG = '2' where ID = 101", "单据【D-101】已被其他工作站修改，本次没有写入任何数据。", "|2"},
        {"deleted", "delete from wxsj where ID = 101", "单据【D-101】已被其他工作站删除，本次没有写入任何数据。", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        auto f = openEditor(1);
        f->日期框预约时间.choose(platform::makeDateTime(2026, 12, 16));
        writeElsewhere(c.elsewhere);
        {
            testsupport::LockProbe probe(db());
            clickButton(f->按钮预约确定);
            EXPECT_TRUE(probe.shownWithLockFree(c.refused));
        }
        EXPECT_EQ(c.refused, lastMessage());
        EXPECT_TRUE(f->loaded());
        EXPECT_EQ(c.stored, says("select YYRQ || '|' || HFJG from wxsj where ID = 101"));
        // The window took the document again: a second try goes from what stands now.
        if (std::string(c.name) != "deleted") {
            platform::clearShownMessages();
            clickButton(f->按钮预约确定);
            EXPECT_EQ(0u, messageCount());
            // The second try overwrites the other workstation's date 2026-12-18 with 2026-12-16.
            // Where the document was shipped elsewhere, its state 2 must remain beside the new
            // date.
            EXPECT_EQ(std::string("2026-12-16|") + (std::string(c.name) == "shipped elsewhere" ? "2" : ""),
                      says("select YYRQ || '|' || HFJG from wxsj where ID = 101"));
        }
        f->close();
        // The row is removed and built anew, so the next case starts from the same document
        // whether this one changed it or deleted it.
        writeElsewhere("delete from wxsj where ID = 101");
        document(101, "3", "2026-12-14 09:00", "3", "");
    }
}

TEST_F(ShipmentTest, SignOffStoresTheSignerAndTheDateWithTheHoursOfNow)
{
    auto f = openSignOff("103");
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("收发货编辑", f->caption());
    EXPECT_EQ("2026-12-14 15:42", f->编辑框签收时间.text());
    EXPECT_EQ("华达电器", f->编辑框客户名称.text());
    EXPECT_EQ("张先生", f->编辑框联系人.text());
    EXPECT_EQ("0571-1234", f->编辑框电话.text());
    EXPECT_EQ("杭州市西湖路1号", f->编辑框联系地址.text());
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), column(f->高级表格1, 0));
    EXPECT_EQ((std::vector<std::string>{"1", "5"}), column(f->高级表格1, 5));
    EXPECT_EQ((std::vector<std::string>{"个", "个"}), column(f->高级表格1, 4));
    EXPECT_TRUE(f->高级表格1.cellReadOnly(1, 5));
    // Salesmen still employed only.
    std::vector<std::string> signers;
    for (int i = 0; i < f->组合框签单员.count(); ++i) signers.push_back(f->组合框签单员.itemText(i));
    EXPECT_EQ((std::vector<std::string>{"王业务"}), signers);

    clickButton(f->按钮确定);
    EXPECT_EQ(shipping::kNoSignerText, platform::shownMessages().back().text);
    chooseByData(f->组合框签单员, 7);
    // A date of zeros, a word, and a day that does not exist: February 2024 ends on the 29th. The
    // signer is chosen before these, because a missing signer is refused with its own message.
    for (const char* bad : {"0000-00-00 00:00", "明天", "2024-02-30 08:00"}) {
        f->编辑框签收时间.setText(bad);
        clickButton(f->按钮确定);
        EXPECT_EQ(shipping::kBadSignTimeText, platform::shownMessages().back().text) << bad;
    }
    // The state is still 2 and the signer empty after four refused clicks.
    EXPECT_EQ("2|", says("select HFJG || '|' || HFRY from wxsj where ID = 103"));
    // Overwrite typing: from the start, digits only, the separators stepped over.
    testsupport::click(f->编辑框签收时间.widget());
    testsupport::key(f->编辑框签收时间.widget(), Qt::Key_Home);
    testsupport::type(f->编辑框签收时间.widget(), "202405010800");
    forms::pumpEvents();
    EXPECT_EQ("2024-05-01 08:00", f->编辑框签收时间.text());
    clickButton(f->按钮确定);
    EXPECT_FALSE(f->loaded());
    // The date comes from the box and the time of day from the clock: 08:00 was typed, but 15:42
    // is stored.
    EXPECT_EQ("3|王业务|2024-05-01 15:42", says("select HFJG || '|' || HFRY || '|' || WGRQ from wxsj where ID = 103"));
}

// A signer chosen or a time typed and not signed off is asked about before Esc or the close box
// drops it; 是 signs off as 确定 does.
TEST_F(ShipmentTest, AChosenSignerOrTypedTimeIsAskedAboutBeforeTheWindowCloses)
{
    // The time alone typed counts as much as a signer chosen.
    auto f = openSignOff("103");
    testsupport::click(f->编辑框签收时间.widget());
    testsupport::key(f->编辑框签收时间.widget(), Qt::Key_Home);
    // Eight digits change the date and leave the time as it was; that alone must count as unsaved
    // content.
    testsupport::type(f->编辑框签收时间.widget(), "20240501");
    forms::pumpEvents();
    platform::clearShownMessages();
    // The answer is queued before Esc is pressed, since the question is shown while the key is
    // being handled. 取消 has to keep the window open.
    testsupport::answerMessage("取消");
    testsupport::key(f->编辑框签收时间.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_EQ(kUnsavedContentQuestion, lastMessage());
    EXPECT_TRUE(f->loaded());
    f->close();

    // The shared check is given the steps to open the editor, type into it and read back what is
    // stored. Saving from the question must give the same row as the confirm button, including the
    // time taken from the clock.
    testsupport::EditorUnderClose editor;
    editor.open = [this] { return std::unique_ptr<forms::Window>(openSignOff("103")); };
    editor.type = [](forms::Window& w) {
        auto& f = dynamic_cast<DeliverySignOffForm&>(w);
        chooseByData(f.组合框签单员, 7);
        testsupport::click(f.编辑框签收时间.widget());
        testsupport::key(f.编辑框签收时间.widget(), Qt::Key_Home);
        testsupport::type(f.编辑框签收时间.widget(), "202405010800");
        forms::pumpEvents();
    };
    editor.stored = [this] { return says("select HFJG || '|' || HFRY || '|' || WGRQ from wxsj where ID = 103"); };
    editor.storedAfterSave = "3|王业务|2024-05-01 15:42";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(ShipmentTest, ASignedDocumentAsksBeforeItIsSignedAgain)
{
    // The question comes up during load(). With 否 the form unloads itself and the earlier signer
    // and date stay.
    testsupport::answerMessage("否");
    auto no = openSignOff("105");
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("此单已签收，是否重新签收？", platform::shownMessages().back().text);
    EXPECT_FALSE(no->loaded());
    EXPECT_EQ("王业务|2026-12-11 10:40", says("select HFRY || '|' || WGRQ from wxsj where ID = 105"));

    // The signer's name now contains a quote, so signing again also shows that such a name is
    // stored as it is.
    run("update ygsj set MC = '王''业务' where ID = 7");
    testsupport::answerMessage("是");
    auto yes = openSignOff("105");
    ASSERT_TRUE(yes->loaded());
    chooseByData(yes->组合框签单员, 7);
    clickButton(yes->按钮确定);
    EXPECT_EQ("3|王'业务|2026-12-14 15:42", says("select HFJG || '|' || HFRY || '|' || WGRQ from wxsj where ID = 105"));
}

TEST_F(ShipmentTest, ASignOffWhoseStateChangedElsewhereWritesNothing)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* stored;  // HFJG|HFRY|WGRQ of 103 afterwards, as the other workstation left it
    };
    // The window was opened on state 2, and every case moves the document away from that. In the
    // second case the signer and date are empty texts, so the joined result is just the two bars.
    const std::vector<Case> cases = {
        {"signed off elsewhere", "update wxsj set HFJG = '3', HFRY = '李四', WGRQ = '2026-12-14 09:00' where ID = 103",
         "3|李四|2026-12-14 09:00"},
        {"its shipment taken back", "update wxsj set HFJG = '' where ID = 103", "||"},
        {"deleted", "delete from wxsj where ID = 103", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        auto f = openSignOff("103");
        chooseByData(f->组合框签单员, 7);
        writeElsewhere(c.elsewhere);
        const std::string refused = std::string("单据【D-103】已被其他工作站") +
                                    (std::string(c.elsewhere).rfind("delete from", 0) == 0 ? "删除" : "修改") + "，本次没有写入任何数据。";
        {
            testsupport::LockProbe probe(db());
            clickButton(f->按钮确定);
            EXPECT_TRUE(probe.shownWithLockFree(refused));
        }
        EXPECT_EQ(refused, lastMessage());
        EXPECT_TRUE(f->loaded());
        EXPECT_EQ(c.stored, says("select HFJG || '|' || HFRY || '|' || WGRQ from wxsj where ID = 103"));
        f->close();
        writeElsewhere("delete from wxsj where ID = 103");
        // Restores document 103 as shipped, with company, waybill, shipping time and freight mode,
        // because the next case has to open it in state 2 again.
        document(103, "3", "2026-12-10 08:00", "3", "2", "BFHR = '31', FJPH = 'SF''9', FJRQ = '2026-12-10 18:00', HFXS = '快递'");
    }
}

TEST_F(ShipmentTest, ADocumentNeverShippedIsNotSignedOff)
{
    // A document that was not shipped opens without a question; the refusal comes at the confirm
    // button.
    auto f = openSignOff("101");
    EXPECT_EQ(0u, messageCount());
    chooseByData(f->组合框签单员, 7);
    clickButton(f->按钮确定);
    EXPECT_EQ(shipping::kNotShippedText, lastMessage());
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("||", says("select HFJG || '|' || HFRY || '|' || WGRQ from wxsj where ID = 101"));
    EXPECT_EQ(kUntouchedLines, lines());
}

TEST_F(ShipmentTest, TheCalendarDropsDownOnRequestAndGivesItsDateWithTheHoursOfNow)
{
    auto f = openSignOff("103");
    // The window is given a size and shown, because the popup's place is compared in screen
    // coordinates.
    f->setOuterSize(700, 420);
    f->widget()->show();
    forms::pumpEvents();
    EXPECT_FALSE(f->日期框签收.visible());
    EXPECT_EQ(formatDate(lastCurrentTime, 2), f->编辑框签收时间.text());
    clickButton(f->超级按钮下拉);
    ASSERT_TRUE(f->日期框签收.droppedDown());
    // The calendar hangs under the sign-time box.
    QCalendarWidget* calendar = f->日期框签收.widget()->findChild<QCalendarWidget*>();
    ASSERT_NE(nullptr, calendar);
    // This is the lower left corner of the time box on the screen. The popup's corner may differ
    // from it by at most 4 pixels, horizontal and vertical distance added together.
    const QPoint boxBottom = f->编辑框签收时间.widget()->mapToGlobal(QPoint(0, f->编辑框签收时间.height()));
    EXPECT_LE((boxBottom - calendar->window()->pos()).manhattanLength(), 4);
    const std::string path = renderingPath("sign_off_calendar");
    ASSERT_TRUE(testsupport::saveWithPopup(f->widget(), calendar->window(), path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(f->widget(), f->高级表格1.widget())), 100);
    // Picking the 9th in the calendar's own table.
    auto* table = calendar->findChild<QTableView*>();
    ASSERT_NE(nullptr, table);
    QModelIndex nine;
    for (int r = 0; r < table->model()->rowCount() && !nine.isValid(); ++r)
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QModelIndex i = table->model()->index(r, c);
            // The month page runs over six weeks, so December 2026 also shows 9 January, with the
            // same text "9", in its last row. Limiting the search to the first three rows picks
            // the one in December.
            if (table->model()->data(i).toString() == QStringLiteral("9") && r < 3) nine = i;
        }
    ASSERT_TRUE(nine.isValid());
    // The click goes to the viewport, since an item view takes its mouse events there and
    // visualRect() is given in the viewport's coordinates.
    testsupport::click(table->viewport(), table->visualRect(nine).center());
    forms::pumpEvents();
    EXPECT_EQ("2026-12-09 15:42", f->编辑框签收时间.text());
    EXPECT_FALSE(f->日期框签收.droppedDown());
    // The date the box holds already, picked again, still gives the hours of now.
    f->编辑框签收时间.setText("2026-12-09 08:00");
    clickButton(f->超级按钮下拉);
    testsupport::click(table->viewport(), table->visualRect(nine).center());
    forms::pumpEvents();
    EXPECT_EQ("2026-12-09 15:42", f->编辑框签收时间.text());
}

TEST_F(ShipmentTest, EditorRenderings)
{
    auto ship = openEditor(0);
    // Named after the desk's button that opened it.
    EXPECT_EQ("收发货", ship->caption());
    typeInto(ship->编辑框货运单号, "SF-100");
    chooseByData(ship->组合框物流单位, 31);
    forms::pumpEvents();
    const std::string shipPath = renderingPath("ship_out");
    ASSERT_TRUE(ship->savePng(shipPath));
    const QImage shipped = testsupport::readRendering(shipPath);
    // The limits on dark pixels make sure that the grid and the box were painted with text,
    // without tying the test to an exact picture.
    EXPECT_GT(testsupport::darkPixels(shipped, testsupport::areaIn(ship->widget(), ship->高级表格1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(shipped, testsupport::areaIn(ship->widget(), ship->编辑框货运单号.widget())), 20);
    EXPECT_EQ(ship->clientWidth(), ship->高级表格1.width());

    auto appointment = openEditor(1);
    EXPECT_EQ("预约时间", appointment->caption());
    const std::string appointmentPath = renderingPath("appointment");
    ASSERT_TRUE(appointment->savePng(appointmentPath));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(appointmentPath),
                                      testsupport::areaIn(appointment->widget(), appointment->日期框预约时间.widget())),
              20);

    auto signOff = openSignOff("103");
    chooseByData(signOff->组合框签单员, 7);
    // The tab one pixel from the top, the grid under it down to the bottom.
    EXPECT_EQ(1, signOff->选择夹1.top());
    EXPECT_EQ(signOff->clientHeight(), signOff->高级表格1.top() + signOff->高级表格1.height());
    const std::string signPath = renderingPath("sign_off");
    ASSERT_TRUE(signOff->savePng(signPath));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(signPath),
                                      testsupport::areaIn(signOff->widget(), signOff->编辑框客户名称.widget())),
              20);
}

// The desk's search seeks each document's lines through their key's index, never reading every line
// of the shop, and finds a document whose lines an older program keyed by its ID as a real, once the
// program's opening has made the key the one form.
TEST_F(ShipmentTest, TheDesksSearchSeeksTheLinesByTheirKeyInWhateverFormItIsStored)
{
    shipping::ShipmentFilter filter;
    filter.start = platform::makeDateTime(2026, 12, 1, 0, 0, 0);
    filter.end = platform::makeDateTime(2026, 12, 14, 0, 0, 0);
    // The search text is run by the sqlite3 program as well, so the plan belongs to the very
    // statement the desk uses.
    std::string sql = shipping::shipmentSearchSql(filter);
    const std::string plan = sqliteTool("explain query plan " + sql);
    // SEARCH with DJID=? means that SQLite seeks in the index, while SCAN would mean reading the
    // whole table. Wrapping DJID in a conversion inside the query would lose the index, which is
    // why the stored keys are brought to one form instead.
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxmx USING INDEX wxmx_djid_cost (DJID=?)")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxmx")) << plan;

    // The eight characters of "select *" are replaced so that the inner query returns one column
    // named ID, which group_concat can collect.
    sql.replace(sql.find("select *"), 8, "select wxsj.ID");
    const std::string found = sqliteTool("select group_concat(ID) from (" + sql + ")");
    ASSERT_EQ("101,103,104,105,107", found);
    // The program's connection is closed first, because the keys are converted when it opens; the
    // odd forms have to be in the file before that.
    programDatabase.close();
    writeElsewhere("update wxmx set DJID = 103.0 where DJID = '103'; update wxmx set DJID = 105 where DJID = '105'");
    // Confirms that the keys really are stored as a real and an integer. If the column had turned
    // them into text at once, the check after opening would prove nothing.
    ASSERT_EQ("103.0,103.0,105", sqliteTool("select group_concat(DJID) from wxmx where ID in (1031, 1032, 1051)"));
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("103,103,105", sqliteTool("select group_concat(DJID) from wxmx where ID in (1031, 1032, 1051)"));
    // The same search finds the same documents as before the keys were altered, so no document
    // lost its lines through the conversion.
    EXPECT_EQ(found, sqliteTool("select group_concat(ID) from (" + sql + ")"));
}

}  // namespace shippingtest
