#pragma once
// PartnerStatementForm "往来对帐表" (a page, no right needed): a partner's audited documents and
// payments of a period with a running balance from the opening balance, 100 rows a page; a row
// opens its document.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class PartnerStatementForm : public forms::Window {
public:
    PartnerStatementForm();

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_报表日期;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 单位标签;
    forms::ComboBox& 组合框单位;
    forms::SuperBtn& 超级按钮_客户选择;
    forms::Label& 仓库标签24;
    forms::ComboBox& 组合框仓库;
    forms::CheckBox& 选择框1;
    forms::Label& 自分类标签;
    forms::EditBox& 编辑框货品自分类;
    forms::SuperBtn& 图形按钮_下拉;
    forms::Label& 单位标签1;
    forms::ComboBox& 组合框系统分类;
    forms::CheckBox& 选择框2;
    forms::SuperBtn& 统计超级按钮;
    forms::SuperBtn& 导出超级按钮;
    forms::SuperBtn& 打印超级按钮;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;

    void onPartnerStatementCreated();
    void onPartnerStatementResized();
    void queryPartnerStatement();
    void computePartnerStatement(int page);
    void openStatementDocument();
    void pickStatementPartner();
};
