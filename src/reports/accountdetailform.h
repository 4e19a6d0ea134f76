#pragma once
// AccountDetailForm "账务明细表" (a page opened from the business-status statement): the documents,
// or document lines, behind one coded statement line, 100 to a page with the page's net total;
// a row opens its document.
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/window.h"

#include <string>

class AccountDetailForm : public forms::Window {
public:
    AccountDetailForm();
    ~AccountDetailForm() override;

    forms::ShapeBox& 外形框1;
    forms::Label& 标签1;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;

    // The page at most once: a new drill-down closes the open one first.
    static void closeOpenPage();
    static AccountDetailForm* openPage() { return open_; }

    void onAccountDetailFormCreated();
    void loadAccountDetail();
    void renderAccountDetailPage(int page);
    void onAccountDetailPagerLink(const std::string& link);
    void openAccountDetailDocument();
    void layoutAccountDetailForm();

private:
    static AccountDetailForm* open_;
};
