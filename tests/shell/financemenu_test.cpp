// The finance module codes open the chart of accounts, the account list and the categories as modal
// windows with their captions, after a real login.
#include "mainfixture.h"

#include "finance/financewindows.h"

#include <tuple>

namespace {

TEST_F(MainFormTest, FinanceModuleCodesOpenTheirWindowsModally)
{
    logInAndOpen();
    registerFinanceWindows();
    for (const auto& [code, form, caption] : {std::tuple{"5211", "SubjectTreeForm", "会计科目"},
                                              std::tuple{"5191", "AccountListForm", "帐户管理"},
                                              std::tuple{"5221", "IncomeExpenseCategoryForm", "收支类别"}}) {
        const std::size_t before = platform::shownModals().size();
        openModule(code);
        forms::pumpEvents();
        ASSERT_EQ(before + 1, platform::shownModals().size()) << code;
        EXPECT_EQ(form, platform::shownModals().back().form);
        EXPECT_EQ(caption, platform::shownModals().back().caption);
    }
}

}  // namespace
