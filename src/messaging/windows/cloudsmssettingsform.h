#pragma once
// CloudSmsSettingsForm "云短信设置": the cloud SMS account, password and signature, with the
// service's rules. Opened modally from the SMS centre's 帐号设置.
#include "messaging/cloudsmssettings.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class CloudSmsSettingsForm : public forms::Window {
public:
    CloudSmsSettingsForm();

    forms::ShapeBox& 外形框1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框帐号;
    forms::Label& 标签2;
    forms::EditBox& 编辑框密码;
    forms::Label& 标签3;
    forms::EditBox& 编辑框签名;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮云确定;
    forms::Label& 标签4;

    void onCloudSmsSettingsCreated();
    void saveCloudSmsSettings();
    void checkCloudSmsPassword();

private:
    // The account as shown when the window opened, which the save relies on.
    messaging::ShownCloudAccount shown_;
};
