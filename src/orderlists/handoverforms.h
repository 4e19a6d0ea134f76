#pragma once
// The hand-over of repair orders between stores: StoreDispatchForm (search pending orders, tick
// them, choose a store, dispatch) and OrderReceiveForm ("接单窗口": the orders dispatched to the
// operator's store, ticked and received). Their work is in handover.
#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <map>
#include <string>

// The dispatch window's search and its current page.
extern PageQuery storeDispatchQuery;

class StoreDispatchForm : public forms::Window {
public:
    StoreDispatchForm();

    forms::PageControl& 高级选择夹1;
    forms::TreeBox& 树型框1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框1;
    forms::CheckBox& 选择框改派;
    forms::SuperBtn& 超级按钮1搜索;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮1确定;
    forms::QTip& 气球提示框1;

    void onStoreDispatchFormCreated();
    void onStoreDispatchPageLink(const std::string& link);
    // Enter (13) searches; other keys do nothing.
    void onStoreDispatchSearchKey(int keyCode);
    void showStoreDispatchSearchHint();
    void searchStoreDispatchOrders();
    void fillStoreDispatchPage(int page);
    void dispatchOrdersToStore();

private:
    void layoutStoreDispatch();

    // The listed orders by ID, as a dispatch relies on them.
    std::map<std::string, RecordRow> listedOrders_;
    // The page listed, whose count a dispatch lowers.
    Pager pager_;
};

class OrderReceiveForm : public forms::Window {
public:
    OrderReceiveForm();

    forms::ToolBar& 工具条1;
    forms::EGrid& 高级表格1;

    void loadReceivableOrders();
    // By button index: 1 receives, 3 ticks all, 4 unticks all, any other closes.
    void receiveDispatchedOrder(int index);

private:
    // The listed orders by ID as the list read them: what a receipt relies on.
    std::map<std::string, RecordRow> listedOrders_;
};

// StoreDispatchForm, OrderReceiveForm and SalesInstallationForm by name.
void registerHandOverWindows();
