#pragma once
// The repair-order list WorkOrderListForm ("维修检测", module 2111) and the installation-order list
// InstallationListForm ("安装管理", module 2112): the same controls, each window handing them to its
// own WorkOrderListPanel and forwarding its events there. The window's own work is small: its
// context menu, the totals and sort items, and (repair list) the app-confirmation clearing.
#include <string>

#include "orderlists/workorderlistpanel.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "workorders/orderlistrefresh.h"

class OrderListForm : public forms::Window {
public:
    ~OrderListForm() override;

    forms::DrawPanel& 画板复制用;
    forms::DrawPanel& 画板头1;
    forms::DrawPanel& 画板头2;
    forms::EditBox& 编辑框1;
    forms::EditBox& 编辑框2;
    forms::SuperBtn& 超级按钮1;
    forms::SuperBtn& 超级按钮2;
    forms::ShapeBox& 外形框简搜索底;
    forms::EditBox& 编辑框100;
    forms::SuperBtn& 超级按钮_搜索;
    forms::SuperBtn& 超级按钮复制用;
    forms::CheckBox& 选择框_状态;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::EGrid& 高级表格配件;
    forms::QTip& 气球提示框1;
    forms::Menu& 右键;

    WorkOrderListPanel& panel() const { return panel_; }

protected:
    OrderListForm(const std::string& formName, const std::string& caption, WorkOrderListPanel& panel, std::string listKind,
                  OrderList list);
    // The totals item by right 21015 and its stored switch; then the panel opens.
    void onOrderListCreated();
    // Ticks "排序(正序)" from the stored switch and pops the menu up.
    void showOrderListMenu();

private:
    WorkOrderListPanel& panel_;
    std::string listKind_;
    OrderList list_;
};

class WorkOrderListForm : public OrderListForm {
public:
    WorkOrderListForm();
    forms::Menu& 列配置;
    // "排序(维修员)": flips the stored switch and the tick.
    void toggleRepairerSort();
};

class InstallationListForm : public OrderListForm {
public:
    InstallationListForm();
};

// WorkOrderListForm and InstallationListForm by name.
void registerOrderListWindows();
