#pragma once
// AccountListForm "帐户管理" (module 5191): the cash (1001...) and bank (1002...) accounts with
// their balances, which a worker sums after the list is shown; adds under cash or bank, changes,
// deletes, exports and prints.
#include "finance/balancepass.h"
#include "platform/forms/bars.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

class AccountListForm : public forms::Window {
public:
    AccountListForm();
    ~AccountListForm() override;

    forms::ToolBar& toolbar;       // 工具条帐户
    forms::EGrid& grid;            // 高级表格1
    forms::CheckBox& retiredBox;   // 选择框_显示停用
    forms::Menu& parentMenu;       // 父项目

    void initAccountListForm();
    void fillAccountList();
    void handleAccountListToolbar(int index);
    void addCashAccount();
    void addBankAccount();
    void layoutAccountListForm();
    // Waits until the running balance pass has summed every account and shows what it found.
    void waitForBalances();

private:
    void addAccountUnder(const char* rootCode);
    void deleteCurrentAccount();
    void showBalance(const std::string& accountId, const std::string& balance);
    finance::BalancePass balancePass_;
};
