#pragma once
// The two stock windows: BookStockForm "帐面库存" (module 3141, company warehouses) and
// StaffStockForm "员工库存清单" (module 4231, staff stores). Both hold the same controls and forward
// every event to their StockListPanel; the book window also has the menu 右键.
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "stock/stocklistpanel.h"

class StockListForm : public forms::Window {
public:
    forms::DrawPanel& 画板1;
    forms::EditBox& 编辑框1;
    forms::SuperBtn& 超级按钮1;
    forms::SuperBtn& searchButton;  // 超级按钮库存 / 超级按钮员工库存
    forms::ComboBox& 显示组合框;
    forms::DrawPanel& 画板复制用;
    forms::SuperBtn& 超级按钮复制用;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::TreeBox& 树型框1;
    forms::ListView& 超级列表框1;
    forms::QTip& 气球提示框1;

    StockListPanel& panel;

protected:
    StockListForm(const char* name, const char* caption, const char* searchName, StockListPanel& panel,
                  const char* storeKind, const char* firstListCaption);
};

class BookStockForm : public StockListForm {
public:
    BookStockForm();
    forms::Menu& 右键;
    // 旧件库存明细: the ledger of the part's old-part stores.
    void openOldPartLedger();
};

class StaffStockForm : public StockListForm {
public:
    StaffStockForm();
};
