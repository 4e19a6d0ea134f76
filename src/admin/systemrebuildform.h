#pragma once
// 系统重建: the administrator ticks the data groups to empty and starts the rebuild. Opened modally
// through the window registry under "SystemRebuildForm" (module 1131).
#include <string>

#include "admin/systemrebuild.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

// 1 while a rebuild runs, else 0.
extern int systemRebuildRunning;

class SystemRebuildForm : public forms::Window {
public:
    SystemRebuildForm();

    forms::GroupBox& 分组框2;
    forms::Label& 标签4;
    forms::GroupBox& 分组框1;
    forms::Label& 标签3;
    forms::CheckBox& 单据选择框;
    forms::Label& 标签2;
    forms::CheckBox& 选择框2;
    forms::CheckBox& 客户资料选择框;
    forms::CheckBox& 员工资料选择框;
    forms::CheckBox& 配件资料选择框;
    forms::CheckBox& 考勤信息选择框;
    forms::CheckBox& 电器分类选择框;
    forms::CheckBox& 枚举选择框;
    forms::CheckBox& 维修资料选择框;
    forms::CheckBox& 选择框14;
    forms::CheckBox& 操作记录选择框;
    forms::PicBox& 图片框1;
    forms::Label& 标签1;
    forms::ProgressBar& 进度条1;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    void loadSystemRebuildForm() {}
    void toggleMaintenanceDataBoxes();
    void confirmSystemRebuild();
    // 1 when every ticked group was emptied and the log row written, else 0.
    int rebuildSystem();
    void closeSystemRebuildForm();
    // False keeps the window open.
    bool confirmSystemRebuildFormClose();

private:
    forms::CheckBox& groupBox(RebuildGroup group);
    // The new administrator's password hash, asked before a rebuild that empties the staff.
    std::string administratorHash_;
};

// The new administrator's password typed twice in masked boxes; 确定 refuses a blank password and
// two different ones. Opened modally by the rebuild.
class AdministratorPasswordForm : public forms::Window {
public:
    AdministratorPasswordForm();

    forms::Label& 标签1;
    forms::Label& 标签2;
    forms::EditBox& 新密码编辑框;
    forms::Label& 标签3;
    forms::EditBox& 密码确认编辑框;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    // The password when 确定 accepted it; empty after 取消 or the close box.
    const std::string& password() const { return password_; }

private:
    void acceptPassword();
    std::string password_;
};

void registerSystemRebuildForm();
