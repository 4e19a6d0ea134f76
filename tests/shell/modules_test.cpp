// Module codes without the window: document codes, the dispatch table and opening documents by
// kind.
#include "documents/opendocument.h"
#include "mainfixture.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderwindows.h"
#include "support/testsupport.h"

// Checks how a module code turns into an open window. A document code is split into a kind ID and
// a mode, a table gives a route its way of opening, and openModule ends in a page of pageHost, a
// modal form or a message. The outcome is read back from globals such as workOrderKindId and from
// the recorded pages, modal forms and messages. Tests on the main form log in first and register
// the windows they expect to open.
TEST(ModuleCodes, DocumentCodesNameAKindAndAMode)
{
    struct Case {
        const char* code;
        const char* kind;
        int mode;
    };
    // The kind ID stands between the leading 913 and the last two digits, which give the mode:
    // 9133301 is 913, 33, 01, so kind 33 in mode 0, while 913110 ends in 10 and gives mode 1. In
    // 91310 nothing is left for the kind, and 9131 is too short for both parts.
    for (const Case c : {Case{"913101", "1", 0}, Case{"9133301", "33", 0}, Case{"913110", "1", 1},
                         Case{"9132101", "21", 0}, Case{"91310", "", 1}, Case{"9131", "", 0}}) {
        EXPECT_EQ(documentCodeKindId(c.code), c.kind) << c.code;
        EXPECT_EQ(documentCodeMode(c.code), c.mode) << c.code;
    }
}

TEST(ModuleCodes, TheDispatchTableKnowsEachCodeOnce)
{
    std::set<std::string_view> seen;
    // insert returns false in second for a code already in the set, so a duplicated route fails
    // with its code.
    for (const ModuleRoute& r : moduleRoutes()) EXPECT_TRUE(seen.insert(r.code).second) << r.code;
    EXPECT_EQ(findModuleRoute("4181")->how, ModuleOpen::Owned);
    EXPECT_EQ(findModuleRoute("2111")->how, ModuleOpen::Page);
    EXPECT_EQ(findModuleRoute("5201")->how, ModuleOpen::Modal);
    EXPECT_EQ(findModuleRoute("2171")->how, ModuleOpen::Nothing);
    EXPECT_EQ(findModuleRoute("sms"), nullptr);
}

class OpenDocumentTest : public MainFormTest {};

TEST_F(OpenDocumentTest, DocumentCodesOpenTheKindsWindowAfterTheRightsCheck)
{
    logInAndOpen();
    for (const char* name : {"GenericDocumentForm", "IncomeExpenseForm", "WorkOrderForm", "PaymentDocumentForm"})
        registerTestWindow(name);
    // 913201 reads as kind 2 and 913701 as kind 7. They go to different forms, and each leaves its
    // ID in a global of its own.
    EXPECT_EQ(openModule("913201"), 1);
    EXPECT_EQ(documentKindId, "2");
    EXPECT_EQ(openModule("913701"), 1) << "daily income";
    EXPECT_EQ(incomeExpenseKindId, "7");
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"GenericDocumentForm", "IncomeExpenseForm"}));
    platform::clearShownMessages();

    // The work order opens as a page unless the workstation asks for a pop-up window.
    EXPECT_EQ(openModule("913101"), 1);
    EXPECT_EQ(pageCaptions(), std::vector<std::string>{"WorkOrderForm窗口"});
    EXPECT_EQ(workOrderId, "");
    EXPECT_EQ(workOrderKindId, "1");
    EXPECT_EQ(workOrderOpenMode, "0");
    openModule("913110");
    EXPECT_EQ(workOrderOpenMode, "1");
    EXPECT_EQ(pageHost.pageCount(), 1) << "the open order was asked to close first";
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    openModule("913101");
    EXPECT_EQ(modalForms(), std::vector<std::string>{"WorkOrderForm"});
    EXPECT_EQ(pageHost.pageCount(), 0);
}

TEST_F(OpenDocumentTest, RepairOrderEntryOpensTheWorkOrderWindowAsAPageOrAPopUp)
{
    MainForm& main = logInAndOpen();
    registerWorkOrderWindows();
    EXPECT_EQ(openModule("913101"), 1);
    ASSERT_EQ(pageCaptions(), std::vector<std::string>{"维修安装工单"});
    ASSERT_NE(currentWorkOrderWindow, nullptr);
    EXPECT_EQ(pageHost.pageWindow(1), currentWorkOrderWindow);
    EXPECT_EQ(workOrderHeaderPanel.getFieldCount(), 30);
    const QImage page = renderWindow(main, "main-with-order-page");
    EXPECT_GT(inkPixels(page, main.高级选择夹导航), 1000) << "the order's fields fill the page area";
    const QRect strip = renderedArea(main.画板选项卡, 0);
    // The rectangle runs from 4 to tabWidth - 40 pixels into the strip, so ink at the tab's two
    // ends does not count as caption.
    EXPECT_GT(inkPixels(page, QRect(strip.left() + 4, strip.top(), pageHost.tabWidth() - 44, strip.height())), 0)
        << "the tab's caption";
    EXPECT_TRUE(platform::shownMessages().empty());

    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    bool shown = false;
    // The step runs while the pop-up is open, the one moment to compare it, since
    // currentWorkOrderWindow is null again once openModule returns. The second operand matters
    // because a failed cast and a null global would compare equal.
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        shown = dynamic_cast<WorkOrderForm*>(&window) == currentWorkOrderWindow && currentWorkOrderWindow;
    });
    openModule("913101");
    // The step holds a reference to the local shown, so it must not stay queued past this test.
    platform::scriptedModalSteps().clear();
    EXPECT_TRUE(shown);
    EXPECT_EQ(pageHost.pageCount(), 0) << "the page closed before the pop-up opened";
    EXPECT_EQ(modalForms(), std::vector<std::string>{"WorkOrderForm"});
    EXPECT_EQ(currentWorkOrderWindow, nullptr);
}

TEST_F(OpenDocumentTest, AWorkOrderWindowThatCannotReadItsKindMakesNoPage)
{
    logInAndOpen();
    registerWorkOrderWindows();
    // With MC empty in row 1 the window cannot load its kind. Neither a page nor
    // currentWorkOrderWindow may be left behind.
    sql("update klb set MC = '' where ID = 1");
    platform::clearShownMessages();
    openModule("913101");
    EXPECT_EQ(messages(), std::vector<std::string>{"无此类单据"});
    EXPECT_EQ(pageHost.pageCount(), 0);
    EXPECT_EQ(currentWorkOrderWindow, nullptr);
}

TEST_F(OpenDocumentTest, AWorkOrderThatStaysOpenKeepsItsOrder)
{
    logInAndOpen();
    registerWindow("WorkOrderForm", [](const WindowRequest&) {
        auto w = std::make_unique<forms::Window>("WorkOrderForm", 400, 300, "工单");
        // Returning 0 refuses the close, so the second openModule cannot replace the page.
        w->on(forms::ev::CloseQuery, [](const forms::Event&) { return 0; });  // unsaved changes kept
        return w;
    });
    openModule("913101");
    ASSERT_EQ(pageHost.pageCount(), 1);
    openModule("913110");
    EXPECT_EQ(pageHost.pageCount(), 1);
    // 913110 would have set the mode to 1, so the globals may be written only after the old page
    // has agreed to close.
    EXPECT_EQ(workOrderOpenMode, "0") << "the shown order's globals are left alone";
    EXPECT_EQ(workOrderKindId, "1");
}

TEST_F(OpenDocumentTest, KindsThatCannotOpenAreReported)
{
    logInAndOpen();
    registerTestWindow("GenericDocumentForm");
    sql("update klb set XS = '假' where ID = 2");
    struct Case {
        const char* kind;
        const char* message;
    };
    // An empty, zero or non-numeric ID is not found, while 9999 gets the same message as kind 2,
    // which was switched off through XS above.
    for (const Case c : {Case{"", "查不到此类单据！"}, Case{"0", "查不到此类单据！"}, Case{"abc", "查不到此类单据！"},
                         Case{"9999", "此单据已被关闭，不能打开！\r\n\r\n  可在系统管理-系统设置里单据设置选项卡启用此单据。"},
                         Case{"2", "此单据已被关闭，不能打开！\r\n\r\n  可在系统管理-系统设置里单据设置选项卡启用此单据。"}}) {
        platform::clearShownMessages();
        documentKindId = "unchanged";
        openDocument(c.kind, "");
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.kind;
        EXPECT_EQ(documentKindId, "unchanged");
    }
    // This reads the message of the last case, kind 2, because each pass clears the earlier ones.
    // Reordering the cases changes what is checked.
    EXPECT_EQ(platform::shownMessages().front().title, "");
    platform::clearShownMessages();
    openDocument("", "");
    EXPECT_EQ(platform::shownMessages().front().title, "错误2");
    // A code whose kind ID names no kind reaches openDocument with an empty ID.
    platform::clearShownMessages();
    // The code splits into 913, 999 and 01. Passed on directly, an unknown number such as 9999
    // above is reported as closed instead.
    openModule("91399901");
    EXPECT_EQ(messages(), std::vector<std::string>{"查不到此类单据！"});
}
