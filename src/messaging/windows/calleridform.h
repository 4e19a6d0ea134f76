#pragma once
// CallerIdForm "来电显示": today's calls, the caller's customer, orders and memos, and a new repair
// order from a call. The main window makes it hidden; "tel" and the notice link refill and show it.
// Its title bar only hides it; "取消" destroys it.
#include <string>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include "messaging/windows/calleridformdata.h"

class CallerIdForm : public forms::Window {
public:
    CallerIdForm();

    forms::PageControl& 高级选择夹1;
    // page 来电信息
    forms::Label& 标签今日;
    forms::EGrid& 高级表格今日;
    forms::Label& 标签详情;
    forms::EditBox& 编辑框详情;
    forms::Label& 标签历史;
    forms::CheckBox& 选择框按电话;
    forms::Button& 按钮新增客户;
    forms::Button& 按钮修改客户;
    forms::EGrid& 高级表格历史;
    // page 留言
    forms::Label& 标签日期;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Button& 按钮搜索;
    forms::Label& 标签日志;
    forms::ListView& 超级列表框留言;
    forms::Label& 标签留言;
    forms::EditBox& 编辑框留言;
    forms::ToolBar& 工具条留言;
    // below the pages
    forms::Button& 按钮投诉登记;
    forms::Button& 按钮工单登记;
    forms::SuperBtn& 超级按钮取消;

    void onCallerIdFormCreated();
    void loadRecentCalls();
    void onTodayCallSelected(int row);
    void lookupCallerOrders(const std::string& number);
    void loadCallsOfNumber();
    void showSelectedCallMemo();
    void onCallMessageToolbar(int button);
    void createOrderFromCall();
    void openHistoryOrder();
    void onShowByPhoneClicked();
    void onNewCustomerButton();
    void onEditCustomerButton();
    void onComplaintButton();
    void onCallerIdCancel();

private:
    void selectMemoOfCall(const std::string& callId);
    void clearCallMemo();
    void saveCallMemo();
    // Writes the memo of the list's item, as the window showed it, and tells the outcome.
    bool writeMemoOfItem(int item, const std::string& memo, const char* done);
    // The memo of the item as the operator saw it: as the memo box read it for the item, else as listed.
    callerid::ShownCallMemo memoAsShown(int item) const;

    // The number whose calls the memo list holds, and the memo the box last read.
    std::string memoNumber_;
    callerid::ShownCallMemo memoInBox_;
};

// The khsj ID of the customer found for the selected call; empty when none.
extern std::string callerCustomerId;

// "tel" and the notice link: refills and shows the window, making it first when "取消" destroyed it.
void loadRecentCallsOfRun();
