/*
 * Shows notices in a pop-up that slides up from below the screen, and opens the window that a
 * clicked link asks for. Text travels through two globals: a timer tick takes noticePendingText,
 * adds it to noticeList, puts it on top of the HTML list and measures the result to size the list
 * and its scroll bar. The same timer moves the window up a little at each tick until it rests on
 * the work area. Closing by the button only parks, hides and empties the window, so it can slide
 * in again. Links are split by readNoticeLink and acted on in onNoticeLink.
 */
#include "shell/noticeform.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "documents/opendocument.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/mouse.h"
#include "platform/forms/placement.h"
#include "platform/gbktext.h"
#include "shell/mainform.h"
#include "shell/modules.h"
#include "shell/shellwindows.h"

std::string noticePendingText;
std::string noticeList;
int noticeRestTop = 0;
int noticeTaskbarHeight = 0;

namespace {

// Serves both as the timer's interval and as the pixels moved per tick, so a larger value makes
// the slide coarser rather than faster.
constexpr int kSlideStep = 2;
// Pixels per wheel event; only the sign of the wheel's distance is used, not its size.
constexpr int kWheelStep = 4;

bool startsWith(const std::string& text, const char* head) { return text.compare(0, std::strlen(head), head) == 0; }

void openModuleCode(const std::string& code) { openModule(code); }

}  // namespace

NoticeLink readNoticeLink(const std::string& command)
{
    NoticeLink link;
    const std::size_t colon = command.find(':');
    // Later colons stay in the argument: 工单查看:1024 gives 1024, and 工单查看:10:24 gives 10:24. It is
    // filled even when no head matches and the kind stays None.
    link.argument = colon == std::string::npos ? std::string() : command.substr(colon + 1);
    static const struct {
        const char* head;
        NoticeLink::Kind kind;
    } heads[] = {
        {"号码:", NoticeLink::RecentCalls},       {"工单录入:", NoticeLink::NewOrderForCaller},
        {"投诉登记:", NoticeLink::Complaint},     {"工单查看:", NoticeLink::ViewOrder},
        {"短信查看:", NoticeLink::ViewSms},       {"立即接单:", NoticeLink::ReceiveOrders},
        {"联系卡查看:", NoticeLink::ContactCard}, {"微信接单:", NoticeLink::Wechat},
        {"微信详情:", NoticeLink::Wechat},
    };
    // Each head includes its colon and none is the beginning of another, so the order of the rows
    // does not matter.
    for (const auto& h : heads) {
        if (startsWith(command, h.head)) {
            link.kind = h.kind;
            return link;
        }
    }
    return link;
}

std::string callerOrderTag(const std::string& phone)
{
    // The number goes into a query: only phone characters, and only as a quoted value.
    if (phone.empty() || phone.find_first_not_of("0123456789+-() ") != std::string::npos) return std::string();
    const std::string quoted = quoteSql(phone);
    // The number may stand in either of the two phone fields; a match in one is enough.
    const std::string id = genericTables.lookupValue("khsj", "ID", "GDDH=" + quoted + " or YDDH=" + quoted);
    // atoll turns an empty text into 0, so a lookup that finds nothing takes the branch with the
    // number itself: 12345 becomes 来电wxsj_-12345, while a customer with ID 57 gives 来电wxsj_57.
    const long long number = std::atoll(id.c_str());
    return "来电wxsj_" + (number == 0 ? "-" + phone : id);
}

NoticePopupForm::NoticePopupForm()
    : forms::Window("NoticePopupForm", 331, 221),
      透明标签1(add<forms::TransLabel>("透明标签1", 8, 0, 328, 24)),
      超级按钮关弹窗1(add<forms::SuperBtn>("超级按钮关弹窗1", 270, 1, 26, 26)),
      超级按钮关弹窗(add<forms::SuperBtn>("超级按钮关弹窗", 303, 1, 26, 26)),
      外形框底(add<forms::ShapeBox>("外形框底", 8, 32, 296, 152)),
      外形框1(add<forms::ShapeBox>("外形框1", 8, 8, 248, 120)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 8, 8, 112, 72)),
      纵向滚动条1(add<forms::ScrollBar>("纵向滚动条1", 224, 8, 16, 88)),
      编辑框1(add<forms::EditBox>("编辑框1", 416, 16, 168, 176, true)),
      画板1(add<forms::DrawPanel>("画板1", 448, 208, 128, 96)),
      时钟弹出(add<forms::Timer>("时钟弹出", 0, 0, 0, 0))
{
    setBorderless(true);
    setBackColour(0xF7EBDD);
    // Shown once it has a notice to slide in.
    setLoadsHidden(true);
    透明标签1.setText("Tavon提示");
    透明标签1.setFont(std::string(), 14, true);
    超级按钮关弹窗1.setCaption("…");
    超级按钮关弹窗1.setTip("提醒设置");
    超级按钮关弹窗.setCaption("×");
    超级按钮关弹窗.setTip("关闭");
    外形框底.setFillColour(0xC0C0C0);
    外形框1.setFillColour(0xFFFFFF);
    // The list scrolls by moving its top inside the inner frame, which clips it.
    外形框1.placeIn(外形框底);
    纵向滚动条1.placeIn(外形框1);
    简单超文本框1.placeIn(外形框1);
    // Only 纵向滚动条1 scrolls the list; the list never shows a bar of its own.
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    简单超文本框1.view().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    on(forms::ev::Created, [this](const forms::Event&) {
        onNoticePopupCreated();
        layoutNoticePopup();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) {
        layoutNoticePopup();
        return 0;
    });
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        onNoticePopupDestroyed();
        return 0;
    });
    时钟弹出.on(forms::ev::Tick, [this](const forms::Event&) {
        onNoticePopupTimer();
        return 0;
    });
    超级按钮关弹窗.on(forms::ev::Clicked, [this](const forms::Event&) {
        hideNoticePopup();
        return 0;
    });
    超级按钮关弹窗1.on(forms::ev::Clicked, [this](const forms::Event&) {
        openReminderSettingsFromNotice();
        return 0;
    });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        onNoticeLink(e.text);
        return 0;
    });
    // The window is borderless and has no title bar to drag, so this label is its handle.
    透明标签1.on(forms::ev::LeftButtonDown, [this](const forms::Event& e) {
        forms::dragWindowWithMouse(透明标签1, e.a, e.b);
        return 0;
    });
    纵向滚动条1.on(forms::ev::MouseWheel, [this](const forms::Event& e) { return onNoticeWheel(e.a) ? 1 : 0; });
    纵向滚动条1.on(forms::ev::PositionChanged, [this](const forms::Event&) {
        onNoticeScroll();
        return 0;
    });
    // The wheel goes to the control under the pointer here, not to the focused one: over the
    // notices it scrolls them as over the bar.
    简单超文本框1.on(forms::ev::MouseWheel, [this](const forms::Event& e) { return onNoticeWheel(e.a) ? 1 : 0; });
    简单超文本框1.on(forms::ev::LeftButtonDown, [this](const forms::Event&) {
        focusNoticeScrollBar();
        return 0;
    });
}

void NoticePopupForm::onNoticePopupCreated()
{
    // Parked first, so that the slide starts from below the screen. The timer then runs until the
    // form is destroyed, also while the window is hidden, since its tick is what picks up new
    // text.
    parkNoticePopup();
    时钟弹出.setInterval(kSlideStep);
    时钟弹出.start();
}

void NoticePopupForm::parkNoticePopup()
{
    // Below the screen at the work area's right edge, from where it slides up onto the work area's
    // bottom: clear of the panels at either edge.
    const forms::ScreenRect area = forms::availableArea();
    const int screenHeight = forms::screenHeight();
    setOuterRect(area.right() - outerWidth(), screenHeight, outerWidth(), outerHeight());
    // Both values are taken anew at each parking, so a changed screen or taskbar counts from the
    // next time the window is parked. On a screen 1080 high with a work area ending at 1040, a
    // window 221 high gets 859 and 40.
    noticeRestTop = screenHeight - outerHeight();
    noticeTaskbarHeight = screenHeight - area.bottom();
    // Out of view as well: a window manager keeps a window from leaving the screen wholly.
    hideLoaded();
}

void NoticePopupForm::onNoticePopupTimer()
{
    // Nothing waiting and nothing listed means the window was closed or never used, and it stays
    // parked. Once a notice is listed, later ticks pass this line and carry on the slide.
    if (noticePendingText.empty() && noticeList.empty()) return;
    // Shown before the list is measured: the edit box counts its lines only once it is laid out.
    if (!shown()) showWithoutActivating();
    if (!noticePendingText.empty()) {
        // The list grows at its end while the displayed content grows at its top, so the two hold
        // the notices in opposite order.
        noticeList += noticePendingText;
        // Newest on top; the list is as tall as its lines, and the frame shows a window of it.
        const std::string content = noticePendingText + 简单超文本框1.content();
        简单超文本框1.setContent(content);
        // The hidden edit box gets the same text with Windows line ends and serves only to count
        // its lines.
        编辑框1.setText(platform::replaceGbkText(content, "\n", "\r\n"));
        // Three pixels are added to the measured text height for each line: a text height of 13
        // gives 16, and 12 lines make a list 192 high.
        const int lineHeight = 画板1.textHeight("弹") + 3;
        const int height = 编辑框1.lineCount() * lineHeight;
        简单超文本框1.setHeight(height == 0 ? 外形框底.height() : height);
        纵向滚动条1.setMaximum(简单超文本框1.height());
        // In a window with a client height of 221 the inner frame is 177 high: a list of 160 fits
        // and takes the full width, one of 192 needs the bar and gives up the bar's width.
        if (简单超文本框1.height() <= 外形框1.height()) {
            纵向滚动条1.setVisible(false);
            简单超文本框1.setWidth(外形框底.width() - 2);
        } else {
            纵向滚动条1.setVisible(true);
            简单超文本框1.setWidth(外形框底.width() - 纵向滚动条1.width() - 2);
        }
        // Cleared once taken, or the next tick would add the same notices again.
        noticePendingText.clear();
    }
    // With the rest top 859 and taskbar 40 the window climbs from 1080 while its top is below 819.
    // The steps of 2 take it from 820 to 818, so it may stop one pixel above the exact place.
    if (top() > noticeRestTop - noticeTaskbarHeight) setOuterRect(left(), top() - kSlideStep, outerWidth(), outerHeight());
}

bool NoticePopupForm::onNoticeWheel(int distance)
{
    forms::ScrollBar& bar = 纵向滚动条1;
    // The bar's range is the part of the list that does not fit: 192 in a frame of 177 gives 15.
    bar.setMaximum(简单超文本框1.height() - 外形框1.height());
    if (distance < 0) {
        if (bar.position() >= bar.maximum()) return true;
        bar.setPosition(bar.position() + kWheelStep);
    } else {
        bar.setPosition(bar.position() - kWheelStep);
    }
    // The list moves against the bar: position 8 puts its top at -8, and the frame clips what
    // sticks out.
    简单超文本框1.setTop(-bar.position());
    return true;
}

void NoticePopupForm::onNoticeScroll()
{
    forms::ScrollBar& bar = 纵向滚动条1;
    bar.setMaximum(简单超文本框1.height() - 外形框1.height());
    if (bar.position() < bar.maximum()) 简单超文本框1.setTop(-bar.position());
}

void NoticePopupForm::focusNoticeScrollBar() { 纵向滚动条1.setFocus(); }

void NoticePopupForm::layoutNoticePopup()
{
    // Positions count from the parent, so the outer frame is sized first and the rest follows from
    // it. A client area of 331 by 221 gives an outer frame of 315 by 181 and an inner one of 313
    // by 177; a bar 16 wide then stands at 296, beside a list 295 wide.
    const int w = clientWidth(), h = clientHeight();
    外形框底.move(8, 32, w - 16, h - 40);
    外形框1.move(1, 2, 外形框底.width() - 2, 外形框底.height() - 4);
    const int bar = 纵向滚动条1.width();
    纵向滚动条1.move(外形框1.width() - bar - 1, 0, bar, 外形框1.height());
    简单超文本框1.move(0, 1, 外形框1.width() - bar - 2, 外形框1.height() - 2);
    超级按钮关弹窗.move(w - 28, 1, 26, 26);
    超级按钮关弹窗1.move(w - 61, 1, 26, 26);
    // Above the main window, which fills the work area, whenever it slides in.
    if (!stayOnTop()) setStayOnTop(true);
}

void NoticePopupForm::hideNoticePopup()
{
    // noticePendingText is left alone: notices still waiting there, or arriving later, bring the
    // window back at a following tick without the old ones.
    parkNoticePopup();
    noticeList.clear();
    简单超文本框1.setContent(std::string());
}

void NoticePopupForm::onNoticePopupDestroyed()
{
    // Stopped before hiding, since a tick that found pending text would show the window again.
    时钟弹出.stop();
    hideNoticePopup();
}

void NoticePopupForm::openReminderSettingsFromNotice()
{
    if (!checkModuleRight("1121", 1)) return;
    // Set before the window opens, as its input.
    reminderSettingsPage = 1;
    openWindow("ReminderSettingsForm");
}

void NoticePopupForm::onNoticeLink(const std::string& command)
{
    const NoticeLink link = readNoticeLink(command);
    WindowRequest request;
    switch (link.kind) {
    case NoticeLink::RecentCalls:
        // With the caller window already loaded only its calls are loaded again; otherwise the
        // window is opened, owned by the main window.
        if (forms::isFormLoaded("CallerIdForm")) {
            runRoutine("loadRecentCalls");
            break;
        }
        request.placement = WindowPlacement::Owned;
        request.owner = mainForm();
        openWindow("CallerIdForm", request);
        break;
    case NoticeLink::NewOrderForCaller: {
        const std::string tag = callerOrderTag(link.argument);
        // An empty tag means that the argument was no phone number, and the link does nothing.
        if (tag.empty()) break;
        // The order's inputs have to be in place before the code opens it: an empty ID for a new
        // order and the tag for its caller. 913101 then resolves to kind 1 in mode 0.
        workOrderId.clear();
        workOrderSourceTag = tag;
        openModuleCode("913101");
        break;
    }
    case NoticeLink::Complaint:
        openModuleCode("2141");
        break;
    case NoticeLink::ViewOrder:
        if (!checkModuleRight("913102", 1)) break;
        // atoll gives 0 for text that does not start with a number, so such a link opens nothing,
        // like one with an ID of 0 or below.
        if (std::atoll(link.argument.c_str()) <= 0) break;
        openDocument("1", link.argument, 0, 0);
        break;
    case NoticeLink::ViewSms:
        // The ID names the message to view; the tag sets this opening apart from openModule's sms
        // code, which passes 新增 with the ID cleared.
        smsMessageId = link.argument;
        request.tag = "查看";
        openWindow("SmsSendForm", request);
        break;
    case NoticeLink::ReceiveOrders:
        openWindow("OrderReceiveForm");
        break;
    case NoticeLink::ContactCard:
        if (!checkModuleRight("2203")) break;
        contactCardId = link.argument;
        request.tag = "修改";
        openWindow("ContactCardEditForm", request);
        break;
    case NoticeLink::Wechat:
        wechatNoticeId = link.argument;
        openWindow("WechatIntakeForm");
        break;
    case NoticeLink::None:
        break;
    }
}
