#pragma once
// OpeningBalanceListForm "期初设置" (module 5224): the parts, partners and cash and bank accounts,
// one tab each, with the opening figures recorded for them; a double-click opens the editor.
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/window.h"

// The list's page query; it outlives the window, and the next search replaces it.
extern PageQuery openingBalancePageQuery;

class OpeningBalanceListForm : public forms::Window {
public:
    OpeningBalanceListForm();
    ~OpeningBalanceListForm() override;

    forms::PageControl& tabs;     // 高级选择夹1
    forms::Label& searchLabel;    // 标签1
    forms::EditBox& searchBox;    // 编辑框
    forms::EGrid& grid;           // 高级表格1
    forms::SimpleHtml& pagerBar;  // 简单超文本框1
    forms::QTip& hintTip;         // 汽球提示框1

    void initOpeningBalanceListForm();
    void onOpeningBalanceTabChanged();
    void searchOpeningBalances(int keyCode);
    void fillOpeningBalances(int page);
    void openOpeningBalanceEditor();
    void showOpeningBalanceSearchHint();
    void layoutOpeningBalanceListForm();

    // The open list, null when none is: the editor writes a posted figure into its current row.
    static OpeningBalanceListForm* open;
};
