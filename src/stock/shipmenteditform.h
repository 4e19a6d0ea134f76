#pragma once
// ShipmentEditForm: ships one document of the shipment list (waybill, logistics company, plate,
// freight mode, remark; the marked lines' stock posted in the same transaction) or, in mode 1,
// sets only its appointed delivery date. Inputs: shipmentEditMode and shipmentDocumentId (window
// inputs); opened modally by the shipment list. The writes are in stock/shipping.h.
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class ShipmentEditForm : public forms::Window {
public:
    ShipmentEditForm();

    forms::PageControl& 选择夹1;
    forms::Label& 标签预约时间;
    forms::DatePicker& 日期框预约时间;
    forms::Button& 按钮预约确定;
    forms::Label& 标签货运单号;
    forms::EditBox& 编辑框货运单号;
    forms::Label& 标签物流单位;
    forms::ComboBox& 组合框物流单位;
    forms::Label& 标签车牌号;
    forms::EditBox& 编辑框车牌号;
    forms::Label& 标签货运方式;
    forms::ComboBox& 组合框货运方式;
    forms::Label& 标签备注;
    forms::EditBox& 编辑框备注;
    forms::Button& 按钮发货确定;
    forms::EGrid& 高级表格1;

    void initShipmentEditForm();
    void confirmShipment();
    void setShipmentAppointment();
    void onFreightModeChanged();

    // Reads the document and its lines marked for shipping into the grid.
    void listShipmentLines();

    // The document and its lines marked for shipping, as the grid shows them.
    RecordRow shipmentHeader;
    RecordList shipmentLines;
};
