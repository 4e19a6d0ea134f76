#pragma once
// ReminderSettingsForm: the workstation's list settings (search-area arrangement and fields, the
// named column templates) and the pop-up reminder switches, on two pages; the page shown first is
// reminderSettingsPage. Every change is stored when it is made.
#include <string>

#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ReminderSettingsForm : public forms::Window {
public:
    ReminderSettingsForm();
    ~ReminderSettingsForm() override;

    forms::PageControl& 高级选择夹1;
    // 维修检测设置
    forms::Label& 标签列数;
    forms::ComboBox& 组合框1;
    forms::Label& 标签提示;
    forms::Label& 标签列字段;
    forms::SuperBtn& 超级按钮列设置;
    forms::GroupBox& 分组框模板;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮新增模板;
    // 弹出提醒设置
    forms::GroupBox& 分组框提醒;
    forms::CheckBox& 选择框维修确认关闭;
    forms::CheckBox& 选择框维修确认转换;
    forms::CheckBox& 选择框预约关闭3;
    forms::CheckBox& 选择框短信关闭1;
    forms::CheckBox& 选择框来电关闭2;
    forms::CheckBox& 选择框微信关闭;
    forms::CheckBox& 选择框门店接单关闭;
    forms::Button& 按钮确定;

    void onReminderSettingsCreated();
    void renderListTemplates();
    void onSearchColumnsChanged();
    void openSearchAreaColumns();
    void addListTemplate();
    void onListTemplateLink(const std::string& link);
    const RecordList& templates() const { return listTemplateRows; }

private:
    RecordList listTemplateRows;
};

// The template list's markup: names of 28 bytes or more cut to whole GBK characters and "...".
std::string listTemplatesHtml(const RecordList& rows);

void registerReminderSettingsForm();
