#pragma once
// FollowUpListForm "回访管理" (module 2131): the work orders searched by text, store, date and
// follow-up state, paged 100 at a time, each opened for a visit; export and print of the list.
#include <string>

#include "common/listwindow/storefilter.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class FollowUpListForm : public forms::Window {
public:
    FollowUpListForm();

    forms::ToolBar& 工具条1;
    forms::ShapeBox& 外形框2;
    forms::CheckBox& 选择框5;
    forms::SuperBtn& 选择日期超级按钮;
    forms::DatePicker& 日期框1;
    forms::Label& 标签至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签11;
    forms::ComboBox& 门店组合框;
    forms::Label& 标签自定;
    forms::ComboBox& 自定义组合框;
    forms::Label& 标签内容;
    forms::EditBox& 联系人编辑框;
    forms::Label& 标签客户;
    forms::EditBox& 客户名称编辑框;
    forms::Label& 标签电话;
    forms::EditBox& 电话编辑框;
    forms::Label& 标签手机;
    forms::EditBox& 手机编辑框;
    forms::Label& 标签保修;
    forms::ComboBox& 保修组合框;
    forms::Label& 标签维修员;
    forms::ComboBox& 维修员组合框;
    forms::Label& 标签品牌;
    forms::ComboBox& 品牌编辑框;
    forms::Label& 标签类别;
    forms::ComboBox& 类别组合框;
    forms::Label& 标签型号;
    forms::EditBox& 型号编辑框;
    forms::Label& 标签机号;
    forms::EditBox& 机号编辑框;
    forms::Label& 标签单号;
    forms::EditBox& 维修单号编辑框;
    forms::SuperBtn& 超级按钮_搜索_回访;
    forms::CheckBox* 状态框[5];
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;

    // The last search: its where clause and order; pages re-read it until the next search.
    std::string followUpWhereClause;
    std::string followUpListOrder;

    void initFollowUpListForm();
    void layoutFollowUpListForm();
    void searchFollowUps();
    void fillFollowUpList(int page);
    void toggleFollowUpDateRange();
    void showFollowUpDateFieldChooser();
    void setFollowUpDateField(const std::string& field);
    void saveFollowUpDateSpan();
    void saveFollowUpStateBox(int box);
    void handleFollowUpToolbar(int index);

private:
    StoreScope storeScope_;
    bool searched_ = false;
};
