// The receipt window: the orders waiting for the operator's store, 全选/反选, the receipt with its
// notices deleted, an order taken meanwhile by another workstation, the receipt tab's hook, and an
// operator without a store.
#include "orderlists/handover/handoverfixture.h"

#include "support/readhook.h"
#include "support/renderingcheck.h"

namespace receipttest {

class OrderReceipt : public HandOverTest {
protected:
    void SetUp() override
    {
        HandOverTest::SetUp();
        // Waiting for store 2: 31 and 32 (32 dispatched twice), 33 received already; 34 waits for 3.
        run("insert into wxsj (ID, KID, BH, KHXM, GDDH, LXDZ, DQPP, HHZT, SH, MDID, PDBMID, JDYID, JDRQ) values"
            " (31, '1', 'WX-031', '周一', '0571-031', '湖墅路31号', '格力', '待修', '0', '3', '2', '', '0000-00-00'),"
            " (32, '1', 'WX-032', '吴二', '0571-032', '湖墅路32号', '美的', '待修', '0', '3', '2', '', '0000-00-00'),"
            " (33, '1', 'WX-033', '郑三', '0571-033', '湖墅路33号', '海尔', '待修', '0', '2', '2', '7', '2024-03-01 09:00'),"
            " (34, '1', 'WX-034', '冯四', '0571-034', '湖墅路34号', '海尔', '待修', '0', '2', '3', '', '0000-00-00')");
        run("insert into tctx (DJID, KID, NR) values ('31', '派单', '【派单到】城东店'), ('32', '派单', '【派单到】城西店'),"
            " ('32', '派单', '【派单到】城东店'), ('32', '预约', '上门'), ('34', '派单', '【派单到】城西店')");
    }
    OrderReceiveForm& openReceipt() { return openWindowed<OrderReceiveForm>(); }
    static std::vector<std::string> ids(const OrderReceiveForm& f) { return column(f.高级表格1, 6); }
};

TEST_F(OrderReceipt, ListsTheOrdersWaitingForTheStore)
{
    auto& f = openReceipt();
    EXPECT_EQ("接单窗口", f.caption());
    EXPECT_EQ((std::vector<std::string>{"", "单号", "姓名", "电话", "地址", "牌名型号", "id"}), captions(f.高级表格1));
    EXPECT_EQ((std::vector<int>{40, 100, 100, 80, 150, 150, 0}), widths(f.高级表格1));
    EXPECT_EQ((std::vector<std::string>{"31", "32"}), ids(f));
    EXPECT_EQ((std::vector<std::string>{"WX-031", "周一", "0571-031", "湖墅路31号", "格力"}),
              (std::vector<std::string>{f.高级表格1.cellText(1, 1), f.高级表格1.cellText(1, 2), f.高级表格1.cellText(1, 3),
                                        f.高级表格1.cellText(1, 4), f.高级表格1.cellText(1, 5)}));
    EXPECT_TRUE(f.高级表格1.cellReadOnly(1, 2));
    EXPECT_EQ(" 接单 ", f.工具条1.buttonCaption(1));
    EXPECT_EQ("退出", f.工具条1.buttonCaption(6));
    // Sought in the index of the orders waiting for a store, not read through every order.
    const std::string plan = db("explain query plan " + handover::receivableOrdersSql("2"));
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INDEX wxsj_waiting (PDBMID=?)")) << plan;
}

TEST_F(OrderReceipt, AnOrderWhoseReceiverWasNeverWrittenWaitsAndIsReceived)
{
    run("insert into wxsj (ID, KID, BH, KHXM, HHZT, SH, MDID, PDBMID, JDYID) values (35, '1', 'WX-035', '陈五', '待修', '0', '3',"
        " '2', NULL)");
    auto& f = openReceipt();
    EXPECT_EQ((std::vector<std::string>{"31", "32", "35"}), ids(f));
    pressTool(f.工具条1, 3);
    platform::clearShownMessages();
    pressTool(f.工具条1, 1);
    EXPECT_EQ("35|2|1|2", db("select ID, MDID, JDYID, PDBMID from wxsj where ID = 35"));
    EXPECT_EQ(1, f.高级表格1.rowCount());
}

TEST_F(OrderReceipt, AFailingListIsShownAndEmpty)
{
    testsupport::ReadHook hook;
    hook.failNextReadOf("wxsj");
    auto& f = openReceipt();
    EXPECT_FALSE(platform::shownMessages().empty());
    EXPECT_EQ(1, f.高级表格1.rowCount());
}

TEST_F(OrderReceipt, AnOperatorWithoutAStoreSeesNothing)
{
    // Never-dispatched orders have an empty PDBMID, as an empty store would ask for.
    for (const char* store : {"", "0"}) {
        currentStoreId = store;
        auto& f = openReceipt();
        EXPECT_EQ(1, f.高级表格1.rowCount()) << store;
        EXPECT_TRUE(platform::shownMessages().empty());
        // Even a row ticked by hand is not taken.
        RecordRow listed;
        listed.set("ID", "21");
        const handover::ReceiptOutcome outcome = handover::receiveOrders({listed}, store, "1", "2024-03-05 10:30");
        EXPECT_EQ(0, outcome.received);
        EXPECT_EQ("2", db("select MDID from wxsj where ID = 21"));
    }
}

TEST_F(OrderReceipt, TickAllUntickAllAndReceiveEverything)
{
    auto& f = openReceipt();
    pressTool(f.工具条1, 3);
    EXPECT_TRUE(f.高级表格1.cellChecked(1, 0) && f.高级表格1.cellChecked(2, 0));
    pressTool(f.工具条1, 4);
    EXPECT_FALSE(f.高级表格1.cellChecked(1, 0) || f.高级表格1.cellChecked(2, 0));
    pressTool(f.工具条1, 1);
    EXPECT_EQ("您还没有选择要接收的工单！", lastMessage());
    EXPECT_EQ("3|", db("select MDID, JDYID from wxsj where ID = 31"));

    pressTool(f.工具条1, 3);
    platform::clearShownMessages();
    pressTool(f.工具条1, 1);
    EXPECT_EQ((std::vector<std::string>{"此单已成功接收！"}), shownTexts());
    EXPECT_EQ("31|2|1|2024-03-05 10:30|2\n32|2|1|2024-03-05 10:30|2",
              db("select ID, MDID, JDYID, JDRQ, PDBMID from wxsj where ID in (31, 32) order by ID"));
    // Every 派单 notice of the two, both of the order dispatched twice; other notices stay.
    EXPECT_EQ("32|预约\n34|派单", db("select DJID, KID from tctx order by DJID, KID"));
    EXPECT_EQ(1, f.高级表格1.rowCount());
}

TEST_F(OrderReceipt, TheHandOverNoticeOutlivesSavesOfTheOrderUntilTheStoreReceivesIt)
{
    // Beside the notice: the order's appointment reminder of before, and the reminder of a contact
    // card whose number is the order's.
    run("insert into tctx (DJID, KID, NR) values ('31', '预约', '旧的预约'), ('31', 'khlx', '回访周先生')");
    // What the order's save asks for.
    run("update wxsj set NO = 31, BX = '保内', RQ = '2024-03-04 09:00' where ID = 31");
    // The dispatching store saves the order again, twice.
    currentStoreId = "3";
    for (const char* address : {"湖墅路31号2单元", "湖墅路31号3单元"}) {
        openOrder("31", [&](WorkOrderForm&) {
            setField("LXDZ", address);
            click(workOrderMainToolbarButtons, "save");
            EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
        });
        closeOwnedWindows();
        forms::pumpEvents();
    }
    EXPECT_EQ("湖墅路31号3单元|2", sqliteTool("select LXDZ, PDBMID from wxsj where ID = 31"));
    // The order waits, without an appointment: its reminder goes, the notice and the card's stay.
    EXPECT_EQ("khlx|回访周先生\n派单|【派单到】城东店", sqliteTool("select KID, NR from tctx where DJID = '31' order by KID"));

    // The store it was handed to receives it: the notice goes.
    currentStoreId = "2";
    auto& f = openReceipt();
    ASSERT_EQ("31", f.高级表格1.cellText(1, 6));
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ("此单已成功接收！", lastMessage());
    EXPECT_EQ("khlx", sqliteTool("select group_concat(KID) from tctx where DJID = '31'"));
    EXPECT_EQ("2|湖墅路31号3单元", sqliteTool("select MDID, LXDZ from wxsj where ID = 31"));
}

TEST_F(OrderReceipt, AnOrderTakenMeanwhileIsLeftAloneAndReported)
{
    auto& f = openReceipt();
    // Another workstation re-dispatches 32 to store 3 after the list was loaded.
    db("update wxsj set PDBMID = '3', PDRQ = '2024-03-05 10:20' where ID = 32");
    pressTool(f.工具条1, 3);
    pressTool(f.工具条1, 1);
    EXPECT_EQ("此单已成功接收！\r\n\r\n另有 1 条工单已被其他工作站接收、改派或修改，未做接收：WX-032", lastMessage());
    EXPECT_EQ("2|1", db("select MDID, JDYID from wxsj where ID = 31"));
    EXPECT_EQ("3|3|", db("select MDID, PDBMID, JDYID from wxsj where ID = 32"));
    EXPECT_EQ("2", db("select count(*) from tctx where DJID = '32' and KID = '派单'"));
    // Received by another operator of the store meanwhile: nothing taken, and told so.
    run("update wxsj set PDBMID = '2', JDYID = '', MDID = '3' where ID = 32");
    f.loadReceivableOrders();
    ASSERT_EQ((std::vector<std::string>{"32"}), ids(f));
    db("update wxsj set JDYID = '7', MDID = '2' where ID = 32");
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ("所选的 1 条工单已被其他工作站接收、改派或修改，未做接收：WX-032", lastMessage());
    EXPECT_EQ("2|7", db("select MDID, JDYID from wxsj where ID = 32"));
}

// The order as the receipt list read it: one whose address another workstation corrected since is
// no order the operator ticked, and is left alone with its change and named; the other is received.
TEST_F(OrderReceipt, AnOrderChangedElsewhereSinceListedIsLeftAloneAndNamed)
{
    auto& f = openReceipt();
    db("update wxsj set LXDZ = '湖墅路32号2单元' where ID = 32");
    pressTool(f.工具条1, 3);
    platform::clearShownMessages();
    pressTool(f.工具条1, 1);
    EXPECT_EQ("此单已成功接收！\r\n\r\n另有 1 条工单已被其他工作站接收、改派或修改，未做接收：WX-032", lastMessage());
    EXPECT_EQ("2|1", db("select MDID, JDYID from wxsj where ID = 31"));
    EXPECT_EQ("|湖墅路32号2单元", db("select JDYID, LXDZ from wxsj where ID = 32"));
    // Listed again as it stands, it is received.
    ASSERT_EQ((std::vector<std::string>{"32"}), ids(f));
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ("此单已成功接收！", lastMessage());
    EXPECT_EQ("1", db("select JDYID from wxsj where ID = 32"));
}

TEST_F(OrderReceipt, AFailingBatchChangesNothing)
{
    run("create trigger refuse before delete on tctx begin select raise(abort, '通知删除失败'); end");
    auto& f = openReceipt();
    pressTool(f.工具条1, 3);
    pressTool(f.工具条1, 1);
    EXPECT_NE(std::string::npos, lastMessage().find("通知删除失败"));
    EXPECT_EQ("3|", db("select MDID, JDYID from wxsj where ID = 31"));
    EXPECT_TRUE(f.高级表格1.cellChecked(1, 0) && f.高级表格1.cellChecked(2, 0));
}

TEST_F(OrderReceipt, TheTabGoesIdleOnlyWhenTheListIsEmptied)
{
    int marked = 0;
    handover::setReceiptTabIdler([&] { ++marked; });
    auto& f = openReceipt();
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ((std::vector<std::string>{"32"}), ids(f));
    EXPECT_EQ(0, marked);
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_EQ(1, marked);
    // Without a hook (no main window) the receipt runs all the same.
    handover::setReceiptTabIdler(nullptr);
    run("update wxsj set JDYID = '' where ID = 31");
    f.loadReceivableOrders();
    tick(f.高级表格1, 1);
    pressTool(f.工具条1, 1);
    EXPECT_EQ("1", db("select JDYID from wxsj where ID = 31"));
}

TEST_F(OrderReceipt, ExitClosesAndRendering)
{
    auto& f = openReceipt();
    f.setOuterSize(720, 420);
    tick(f.高级表格1, 2);
    const std::string path = testsupport::renderingPath("orderlists", "orderreceive");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.工具条1.widget())), 30);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.高级表格1.widget())), 200);
    pressTool(f.工具条1, 6);
    EXPECT_FALSE(f.widget()->isVisible());
}

}  // namespace receipttest
