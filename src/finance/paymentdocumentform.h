#pragma once
// PaymentDocumentForm: the receipt (ysk) and payment (yfk) document. The operator picks a partner,
// the account, the salesman and the method, types the amount and a discount and spreads them over
// the partner's open documents; the save writes the document audited with its settlement lines.
// The side (receipt or payment) follows from the kind's rules. The logic it calls is in
// finance/paymentdocument.h.
#include <string>
#include <vector>

#include "data/record.h"
#include "documents/kindrules.h"
#include "finance/documentframe.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class PaymentDocumentForm : public forms::Window {
public:
    PaymentDocumentForm();

    forms::ToolBar& 工具条_收付;
    forms::ToolBar& 工具条_收付1;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签单号;
    forms::EditBox& 单号编辑框;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框;
    forms::Label& 标签往来;
    forms::ComboBox& 组合框_往来单位_收付;
    forms::SuperBtn& 客户选择超级按钮;
    forms::Label& 标签业务员;
    forms::ComboBox& 经手人组合框;
    forms::Label& 标签方式;
    forms::ComboBox& 结算方式组合框;
    forms::Label& 标签帐户;
    forms::ComboBox& 帐户组合框;
    forms::Label& 标签8;
    forms::EditBox& 收款金额编辑框;
    forms::Label& 标签优惠;
    forms::EditBox& 优惠编辑框;
    forms::CheckBox& 选择框自动分配;
    forms::Label& 标签打印;
    forms::ComboBox& 打印组合框;
    forms::PicBox& 图片框1;
    forms::Label& 标签9;
    forms::EGrid& 高级表格1;
    forms::ShapeBox& 外形框2;
    forms::Label& 标签1;
    forms::EditBox& 备注编辑框;
    forms::TransLabel& 透明标签_关闭;
    forms::QTip& 气球提示框1;
    forms::Menu& 菜单新建;
    forms::Menu& 菜单打印;
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;

    // The window's mark: "新增" once a new document was started in it.
    std::string tag;
    // State of the window (the shown document, its kind and rules).
    RecordRow paymentDocumentKind;
    DocumentKindRules paymentDocumentRules;
    RecordRow paymentDocumentHeader;
    std::string paymentDocumentAuditState;
    // 1 once the operator has typed or chosen something the document shown does not hold yet.
    int paymentChanged = 0;
    moneydoc::DocumentFrame frame;

    void initPaymentDocumentForm();
    void loadPaymentDocument();
    void loadOpenItemsOfPartner();
    void allocatePaymentAutomatically();
    // 1 written, 0 refused, declined, failed or only the remark of an audited document saved.
    int savePaymentDocument();
    void cancelPaymentDocumentAudit();
    void pickPaymentPartner();
    void layoutPaymentDocumentForm();

    // The picture of the audit stamp: a red oval reading 审核.
    static forms::Picture auditStamp();

private:
    bool receiptSide() const;
    // Column 5, 6 and 7 of the data rows.
    std::vector<std::string> gridColumn(int col) const;
    void lockInputs(bool locked);
    void tell(const std::string& text);
    // The header controls and the lines as they would be saved: false (and a balloon or message
    // shown) when a check refuses.
    bool checkEntries();
};
