#pragma once
// FreightSettlementForm "财务结算": books the freight fee of one shipped document as a payable of
// its logistics company. Input: freightSettlementDocumentId (window input); opened modally by the
// shipment list's 物流结算. The booking is in finance/freightsettlement.h.
#include "data/writeguard.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class FreightSettlementForm : public forms::Window {
public:
    FreightSettlementForm();

    forms::ToolBar& 工具条1;
    forms::Label& 标签待结算单位;
    forms::ComboBox& 往来单位组合框;
    forms::SuperBtn& 客户选择超级按钮;
    forms::PageControl& 高级选择夹1;
    forms::EGrid& 高级表格1;

    void initFreightSettlementForm();
    void onFreightSettlementToolbar(int button);
    // 1 when the settlement was written, 0 when it was refused or failed.
    int saveFreightSettlement();
    void pickFreightCompany();

    std::string freightSettlementKindId;
    std::string freightSettlementCompanyId;

private:
    void showSelectedCompany();

    // The document and its freight rows as the window showed them, which the settlement relies on.
    LoadedRows shown_;
};
