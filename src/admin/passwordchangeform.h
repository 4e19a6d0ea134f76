#pragma once
// 操作员密码修改: the logged-in operator changes their own password. Opened modally by the main
// menu's 修改密码 through the window registry under "PasswordChangeForm".
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class PasswordChangeForm : public forms::Window {
public:
    PasswordChangeForm();

    forms::Label& 标签1;
    forms::Label& 标签2;
    forms::EditBox& 旧密码编辑框;
    forms::Label& 标签3;
    forms::EditBox& 新密码编辑框;
    forms::Label& 标签4;
    forms::EditBox& 密码确认编辑框;
    forms::GroupBox& 分组框1;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    void loadPasswordChangeForm();
    void changePassword();
    void closePasswordChangeForm();

private:
    // The change without the close that follows it: true once it is stored.
    bool storePassword();
    // The boxes open empty, so anything in them was typed.
    bool typedAnything() const;
    // The operator's MM as read when the window opened; never shown.
    std::string storedOperatorPassword_;
};

void registerPasswordChangeForm();
