#pragma once
// SalesInstallationForm ("销售需安装管理", module 2182): audited sales lines that need installing,
// split by a double-click into one lower row per order to make, and 生成安装单 making them into
// installation orders in one numbered batch. Its work is in handover.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class SalesInstallationForm : public forms::Window {
public:
    SalesInstallationForm();

    forms::ToolBar& 工具条1;
    forms::ShapeBox& 外形框1;
    forms::EditBox& 编辑框1;
    forms::SuperBtn& 超级按钮1;
    forms::EGrid& 高级表格1;
    forms::EGrid& 高级表格2;
    forms::QTip& 气球提示框1;

    void onSalesInstallationCreated();
    void searchSalesNeedingInstallation();
    void refreshSalesNeedingInstallation();
    void splitSalesLine();
    void onPendingInstallationDoubleClick();
    // By button index: 0 makes the orders, 2 closes, any other does nothing.
    void createInstallationOrders(int index);
    void onSalesSearchFocus();
    void onSalesSearchBlur();

private:
    void layoutSalesInstallation();
    // The balloon at 200 pixels right of the window's left edge and below the grid's top.
    void showBalloonAt(const forms::EGrid& grid, int below, const std::string& text);
};
