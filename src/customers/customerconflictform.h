#pragma once
// CustomerConflictForm "客户名称冲突": the partners that share the name typed on a document header
// (customerConflictRows); the operator takes one (customerConflictChoice its ID), asks for a new
// customer (-1) or closes the window (0, the save stops). Opened modally by the header check.
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class CustomerConflictForm : public forms::Window {
public:
    CustomerConflictForm();

    forms::SimpleHtml& 简单超文本框1;
    forms::EGrid& 高级表格1;
    forms::SuperBtn& 超级按钮新建;
    forms::SuperBtn& 确定超级按钮1;
    forms::Button& 按钮1;
    forms::QTip& 气球提示框1;

    void fillCustomerConflictList();
    void chooseConflictingCustomer();
    void createNewConflictCustomer();
    void onConflictHintLink(const std::string& name);
};
