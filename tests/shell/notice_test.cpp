// The notice pop-up: sliding in, the list, closing, and its links.
#include "shellfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/placement.h"
#include "shell/callerid.h"
#include "shell/noticeform.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "support/testsupport.h"

namespace {

// Drives the notice pop-up tick by tick and reads its position, list and opened windows. Text put
// in noticePendingText is moved by a timer tick into noticeList and the HTML box, and the window
// then climbs from below the screen to its resting place. Clicking a link runs its command, which
// leaves an ID in a global and opens a registered window. The form's timer is stopped after
// loading, so a test must call ticks before it can see or click a notice. The notice texts, the
// operator row and the window registry are globals, which is why the fixture sets them up and
// unregisters its windows.
class NoticeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openDatabase();
        currentOperatorRow = RecordRow();
        // Operator 1 gets through the rights checks with no QX list, as the link tests show. Tests
        // of a refusal switch to ID 5 and give it a QX list.
        currentOperatorRow.set("ID", "1");
        currentOperatorId = "1";
        noticePendingText.clear();
        noticeList.clear();
        form = std::make_unique<NoticePopupForm>();
        form->load();
        form->时钟弹出.stop();  // the test ticks it by hand
    }
    void TearDown() override
    {
        form->close();
        form.reset();
        // The factories made by record capture this fixture, so they must be unregistered before
        // it is destroyed.
        for (const char* name : {"GenericDocumentForm", "ContactCardEditForm", "SmsSendForm", "WechatIntakeForm", "WorkOrderForm"})
            registerWindow(name, nullptr);
        ShellTest::TearDown();
    }
    // Calls the timer handler directly, so the distance moved depends on n and not on elapsed
    // time.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) form->onNoticePopupTimer();
    }
    // Records the windows the links open.
    void record(const char* name)
    {
        registerWindow(name, [this, name](const WindowRequest& request) {
            // The entry joins the form name and the request's tag, as in SmsSendForm|查看; a window
            // opened without a tag ends in the bar alone.
            opened.push_back(std::string(name) + "|" + request.tag);
            return std::make_unique<forms::Window>(name, 200, 100);
        });
    }
    // Finds the link by its event text, so code must match the notice's markup exactly. A failed
    // ASSERT leaves this helper but not the calling test.
    void clickLink(const std::string& code)
    {
        forms::HtmlView& view = form->简单超文本框1.view();
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    }
    // The wheel turned over a widget by notches (below 0 towards the operator).
    static void turnWheel(QWidget* widget, int notches)
    {
        const QPointF at(5, 5);
        // Qt counts 120 units of angle to a wheel notch, so -1 is sent as -120. The pixel delta
        // stays empty, which leaves the angle as the sole measure of the turn.
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    // The result of find is dereferenced at once, so name must be a control that exists on the
    // form.
    forms::Control& control(const char* name) { return *form->find(name); }
    std::unique_ptr<NoticePopupForm> form;
    std::vector<std::string> opened;
};

TEST_F(NoticeTest, TheListIsAsTallAsItsLinesAndTheScrollBarShowsWhenItOverflows)
{
    auto* bar = form->findAs<forms::ScrollBar>("纵向滚动条1");
    auto* measure = form->findAs<forms::DrawPanel>("画板1");
    ASSERT_TRUE(bar && measure && form->findAs<forms::EditBox>("编辑框1"));
    forms::Control& list = form->简单超文本框1;
    // A list line is the height of one character on the measuring panel plus 3 pixels. The check
    // below makes sure that the measured part is not zero, or the height comparisons would prove
    // little.
    const int lineHeight = measure->textHeight("弹") + 3;
    ASSERT_GT(lineHeight, 3);

    noticePendingText = "<p>一</p>\n";
    ticks(1);
    // One line and the empty one after its line end.
    EXPECT_EQ(2 * lineHeight, list.height());
    EXPECT_FALSE(bar->visible());
    EXPECT_EQ(control("外形框底").width() - 2, list.width());

    std::string more;
    for (int i = 0; i < 20; ++i) more += "<br>通知\n";
    noticePendingText = more;
    ticks(1);
    // The 20 new lines go with the one already listed and the empty one after the last line end,
    // which makes 22.
    EXPECT_EQ(22 * lineHeight, list.height());
    EXPECT_TRUE(bar->visible());
    // Without the bar the list is the frame's width less 2; with it, the bar's width comes off as
    // well.
    EXPECT_EQ(control("外形框底").width() - bar->width() - 2, list.width());
    // Before any scrolling the maximum is the whole list height. The wheel test finds it at the
    // list height less the frame's once the end has been reached.
    EXPECT_EQ(list.height(), bar->maximum());
    // The bar stands at the right of the inner frame, which clips the list.
    EXPECT_EQ(control("外形框1").widget(), bar->widget()->parentWidget());
    EXPECT_EQ(control("外形框1").widget(), list.widget()->parentWidget());
    EXPECT_EQ(control("外形框1").width() - bar->width() - 1, bar->left());
}

TEST_F(NoticeTest, TheWheelScrollsFourPixelsAStepAndStopsAtTheEnd)
{
    auto* bar = form->findAs<forms::ScrollBar>("纵向滚动条1");
    ASSERT_NE(nullptr, bar);
    forms::Control& list = form->简单超文本框1;
    std::string many;
    for (int i = 0; i < 30; ++i) many += "<br>通知\n";
    noticePendingText = many;
    ticks(1);
    ASSERT_TRUE(bar->visible());
    // A click into the notices hands the keyboard to the bar.
    QTest::mouseClick(form->简单超文本框1.view().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar->widget(), form->widget()->focusWidget());

    turnWheel(bar->widget(), -1);
    EXPECT_EQ(4, bar->position());
    EXPECT_EQ(-4, list.top());
    // Turning the wheel over the list must take the same path as over the bar, so the position
    // goes on from 4 to 8.
    turnWheel(form->简单超文本框1.view().viewport(), -1);
    EXPECT_EQ(8, bar->position());
    EXPECT_EQ(-8, list.top());
    turnWheel(bar->widget(), 1);
    EXPECT_EQ(4, bar->position());
    EXPECT_EQ(-4, list.top());
    // From position 4, 300 notches of 4 pixels would reach 1204. That has to lie beyond the end
    // for the stop to be tested, so a much longer list needs more notches.
    for (int i = 0; i < 300; ++i) turnWheel(bar->widget(), -1);
    const int end = list.height() - control("外形框1").height();
    EXPECT_EQ(end, bar->maximum());
    EXPECT_EQ(end, bar->position());
    EXPECT_EQ(-end, list.top());
    // The bar's own position moves the list too.
    bar->setPosition(10);
    EXPECT_EQ(-10, list.top());
    const QImage shown = renderWindow(*form, "noticepopup_scrolled");
    EXPECT_GT(inkPixels(shown, *bar, 0), 0) << "the bar shows beside the list";
    EXPECT_GT(inkPixels(shown, control("外形框1")), 0) << "the notices fill the frame";
}

TEST_F(NoticeTest, TheCaptionStripDragsTheWindowWhichStaysOnTop)
{
    EXPECT_TRUE(form->stayOnTop()) << "above the maximised main window";
    form->setOuterRect(300, 300, form->outerWidth(), form->outerHeight());
    QWidget* strip = form->透明标签1.widget();
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(40, 10));
    // The pointer goes from (40, 10) to (-10, -30), which is 50 left and 40 up, so the window
    // moves from (300, 300) to (250, 260).
    QTest::mouseMove(strip, QPoint(-10, -30));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(-10, -30));
    EXPECT_EQ(250, form->left());
    EXPECT_EQ(260, form->top());
    // Let go, the strip moves it no more.
    QTest::mouseMove(strip, QPoint(60, 10));
    EXPECT_EQ(250, form->left());
}

TEST_F(NoticeTest, NoticesSlideInNewestFirstAndTheCloseButtonParksTheWindow)
{
    // Parked means that the window's top stands at the screen height, just below the visible area.
    const int parked = forms::screenHeight();
    EXPECT_EQ(parked, form->top());
    EXPECT_FALSE(form->shown()) << "nothing to say: out of view, not only below the screen";
    ticks(5);
    EXPECT_EQ(parked, form->top());  // nothing to show: nothing moves
    EXPECT_FALSE(form->shown());

    noticePendingText = "<p>一</p>\n";
    // Both notices wait for the same tick and keep their order within the batch. A later batch
    // goes in front of the whole list, as the third notice shows.
    noticePendingText += "<p>二</p>\n";
    ticks(1);
    EXPECT_EQ("<p>一</p>\n<p>二</p>\n", noticeList);
    EXPECT_TRUE(noticePendingText.empty());
    EXPECT_EQ(parked - 2, form->top());
    EXPECT_TRUE(form->shown());
    noticePendingText = "<p>三</p>\n";
    // At 2 pixels a tick, 1000 ticks allow a climb of 2000 pixels, more than enough to come to
    // rest.
    ticks(1000);
    EXPECT_EQ(0u, form->简单超文本框1.content().find("<p>三</p>"));
    // Two pixels a tick until it rests on the taskbar (or the screen's bottom edge).
    EXPECT_LE(form->top(), noticeRestTop - noticeTaskbarHeight);
    // Steps of 2 can pass the resting line by one pixel. Coming from 768 with the line at 501, the
    // window stops at 500, so the test accepts a band and not one exact value.
    EXPECT_GT(form->top(), noticeRestTop - noticeTaskbarHeight - 2);
    EXPECT_EQ(forms::screenWidth() - form->outerWidth(), form->left());
    const QImage shown = renderWindow(*form, "noticepopup");
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(inkPixels(shown, form->透明标签1), 0) << "the caption strip's title";
    EXPECT_GT(inkPixels(shown, form->简单超文本框1), 0) << "the notices";
    EXPECT_EQ(0xF7EBDD, renderedColour(shown, 3, 100)) << "the window's own colour at its left edge";
    const QRect list = renderedArea(form->简单超文本框1, 0);
    EXPECT_EQ(0xFFFFFF, renderedColour(shown, list.left() + 2, list.bottom() + 6)) << "the white frame below the list";
    EXPECT_FALSE(form->简单超文本框1.view().verticalScrollBar()->isVisible()) << "only the form's own bar scrolls";

    QTest::mouseClick(form->超级按钮关弹窗.widget(), Qt::LeftButton);
    EXPECT_EQ(parked, form->top());
    EXPECT_FALSE(form->shown());
    EXPECT_TRUE(forms::isFormLoaded("NoticePopupForm"));
    // Closing empties the list as well as parking the window. The ticks below confirm that with no
    // text left the window does not rise again.
    EXPECT_TRUE(noticeList.empty());
    EXPECT_TRUE(form->简单超文本框1.content().empty());
    ticks(3);
    EXPECT_EQ(parked, form->top());
    EXPECT_FALSE(form->shown());
}

// A laptop's desktop with panels: the window slides up at the right edge of the work area and
// comes to rest on its bottom, never under a panel; the next notice after a close comes the same way.
TEST_F(NoticeTest, ANoticeSlidesIntoTheWorkAreaClearOfThePanels)
{
    struct Case {
        const char* desktop;
        forms::ScreenRect area;
    } cases[] = {
        {"a panel at the bottom", {0, 0, 1366, 728}},
        {"panels at the bottom and the right", {0, 0, 1330, 738}},
        {"panels at the top and the left", {48, 30, 1318, 738}},
        {"no panel", {0, 0, 1366, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // The desktop is set before the form is created, so that whatever the form reads from the
        // screen while loading belongs to this case.
        forms::setScreenForTesting(1366, 768, c.area);
        form->close();
        form = std::make_unique<NoticePopupForm>();
        form->load();
        // SetUp stopped the timer of the earlier form; this new one has its own to stop.
        form->时钟弹出.stop();
        EXPECT_FALSE(form->shown());
        // The second round starts from a closed window and so checks that closing leaves it able
        // to rise to the same place.
        for (int round = 0; round < 2; ++round) {
            noticePendingText = "<p>回访</p>\n";
            ticks(1000);
            EXPECT_TRUE(form->shown());
            const forms::ScreenRect at{form->left(), form->top(), form->outerWidth(), form->outerHeight()};
            EXPECT_EQ(c.area.right(), at.right());
            EXPECT_LE(at.bottom(), c.area.bottom());
            // With a work area ending at 728, a bottom edge of 728 or 727 passes, again because of
            // the 2-pixel steps.
            EXPECT_GT(at.bottom(), c.area.bottom() - 2) << "it rests on the work area's bottom";
            QTest::mouseClick(form->超级按钮关弹窗.widget(), Qt::LeftButton);
            EXPECT_FALSE(form->shown());
        }
    }
    forms::setScreenForTesting(0, 0, 0);
}

TEST_F(NoticeTest, LinksOpenTheirRegisteredWindows)
{
    record("SmsSendForm");
    record("ContactCardEditForm");
    record("WechatIntakeForm");
    record("WorkOrderForm");
    // Each event holds a command, a colon and the record's ID, and that ID must turn up in the
    // matching global below.
    noticePendingText = "<a event=短信查看:12>短信</a> <a event=联系卡查看:7>联系卡</a> <a event=微信详情:9>微信</a> <a event=工单查看:33>工单</a>\n";
    ticks(1);
    clickLink("短信查看:12");
    clickLink("联系卡查看:7");
    clickLink("微信详情:9");
    clickLink("工单查看:33");
    // Messages open with the tag 查看 and contact cards with 修改, while the other two windows are
    // requested with an empty tag.
    EXPECT_EQ((std::vector<std::string>{"SmsSendForm|查看", "ContactCardEditForm|修改", "WechatIntakeForm|", "WorkOrderForm|"}), opened);
    EXPECT_EQ("12", smsMessageId);
    EXPECT_EQ("7", contactCardId);
    EXPECT_EQ("9", wechatNoticeId);
    // A repair order opens as the document opener opens kind 1: in the work-order window.
    EXPECT_EQ("33", workOrderId);
    EXPECT_EQ("1", workOrderKindId);
    EXPECT_EQ("0", workOrderOpenMode);
    EXPECT_TRUE(platform::shownMessages().empty());
    closeOwnedWindows();
}

TEST_F(NoticeTest, TheOrderLinkNeedsTheRightAPositiveIdAndAnOpenKind)
{
    record("WorkOrderForm");
    noticePendingText = "<a event=工单查看:33>工单</a> <a event=工单查看:0>零</a> <a event=工单查看:x>字</a>\n";
    ticks(1);
    // An ID of 0 or a non-number is dropped silently: no window and no message either.
    clickLink("工单查看:0");
    clickLink("工单查看:x");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages().empty());

    sql("update klb set XS = '假' where ID = 1");
    clickLink("工单查看:33");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(std::vector<std::string>{"此单据已被关闭，不能打开！\r\n\r\n  可在系统管理-系统设置里单据设置选项卡启用此单据。"}, messages());

    platform::clearShownMessages();
    currentOperatorRow.set("ID", "5");
    // The entry 913102=0 denies the right. Kind 1 is still switched off from the step above, so
    // getting the rights message alone shows that the right is checked before the kind.
    currentOperatorRow.set("QX", "#0000=1#913102=0#");
    clickLink("工单查看:33");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(std::vector<std::string>{"您无权操作此模块！"}, messages());
}

TEST_F(NoticeTest, TheNumberLinkOpensTheCallerWindowOnceAndThenRefreshesIt)
{
    int made = 0, refreshed = 0;
    registerWindow("CallerIdForm", [&made](const WindowRequest&) {
        ++made;
        return std::make_unique<forms::Window>("CallerIdForm", 300, 200);
    });
    registerRoutine("loadRecentCalls", [&refreshed] { ++refreshed; });
    noticePendingText = "<a event=号码:>来电</a>\n";
    ticks(1);
    clickLink("号码:");
    EXPECT_TRUE(forms::isFormLoaded("CallerIdForm"));
    // The first click makes the window without calling the refresh routine. The two later clicks
    // find it loaded and call loadRecentCalls once each, which gives 2.
    EXPECT_EQ(0, refreshed);
    clickLink("号码:");
    clickLink("号码:");
    EXPECT_EQ(2, refreshed);
    EXPECT_EQ(1, openOwnedWindowCount()) << "one caller window";
    EXPECT_EQ(1, made);
    closeOwnedWindows();
    // Both registrations capture locals of this test by reference, and TearDown does not cover
    // CallerIdForm, so they are removed here after the window has been closed.
    registerWindow("CallerIdForm", nullptr);
    registerRoutine("loadRecentCalls", nullptr);
}

TEST_F(NoticeTest, LinkCommandsAreReadFromTheirLeadingText)
{
    struct Case {
        const char* command;
        NoticeLink::Kind kind;
        const char* argument;
    } cases[] = {
        {"号码:", NoticeLink::RecentCalls, ""},
        {"工单录入:0571-8888", NoticeLink::NewOrderForCaller, "0571-8888"},
        {"投诉登记:x", NoticeLink::Complaint, "x"},
        {"微信接单:5", NoticeLink::Wechat, "5"},
        {"维修确认转换:1", NoticeLink::None, "1"},
        {"看 工单查看:1", NoticeLink::None, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        NoticeLink link = readNoticeLink(c.command);
        EXPECT_EQ(c.kind, link.kind);
        EXPECT_EQ(c.argument, link.argument);
    }
}

TEST_F(NoticeTest, ACallersNumberOpensANewOrderTaggedWithTheCustomerOrTheNumber)
{
    sql("insert into khsj (ID, MC, GDDH, YDDH) values (41, 'A', '0571-8888', '13900000000')");
    // The new order opens in the work-order window through the module code 913101.
    std::vector<std::string> tags;
    registerWindow("WorkOrderForm", [&tags](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        // The tag is copied when the window is requested, and returning null keeps a real window
        // out of the test.
        tags.push_back(workOrderSourceTag);
        return nullptr;
    });
    form->onNoticeLink("工单录入:13900000000");
    // 13900000000 is the YDDH of row 41, so the tag ends in that row's ID. The next number matches
    // no row and is itself appended after a minus sign, which tells the two forms apart.
    EXPECT_EQ("来电wxsj_41", workOrderSourceTag);
    form->onNoticeLink("工单录入:13911112222");
    EXPECT_EQ("来电wxsj_-13911112222", workOrderSourceTag);
    // A text that is no phone number never reaches the query.
    workOrderSourceTag = "unchanged";
    form->onNoticeLink("工单录入:1' or '1'='1");
    EXPECT_EQ("unchanged", workOrderSourceTag);
    // Two entries for three links: the rejected text neither changed the tag nor asked for a
    // window.
    EXPECT_EQ((std::vector<std::string>{"来电wxsj_41", "来电wxsj_-13911112222"}), tags);
}

TEST_F(NoticeTest, TheSettingsButtonNeedsRight1121)
{
    currentOperatorRow.set("ID", "5");
    // 1121=0 denies the right to operator 5. The page number is set to 0 first, so that a button
    // that went ahead regardless would show as a changed value.
    currentOperatorRow.set("QX", "#0000=1#1121=0#");
    reminderSettingsPage = 0;
    QTest::mouseClick(form->超级按钮关弹窗1.widget(), Qt::LeftButton);
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("您无权操作此模块！", platform::shownMessages()[0].text);
    EXPECT_EQ(0, reminderSettingsPage);
}

}  // namespace
