// The order actions of the context menus: the selection each needs, the order in which it asks
// for a right and looks at the selection, the inputs it sets for the window it opens, the move
// between the two lists and the clearing of the app confirmation.
#include "orderlists/window/orderlistfixture.h"
#include "support/messageanswers.h"

#include <QHeaderView>

#include <deque>

namespace actionstest {

const char* const kSelectFirst = "此功能需要先选择一条信息！";
const char* const kNoRight = "您无权操作此模块！";

class ListActions : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        for (const char* name : {"BatchOperationsForm", "BatchAuditForm", "StoreDispatchForm", "ComplaintForm",
                                 "ContactCardListForm", "FollowUpVisitForm", "SmsSendForm", "OperationLogForm",
                                 "OrderPicturesForm"})
            registerWindow(name, [this, name](const WindowRequest& request) {
                opened.push_back(std::string(name) + "|" + request.tag + "|" + inputsOf(name));
                return std::make_unique<forms::Window>(name, 200, 100);
            });
    }
    void TearDown() override
    {
        for (const char* name : {"BatchOperationsForm", "BatchAuditForm", "StoreDispatchForm", "ComplaintForm",
                                 "ContactCardListForm", "FollowUpVisitForm", "SmsSendForm", "OperationLogForm"})
            registerWindow(name, WindowFactory());
        complaintKindId.clear();
        complaintId.clear();
        complaintOrderId.clear();
        contactListOrderId.clear();
        visitOrderId.clear();
        smsOrderId.clear();
        smsMessageId.clear();
        operationLogDocumentId.clear();
        pictureDocumentId.clear();
        pictureType = 0;
        OrderListTest::TearDown();
    }
    static std::string inputsOf(const std::string& name)
    {
        if (name == "ComplaintForm") return complaintKindId + "," + complaintId + "," + complaintOrderId;
        if (name == "ContactCardListForm") return contactListOrderId;
        if (name == "FollowUpVisitForm") return visitOrderId;
        if (name == "SmsSendForm") return smsOrderId + "," + smsMessageId;
        if (name == "OperationLogForm") return operationLogDocumentId;
        if (name == "OrderPicturesForm") return pictureDocumentId + "," + std::to_string(pictureType);
        return std::string();
    }
    static void operatorWith(const std::string& rights)
    {
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "8");
        // Every store's orders, so that the list holds the fixture's orders whatever the store.
        currentOperatorRow.set("QX", rights + "#90012=1#");
    }
    // The menu item as the operator chooses it; answers what it showed: the balloon's text, the
    // messages, the windows opened.
    std::string choose(OrderListForm& f, const std::string& item)
    {
        const std::deque<int> answers = platform::scriptedMessageAnswers();
        platform::clearShownMessages();
        platform::scriptedMessageAnswers() = answers;
        opened.clear();
        f.气球提示框1.hide();
        chooseMenu(f, item);
        std::string out = f.气球提示框1.shown() ? std::string("balloon:") + f.气球提示框1.text() : std::string();
        for (const std::string& m : shownTexts()) out += (out.empty() ? "" : ";") + std::string("message:") + m;
        for (const std::string& w : opened) out += (out.empty() ? "" : ";") + w;
        return out;
    }
    std::vector<std::string> opened;
};

TEST_F(ListActions, WithoutASelectionEachActionShowsTheBalloonOrNothingAndRightsComeInTheirOrder)
{
    operatorWith("#2112=0#2151=1#2201=1#1171=0#21012=0#91304=0#");
    WorkOrderListForm& f = repairList();
    run("delete from wxsj where ID > 0");
    clickSearch(f);
    ASSERT_EQ(1, f.高级表格1.rowCount());
    const std::string balloon = std::string("balloon:") + kSelectFirst;
    struct Case {
        const char* item;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{
             {"编辑", balloon},
             {"多次维修", balloon},
             {"客户联系卡", balloon},
             {"客户回访", balloon},
             {"发送短信", balloon},
             {"图片管理", balloon},
             {"工单操作日志", ""},                              // nothing, though the right is missing
             {"转至安装单", std::string("message:") + kNoRight},  // the right first
             {"批量派工", ""},                                  // silent refusal
             {"批量审核", ""},
             {"派单 至 门店", std::string("message:") + kNoRight},
         })
        EXPECT_EQ(c.shown, choose(f, c.item)) << c.item;
    operatorWith("#2112=1#");
    EXPECT_EQ(balloon, choose(f, "转至安装单"));
    // While the balloon is up the parts grid takes no input.
    EXPECT_FALSE(f.高级表格配件.enabled());
    f.气球提示框1.hide();
    EXPECT_TRUE(f.高级表格配件.enabled());
    // A double-click on the heading row opens nothing.
    platform::clearShownMessages();
    QTest::mouseDClick(view(f)->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    forms::pumpEvents();
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(ListActions, ASelectedOrderReachesEachWindowThroughItsInputs)
{
    operatorWith("#2151=1#2201=1#1171=1#21012=1#91304=1#21016=1#");
    WorkOrderListForm& f = repairList();
    selectRow(f, 3);  // order 2, completed
    ASSERT_EQ("2", f.高级表格1.cellText(f.高级表格1.focusRow(), f.高级表格1.colCount() - 1));
    EXPECT_EQ("ComplaintForm||36,,2", choose(f, "多次维修"));
    EXPECT_EQ("ContactCardListForm||2", choose(f, "客户联系卡"));
    EXPECT_EQ("FollowUpVisitForm||2", choose(f, "客户回访"));
    EXPECT_EQ("SmsSendForm|新增|2,", choose(f, "发送短信"));
    EXPECT_EQ("OperationLogForm||2", choose(f, "工单操作日志"));
    EXPECT_EQ("OrderPicturesForm||2,1", choose(f, "图片管理"));
    EXPECT_EQ("BatchOperationsForm||", choose(f, "批量派工"));
    EXPECT_EQ("BatchAuditForm||", choose(f, "批量审核"));
    EXPECT_EQ("StoreDispatchForm||", choose(f, "派单 至 门店"));
    // An order without a completion date gets no follow-up.
    selectRow(f, 4);  // order 1
    EXPECT_EQ("message:未完工单据不能回访！", choose(f, "客户回访"));
    // Without right 2151 the repeat repair is refused with the message, after the row test.
    operatorWith("#2151=0#2201=0#");
    EXPECT_EQ(std::string("message:") + kNoRight, choose(f, "多次维修"));
    EXPECT_EQ("", choose(f, "客户联系卡"));

    // A double-click opens the order, in mode 0.
    QTest::mouseDClick(view(f)->viewport(), Qt::LeftButton, {}, cellRect(f, 4, 1).center());
    forms::pumpEvents();
    ASSERT_NE(nullptr, currentWorkOrderWindow);
    EXPECT_EQ("1", workOrderId);
    closeOwnedWindows();
    forms::pumpEvents();
}

TEST_F(ListActions, NewOrdersTakeTheListsKindAndTheInstallationListsPicturesAreKindTwo)
{
    WorkOrderListForm& f = repairList();
    chooseMenu(f, "新增");
    EXPECT_EQ("", workOrderId);
    EXPECT_EQ("0", workOrderOpenMode);
    closeOwnedWindows();
    forms::pumpEvents();
    form.reset();
    InstallationListForm& g = installationList();
    installationOrderList.newOrder();
    EXPECT_EQ("1", workOrderOpenMode);
    closeOwnedWindows();
    forms::pumpEvents();
    selectRow(g, 1);
    EXPECT_EQ("OrderPicturesForm||6,2", choose(g, "图片管理"));
    EXPECT_EQ("OperationLogForm||6", choose(g, "工单操作日志"));
}

TEST_F(ListActions, ConvertingMovesTheOrderToTheOtherListAfterConfirmation)
{
    WorkOrderListForm& f = repairList();
    selectRow(f, 2);  // order 3
    testsupport::answerMessage("否");  // no
    EXPECT_EQ("message:确定要把当前单据【WX-003】转换为[安装单]吗？", choose(f, "转至安装单"));
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    testsupport::answerMessage("是");  // yes
    choose(f, "转至安装单");
    EXPECT_EQ((std::vector<std::string>{"4", "2", "1"}), listed(f.高级表格1));
    EXPECT_EQ("1", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select ZH from wxsj where ID = 3"));
    // Deleted at another desk meanwhile: told, and the row leaves the list.
    selectRow(f, 1);
    writeElsewhere("delete from wxsj where ID = 4");
    testsupport::answerMessage("是");
    EXPECT_EQ("message:确定要把当前单据【WX-004】转换为[安装单]吗？;message:单据【WX-004】已被其他工作站删除，本次没有写入任何数据。",
              choose(f, "转至安装单"));
    EXPECT_EQ((std::vector<std::string>{"2", "1"}), listed(f.高级表格1));
    form.reset();

    InstallationListForm& g = installationList();
    EXPECT_EQ((std::vector<std::string>{"6", "5", "3"}), listed(g.高级表格1));
    selectRow(g, 3);
    testsupport::answerMessage("是");
    EXPECT_EQ("message:确定要把当前单据【WX-003】转换为[维修单]吗？", choose(g, "转至维修单"));
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(g.高级表格1));
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select ZH from wxsj where ID = 3"));
}

// Another workstation deleted the listed order 4 and saved a new order of the same number in the same
// minute: 转至安装单 and 清除APP确认日期 on the listed row leave the new order as it stands.
TEST_F(ListActions, ConvertAndClearOfAnOrderDeletedElsewhereLeaveTheOrderSavedAfterIt)
{
    run("delete from wxsj where ID > 4");
    struct Case {
        const char* item;
        const char* question;
    };
    for (const Case& c : {Case{"转至安装单", "message:确定要把当前单据【WX-004】转换为[安装单]吗？;"}, Case{"清除APP确认日期", ""}}) {
        SCOPED_TRACE(c.item);
        WorkOrderListForm& f = repairList();
        // WX-004 heads the list: the fixture's order, then the one the case before saved.
        const std::string top = listed(f.高级表格1).front();
        ASSERT_EQ("WX-004", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select BH from wxsj where ID = " + top));
        selectRow(f, 1);
        writeElsewhere("delete from wxsj where BH = 'WX-004'");
        // The other workstation's save goes through the same insert routine as this one's.
        dbConnection.execute("insert into wxsj (KID, BH, KHXM, GDDH, HHZT, SH, RQ, MDID, ZH, WGRQ, WXYGH) values "
                             "('1', 'WX-004', '周九', '0571-999', '待修', '0', '2024-03-05 08:00', '2', '', "
                             "'2024-03-05 09:00', '2024-03-05 09:00')");
        ASSERT_EQ("", dbConnection.getLastError());
        const std::string theNewOne = testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select * from wxsj where BH = 'WX-004'");
        testsupport::answerMessage("是");
        EXPECT_EQ(std::string(c.question) + "message:单据【WX-004】已被其他工作站删除，本次没有写入任何数据。", choose(f, c.item));
        EXPECT_EQ(theNewOne, testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select * from wxsj where BH = 'WX-004'"));
        EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from wxsj where ID = " + top));
        form.reset();
        forms::pumpEvents();
    }
}

TEST_F(ListActions, ClearingTheAppConfirmationLeavesAuditedOrdersAlone)
{
    run("update wxsj set WXYGH = '2024-03-02 11:00' where ID in (1, 2)");
    WorkOrderListForm& f = repairList();
    selectRow(f, 4);  // order 1
    // Audited at another desk after the list was filled: the check inside the write sees it.
    writeElsewhere("update wxsj set SHYG = '李会计' where ID = 1");
    EXPECT_EQ("message:当前单据已审核，不能更改！", choose(f, "清除APP确认日期"));
    EXPECT_EQ("|2024-03-02 11:00", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select WGRQ, WXYGH from wxsj where ID = 1"));
    selectRow(f, 3);  // order 2
    EXPECT_EQ("message:清除完成", choose(f, "清除APP确认日期"));
    EXPECT_EQ("0000-00-00 00:00|0000-00-00 00:00",
              testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select WGRQ, WXYGH from wxsj where ID = 2"));
    operatorWith("#21010=0#");
    EXPECT_EQ(std::string("message:") + kNoRight, choose(f, "清除APP确认日期"));
    operatorWith("#21010=1#");
    run("delete from wxsj where ID > 0");
    clickSearch(f);
    EXPECT_EQ("message:没有选择工单条目！", choose(f, "清除APP确认日期"));
}

}  // namespace actionstest
