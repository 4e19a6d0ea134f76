// A rework record's repeat-repair order made through the real work-order window: the order is
// saved with the record's note in its remark and kept in the record's XID.
#include "workorders/window/workorderfixture.h"

#include "customers/complaintform.h"
#include "customers/customerswindows.h"

#include <string>

namespace complaintordertest {

// Saves a rework record through the complaint window and answers the work-order window that the
// save opens, then checks what both left in the database. The fixture registers the customer
// windows beside the work-order ones and seeds finished order 40. The kind, order and record ids
// pass through globals, so the test sets them before opening and the teardown clears them for the
// next test.
class ComplaintRepeatRepair : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        registerCustomerWindows();
        run("insert into wxsj (ID, BH, NO, KID, DWID, KHXM, GDDH, LXDZ, DQPP, DQLB, DQXH, JH1, BX, HHZT, WGRQ) values "
            "(40, 'WX-0040', 40, '1', '7', '李四家电', '0571-1234', '北京路1号', '格力', '空调', 'KFR-35', 'J1', '保内', "
            "'已完工', '2024-03-01')");
        run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('40', '9', 10, 1)");
        run("insert into ygsj (ID, BH, MC, YWY, XS, QXZID) values (8, 'G8', '李四', '真', '假', '真')");
    }
    void TearDown() override
    {
        complaintKindId.clear();
        complaintOrderId.clear();
        complaintId.clear();
        WorkOrderWindowTest::TearDown();
    }
};

TEST_F(ComplaintRepeatRepair, TheRealWorkOrderWindowSavesTheOrderWithTheNoteAndTheRecordKeepsIt)
{
    complaintKindId = "36";
    complaintId.clear();
    complaintOrderId = "40";
    bool orderShown = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        auto* complaint = dynamic_cast<ComplaintForm*>(&window);
        ASSERT_NE(nullptr, complaint);
        ASSERT_TRUE(complaint->选择框新建工单.checked());
        complaint->组合框受理人.choose(complaint->组合框受理人.count() - 1);
        complaint->组合框类别.setText("服务态度");
        // This step is queued before the save is clicked, because the order window opens modally
        // inside that click.
        platform::scriptedModalSteps().push_back([&](forms::Window& orderWindow) {
            auto* order = dynamic_cast<WorkOrderForm*>(&orderWindow);
            ASSERT_NE(nullptr, order);
            orderShown = true;
            EXPECT_EQ("李四家电", field("DWID"));
            EXPECT_EQ("此单由WX-0040返修", order->编辑框备注.text());
            ASSERT_EQ("", order->saveWorkOrder()) << lastMessage();
            order->close();
        });
        testsupport::click(complaint->按钮保存.widget());
        forms::pumpEvents();
        EXPECT_EQ("保存完毕！", lastMessage());
    });
    openWindow("ComplaintForm", {WindowPlacement::Modal, nullptr, std::string()});
    // Drops a step that was not used, so it cannot answer a later window; orderShown tells whether
    // the inner one ran.
    platform::scriptedModalSteps().clear();
    ASSERT_TRUE(orderShown);
    const std::string newOrder = sqliteTool("select max(ID) from wxsj");
    EXPECT_NE("40", newOrder);
    // Strings here hold two bytes per Chinese character: 6 for 此单由, 7 for WX-0040 and 4 for 返修
    // make 17, so text after the note is ignored.
    EXPECT_EQ("此单由WX-0040返修", sqliteTool("select BZ from wxsj where ID=" + newOrder).substr(0, 17));
    // XID takes the new order, while LSID keeps order 40 it came from.
    EXPECT_EQ(newOrder + "|40", sqliteTool("select XID, LSID from ts"));
}

}  // namespace complaintordertest
