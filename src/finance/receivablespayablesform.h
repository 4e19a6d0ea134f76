#pragma once
// ReceivablesPayablesForm "应收应付管理" (module 4131, a page): the partners with their balance as
// receivable or payable and a totals row, and below them the ledger of the partner under the
// cursor, paged, with the balance before the range and a running balance.
#include "data/paging.h"
#include "finance/receivablespayables.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class ReceivablesPayablesForm : public forms::Window {
public:
    ReceivablesPayablesForm();

    forms::ShapeBox& topBand;           // 外形框1
    forms::CheckBox& customersBox;      // 选择框1
    forms::CheckBox& manufacturersBox;  // 选择框4
    forms::ComboBox& partnerBox;        // 组合框2
    forms::SuperBtn& pickerButton;      // 客户选择超级按钮
    forms::Button& queryButton;         // 刷新单位
    forms::ComboBox& balanceFilterBox;  // 组合框1
    forms::EGrid& partnerGrid;          // 单位高级表格
    forms::SimpleHtml& pagerBar;        // 简单超文本框1
    forms::SplitterBar& splitter;       // 分隔条1
    forms::ShapeBox& middleBand;        // 分布外形框5
    forms::Label& fromLabel;            // 标签2
    forms::DatePicker& fromDate;        // 日期框1
    forms::Label& toLabel;              // 标签3
    forms::DatePicker& toDate;          // 日期框2
    forms::Button& ledgerButton;        // 刷新明细
    forms::Label& openingLabel;         // 标签1
    forms::RadioBox& receivableRadio;   // 收单选框3
    forms::RadioBox& payableRadio;      // 单选框1
    forms::RadioBox& bookRadio;         // 单选框2
    forms::EGrid& ledgerGrid;           // 高级表格2
    forms::SimpleHtml& ledgerPagerBar;  // 简单超文本框2
    forms::Menu& partnerMenu;           // 右键
    forms::Menu& ledgerMenu;            // 右键明细

    std::string partnerBalanceCondition;
    PageQuery partnerBalancePageQuery;
    std::string ledgerPartnerId;
    int ledgerPartnerRow = 0;
    int partnerSortFlag = 0;
    int ledgerSortFlag = 0;

    void initReceivablesPayablesForm();
    void queryPartnerBalances();
    void fillPartnerBalances(const std::string& condition, int page);
    void onPartnerGridRowChanged();
    void showPartnerLedger();
    // One page of the ledger of the range last chosen (setLedgerRange).
    void fillPartnerLedger(int page);
    void setLedgerRange(const receivables::LedgerRange& range) { ledgerRange_ = range; }
    void openPartnerLedgerDocument();
    void showPartnerGridMenu();
    void confirmPartnerBalanceRepair();
    void choosePartnerForBalances();
    void sortPartnerGrid(int column);
    void sortLedgerGrid(int column);
    void dragPartnerLedgerSplitter(int top);
    void layoutReceivablesPayablesForm();

private:
    receivables::LedgerRange ledgerRange_;
};
