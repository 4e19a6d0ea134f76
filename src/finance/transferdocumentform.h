#pragma once
// TransferDocumentForm: the transfer (zz) of money from one cash or bank account, the paying
// account, into others, one line per receiving account. Every save stores the transfer audited
// with its postings; a cancelled audit makes it editable again. The logic it calls is in
// finance/transferdocument.h.
#include <string>
#include <vector>

#include "data/record.h"
#include "documents/kindrules.h"
#include "finance/documentframe.h"
#include "finance/transferdocument.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

class TransferDocumentForm : public forms::Window {
public:
    TransferDocumentForm();

    forms::ToolBar& 工具条_转账;
    forms::ToolBar& 工具条_转账1;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签单号;
    forms::EditBox& 单号编辑框;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框;
    forms::Label& 标签业务员;
    forms::ComboBox& 经手人组合框;
    forms::Label& 标签方式;
    forms::ComboBox& 结算方式组合框;
    forms::Label& 标签帐户;
    forms::ComboBox& 帐户组合框;
    forms::Label& 标签合计;
    forms::EditBox& 应付金额编辑框;
    forms::Label& 标签结算;
    forms::ComboBox& 本次结算编辑框;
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
    forms::Menu& 菜单单据;
    forms::Menu& 菜单新建;
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;

    RecordRow transferKindRow;
    DocumentKindRules transferKindRules;
    RecordRow transferHeader;
    std::string transferAuditState;
    // 1 once the operator changed the transfer shown; loading and saving lower it.
    int transferChanged = 0;
    moneydoc::DocumentFrame frame;

    void initTransferDocumentForm();
    void loadTransferDocument();
    void recomputeTransferTotals();
    void pickTransferLineAccount();
    // A new transfer after a save, with the balloon that tells the save went through.
    void newTransferAfterSave();
    // True when the transfer was stored; every message shown here.
    bool saveTransferDocument();
    void cancelTransferAudit();
    void onTransferGridKey(int keyCode);
    void layoutTransferDocumentForm();

private:
    bool payingSide() const;
    void enableInputs(bool enabled);
    void appendEmptyRow();
    std::vector<transfer::Row> gridRows() const;
    void tell(const std::string& text);
};
