#pragma once
// ManufacturerSettlementForm (厂家结算): the manufacturer settlement document. The operator picks a
// manufacturer and collects its unaudited, unlinked repair orders, whose fees under the fee options
// make the total; the save numbers the settlement and links the orders to it, the audit books the
// receipt lines, the money received now and the open remainder and audits the orders with it. The
// logic it calls is in finance/manufacturersettlement.h.
#include <string>
#include <vector>

#include "common/listwindow/editorsave.h"
#include "common/toolbar/toolbar.h"
#include "data/record.h"
#include "documents/kindrules.h"
#include "finance/documentframe.h"
#include "finance/manufacturersettlement.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ManufacturerSettlementForm : public forms::Window {
public:
    ManufacturerSettlementForm();

    forms::DrawPanel& 画板导航;
    forms::SuperBtn& 超级按钮导航;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签单号;
    forms::EditBox& 单号编辑框;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框;
    forms::Label& 标签往来;
    forms::ComboBox& 往来单位组合框;
    forms::SuperBtn& 客户选择超级按钮;
    forms::Label& 标签业务员;
    forms::ComboBox& 经手人组合框;
    forms::Label& 标签方式;
    forms::ComboBox& 结算方式组合框;
    forms::Label& 标签状态;
    forms::ComboBox& 工单状态组合框;
    forms::PicBox& 图片框1;
    forms::EGrid& 高级表格1;
    forms::ShapeBox& 外形框2;
    forms::Label& 标签帐户;
    forms::ComboBox& 帐户组合框;
    forms::Label& 标签结算;
    forms::ComboBox& 本次结算编辑框;
    forms::Label& 标签合计;
    forms::EditBox& 应付金额编辑框;
    forms::Label& 标签数量;
    forms::EditBox& 编辑框_数量;
    forms::Label& 标签备注;
    forms::EditBox& 备注编辑框;
    forms::TransLabel& 透明标签_关闭;
    forms::QTip& 气球提示框1;
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;
    forms::Menu& 菜单设置;
    forms::Menu& 菜单右键;

    // State of the window: the kind, its rules, the shown header and its audit state as loaded.
    RecordRow settlementKind;
    DocumentKindRules settlementKindRules;
    RecordRow settlementHeader;
    std::string settlementAuditState;
    ToolbarButtons settlementToolbarButtons;
    bool settlementSortToggle = true;
    moneydoc::DocumentFrame frame;

    void initManufacturerSettlementForm();
    void loadManufacturerSettlement();
    // Lists the orders of the condition from the start row, each above the rows before it.
    void loadSettledOrders(const std::string& condition, int startRow);
    void recomputeSettlementTotals();
    void pickOrdersForSettlement();
    void toggleFeeOption(const settlement::FeeOption& option);
    void pickSettlementManufacturer();
    void sortSettlementGrid(int row, int col);
    void showSettlementGridMenu();
    void layoutSettlementForm();

    // "" saved, "取消" stopped (nothing more to show), else the message for the operator.
    std::string saveManufacturerSettlement();
    void auditManufacturerSettlement();
    std::string postManufacturerSettlement();
    void cancelManufacturerSettlementAudit();

    void onSettlementToolbar(const std::string& tag);
    void saveFromToolbar();
    void printSettlement();
    void saveAndNewSettlement();
    void toggleSettlementSaveNewHabit();
    void toggleSettlementSaveCloseHabit();
    void insertSettlementGridRow();
    void deleteSettlementGridRow();
    void exportSettlementGrid();

    // The grid's rows 1 onwards, each as its cells.
    std::vector<std::vector<std::string>> gridRows() const;
    settlement::FeeTicks feeTicks() const;
    // The toolbar button with the tag, null when there is none.
    forms::SuperBtn* toolbarButton(const std::string& tag) const;

private:
    // What the window showed for the settlement: the close, 新建 and browsing ask before typing goes.
    ShownContent typed_;
    std::string typedContent() const;
    // The fee option rows as this window read them, one per keyed option.
    std::vector<ShownSetting> feeShown_;
    bool audited() const { return settlementAuditState == "3"; }
    void applyAuditLook();
    void tell(const std::string& text);
    // The save's checks of the entries: "" when they pass, else as the save answers.
    std::string checkSettlementEntries();
};
