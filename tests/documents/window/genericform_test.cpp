/*
 * Opens document windows by kind and checks what the user would see: header fields, grid, finance
 * row, toolbar, menus and messages. Most tests go through the fixture's open with a kind and a
 * document ID, where an empty ID means a new document, and check the form inside the callback
 * while it is loaded. The form and the shared document state are checked side by side, because
 * loading fills both. Settings, operator rights and kind definitions must be in place before a
 * load, as they are applied during it. Other tests call openDocument or openWindow directly to
 * follow refusals and kinds that belong to other windows.
 */
#include "common/layouts/kinddefinitions.h"
#include "data/sqltext.h"
#include "documents/genericdocumentform.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "documents/window/windowfixture.h"

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "support/documentstate.h"
#include "support/testsupport.h"

namespace {

// The helpers read the form passed in or the shared document state, so they are called while a
// window is open.
class GenericForm : public DocumentWindowTest {
protected:
    static std::vector<std::string> fieldKeys()
    {
        std::vector<std::string> keys;
        // Panel fields are counted from 1 up to and including the count, and the keys come back in
        // panel order.
        for (int i = 1; i <= testsupport::documentState().fieldPanel.getFieldCount(); ++i) keys.push_back(testsupport::documentState().fieldPanel.getFieldKey(i));
        return keys;
    }
    static std::vector<std::string> gridCaptions(const GenericDocumentForm& form)
    {
        std::vector<std::string> captions;
        // Row 0 holds the captions. Column 0 is skipped because it holds the line numbers.
        for (int c = 1; c < form.高级表格配件.colCount(); ++c) captions.push_back(form.高级表格配件.cellText(0, c));
        return captions;
    }
    // This and financeRowHidden are not opposites: a row with some controls shown and others
    // hidden fails both, so a test using either one also catches a half-switched row.
    static bool financeRowVisible(const GenericDocumentForm& form)
    {
        return form.帐户组合框.visible() && form.本次结算编辑框.visible() && form.优惠编辑框.visible() &&
               form.标签18.visible() && form.标签7.visible() && form.标签10.visible() && form.超级按钮7.visible();
    }
    static bool financeRowHidden(const GenericDocumentForm& form)
    {
        return !form.帐户组合框.visible() && !form.本次结算编辑框.visible() && !form.优惠编辑框.visible() &&
               !form.标签18.visible() && !form.标签7.visible() && !form.标签10.visible() && !form.超级按钮7.visible();
    }
    // Whether every line cell (rows 1 on, columns 1 on) is read-only.
    static bool allLinesReadOnly(const forms::EGrid& grid)
    {
        // The scan stops at the first editable cell. A grid with no line rows would pass as
        // read-only, so the audited test checks the row count first.
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int c = 1; c < grid.colCount(); ++c)
                if (!grid.cellMarkedReadOnly(r, c)) return false;
        return true;
    }
};

TEST_F(GenericForm, ANewPurchaseIsLaidOutFromItsKind)
{
    open("2", "", [&](GenericDocumentForm& form) {
        EXPECT_EQ("进货单", form.caption());
        EXPECT_EQ("[自动]", form.单号编辑框.text());
        EXPECT_EQ(platform::makeDateTime(2024, 3, 5, 10, 30, 0), form.日期框.value());
        EXPECT_EQ((std::vector<std::string>{"DWID", "GDDH", "YDDH", "LXDZ", "YGID", "JSFS", "KFID"}), fieldKeys());
        EXPECT_EQ(5, testsupport::documentState().fieldPanel.columnsPerRow());
        EXPECT_EQ("1", testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("YGID")));
        EXPECT_EQ((std::vector<std::string>{"编号", "厂家编号", "货品名称", "型号", "规格", "单位", "数量", "单价",
                                            "金额", "说明", "id"}),
                  gridCaptions(form));
        // The grid shows eleven captions but the state counts ten columns: the trailing id column
        // is not among them.
        EXPECT_EQ(10, testsupport::documentState().gridColumns.count());
        // A new document has the caption row plus one blank line, numbered 1.
        EXPECT_EQ(2, form.高级表格配件.rowCount());
        EXPECT_EQ("1", form.高级表格配件.cellText(1, 0));
        EXPECT_TRUE(financeRowVisible(form));
        EXPECT_EQ("0", form.应付金额编辑框.text());
        EXPECT_EQ("0", form.本次结算编辑框.text());
        EXPECT_FALSE(form.图形按钮_审核图.visible());
        EXPECT_FALSE(form.标签关联工单.visible());
        EXPECT_TRUE(form.单号编辑框.enabled());
        EXPECT_TRUE(form.超级按钮配件加.enabled());
        EXPECT_FALSE(form.高级表格配件.cellMarkedReadOnly(1, 7));
        EXPECT_EQ(" where KID='2'", testsupport::documentState().browseFilter);
        EXPECT_EQ("2", testsupport::documentState().kindId);
        EXPECT_EQ("[自动]", testsupport::documentState().header.get("BH"));
        EXPECT_EQ("1", testsupport::documentState().header.get("YGID"));
        // The loaded form is reported here while it is open; after closing, the check at the end
        // expects a null pointer.
        EXPECT_EQ(&form, GenericDocumentForm::newestLoaded());
        form.savePng(testsupport::renderingPath("documents", "new-purchase"));
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(nullptr, GenericDocumentForm::newestLoaded());
}

TEST_F(GenericForm, TheFinanceRowShowsOnlyForAKindThatPostsToFinance)
{
    // The change touches the definition behind kind 3 alone, so kind 2 must still show the row.
    // This has to be stored before either window opens.
    storeDefinition("xs", [](JsonObject& d) { d.setNumber("B.ip", 0); });
    open("2", "", [&](GenericDocumentForm& form) {
        EXPECT_TRUE(financeRowVisible(form));
        // Besides the row being visible, the account list must have been filled with at least two
        // entries.
        EXPECT_GE(form.帐户组合框.count(), 2);
    });
    open("3", "", [&](GenericDocumentForm& form) { EXPECT_TRUE(financeRowHidden(form)); });
    // A kind that takes no money: the employee's loan of parts.
    open("15", "", [&](GenericDocumentForm& form) { EXPECT_TRUE(financeRowHidden(form)); });
}

TEST_F(GenericForm, AStoredSaleShowsItsLinesTotalsAndLinkedOrder)
{
    // A sale is stored with negative quantities and amounts and shown without the sign. The
    // figures agree: 3 x 12.5 + 1 x 83 = 120.5, stored as -120.5, and the payment of -20 appears
    // as 20.
    const std::string id = storeDocument(
        "3", "BH, DWID, KHXM, KFID, YGID, HJJE, BCJS, YHJE, BZ, ZDYG, GDID, GDBH, SH, RQ|"
             "'XS20240301-0001', '7', '', '1', '9', -120.5, -20, '3', '上门安装', '张三', '88', 'WX20240301-0002', '1', "
             "'2024-03-01 09:15'",
        {"12:-3:12.5", "15:-1:83"});
    open("3", id, [&](GenericDocumentForm& form) {
        EXPECT_EQ("销售单  制单:张三", form.caption());
        EXPECT_EQ("XS20240301-0001", form.单号编辑框.text());
        EXPECT_EQ(platform::makeDateTime(2024, 3, 1, 9, 15, 0), form.日期框.value());
        EXPECT_EQ("李四家电", testsupport::documentState().fieldPanel.getFieldText(testsupport::documentState().fieldPanel.findField("DWID")));
        EXPECT_EQ("7", testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("DWID")));
        EXPECT_EQ("王五", testsupport::documentState().fieldPanel.getFieldText(testsupport::documentState().fieldPanel.findField("YGID")));
        const forms::EGrid& grid = form.高级表格配件;
        // One caption row, two stored lines and one blank line at the end make four rows.
        ASSERT_EQ(4, grid.rowCount());
        EXPECT_EQ("PJ-0012", grid.cellText(1, 1));
        EXPECT_EQ("压缩机", grid.cellText(1, 3));
        EXPECT_EQ("3", grid.cellText(1, 7));
        EXPECT_EQ("12.5", grid.cellText(1, 8));
        EXPECT_EQ("37.5", grid.cellText(1, 9));
        // The part ID stands in the last column, behind the sale's two tick columns.
        const int id = grid.colCount() - 1;
        EXPECT_EQ(13, id);
        EXPECT_EQ("12", grid.cellText(1, id));
        EXPECT_EQ("15", grid.cellText(2, id));
        EXPECT_EQ("", grid.cellText(3, id));
        EXPECT_EQ("120.5", form.应付金额编辑框.text());
        EXPECT_EQ("20", form.本次结算编辑框.text());
        EXPECT_EQ("上门安装", form.备注编辑框.text());
        EXPECT_TRUE(form.标签关联工单.visible());
        EXPECT_EQ("关联工单:WX20240301-0002", form.标签关联工单.text());
        // The state holds just the stored lines; the blank grid row is not counted.
        EXPECT_EQ(2, testsupport::documentState().lines.count());
        EXPECT_EQ("1", testsupport::documentState().auditState);
        EXPECT_FALSE(form.图形按钮_审核图.visible());
    });
}

TEST_F(GenericForm, AnAuditedSaleIsReadOnlyWithItsStamp)
{
    std::vector<std::string> lines;
    // Parts 12 and 15 alternate with quantities -1 to -10 at price 10. The quantities add up to
    // 55, which gives the 550 stored in HJJE with a minus sign.
    for (int i = 0; i < 10; ++i) lines.push_back(std::string(i % 2 ? "15" : "12") + ":-" + std::to_string(i + 1) + ":10");
    const std::string id = storeDocument(
        "3", "BH, DWID, KFID, YGID, HJJE, SH, SHYG, ZDYG, BZ, RQ|'XS20240302-0007', '7', '1', '9', -550, '3', '张三', "
             "'张三', '已送货', '2024-03-02 14:00'",
        lines);
    open("3", id, [&](GenericDocumentForm& form) {
        EXPECT_TRUE(form.图形按钮_审核图.visible());
        // Ten lines, the caption row and one more row give twelve, and the extra row must be
        // read-only too.
        EXPECT_EQ(12, form.高级表格配件.rowCount());
        EXPECT_TRUE(allLinesReadOnly(form.高级表格配件));
        // A value of 1 marks a locked header field; after the reload below the first field is back
        // at 0.
        for (int i = 1; i <= testsupport::documentState().fieldPanel.getFieldCount(); ++i) EXPECT_EQ(1, testsupport::documentState().fieldPanel.getFieldP(i));
        for (const forms::Control* control : std::initializer_list<const forms::Control*>{
                 &form.帐户组合框, &form.本次结算编辑框, &form.优惠编辑框, &form.单号编辑框, &form.日期框,
                 &form.超级按钮配件加, &form.超级按钮配件删})
            EXPECT_FALSE(control->enabled()) << control->name();
        EXPECT_FALSE(form.菜单单据.itemEnabled("引用单据"));
        // The remark stays editable on an audited document, unlike the number, the date and the
        // money fields.
        EXPECT_TRUE(form.备注编辑框.enabled());
        EXPECT_EQ("550", form.应付金额编辑框.text());
        form.savePng(testsupport::renderingPath("documents", "audited-sales"));

        // Back to a new document in the same window: everything is editable again.
        form.doc.id.clear();
        // Clearing the ID first is what makes this load a new document. The same controls are
        // reused, so the load has to undo each lock the audited document set, or the new one would
        // stay read-only.
        form.loadDocumentIntoForm();
        EXPECT_FALSE(form.图形按钮_审核图.visible());
        EXPECT_FALSE(form.高级表格配件.cellMarkedReadOnly(1, 7));
        EXPECT_EQ(0, testsupport::documentState().fieldPanel.getFieldP(1));
        EXPECT_TRUE(form.单号编辑框.enabled());
        EXPECT_TRUE(form.菜单单据.itemEnabled("引用单据"));
    });
}

TEST_F(GenericForm, TheToolbarFollowsTheKindAndTheAuditRight)
{
    auto visibleTags = [] {
        std::vector<std::string> tags;
        // A toolbar reference may have no button behind it, so the pointer is tested before use.
        // The tags come back in toolbar order, which the expected lists rely on.
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (const forms::SuperBtn* b = ref.get(); b && b->visible()) tags.push_back(b->tag);
        return tags;
    };
    auto auditButton = []() -> const forms::SuperBtn* {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (const forms::SuperBtn* b = ref.get(); b && b->tag == "sh") return b;
        // Null means that no button has the tag sh, hence the ASSERT_NE before the first use.
        return nullptr;
    };
    open("3", "", [&](GenericDocumentForm& form) {
        EXPECT_EQ((std::vector<std::string>{"xz", "pre", "next", "print", "xl2", "save", "xl3", "sh", "xl4", "sz"}),
                  visibleTags());
        ASSERT_NE(nullptr, auditButton());
        EXPECT_TRUE(auditButton()->enabled());
        EXPECT_TRUE(form.菜单审核.itemEnabled("审核单据"));
    });
    // The purchase toolbar matches the sales one except that it has no sz button at the end.
    open("2", "", [&](GenericDocumentForm&) {
        EXPECT_EQ((std::vector<std::string>{"xz", "pre", "next", "print", "xl2", "save", "xl3", "sh", "xl4"}),
                  visibleTags());
    });
    const std::string audited = storeDocument("3", "BH, SH|'XS-9', '3'", {"12:-1:10"});
    open("3", audited, [&](GenericDocumentForm& form) {
        EXPECT_FALSE(auditButton()->enabled());
        EXPECT_FALSE(form.菜单审核.itemEnabled("审核单据"));
        // The same window on a new document, for an operator without the kind's audit right.
        currentOperatorRow.set("ID", "4");
        // A right listed as 0 is withheld. When the entry for 913304 is gone further down, with
        // 0000=1 kept, the button is enabled again.
        currentOperatorRow.set("QX", "#913304=0#0000=1#");
        form.doc.id.clear();
        form.loadDocumentIntoForm();
        EXPECT_FALSE(auditButton()->enabled());
        currentOperatorRow.set("QX", "#0000=1#");
        // Changing the operator's row alone does not touch the buttons; loading again applies the
        // new rights.
        form.loadDocumentIntoForm();
        EXPECT_TRUE(auditButton()->enabled());
        EXPECT_TRUE(form.菜单审核.itemEnabled("审核单据"));
    });
}

TEST_F(GenericForm, KindsThatCannotOpenSayWhy)
{
    // Switching off XS closes kind 2, which otherwise opens normally in the other tests.
    run("update klb set XS = '假' where ID = 2");
    struct Case {
        const char* kind;
        const char* text;
        const char* title;
    };
    const char* closed = "此单据已被关闭，不能打开！\r\n\r\n  可在系统管理-系统设置里单据设置选项卡启用此单据。";
    // Zero, empty and non-numeric kinds are reported as not found. The number 9999 gets the same
    // text as the closed kind 2, and 25 has a message of its own.
    for (const Case& c : {Case{"0", "查不到此类单据！", "错误2"}, Case{"", "查不到此类单据！", "错误2"},
                          Case{"abc", "查不到此类单据！", "错误2"}, Case{"2", closed, ""}, Case{"9999", closed, ""},
                          Case{"25", "此类单据不能打开！", "错误3"}}) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        // The marker value shows that a refused kind leaves documentKindId untouched, since it is
        // compared again at the end of each pass.
        documentKindId = "unchanged";
        openDocument(c.kind, "");
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(c.text, platform::shownMessages()[0].text);
        EXPECT_EQ(c.title, platform::shownMessages()[0].title);
        EXPECT_TRUE(platform::shownModals().empty());
        EXPECT_EQ("unchanged", documentKindId);
    }
}

TEST_F(GenericForm, AKindWithoutStepDirectionIsRefused)
{
    storeDefinition("xs", [](JsonObject& d) { d.setText("B.S1.d", ""); });
    // The window is still created and reaches its modal step, but loaded() is false there: the
    // refusal comes during loading, not before the window exists.
    platform::scriptedModalSteps().push_back([](forms::Window& window) { EXPECT_FALSE(window.loaded()); });
    openDocument("3", "");
    EXPECT_EQ(std::vector<std::string>{"未能正常获取步骤信息"}, messages());
    EXPECT_EQ(nullptr, GenericDocumentForm::newestLoaded());
}

TEST_F(GenericForm, WorkOrderKindsGoToTheWorkOrderWindow)
{
    std::vector<WindowPlacement> placements;
    // The factory records how each window was asked for and returns a plain window, so the test
    // sees the routing without needing the real work order form.
    registerWindow("WorkOrderForm", [&](const WindowRequest& request) {
        placements.push_back(request.placement);
        return std::make_unique<forms::Window>("WorkOrderForm", 300, 200);
    });
    openDocument("1", "", 1);
    EXPECT_EQ("1", workOrderOpenMode);
    EXPECT_EQ("1", workOrderKindId);
    EXPECT_EQ("", workOrderId);
    // The first call passes 1 and gets a page. With this setting on, the second call passes 0 and
    // gets a modal window, which the list of placements confirms in that order.
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    openDocument("1", "41", 0);
    EXPECT_EQ("0", workOrderOpenMode);
    EXPECT_EQ("41", workOrderId);
    EXPECT_EQ((std::vector<WindowPlacement>{WindowPlacement::Page, WindowPlacement::Modal}), placements);
    EXPECT_TRUE(messages().empty());
    // The factory captures the local placements by reference, so it must not stay registered after
    // the test ends. The windows it made are then closed as well.
    registerWindow("WorkOrderForm", {});
    closeOwnedWindows();
}

TEST_F(GenericForm, SpecialKindsGoToTheirOwnWindowsThroughTheRegistry)
{
    // The kind text is handed on as given, leading zeros included. With no window available for
    // it, the user gets a message and nothing opens modally.
    openDocument("007", "");
    EXPECT_EQ("007", incomeExpenseKindId);
    EXPECT_EQ(std::vector<std::string>{windowNotAvailableText}, messages());
    EXPECT_TRUE(platform::shownModals().empty());
}

TEST_F(GenericForm, WorkstationSettingsArrangeTheHeaderAndTickTheHabit)
{
    struct Case {
        const char* perRow;  // nullptr: no key
        const char* habit;
        int columns;
        bool newTicked;
        bool closeTicked;
    };
    // The case without a key has to come first, because the settings written by later passes stay
    // in the file. It falls back to 5 fields per row, while a stored 0 is taken as 0. A habit text
    // that is not recognised ticks neither item.
    for (const Case& c : {Case{nullptr, "习惯:保存后新建", 5, true, false}, Case{"0", "习惯:保存后关闭", 0, false, true},
                          Case{"3", "别的", 3, false, false}}) {
        SCOPED_TRACE(c.habit);
        if (c.perRow) platform::writePrivateProfileString("单据头排列", "进销2", c.perRow, sysIniPath);
        // The section name begins with a space and uses a full-width colon; a different spelling
        // would be a different section.
        platform::writePrivateProfileString(" 单据：2", "习惯保存后", c.habit, sysIniPath);
        open("2", "", [&](GenericDocumentForm& form) {
            EXPECT_EQ(c.columns, testsupport::documentState().fieldPanel.columnsPerRow());
            EXPECT_EQ(c.newTicked, form.菜单保存.checked("习惯:保存后新建"));
            EXPECT_EQ(c.closeTicked, form.菜单保存.checked("习惯:保存后关闭"));
            EXPECT_TRUE(form.菜单审核.itemEnabled("取消审核"));
        });
    }
}

TEST_F(GenericForm, AStoreBoundOperatorBrowsesHisStoreOnly)
{
    currentOperatorRow.set("ID", "4");
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '分店')");
    currentOperatorRow.set("QX", "#90011=1#899104=0#");
    open("2", "", [&](GenericDocumentForm& form) {
        EXPECT_EQ(" where KID='2' and MDID = '2'", testsupport::documentState().browseFilter);
        // The entry 899104=0 is what disables the cancel item here; the default operator in the
        // settings test has it enabled.
        EXPECT_FALSE(form.菜单审核.itemEnabled("取消审核"));
    });
    // The lists' store rule, with 90011 holding one who may see all to his own store.
    struct Case {
        const char* rights;
        const char* store;
        const char* filter;
    } cases[] = {
        {"#0000=1#90012=0#", "2", " where KID='2' and MDID = '2'"},
        {"#0000=1#90012=0#90010=1#", "2", " where KID='2' and MDID = '2'"},
        {"#0000=1#90011=1#", "2", " where KID='2' and MDID = '2'"},
        {"#0000=1#90011=0#", "2", " where KID='2'"},
        {"#0000=1#90012=0#", "0", " where KID='2' and 1 = 0"},
        {"#0000=1#90012=0#", "9", " where KID='2' and 1 = 0"},
        {"#0000=1#90011=1#", "0", " where KID='2'"},
    };
    // With 90012=0, store 2 narrows the list to MDID = '2', while stores 0 and 9 give 1 = 0, which
    // matches no document. With 90011=1 and store 0 no store condition is added. Rights and store
    // are set before open because the filter is built on loading.
    for (const Case& c : cases) {
        currentOperatorRow.set("QX", c.rights);
        currentStoreId = c.store;
        open("2", "", [&](GenericDocumentForm& form) { EXPECT_EQ(c.filter, form.doc.browseFilter) << c.rights << c.store; });
    }
    // A branch operator's 下一单 never shows another store's purchase.
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    // The own document is stored before the one of store 1, so without the store filter the next
    // button would have a later purchase to move to.
    const std::string own = storeDocument("2", "BH, MDID|'JH-1', '2'", {"12:1:10"});
    storeDocument("2", "BH, MDID|'JH-2', '1'", {"12:1:10"});
    open("2", own, [&](GenericDocumentForm& form) {
        for (const auto& ref : form.doc.toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == "next") testsupport::click(b->widget());
        EXPECT_EQ(std::vector<std::string>{"已是最后一条数据了！"}, messages());
        // The unchanged ID shows that the window stayed on its document as well as giving the
        // message.
        EXPECT_EQ(own, form.doc.id);
    });
}

TEST_F(GenericForm, EnterInAHeaderFieldOffersTheMatchingPartners)
{
    open("2", "", [&](GenericDocumentForm& form) {
        // Qt gives keyboard focus to widgets of the active window, so the form is made active
        // before keys are sent.
        QApplication::setActiveWindow(form.widget());
        const int field = testsupport::documentState().fieldPanel.findField("DWID");
        int left = 0, top = 0, width = 0, height = 0;
        // The option text starts with the field's left, top, width and height. The panel is drawn
        // on one canvas, so the click has to be aimed by these numbers, 5 pixels inside the
        // corner.
        std::sscanf(testsupport::documentState().fieldPanel.getFieldOptions(field).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height);
        QTest::mouseClick(form.画板1.widget(), Qt::LeftButton, {}, QPoint(left + 5, top + 5));
        // The click must be processed first, so that the edit box is ready over the field when the
        // text arrives.
        forms::pumpEvents();
        // A Chinese character has no Qt key code, so it is sent as text with an unknown key. Enter
        // then starts the search.
        QTest::sendKeyEvent(QTest::Click, form.编辑框1.widget(), Qt::Key_unknown, forms::toQ(std::string("李")), Qt::NoModifier);
        QTest::keyClick(form.编辑框1.widget(), Qt::Key_Return);
        forms::pumpEvents();
        std::vector<std::string> options;
        // Text and ID are joined so that one search checks both: the name must come with ID 7.
        for (const FieldOption& o : testsupport::documentState().fieldPanel.fieldOptionList(field)) options.push_back(o.text + "=" + o.id);
        EXPECT_NE(options.end(), std::find(options.begin(), options.end(), "李四家电=7"))
            << options.size() << " " << testsupport::documentState().fieldPanel.getCurrentField() << " " << platform::shownModals().size();
        if (testsupport::documentState().fieldPanel.isCalendarOpen()) testsupport::documentState().fieldPanel.openCalendar(1);
    });
}

TEST_F(GenericForm, AWindowOpenedForAKindThatDoesNotExistCloses)
{
    // Setting the kind and opening the window by name goes around the checks in openDocument, so
    // the form itself must refuse. Its message differs from the one openDocument gives for 9999.
    documentKindId = "9999";
    documentId.clear();
    openWindow("GenericDocumentForm");
    EXPECT_EQ(std::vector<std::string>{"无此类单据"}, messages());
    EXPECT_EQ(nullptr, GenericDocumentForm::newestLoaded());
}

TEST_F(GenericForm, ASecondKindLeavesNothingOfTheFirstBehind)
{
    // Kind 3 gets one extra header field and a width for the maker's code column. Both would show
    // up in the next window if anything were carried over.
    storeDefinition("xs", [](JsonObject& d) {
        d.setJson("H.ZDY1", "{c:'自定义1',w:80}");
        d.setJson("L.PJCB", "{c:'厂家编号',w:60}");
    });
    open("3", "", [&](GenericDocumentForm& form) {
        EXPECT_GT(testsupport::documentState().fieldPanel.findField("ZDY1"), 0);
        EXPECT_EQ(14, form.高级表格配件.colCount());
    });
    open("2", "", [&](GenericDocumentForm& form) {
        EXPECT_EQ(-1, testsupport::documentState().fieldPanel.findField("ZDY1"));
        EXPECT_EQ(7, testsupport::documentState().fieldPanel.getFieldCount());
        // Eleven captioned columns plus the number column make twelve, against fourteen for the
        // sale. Column 2 is the maker's code, and its width of 0 shows that the 60 set for kind 3
        // did not stay.
        EXPECT_EQ(12, form.高级表格配件.colCount());
        EXPECT_EQ(0, form.高级表格配件.columnWidth(2));
        EXPECT_EQ("进货单", form.caption());
    });
}

TEST_F(GenericForm, APrefilledDocumentFromAWorkOrderShowsItsParts)
{
    // The prefill is handed over in a global that the opening window takes up. It must be empty
    // afterwards, or the next new document would receive the same parts.
    documentPrefill = "{GDID:'88',GDBH:'WX20240305-0001',PJIDS:',12,15'}";
    open("31", "", [&](GenericDocumentForm& form) {
        const forms::EGrid& grid = form.高级表格配件;
        // The caption row, the two prefilled parts and one blank line make four rows; the part IDs
        // are read from the last column.
        ASSERT_EQ(4, grid.rowCount());
        EXPECT_EQ("12", grid.cellText(1, grid.colCount() - 1));
        EXPECT_EQ("15", grid.cellText(2, grid.colCount() - 1));
        EXPECT_EQ("关联工单:WX20240305-0001", form.标签关联工单.text());
        EXPECT_TRUE(form.标签关联工单.visible());
    });
    EXPECT_EQ("", documentPrefill);
}

}  // namespace
