#pragma once
// The notice pop-up: a borderless window that slides up at the bottom right of the work area when
// notices come, newest first, with links that open the matching windows.
#include <functional>
#include <string>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// HTML of notices not shown yet ("\n" line ends); a producer appends, the window's timer takes it.
extern std::string noticePendingText;
// Every notice shown since the window was last closed, oldest first.
extern std::string noticeList;
// Screen height less the window's height, and the height of the screen below the work area (a
// taskbar at the bottom).
extern int noticeRestTop;
extern int noticeTaskbarHeight;

class NoticePopupForm : public forms::Window {
public:
    NoticePopupForm();

    forms::TransLabel& 透明标签1;
    forms::SuperBtn& 超级按钮关弹窗1;
    forms::SuperBtn& 超级按钮关弹窗;
    forms::ShapeBox& 外形框底;
    forms::ShapeBox& 外形框1;
    forms::SimpleHtml& 简单超文本框1;
    forms::ScrollBar& 纵向滚动条1;
    // Outside the visible area: the edit box counts the lines of the list, the canvas measures one.
    forms::EditBox& 编辑框1;
    forms::DrawPanel& 画板1;
    forms::Timer& 时钟弹出;

    void onNoticePopupCreated();
    // Below the screen, out of view, ready to slide in.
    void parkNoticePopup();
    void onNoticePopupTimer();
    // distance: wheel notches, below 0 towards the operator (down the list). True.
    bool onNoticeWheel(int distance);
    void onNoticeScroll();
    void focusNoticeScrollBar();
    void layoutNoticePopup();
    void hideNoticePopup();
    void onNoticePopupDestroyed();
    void openReminderSettingsFromNotice();
    void onNoticeLink(const std::string& command);
};

// What a notice link asks for, read from its command text.
struct NoticeLink {
    enum Kind { None, RecentCalls, NewOrderForCaller, Complaint, ViewOrder, ViewSms, ReceiveOrders, ContactCard, Wechat };
    Kind kind = None;
    std::string argument;  // everything after the first ":"
};
NoticeLink readNoticeLink(const std::string& command);

// The source tag of a new repair order for a caller's number: "来电wxsj_" + the customer's ID, or
// "-" + the number when no customer has it. Empty when the text is no phone number.
std::string callerOrderTag(const std::string& phone);

// Opens a module by its code (the main window's dispatcher, set while it exists).
