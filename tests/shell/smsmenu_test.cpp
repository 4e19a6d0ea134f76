// The SMS windows reached from the main window: 辅助功能 > 短信收发 opens the send window empty, and
// 短信设备, after 短信管理, opens the modem settings window beside the main window.
#include "mainfixture.h"

#include "messaging/windows/modemsettingsform.h"
#include "messaging/windows/smssendform.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/menu.h"
#include "shell/modulewindows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST_F(MainFormTest, SmsMenuEntriesOpenTheSmsWindows)
{
    MainForm& main = logInAndOpen();
    registerModuleWindows();
    forms::Menu* aux = main.topMenu("&A 辅助功能");
    ASSERT_NE(nullptr, aux);
    const std::vector<std::string> names = aux->itemNames();
    const auto manage = std::find(names.begin(), names.end(), "短信管理");
    ASSERT_NE(names.end(), manage);
    ASSERT_NE(names.end(), manage + 1);
    EXPECT_EQ("短信设备", *(manage + 1));

    smsOrderId = "5";
    std::string mode = "?";
    platform::scriptedModalSteps().push_back([&mode](forms::Window& w) { mode = dynamic_cast<SmsSendForm&>(w).mode; });
    platform::scriptedMenuChoices().push_back("短信收发");
    aux->popup();
    EXPECT_EQ("新增", mode);
    EXPECT_EQ("", smsOrderId);

    platform::scriptedMenuChoices().push_back("短信设备");
    aux->popup();
    auto* modem = dynamic_cast<ModemSettingsForm*>(forms::findLoadedForm("ModemSettingsForm"));
    ASSERT_NE(nullptr, modem);
    EXPECT_EQ(" 短信", modem->caption());
    modem->close();
    forms::pumpEvents();
}

}  // namespace
