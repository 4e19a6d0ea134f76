#pragma once
// DeliverySignOffForm "收发货编辑": records who took the signed delivery receipt of a shipped
// document and when (shipping state "3"). Input: signOffDocumentId (window input); opened modally
// by the shipment list. The write is in stock/shipping.h.
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class DeliverySignOffForm : public forms::Window {
public:
    DeliverySignOffForm();

    forms::PageControl& 选择夹1;
    forms::Label& 标签客户名称;
    forms::EditBox& 编辑框客户名称;
    forms::Label& 标签联系人;
    forms::EditBox& 编辑框联系人;
    forms::Label& 标签电话;
    forms::EditBox& 编辑框电话;
    forms::Label& 标签联系地址;
    forms::EditBox& 编辑框联系地址;
    forms::Label& 标签签单员;
    forms::ComboBox& 组合框签单员;
    forms::Label& 标签签收时间;
    forms::EditBox& 编辑框签收时间;
    forms::SuperBtn& 超级按钮下拉;
    forms::DatePicker& 日期框签收;
    forms::Button& 按钮确定;
    forms::EGrid& 高级表格1;

    void initDeliverySignOffForm();
    void layoutDeliverySignOffForm();
    void fillDeliverySignOff();
    void saveDeliverySignOff();
    void dropDownSignTimeCalendar();
    void onSignTimeDatePicked();

    // The sign-off without the close that follows it: true once it is stored.
    bool storeSignOff();

    // The document's header as read when the window was created.
    RecordRow signOffHeader;

private:
    // The signer and the time as one text: the close asks when they differ from what the window
    // opened with.
    std::string typedContent() const;
    std::string openedContent_;
};
