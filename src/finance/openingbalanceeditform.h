#pragma once
// OpeningBalanceEditForm: the opening balance of the one item the opening-balance list names in
// openingBalanceKind and openingBalanceItemId: a part's quantities and cost in one warehouse, a
// partner's receivable or payable, or an account's amount. Refuses items with movements, checks
// the figures, posts them and writes the figure back into the list's current row.
#include "data/record.h"
#include "data/writeguard.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

#include <string>

class OpeningBalanceEditForm : public forms::Window {
public:
    OpeningBalanceEditForm();

    forms::Label& itemLabel;         // 标签8
    forms::PageControl& pages;       // 高级选择夹1
    forms::Label& warehouseLabel;    // 标签1
    forms::ComboBox& warehouseBox;   // 组合框1
    forms::Label& newLabel;          // 标签2
    forms::EditBox& newQuantityBox;  // 编辑框新数量
    forms::Label& oldLabel;          // 标签3
    forms::EditBox& oldQuantityBox;  // 编辑框旧数量
    forms::Label& costLabel;         // 标签4
    forms::EditBox& costBox;         // 编辑框成本
    forms::Label& receivableLabel;   // 标签5
    forms::EditBox& receivableBox;   // 编辑框应收款
    forms::Label& payableLabel;      // 标签6
    forms::EditBox& payableBox;      // 编辑框应付款
    forms::Label& amountLabel;       // 标签7
    forms::EditBox& amountBox;       // 编辑框5
    forms::Label& noticeLabel;       // 标签9
    forms::Button& okButton;         // 按钮确定
    forms::Button& cancelButton;     // 按钮取消

    // The qc row posted on 确定: the stored one of the item, or a new one with its key only.
    RecordRow openingBalanceRecord;

    void initOpeningBalanceEditForm();
    void loadPartOpeningBalance();
    void loadPartnerOrAccountOpeningBalance(const std::string& keyColumn);
    void saveOpeningBalance();
    // The post without the close that follows it: true once it is stored.
    bool storeOpeningBalance();
    void cancelOpeningBalanceEdit();

private:
    // The figure boxes as one text: the close asks when they differ from the figures last read.
    std::string typedFigures() const;
    std::string shownFigures_;
    // Nothing typed, or the question answered so that the typing may go (是 posts it first).
    bool typedFiguresMayGo();
    // A warehouse chosen: asks before its stored figures replace typed ones.
    void chooseWarehouse();
    bool warehouseHoldsFigures(int warehouse) const;
    // The warehouse whose figures the boxes were read for or typed for.
    int shownWarehouse_ = -1;
    void enableInputs(bool enabled);
    void showNotice(const std::string& text);
    // The item's qc rows as the boxes were read from them (condition picks them, name says whose
    // they are): 确定 posts only while they still read so.
    void takeShownOpening(const std::string& condition, const std::string& name);
    LoadedRows shownOpening_;
    std::string itemName_;
};
