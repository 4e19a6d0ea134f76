#pragma once
// IncomeExpenseForm: the daily income (sr) and daily expense (zc) document. Each line names an
// income or expense subject and an amount; the header names the partner, the handler, the method,
// the account and the amount settled now. The toolbar's 保存 keeps the document as a draft, 审核
// stores it audited with its postings. The side follows from the kind's rules. The logic it calls
// is in finance/incomeexpense.h.
#include <string>
#include <vector>

#include "data/record.h"
#include "documents/kindrules.h"
#include "finance/documentframe.h"
#include "finance/incomeexpense.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class IncomeExpenseForm : public forms::Window {
public:
    IncomeExpenseForm();

    forms::ToolBar& 工具条_收支;
    forms::ToolBar& 工具条_收支1;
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
    forms::Label& 标签帐户;
    forms::ComboBox& 帐户组合框;
    forms::Label& 标签结算;
    forms::ComboBox& 本次结算编辑框;
    forms::Label& 标签优惠;
    forms::EditBox& 优惠编辑框;
    forms::Label& 标签合计;
    forms::EditBox& 应付金额编辑框;
    forms::Label& 标签打印;
    forms::ComboBox& 打印组合框;
    forms::PicBox& 图片框1;
    forms::EGrid& 高级表格1;
    forms::ShapeBox& 外形框2;
    forms::Label& 标签1;
    forms::EditBox& 备注编辑框;
    forms::TransLabel& 透明标签_关闭;
    forms::QTip& 气球提示框1;
    forms::Menu& 菜单打印;
    forms::Menu& 菜单新建;
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;

    // State of the window: the kind, its rules, the header shown and its audit state as loaded.
    RecordRow incomeExpenseKind;
    DocumentKindRules incomeExpenseKindRules;
    RecordRow incomeExpenseHeader;
    std::string incomeExpenseAuditState;
    // 1 once the operator changed the document shown; loading and saving lower it.
    int incomeExpenseChanged = 0;
    moneydoc::DocumentFrame frame;

    void initIncomeExpenseForm();
    void loadIncomeExpenseDocument();
    void recomputeIncomeExpenseTotal();
    // draft 1 keeps the document unaudited, 0 stores it audited; 1 when saved, else 0.
    int saveIncomeExpenseDocument(int draft);
    void onIncomeExpenseSaveDraftMenu();
    void onIncomeExpenseSaveAndNewMenu();
    void onIncomeExpenseSaveNewHabitMenu();
    void layoutIncomeExpenseForm();
    void onIncomeExpenseUnauditMenu();
    void onIncomeExpenseGridKey(int keyCode);
    void pickIncomeExpensePartner();
    void pickIncomeExpenseSubject();

private:
    bool incomeSide() const;
    void enableInputs(bool enabled);
    void appendEmptyRow();
    std::vector<incomeexpense::Row> gridRows() const;
    // The header checks of the save: false (and a balloon or message shown) when one refuses.
    bool checkHeader();
    void tell(const std::string& text);
};
