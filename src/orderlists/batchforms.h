#pragma once
// The batch windows of the order lists: BatchOperationsForm ("批量操作": search open repair
// orders, assign them one repairer, print them through one template, delete them) and
// BatchAuditForm ("批量审核": audit completed orders together). Their work is in batchwork.
#include "common/dialogs/datesegment.h"
#include "data/paging.h"
#include "data/record.h"
#include "documents/kindrules.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <map>
#include <string>
#include <vector>

// The batch operations window's search, its grid's field keys and the header sort's direction.
extern PageQuery batchOrderQuery;
extern std::vector<std::string> batchOrderColumnKeys;
extern int batchOrderSortFlag;
// The batch audit's list, the work-order kind's rules and the state that follows an audit.
extern PageQuery batchAuditPageQuery;
extern DocumentKindRules batchAuditKindRules;
extern std::string batchAuditNextState;

class BatchOperationsForm : public forms::Window {
public:
    BatchOperationsForm();

    forms::ShapeBox& 外形框_搜索区;
    forms::Label& 标签品牌;
    forms::ComboBox& 品牌编辑框;
    forms::Label& 标签类别;
    forms::ComboBox& 组合框_类别;
    forms::Label& 标签维修人员;
    forms::ComboBox& 维修员组合框;
    forms::Label& 标签工单状态;
    forms::ComboBox& 工单状态组合框;
    forms::ShapeBox& 外形框5;
    forms::SuperBtn& 超级按钮_批量搜索;
    forms::Label& 标签信息来源;
    forms::ComboBox& 组合框_信息来源;
    forms::Label& 标签保修;
    forms::ComboBox& 组合框_保修;
    forms::Label& 标签单据类型;
    forms::ComboBox& 组合框_单据类型;
    forms::Label& 标签服务类型;
    forms::ComboBox& 组合框_服务类型;
    forms::Label& 标签提示;
    forms::EGrid& 高级表格_上;
    forms::ShapeBox& 外形框_操作区;
    forms::SimpleHtml& 简单超文本框1;
    forms::ShapeBox& 外形框3;
    forms::Label& 标签维修技师;
    forms::ComboBox& 组合框_维修员;
    forms::Label& 标签派工日期;
    forms::EditBox& 派工时间编辑框;
    forms::Button& 按钮_派工;
    forms::ComboBox& 打印组合框;
    forms::ToolBar& 工具条打印;
    forms::Menu& 打印;
    forms::Menu& 操作;

    void onBatchOperationsCreated();
    void onBatchOperationsResized();
    void searchBatchOrders();
    void fillBatchOrderGrid(int page);
    void onBatchStateChanged();
    void batchAssignRepairer();
    // The dispatch of the ticked orders: true once it is written.
    bool dispatchTicked();
    void onDispatchTimeDoubleClick();
    bool onDispatchTimeKeyDown(int keyCode);
    void onBatchGridHeaderClick(int row, int col);
    void onBatchGridRightClick();
    void onBatchTemplateChanged();
    void onBatchPrintDropDown(int x, int y);
    void batchDeleteOrders();
    // batchPrintOrders or designBatchPrintTemplate of the printing subsystem, its inputs set first.
    void runBatchPrint(const std::string& routine);
    // The hidden IDs of the ticked rows in grid order (an ID of 0 or less is no order).
    std::vector<std::string> tickedOrderIds() const;

private:
    // The grid row of the order, 0 when it is not listed.
    int rowOfOrder(const std::string& id) const;
    // The cells of grid row r from the order, which becomes the order as listed.
    void showBatchOrder(int r, const RecordRow& order);
    // The listed orders by ID as the window read them, as a dispatch and a delete rely on them.
    std::map<std::string, RecordRow> listedOrders_;
    // The page on show, whose count follows the orders a delete takes away.
    Pager batchOrderPager_;
    FixedDatesOption dispatchTimeDates_;
    // The state the list on show was searched in.
    int listedState_ = 0;
    // Nothing ticked for a dispatch, or the question answered so that the ticks may go (是 dispatches first).
    bool ticksMayGo();
};

class BatchAuditForm : public forms::Window {
public:
    BatchAuditForm();

    forms::EditBox& 编辑框1;
    forms::Label& 标签3;
    forms::SuperBtn& 超级按钮1搜索;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::Label& 标签1;
    forms::ComboBox& 组合框厂家;
    forms::Label& 标签2;
    forms::ComboBox& 组合框帐户;
    forms::CheckBox& 选择框1;
    forms::SuperBtn& 超级按钮1确定;
    forms::QTip& 气球提示框1;

    void onBatchAuditFormCreated();
    void searchAuditableOrders();
    void fillBatchAuditPage(int page);
    void onBatchAuditPageLink(const std::string& link);
    void openBatchAuditOrderDetails();
    void showBatchAuditSearchHint();
    void batchAuditOrders();
    // Cells 1 to 8 and the key record of grid row r from the order, which becomes the order as listed.
    void showAuditOrder(int r, const RecordRow& order);

private:
    // The page on show, whose count follows the orders that leave it.
    Pager batchAuditPager_;
    // The listed orders by ID as the window read them: what an audit relies on.
    std::map<std::string, RecordRow> listedOrders_;
};

// BatchOperationsForm and BatchAuditForm by name.
void registerBatchWindows();
