// The work-order toolbar clicked as the operator does: saving with the after-save habits in a page,
// a pop-up and a window of its own, printing with its save first, the print options, the customer
// edit, the guards of the side group, and the audit with its refusals and its cancellation, shown
// by the sqlite3 tool's view of the order.
#include "common/dialogs/messagebox.h"
#include "common/pagehost/pagehost.h"
#include "documents/unsavedchanges.h"
#include "data/record.h"
#include "documents/documentengine.h"
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "support/heldfault.h"
#include "support/operatorinput.h"
#include "workorders/window/workorderfixture.h"

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The tests press the toolbar's own buttons and read the result from the database, the shown
// messages and the globals the windows share. Menu choices and message answers are queued before
// the click that uses them, because the click runs the whole action before it returns.
class WorkOrderToolbar : public WorkOrderWindowTest {
protected:
    // The fields a new order needs to be saved.
    static void fillCustomer()
    {
        // These four fields are enough for a new order to pass the save's completeness check, so a
        // test that calls this and still sees a refusal has met a different rule.
        setField("DWID", "李四家电", "7");
        setField("GDDH", "13800000000");
        setField("BX", "保外");
        setField("HHZT", "在修");
    }
    // Ticks an after-save habit by way of the menu itself, then asserts that the tick is there.
    // The assertion ends this helper alone, not the test that called it, so the test still runs on
    // after a failure here.
    static void chooseHabit(WorkOrderForm& form, const std::string& item)
    {
        // The choice must be queued before popup(), which takes it as the operator's pick.
        platform::scriptedMenuChoices().push_back(item);
        form.菜单保存.popup();
        ASSERT_TRUE(form.菜单保存.checked(item));
    }
    // Records each opening of the named window: its placement, owner and tag.
    struct Opened {
        std::vector<std::string> names;
        std::vector<WindowRequest> requests;
    };
    static void record(Opened& opened, const std::string& name, const std::function<void()>& whenOpened = nullptr)
    {
        registerWindow(name, [&opened, name, whenOpened](const WindowRequest& request) {
            opened.names.push_back(name);
            opened.requests.push_back(request);
            // Runs while the window is being created, so a test can do here what the operator
            // would have done in it, such as saving a partner.
            if (whenOpened) whenOpened();
            return std::make_unique<forms::Window>(name, 200, 100);
        });
    }
    // The count comes back as text, so tests compare it with "0" or "2". The table name goes into
    // the statement as it is.
    std::string count(const std::string& table) { return scalar("select count(*) from " + table); }
};

// A main window whose page area hosts the work-order window, as the program runs it.
class WorkOrderToolbarInPage : public WorkOrderToolbar {
protected:
    // `main` has to stay declared before `strip` and `area`: members are initialised in order of
    // declaration, and both references are to controls that `main` creates and owns.
    forms::Window main{"HostForm", 1400, 900, "主窗口"};
    forms::DrawPanel& strip = main.add<forms::DrawPanel>("画板选项卡", 1, 0, 1380, 28);
    forms::PageControl& area = main.add<forms::PageControl>("高级选择夹导航", 1, 28, 1380, 840);

    // The page opener is set last, when the main window is loaded and the host has its strip and
    // page area, since a document opened from then on goes straight into the host.
    void SetUp() override
    {
        WorkOrderToolbar::SetUp();
        main.load();
        pageHost.attach(strip, area, 1);
        setPageOpener([](std::unique_ptr<forms::Window> window) { pageHost.openPage(std::move(window), 5, 1); });
    }
    // Undoes SetUp in reverse: first the opener, so that no further window is sent to the host,
    // then the host lets go of the strip and area, and then the window that owns them closes.
    void TearDown() override
    {
        setPageOpener(nullptr);
        pageHost.detach();
        main.close();
        WorkOrderToolbar::TearDown();
    }
};

// A save from the toolbar that the database refuses, for each way a shop's machine refuses it.
using testsupport::HeldFault;

// The parameter is the kind of fault, so the same steps run once for each way the database can
// refuse a write, with a fresh fixture each time.
class WorkOrderRefusedSave : public WorkOrderToolbarInPage, public ::testing::WithParamInterface<HeldFault::Kind> {
protected:
    void SetUp() override
    {
        WorkOrderToolbarInPage::SetUp();
        HeldFault::prepare();
    }
    // The fault and the sqlite3 checks are both given this path, so they act on the very file the
    // program has open.
    std::string db() const { return dir.file("kv_data.wdb"); }
};

// GoogleTest adds this to the test's name in place of an index, so the names must differ between
// kinds and hold nothing but letters, digits and underscores.
std::string refusalName(const ::testing::TestParamInfo<HeldFault::Kind>& info) { return HeldFault::name(info.param); }

}  // namespace

// Types an order into a page, makes the database refuse its save, closes the page with the answer
// 否, then lifts the fault and saves the same order. What was typed has to survive both the refusal
// and the close.
TEST_P(WorkOrderRefusedSave, IsToldOnceInChineseKeepsWhatWasTypedAndAsksAtClose)
{
    openDocument("1", "", 0, 1);
    ASSERT_NE(nullptr, currentWorkOrderWindow);
    WorkOrderForm& form = *currentWorkOrderWindow;
    // With the required fields filled the save gets past its own checks, so the refusal that
    // follows comes from the database.
    fillCustomer();
    testsupport::click(form.编辑框备注.widget());
    testsupport::typeGbk(form.编辑框备注.widget(), "门铃不响");
    // The remark is read back from the control after typing, and the later comparisons use that
    // text rather than the literal that was typed.
    const std::string remark = form.编辑框备注.text();
    // Shows that the window counts as changed before the fault begins; without a change the close
    // further down would have nothing to ask about.
    EXPECT_FALSE(form.collectWorkOrderChanges().empty());

    const char* told = HeldFault::told(GetParam());
    // The optional lets the test end the fault midway: the fault is built in place here and lasts
    // until reset() destroys it.
    std::optional<HeldFault> fault(std::in_place, GetParam(), db());
    click(workOrderMainToolbarButtons, "save");
    EXPECT_EQ(std::vector<std::string>{told}, messages()) << "one box, in Chinese";
    // An empty ID and the number still at [自动] show that the window did not take on the identity
    // of an order that was not stored.
    EXPECT_EQ("", workOrderId);
    EXPECT_EQ("13800000000", field("GDDH"));
    EXPECT_EQ("[自动]", field("BH"));
    EXPECT_EQ(remark, form.编辑框备注.text());

    // The page's close asks, and 否 keeps the order as typed.
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    pageHost.closePageWindow(&form);
    // Lets events queued by the close run first, so the page found below is one that really stayed
    // open.
    forms::pumpEvents();
    // The list holds the refusal from the save and then the question from the close, so the
    // refusal was not shown a second time.
    EXPECT_EQ((std::vector<std::string>{told, kUnsavedChangesQuestion}), messages());
    ASSERT_EQ(1, pageHost.findPage("WorkOrderForm"));
    EXPECT_EQ(remark, form.编辑框备注.text());

    // Destroying the fault ends it, and the save below meets a database that can be written again.
    fault.reset();
    if (GetParam() == HeldFault::DamagedPage) return;  // nothing more is written to a damaged file
    click(workOrderMainToolbarButtons, "save");
    // Still the two earlier messages, so this save went through without a box.
    EXPECT_EQ(2u, messageCount()) << lastMessage();
    // Exactly one row: the refused save left none behind and the second wrote one. The file is
    // read from outside the program's own connection.
    EXPECT_EQ("1", testsupport::sqlite3Says(db(), "select count(*) from wxsj where KID = '1' and GDDH = '13800000000'"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(db(), "pragma integrity_check"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, WorkOrderRefusedSave,
                         ::testing::Values(HeldFault::Lock, HeldFault::FullDisk, HeldFault::ReadOnlyFile, HeldFault::DamagedPage),
                         refusalName);

// Takes a stored order through both directions. SH goes from empty to 3 with the audit and to 1
// with its cancellation, so a cancelled order can be told from one that was not audited before.
// The window's own state has to match the row after each step.
TEST_F(WorkOrderToolbar, AuditFromTheToolbarAndItsCancellation)
{
    // The row carries what the save and the audit check: WGRQ is filled because an empty one is
    // refused as 完工日期输入有误, and BX is filled because the save before the audit refuses an order
    // without it.
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05', '2024-03-05 09:00')");
    openOrder("40", [&](WorkOrderForm& form) {
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ("3", scalar("select SH from wxsj where ID = 40")) << lastMessage();
        EXPECT_EQ("3", workOrderAuditState);
        form.savePng(renderingPath("audited-order"));

        // An audited order's bar is disabled; the menu "审核" still cancels the audit.
        EXPECT_FALSE(button(workOrderMainToolbarButtons, "xl4")->enabled());
        // Both the menu choice and the Yes to its question have to be queued now, as popup()
        // carries the cancellation through before it returns the chosen item.
        platform::scriptedMenuChoices().push_back("取消审核");
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        EXPECT_EQ("取消审核", form.菜单审核.popup());
        EXPECT_EQ("1", scalar("select SH from wxsj where ID = 40")) << lastMessage();
        EXPECT_EQ("1", workOrderAuditState);
    });
}

// A stored main bar may leave out the "sh" button; the menu "审核" then stays open, and the audit
// itself refuses an operator without the audit right, saving nothing either.
TEST_F(WorkOrderToolbar, TheAuditMenuWithoutTheAuditButtonIsRefusedWithoutTheRight)
{
    // This stored layout lists just "save" and "xl4", which is what leaves the bar without "sh".
    // It has to be in the table before the order is opened and its bar is built.
    run("insert into sysinfo (BH, MC, SZ) values ('djdh', '主导航', "
        "'{\"n\":\"\",\"c\":\"主导航\",\"H\":{\"save\":{\"c\":\"保存\",\"w\":10,\"t\":0,\"i\":4},"
        "\"xl4\":{\"c\":\"\",\"w\":10,\"t\":1}}}')");
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05', '2024-03-05 09:00')");
    // The row is cleared first so that no right of the fixture's operator remains beside the ones
    // set here.
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "2");
    // Here 913104 is present with the value 0 and the audit is refused. Further down the rights
    // are "#0000=1#" without that entry, and the same audit is allowed.
    currentOperatorRow.set("QX", "#0000=1#913104=0#");
    currentOperatorId = "2";
    openOrder("40", [&](WorkOrderForm& form) {
        ASSERT_EQ(nullptr, button(workOrderMainToolbarButtons, "sh"));
        setField("JH1", "J-40");
        platform::scriptedMenuChoices().push_back("审核单据");
        click(workOrderMainToolbarButtons, "xl4");
        // The queued choice was used up, so the menu did open and the refusal below comes from the
        // audit rather than from a menu that stayed shut.
        EXPECT_TRUE(platform::scriptedMenuChoices().empty());
        EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
        // A lone bar is two empty columns: neither the audit nor the J-40 typed into the window
        // reached the row, so the right is checked before the save.
        EXPECT_EQ("|", sqliteTool("select SH, JH1 from wxsj where ID = 40"));
        EXPECT_EQ("", workOrderAuditState);
        EXPECT_EQ("J-40", field("JH1")) << "what was typed stays";

        // A direct call of the audit is refused the same way.
        form.auditWorkOrder();
        EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
        EXPECT_EQ("", scalar("select SH from wxsj where ID = 40"));

        // Given the right, the same menu saves and audits.
        currentOperatorRow.set("QX", "#0000=1#");
        platform::scriptedMenuChoices().push_back("审核单据");
        click(workOrderMainToolbarButtons, "xl4");
        // The J-40 typed before the refusals is stored together with the audit, which shows that
        // the window kept it as an unsaved change.
        EXPECT_EQ("3|J-40", sqliteTool("select SH, JH1 from wxsj where ID = 40")) << lastMessage();
    });
}

// Audited in the window, the order is shown again read-only as stored: nothing could change, so
// closing it asks nothing; neither does the audited order opened again.
TEST_F(WorkOrderToolbar, AnOrderJustAuditedClosesWithoutAQuestion)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05', '2024-03-05 09:00')");
    openOrder("40", [&](WorkOrderForm& form) {
        setField("JH1", "J-40");
        form.auditWorkOrder();
        ASSERT_EQ("3|J-40", sqliteTool("select SH, JH1 from wxsj where ID = 40")) << lastMessage();
        // The audit saved the J-40, so what the window shows and what is stored agree, and no
        // change is left to ask about.
        EXPECT_EQ("", form.collectWorkOrderChanges());
        // Messages add up through a test. Clearing them here means that the empty list below
        // speaks for the close alone.
        platform::clearShownMessages();
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ(std::vector<std::string>{}, messages());
    });
    // A second window loads the audited order from the database, so this round does not depend on
    // anything the first one remembered.
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_EQ("", form.collectWorkOrderChanges());
        platform::clearShownMessages();
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ(std::vector<std::string>{}, messages());
    });
}

// No window is registered under the names these three buttons open, and each click has to end in
// one message saying so. The order is a stored one because on an unsaved order these buttons stop
// earlier and open nothing.
TEST_F(WorkOrderToolbar, CustomerWindowsNotBuiltSaySo)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, SH) values (41, 'WX-0041', 41, '1', '2', '0', '7', '李四家电', '')");
    openOrder("41", [&](WorkOrderForm&) {
        for (const char* tag : {"khhf", "wxzl", "djrz"}) {
            // Messages pile up from one button to the next, so the count is taken anew before each
            // click and has to grow by exactly one.
            const std::size_t before = platform::shownMessages().size();
            click(workOrderSubToolbarButtons, tag);
            EXPECT_EQ(before + 1, platform::shownMessages().size()) << tag;
            EXPECT_EQ(windowNotAvailableText, lastMessage()) << tag;
        }
    });
}

// Saves three times in one page under changing habits: with none, with save-and-new, and with
// save-and-close added. The last save takes the page away.
TEST_F(WorkOrderToolbarInPage, SavingWithTheHabitsReloadsStartsANewOrderOrClosesThePage)
{
    openDocument("1", "", 0, 1);
    ASSERT_NE(nullptr, currentWorkOrderWindow);
    ASSERT_EQ(1, pageHost.findPage("WorkOrderForm"));
    // The reference is good only while the page is open. After the closing save at the end of the
    // test it must not be used.
    WorkOrderForm& form = *currentWorkOrderWindow;

    // No habit: the saved order is shown again under its number.
    fillCustomer();
    click(workOrderMainToolbarButtons, "save");
    EXPECT_EQ(0u, messageCount()) << lastMessage();
    EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
    const std::string first = scalar("select max(ID) from wxsj");
    EXPECT_EQ(first, workOrderId);
    EXPECT_EQ(scalar("select BH from wxsj where ID = " + first), field("BH"));
    EXPECT_NE("[自动]", field("BH"));

    // Save and new: the next order starts blank.
    chooseHabit(form, "习惯:保存后新增");
    form.气球提示框1.hide();
    // The window still shows the order saved above, so this writes that order again before the
    // blank one appears.
    click(workOrderMainToolbarButtons, "save");
    EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
    EXPECT_EQ("", workOrderId);
    EXPECT_EQ("[自动]", field("BH"));
    EXPECT_EQ("", field("GDDH"));

    // Save and close, with both habits ticked the close wins: the page goes.
    fillCustomer();
    chooseHabit(form, "习惯:保存后关闭");
    click(workOrderMainToolbarButtons, "save");
    EXPECT_EQ(0u, messageCount()) << lastMessage();
    // Three saves but two orders, since the second save went to the first order's row.
    EXPECT_EQ("2", count("wxsj"));
    EXPECT_EQ(0, pageHost.findPage("WorkOrderForm"));
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
}

// Two ways an order closes after its save: a repeat repair does so without any habit ticked, in a
// pop-up, and an ordinary order does so by the habit, in a window of its own.
TEST_F(WorkOrderToolbar, ARepeatRepairClosesAfterItsSaveInAPopUpAndAWindowOfItsOwnClosesItself)
{
    // This finished order is the one the source tag names by its ID 40. The test fills in no field
    // itself, so the customer data the new order needs to be saved comes from this row.
    run("insert into wxsj (ID, BH, NO, KID, DWID, KHXM, GDDH, BX, HHZT) values"
        " (40, 'WX-0040', 40, '1', '7', '李四家电', '0571-1234', '保外', '已完工')");
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    workOrderSourceTag = "返修wxsj_40";
    openNewOrder(0, [&](WorkOrderForm& form) {
        // With the habit shown to be off, the close after the save can be put down to the repeat
        // repair alone.
        ASSERT_FALSE(form.菜单保存.checked("习惯:保存后关闭"));
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
        // The form can still be asked here because the callback is running; loaded() turning false
        // is the sign that it closed.
        EXPECT_FALSE(form.loaded());
    });
    EXPECT_EQ("2", count("wxsj"));

    // Without a main window hosting pages the order is a window of its own: it closes itself.
    workOrderSourceTag.clear();
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "假", sysIniPath);
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillCustomer();
        chooseHabit(form, "习惯:保存后关闭");
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ("3", count("wxsj"));
    });
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
}

// The habit of closing after a save is ticked throughout, so a save that fails or is declined but
// still ran the after-save steps would show up as a closed window.
TEST_F(WorkOrderToolbar, ARefusedOrDeclinedSaveKeepsTheWindowAsItWas)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        chooseHabit(form, "习惯:保存后关闭");
        setField("DWID", "李四家电", "7");
        setField("BX", "");
        setField("JH1", "JH-001");
        click(workOrderMainToolbarButtons, "save");
        // A find() result of 0 means that the message begins with this text. Whatever follows it,
        // such as the fields left out, is not compared.
        EXPECT_EQ(0u, lastMessage().find("数据不完整，请填写完整再保存！")) << lastMessage();
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("JH-001", field("JH1"));
        EXPECT_EQ("0", count("wxsj"));

        // The operator says no to the duplicate's question: nothing more is shown.
        run("insert into wxsj (ID, BH, NO, KID, JH1, CPBH) values (36, 'WX-0036', 36, '1', 'JH-001', 'CP-01')");
        // With JH-001 already typed, both JH1 and CPBH now match order 36, and the setting below
        // makes the save ask about the duplicate instead of letting it pass.
        setField("CPBH", "CP-01");
        systemSettings.setDuplicateOrderRule(0);
        systemSettings.setDuplicateOrderAction(1);
        fillCustomer();
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        const std::size_t shown = messageCount();
        click(workOrderMainToolbarButtons, "save");
        // One message more is the question itself. A second one would mean that the declined save
        // was reported as an error as well.
        EXPECT_EQ(shown + 1, messageCount()) << lastMessage();
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("1", count("wxsj"));
        EXPECT_EQ("", workOrderId);
    });
    // The setting is shared by the whole program, so it is put back to the value at which a
    // duplicate raises no question.
    systemSettings.setDuplicateOrderAction(0);
}

// A recorder takes the printer's place and keeps a copy of the shared request at each call, since
// the next print overwrites it. The number of copies then tells whether a refused save held the
// print back.
TEST_F(WorkOrderToolbar, PrintSavesFirstWhenAskedAndTheOptionsListTheTemplates)
{
    std::vector<DocumentPrintRequest> printed;
    registerRoutine("printCurrentDocument", [&] { printed.push_back(documentPrintRequest); });
    openNewOrder(0, [&](WorkOrderForm& form) {
        // Without the switch a new order is printed as it is (the printer refuses it).
        click(workOrderMainToolbarButtons, "print");
        // An ASSERT, because the lines below index the vector and must not run if it is empty.
        ASSERT_EQ(1u, printed.size());
        EXPECT_EQ("", printed[0].templateId);
        EXPECT_EQ("01", printed[0].iniKey);
        EXPECT_EQ("", printed[0].documentId);
        EXPECT_EQ("0", count("wxsj"));

        // With it the order is saved first and the saved order printed; a refused save prints nothing.
        platform::writePrivateProfileString("打印自动保存", "01", "真", sysIniPath);
        click(workOrderMainToolbarButtons, "print");
        // Still one: the switch made the print save first, the incomplete order was refused, and
        // the printer was not called.
        EXPECT_EQ(1u, printed.size());
        EXPECT_EQ(0u, lastMessage().find("数据不完整")) << lastMessage();
        fillCustomer();
        click(workOrderMainToolbarButtons, "print");
        ASSERT_EQ(2u, printed.size());
        EXPECT_EQ(scalar("select max(ID) from wxsj"), printed[1].documentId);

        // The options of a blank database: its shipped 维修单, the designer and the switch.
        click(workOrderMainToolbarButtons, "xl2");
        const std::string options = form.气球提示框1.text();
        EXPECT_NE(std::string::npos, options.find("<a msg=1>")) << options;
        EXPECT_NE(std::string::npos, options.find("<a msg=样式设计>")) << options;
        EXPECT_NE(std::string::npos, options.find("<a msg=打印时保存>")) << options;
        std::size_t links = 0;
        // Counts the links by searching again from one character past the last hit. The three
        // found are the ones checked by name above, so no further template is offered.
        for (std::size_t at = options.find("<a "); at != std::string::npos; at = options.find("<a ", at + 1)) ++links;
        EXPECT_EQ(3u, links) << options;
    });
    // The recorder refers to the local vector, so it is taken out before that vector is destroyed.
    registerRoutine("printCurrentDocument", nullptr);
}

// Order 40 names partner 7, and order 41 has a customer typed in with no partner behind it. The
// editor is opened for the first with and without a save, and is not opened for the second.
TEST_F(WorkOrderToolbar, TheCustomerEditWritesThePartnerIntoTheOrder)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, YDDH, LXDZ, YZBM, BX, SH) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '1', '2', '旧址', '', '保外', ''),"
        " (41, 'WX-0041', 41, '1', '2', '0', '', '散客', '1', '2', '旧址', '', '保外', '')");
    Opened opened;
    // The editor saves a partner whose name holds a quote.
    record(opened, "PartnerEditForm", [this] {
        run("update khsj set MC = 'O''Brien电器', GDDH = '0571-8888', YDDH = '139', LXDZ = '西湖路2号', LXR = '王''五'"
            " where ID = 7");
        // This flag is how the editor reports a save to its caller. The later recording leaves it
        // out and so stands for an editor closed without saving.
        partnerEditSaved = 1;
    });
    openOrder("40", [&](WorkOrderForm&) {
        click(workOrderSubToolbarButtons, "khbj");
        ASSERT_EQ(1u, opened.names.size());
        EXPECT_EQ(WindowPlacement::Modal, opened.requests[0].placement);
        EXPECT_EQ("修改", opened.requests[0].tag);
        EXPECT_EQ("7", partnerEditId);
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        // The partner's MC arrives in KHXM and its LXR in YZBM. The doubled quotes in the
        // statement above are single quotes in the stored names, so this also shows that a quote
        // in a name survives being written into the order.
        EXPECT_EQ("O'Brien电器|0571-8888|139|西湖路2号|王'五",
                  sqliteTool("select KHXM, GDDH, YDDH, LXDZ, YZBM from wxsj where ID = 40"));
        EXPECT_EQ("0571-8888", field("GDDH"));
        EXPECT_EQ("西湖路2号", field("LXDZ"));
        // The other order is untouched.
        EXPECT_EQ("散客|旧址", sqliteTool("select KHXM, LXDZ from wxsj where ID = 41"));
    });
    closeOwnedWindows();
    forms::pumpEvents();

    // The editor closed without saving changes nothing.
    record(opened, "PartnerEditForm");
    // The partner now differs from the order on purpose: had the order been rewritten after all,
    // its address would read 别处 below.
    run("update khsj set LXDZ = '别处' where ID = 7");
    openOrder("40", [&](WorkOrderForm&) {
        click(workOrderSubToolbarButtons, "khbj");
        EXPECT_EQ(2u, opened.names.size());
        EXPECT_EQ("西湖路2号", sqliteTool("select LXDZ from wxsj where ID = 40"));
    });
    closeOwnedWindows();
    forms::pumpEvents();

    // A customer typed into the order has no partner to edit.
    openOrder("41", [&](WorkOrderForm& form) {
        click(workOrderSubToolbarButtons, "khbj");
        // `opened` counts over the whole test, so the unchanged 2 means that no editor was opened
        // for this order.
        EXPECT_EQ(2u, opened.names.size());
        EXPECT_EQ("该客户信息可以直接在单据中输入！", form.气球提示框1.text());
    });
    registerWindow("PartnerEditForm", nullptr);
}

// Goes through the side buttons twice, first on an unsaved order and then on the same order saved.
// The windows get their order through shared variables such as visitOrderId, so those are checked
// along with the openings.
TEST_F(WorkOrderToolbar, TheSideGroupNeedsASavedOrderAndOpensItsWindowsWithTheirInputs)
{
    Opened opened;
    for (const char* name : {"FollowUpVisitForm", "OrderPicturesForm", "ContactCardEditForm", "SmsSendForm", "OperationLogForm"})
        record(opened, name);
    openNewOrder(0, [&](WorkOrderForm& form) {
        struct Guard {
            const char* key;
            const char* tip;  // "" for none
        };
        for (const Guard& g : {Guard{"khhf", ""}, Guard{"tpgl", "必须先保存数据，才能上传图片！"},
                               Guard{"khlxk", "此功能要求必须先保存数据，才能操作！"}, Guard{"djrz", "必须先保存数据，才能使用此功能！"}}) {
            // The balloon is hidden and its text emptied before each key, or a tip left by the key
            // before could pass for this one's. It matters most for "khhf", which is expected to
            // show none.
            form.气球提示框1.hide();
            form.气球提示框1.showAt(0, 0, "");
            // "tpgl" has a button only when a stored layout carries it.
            if (std::string(g.key) == "tpgl")
                form.onWorkOrderToolbar(g.key);
            else
                click(workOrderSubToolbarButtons, g.key);
            EXPECT_EQ(g.tip, form.气球提示框1.text()) << g.key;
        }
        EXPECT_TRUE(opened.names.empty());
        EXPECT_EQ(0u, messageCount()) << lastMessage();

        // The SMS window opens for an unsaved order too, without an order.
        smsOrderId = "99";
        // The 99 stands for an ID left over from an earlier use. The click has to clear it, or the
        // message would be tied to the wrong order.
        click(workOrderSubToolbarButtons, "fsdx");
        ASSERT_EQ(std::vector<std::string>{"SmsSendForm"}, opened.names);
        EXPECT_EQ("新增", opened.requests[0].tag);
        EXPECT_EQ("", smsOrderId);

        // A key the handler does not know does nothing.
        form.onWorkOrderToolbar("xyz");
        EXPECT_EQ(1u, opened.names.size());

        fillCustomer();
        click(workOrderMainToolbarButtons, "save");
        const std::string id = workOrderId;
        ASSERT_NE("", id);
        // Emptied by assignment so that the recorders, which refer to this same object, go on
        // filling it and the indexes below start at 0.
        opened = Opened{};
        click(workOrderSubToolbarButtons, "khhf");
        EXPECT_EQ(id, visitOrderId);
        form.onWorkOrderToolbar("tpgl");
        EXPECT_EQ(id, pictureDocumentId);
        EXPECT_EQ(1, pictureType);
        click(workOrderSubToolbarButtons, "khlxk");
        EXPECT_EQ(id, contactCardOrderId);
        EXPECT_EQ("", contactCardId);
        click(workOrderSubToolbarButtons, "fsdx");
        EXPECT_EQ(id, smsOrderId);
        click(workOrderSubToolbarButtons, "djrz");
        EXPECT_EQ(id, operationLogDocumentId);
        // One opening for each click, in the order of the clicks, so requests[0] below is the
        // visit window and requests[1] the pictures window.
        EXPECT_EQ((std::vector<std::string>{"FollowUpVisitForm", "OrderPicturesForm", "ContactCardEditForm", "SmsSendForm",
                                            "OperationLogForm"}),
                  opened.names);
        EXPECT_EQ(WindowPlacement::Modal, opened.requests[0].placement);
        EXPECT_EQ(&form, opened.requests[0].owner);
        EXPECT_EQ(WindowPlacement::Owned, opened.requests[1].placement);
        EXPECT_EQ(&form, opened.requests[1].owner);
    });
    for (const char* name : {"FollowUpVisitForm", "OrderPicturesForm", "ContactCardEditForm", "SmsSendForm", "OperationLogForm"})
        registerWindow(name, nullptr);
}

// With an empty rights string the log is refused even for a stored order, and the refusal comes
// before the window is created.
TEST_F(WorkOrderToolbar, TheOperationLogNeedsItsRight)
{
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "2");
    currentOperatorRow.set("QX", "");
    currentOperatorId = "2";
    Opened opened;
    record(opened, "OperationLogForm");
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, SH) values (41, 'WX-0041', 41, '1', '2', '0', '7', '李四家电', '')");
    openOrder("41", [&](WorkOrderForm&) {
        click(workOrderSubToolbarButtons, "djrz");
        EXPECT_EQ("您无权操作此模块！", lastMessage());
        EXPECT_TRUE(opened.names.empty());
    });
    registerWindow("OperationLogForm", nullptr);
}

// WGRQ is empty here, so the save passes and the audit's own check refuses. The second half
// empties BX, and then the save in front of the audit refuses first.
TEST_F(WorkOrderToolbar, AnAuditRefusedByItsChecksLeavesTheOrderOpenAtThePageToMend)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '', '2024-03-05 09:00')");
    openOrder("40", [&](WorkOrderForm& form) {
        // Starts on another page than the one to be mended, so the move to page 0 below is the
        // audit's doing.
        form.高级选择夹返馈.setCurrentItem(2);
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ("完工日期输入有误！", lastMessage());
        EXPECT_EQ(0, form.高级选择夹返馈.currentItem());
        EXPECT_EQ("", scalar("select SH from wxsj where ID = 40"));

        // A save that is refused is shown and nothing is audited.
        setField("BX", "");
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ(0u, lastMessage().find("数据不完整")) << lastMessage();
        EXPECT_EQ("", scalar("select SH from wxsj where ID = 40"));
    });
}

namespace {

// Another workstation changes the order between this window's load and its save.
class WorkOrderMeanwhile : public WorkOrderToolbar {
protected:
    // Order 40 is complete enough to be saved and audited, so a refusal in these tests comes from
    // what the other workstation did.
    void SetUp() override
    {
        WorkOrderToolbar::SetUp();
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ, JH1) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05',"
            " '2024-03-05 09:00', 'J-0')");
        // Two compressors issued to the order from warehouse 1, which holds three more.
        run("insert into wxmx (DJID, PJID, SL, DJ, JE, KFID, KID, ZT) values ('40', '12', -2, 150, -300, '1', '1', '用户结算')");
        // The 3 no longer includes the 2 on the order. A save that gives the 2 back and takes them
        // again has to end at 3, which the tests can compare directly.
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 3, 100)");
    }
    // A statement run by the other workstation, on a connection of its own.
    void otherWorkstation(const std::string& sql)
    {
        // A separate connection makes the change as another program would, so the open window is
        // not told of it. The connection waits for no lock, so the program must not be in the
        // middle of a write when this is called.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        // The message is copied and the connection closed before the assertion, because a failing
        // ASSERT returns at once and would skip both.
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(SQLITE_OK, rc) << message;
    }
    // The order, its lines, the stock and the money side, as the sqlite3 tool reads them.
    std::string orderAsStored()
    {
        // Joins everything that a save, audit or settlement could alter into one string. Taken
        // before and after a click, two equal strings show that the refused action left none of it
        // changed, the partner's balance included.
        return sqliteTool("select SH, SHYG, JSBH, JSLB, JSDWID, JH1, HHZT from wxsj where ID = 40") + "/" +
               sqliteTool("select group_concat(PJID || ':' || SL) from wxmx where DJID = '40'") + "/" +
               sqliteTool("select group_concat(Qty) from pjkc") + "/" + sqliteTool("select count(*) from djfygl") + "/" +
               sqliteTool("select count(*) from sfkmx") + "/" + sqliteTool("select YE from khsj where ID = 7");
    }
};

}  // namespace

// The window is loaded before the audit, so it still takes the order for an open one. Both its
// save and its own audit have to find the stored state and stop.
TEST_F(WorkOrderMeanwhile, AnOrderAuditedMeanwhileIsRefusedAndItsAuditStands)
{
    openOrder("40", [&](WorkOrderForm&) {
        setField("JH1", "J-A");
        // The audit goes straight through the document engine, past the window, which therefore
        // keeps showing the order as not audited.
        ASSERT_EQ("", documentEngine.auditDocument(loadedWorkOrderLines, "40", "2024-03-05 10:30", "1", "7", "", "", "1", "100", "0",
                                                   "0", workOrderKindRules));
        const std::string audited = orderAsStored();
        ASSERT_EQ(0u, audited.find("3|张三|")) << audited;

        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ("此单已由【张三】审核，只能修改备注，请重新打开此单！", lastMessage());
        EXPECT_EQ(audited, orderAsStored());
        // An audit from the stale window stops at its save: nothing is posted a second time.
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ("此单已由【张三】审核，只能修改备注，请重新打开此单！", lastMessage());
        EXPECT_EQ(audited, orderAsStored());
    });
}

// A settlement changes the order's row while the window is open. The stale save is refused so that
// it cannot write the old, empty settlement back, and after a reload the same window saves
// normally.
TEST_F(WorkOrderMeanwhile, AnOrderSettledMeanwhileIsRefusedAndKeepsItsSettlement)
{
    openOrder("40", [&](WorkOrderForm& form) {
        setField("JH1", "J-A");
        RecordRow settlement;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"BH", "[自动]"}, {"KID", "8"}, {"DWID", "5"}, {"RQ", "2024-03-05 10:40"}, {"ZDRQ", "2024-03-05 10:40"}})
            settlement.set(name, value);
        // Writing the settlement also fills its ID into the row passed in, which the comparisons
        // below read from there.
        ASSERT_EQ("", documentEngine.writeSettlementDocument(settlement, {"40"}));
        const std::string settled = orderAsStored();
        // The two leading bars are the empty SH and SHYG. After them come the settlement's ID, its
        // kind and partner, and J-0, the value from before the window's typing.
        ASSERT_EQ(0u, settled.find("||" + settlement.get("ID") + "|厂家结算|5|J-0|")) << settled;

        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ("此单的厂家结算已经改变，请重新打开此单！", lastMessage());
        EXPECT_EQ(settled, orderAsStored());

        // Shown again, the settled order saves.
        form.loadWorkOrder();
        // Typed again because the reload put the stored order in place of what the window held.
        setField("JH1", "J-B");
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ("J-B|" + settlement.get("ID") + "|厂家结算|5",
                  sqliteTool("select JH1, JSBH, JSLB, JSDWID from wxsj where ID = 40"));
    });
}

// Runs the same save twice, against an order that is gone and against a different one now standing
// at its ID. The second case shows that neither the ID nor the number is enough to recognise the
// order.
TEST_F(WorkOrderMeanwhile, AnOrderDeletedMeanwhileIsToldAsDeletedAlsoWhenANewOneTookItsIdAndNumber)
{
    for (const bool newOne : {false, true}) {
        SCOPED_TRACE(newOne ? "a new one took its ID" : "deleted");
        openOrder("40", [&](WorkOrderForm&) {
            setField("JH1", "J-A");
            otherWorkstation("delete from wxmx where DJID = '40'; delete from wxsj where ID = 40;");
            if (newOne)
                otherWorkstation("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, HHZT, SH, RQ, JH1, ZDYG, ZDRQ) values"
                                 " (40, 'WX-0040', 40, '1', '2', '0', '8', '王五', '待修', '', '2024-03-05 11:00', 'J-9', '李四',"
                                 " '2024-03-05 11:00')");
            // Taken after the other workstation's change, so the comparison covers what this
            // window's save does and nothing else.
            const std::string before = orderAsStored();
            platform::clearShownMessages();

            click(workOrderMainToolbarButtons, "save");
            // Told once, with no offer to open what stands at its ID now.
            EXPECT_EQ(1u, messageCount());
            EXPECT_EQ("单据【WX-0040】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
            EXPECT_EQ(before, orderAsStored());
            // Without a row the tool prints nothing, hence the empty string in the first case. In
            // the second the newcomer keeps its own customer and JH1.
            EXPECT_EQ(newOne ? "王五|J-9" : "", sqliteTool("select KHXM, JH1 from wxsj where ID = 40"));
            EXPECT_EQ("J-A", field("JH1")) << "what was typed stays";
        });
        // The order as it stood, for the next case.
        run("delete from wxsj where ID = 40");
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ, JH1) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05',"
            " '2024-03-05 09:00', 'J-0')");
        // The stock row is not inserted again, because the statements above touched the order and
        // its lines alone.
        run("insert into wxmx (DJID, PJID, SL, DJ, JE, KFID, KID, ZT) values ('40', '12', -2, 150, -300, '1', '1', '用户结算')");
    }
}

// Not every change made elsewhere refuses a save. These columns belong to other steps of the work,
// and the save has to go through and leave them as the other workstation wrote them.
TEST_F(WorkOrderMeanwhile, ADispatchAReceiptAndAFollowUpMadeMeanwhileStand)
{
    openOrder("40", [&](WorkOrderForm&) {
        setField("JH1", "J-A");
        // The window was loaded before this and still holds the earlier values, so a save that
        // wrote all its columns back would undo these.
        otherWorkstation("update wxsj set PDBMID = '3', PDRQ = '2024-03-05 10:40', JDYID = '9', JDRQ = '2024-03-05 10:45',"
                         " MDID = '3', HFJG = '满意', HFRY = '赵六', HFSJ = '2024-03-05 10:50' where ID = 40");
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ("  数据保存成功！      ", currentWorkOrderWindow->气球提示框1.text()) << lastMessage();
        EXPECT_EQ("J-A|3|2024-03-05 10:40|9|2024-03-05 10:45|3|满意|赵六|2024-03-05 10:50",
                  sqliteTool("select JH1, PDBMID, PDRQ, JDYID, JDRQ, MDID, HFJG, HFRY, HFSJ from wxsj where ID = 40"));
        EXPECT_EQ("12:-2.0", sqliteTool("select group_concat(PJID || ':' || SL) from wxmx where DJID = '40'"));
        // The order's 2 were given back and taken again, or not touched at all; either way the
        // stock has to stay at 3.
        EXPECT_EQ("3.0", sqliteTool("select Qty from pjkc where PJID = '12'"));
    });
}

// Guards against a second copy. After the save that goes before the print, the window has to carry
// the new order's ID and number, so that later saves update that row instead of adding another.
TEST_F(WorkOrderToolbar, ANewOrderPrintedWithItsSaveShowsItsNumberAndSavesAgain)
{
    std::vector<DocumentPrintRequest> printed;
    registerRoutine("printCurrentDocument", [&] { printed.push_back(documentPrintRequest); });
    platform::writePrivateProfileString("打印自动保存", "01", "真", sysIniPath);
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillCustomer();
        click(workOrderMainToolbarButtons, "print");
        ASSERT_EQ(1u, printed.size()) << lastMessage();
        const std::string id = scalar("select max(ID) from wxsj");
        EXPECT_EQ(id, printed[0].documentId);
        EXPECT_EQ(stored("select BH from wxsj where ID = " + id), field("BH"));
        EXPECT_NE("[自动]", field("BH"));
        form.savePng(renderingPath("printed-new-order"));

        setField("JH1", "JH-9");
        const std::size_t shown = messageCount();
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ(shown, messageCount()) << lastMessage();
        EXPECT_EQ("JH-9", sqliteTool("select JH1 from wxsj where ID = " + id));
        // The switch is still on, so this print saves once more, and the single row counted below
        // shows that it went to the same order.
        click(workOrderMainToolbarButtons, "print");
        EXPECT_EQ(2u, printed.size()) << lastMessage();
        EXPECT_EQ("1", count("wxsj"));
    });
    registerRoutine("printCurrentDocument", nullptr);
}

// The audit saves first and checks afterwards, so the empty completion date leaves an order that
// is stored but not audited. The window has to go on as that stored order.
TEST_F(WorkOrderToolbar, ANewOrderWhoseAuditIsRefusedAfterItsSaveShowsItsNumberAndSavesAgain)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillCustomer();
        form.高级选择夹返馈.setCurrentItem(2);
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ("完工日期输入有误！", lastMessage());
        EXPECT_EQ(0, form.高级选择夹返馈.currentItem());
        const std::string id = scalar("select max(ID) from wxsj");
        EXPECT_EQ(id, workOrderId);
        EXPECT_NE("[自动]", field("BH"));
        EXPECT_EQ(stored("select BH from wxsj where ID = " + id), field("BH"));

        setField("JH1", "JH-9");
        const std::size_t shown = messageCount();
        click(workOrderMainToolbarButtons, "save");
        EXPECT_EQ(shown, messageCount()) << lastMessage();
        // JH-9 with nothing after the bar: the later save reached the row, and SH is still empty.
        EXPECT_EQ("JH-9|", sqliteTool("select JH1, SH from wxsj where ID = " + id));
        EXPECT_EQ("1", count("wxsj"));
    });
}

// An audited order can still have its remark changed, and that save too must notice that the row
// has gone instead of reporting success for an update that met no row.
TEST_F(WorkOrderMeanwhile, TheRemarkOfAnAuditedOrderDeletedMeanwhileIsRefused)
{
    run("update wxsj set SH = '3', SHYG = '李四' where ID = 40");
    // Read while the row still exists, for the message expected after the deletion.
    const std::string number = sqliteTool("select BH from wxsj where ID = 40");
    openOrder("40", [&](WorkOrderForm& form) {
        std::vector<std::string> statements;
        ASSERT_EQ("", documentEngine.deleteDocument("40", statements));
        form.编辑框备注.setText("新");
        // The Yes is queued so that a question from the save is agreed to, and the refusal then
        // comes from the missing order rather than from a declined save.
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        EXPECT_EQ("单据【" + number + "】已被其他工作站删除，本次没有写入任何数据。", form.saveWorkOrder());
        EXPECT_EQ("", sqliteTool("select BZ from wxsj where ID = 40"));
    });
}
