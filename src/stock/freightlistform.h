#pragma once
// FreightListForm "货运管理" (module 4232, a page of the main window): the shipping desk. It lists
// the audited documents with lines marked for shipping, with their shipping state and freight
// data, and from its toolbar ships them or sets their appointment (ShipmentEditForm), signs their
// receipt off (DeliverySignOffForm) and settles their freight (FreightSettlementForm). The rules
// it follows are in stock/shipping.h.
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class FreightListForm : public forms::Window {
public:
    FreightListForm();

    forms::ToolBar& 工具条1;
    forms::PageControl& 选择夹1;
    forms::Label& 标签报表其间;
    forms::DatePicker& 日期框开始;
    forms::Label& 标签至;
    forms::DatePicker& 日期框结束;
    forms::Label& 标签状态;
    forms::ComboBox& 组合框状态;
    forms::Label& 标签运单号;
    forms::EditBox& 编辑框运单号;
    forms::Label& 标签车牌号码;
    forms::EditBox& 编辑框车牌号码;
    forms::Label& 标签货运备注;
    forms::EditBox& 编辑框货运备注;
    forms::Label& 标签往来单位;
    forms::ComboBox& 组合框单位;
    forms::SuperBtn& 超级按钮_客户选择;
    forms::Label& 标签物流单位;
    forms::ComboBox& 组合框物流单位;
    forms::SuperBtn& 超级按钮_客户选择1;
    forms::SuperBtn& 超级按钮查询;
    forms::EGrid& 高级表格1;

    void initFreightListForm();
    void layoutFreightListForm();
    void searchShipments();
    void fillShipmentList(int page);
    // Fills the list again after an editor closed, keeping the current row on the document.
    void refreshShipmentList(const std::string& documentId);
    void openShipmentDocument();
    void updateFreightButtons();
    void handleFreightToolbar(int button);
    void chooseLogisticsCompany();
    void chooseFreightPartner();

    PageQuery shipmentListQuery;

private:
    // The hidden document ID of the grid's current row; "" without a data row.
    std::string currentDocumentId() const;
    void pickPartnerInto(forms::ComboBox& combo, const char* filter);
};
