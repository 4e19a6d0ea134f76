#pragma once
// The login window: program name and version, the operator number with the recent operators,
// the password, 记住密码 and 自动登录, the login button and the connection status line. It opens
// the database 50 ms after it appears.
#include <string>

#include "common/fieldpanel/fieldpanel.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// The login inputs: field 1 the operator number (YGID, typeable, the recent operators as its
// drop-down), field 2 the password (MM, masked; its id holds the clear text).
extern FieldPanel loginFieldPanel;

// The pause between a successful connection and filling in the remembered values (milliseconds).
extern int loginFillPause;

class LoginForm : public forms::Window {
public:
    LoginForm();

    forms::DrawPanel& 画板底;
    forms::DrawPanel& 画板左;
    forms::DrawPanel& 画板3;
    forms::TransLabel& 透明标签标题;
    forms::DrawPanel& 画板1;  // the canvas of loginFieldPanel
    forms::EditBox& 编辑框1;  // its in-place editor
    forms::CheckBox& 选择框记住;
    forms::CheckBox& 选择框自动登录;
    forms::SuperBtn& 超级按钮登录;
    forms::SimpleHtml& 简单超文本框1;
    forms::TransLabel& 透明标签加载;
    forms::Timer& 时钟1;

    void onLoginFormCreated();
    void buildLoginFields();
    void openLoginFieldDropDown();
    void onLoginTimer();
    int showLoginStatus();
    // A database file or folder that cannot be written, told once a run ("数据库文件是只读的…").
    void tellUnwritableFile();
    void onLoginButton();
    // Enter in the field editor; the answer 0 takes the key.
    int onLoginEditorKey(int key);
    void onLoginFormClosed();

    // What the login reads: the operator number as shown, the password in the clear.
    static std::string operatorNumber();
    static std::string password();
};
