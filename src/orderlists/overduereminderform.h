#pragma once
// OverdueReminderForm ("超期提醒"): the navigation of what is late with its counts on the left, the
// paged list of the clicked category on the right, and 修改 on the list's right-click menu.
#include <string>

#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/outlookbar.h"
#include "platform/forms/window.h"

// The statement and page of the last clicked category and the order columns' field keys (LM);
// they live for the whole run, so a page link after reopening the page still has its statement.
extern PageQuery overduePageQuery;
extern RecordList overdueColumnKeys;

class OverdueReminderForm : public forms::Window {
public:
    OverdueReminderForm();

    forms::ShapeBox& 外形框1;
    forms::OutlookBar& 卷帘式菜单1;
    forms::ListView& 超级列表框1;
    forms::SimpleHtml& 简单超文本框1;
    forms::CheckBox& 选择框1;
    forms::Menu& 右键;

    void onOverdueReminderCreated();
    void layoutOverdueReminder();
    void loadOverdueCategory(int index);
    void onOverduePageLink(const std::string& link);
    // Sets the order columns into the list and answers their keys.
    RecordList buildOverdueOrderColumns();
    void fillOverdueOrderPage(int page);
    void fillStockAlarmPage(int page);
    void fillOverdueMessagePage(int page);
    // 修改: opens the selected order (or message); nothing for the stock alarm.
    void openOverdueReminderItem();
    // 新增 of the pop-up menu: a new internal notice; the notice list and its count follow.
    void writeNewNotice();
    void refreshNotices();

private:
    // Runs the page of overduePageQuery and puts its pager bar under the list; answers its rows.
    RecordList runPage(int page);
};

// OverdueReminderForm by name.
void registerOverdueReminderWindow();
