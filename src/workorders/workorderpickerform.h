#pragma once
// WorkOrderPickerForm ("维修安装工单选择"): the modal search over the work orders by which another
// window picks one order, or in settlement mode (window tag "厂家结算") several ticked ones. The
// opener sets orderPickerFilter and orderPickerPartnerId and reads orderPickerResult afterwards
// (common/modules/windowinputs.h); the window writes nothing to the database.
#include <string>

#include "data/paging.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class WorkOrderPickerForm : public forms::Window {
public:
    explicit WorkOrderPickerForm(std::string tag);

    // "厂家结算" selects settlement mode; fixed for the window's life.
    const std::string tag;

    forms::Button& 按钮搜索;
    forms::Button& 按钮选择;
    forms::Button& 按钮移除;
    forms::ShapeBox& 外形框搜索;
    forms::Label& 标签日期;
    forms::Button& 按钮日期;
    forms::DatePicker& 日期框开始;
    forms::Label& 标签至;
    forms::DatePicker& 日期框结束;
    forms::Label& 标签购买商店;
    forms::ComboBox& 组合框购买商店;
    forms::Label& 标签单据类型;
    forms::ComboBox& 组合框单据类型;
    forms::Label& 标签保修;
    forms::ComboBox& 组合框保修;
    forms::Label& 标签客户名称;
    forms::EditBox& 编辑框客户名称;
    forms::Label& 标签品牌;
    forms::ComboBox& 组合框品牌;
    forms::Label& 标签类别;
    forms::ComboBox& 组合框类别;
    forms::Label& 标签型号;
    forms::EditBox& 编辑框型号;
    forms::Label& 标签结算单位;
    forms::ComboBox& 组合框结算单位;
    forms::Button& 按钮结算单位;
    forms::Label& 标签维修单号;
    forms::EditBox& 编辑框维修单号;
    forms::Label& 标签厂编;
    forms::EditBox& 编辑框厂编;
    forms::Label& 标签工单状态;
    forms::ComboBox& 组合框工单状态;
    forms::Label& 标签维修人员;
    forms::ComboBox& 组合框维修人员;
    forms::EGrid& 高级表格1;
    forms::CheckBox& 选择框全选;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;

    // The last search and its page (100 orders a page).
    PageQuery orderPickerQuery;

    void onOrderPickerCreated();
    void layoutOrderPicker();
    void onOrderPickerClosed();
    void searchOrdersForPicker();
    void fillOrderPickerPage(int page);
    void onOrderPickerPageLink(const std::string& link);
    void confirmPickedOrders();
    void onPickerGridDoubleClick();
    void removePickedOrderRow();
    void tickAllPickedOrders();
    void onPickerGridHeaderClick(int row, int col);
    void showPickerDateFieldMenu();
    void pickSettlementUnit();
    void showPickerClearMenu(int x, int y);
    void onPickerBalloonLink(const std::string& event);

    bool settlementMode() const;

private:
    // The direction of the next header-click sort; starts clear and flips after every sort.
    bool sortAscending_ = false;
    bool created_ = false;
};
