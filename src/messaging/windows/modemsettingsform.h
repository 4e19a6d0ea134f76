#pragma once
// ModemSettingsForm " 短信": the serial port and its line settings, the search for the modem on the
// first ten ports, single AT queries, a test SMS and the running log of send results and received
// messages. Modeless; closing it stops the modem. Every answer of the modem comes through the
// worker's callbacks, so the window keeps painting while a query waits.
#include <memory>
#include <string>
#include <vector>

#include "messaging/modemports.h"

#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ModemSettingsForm : public forms::Window {
public:
    ModemSettingsForm();
    ~ModemSettingsForm() override;

    forms::ComboBox& 组合框端口;
    forms::ComboBox& 组合框波特率;
    forms::ComboBox& 组合框校验位;
    forms::ComboBox& 组合框数据位;
    forms::ComboBox& 组合框停止位;
    forms::Button& 按钮打开串口;
    forms::RadioBox& 单选框1;
    forms::Button& 按钮11;
    forms::Button& 按钮1;
    forms::Button& 按钮5;
    forms::Button& 按钮3;
    forms::Button& 按钮4;
    forms::Button& 按钮6;
    forms::Button& 按钮7;
    forms::Button& 按钮2;
    forms::Button& 按钮8;
    forms::Button& 按钮9;
    forms::Button& 按钮更多;
    forms::ListView& 超级列表框1;
    forms::GroupBox& 分组框1;
    forms::Label& 标签号码;
    forms::EditBox& 编辑框2;
    forms::Label& 标签内容;
    forms::EditBox& 编辑框3;
    forms::Label& 标签3;
    forms::SuperBtn& 超级按钮1;
    forms::EditBox& 编辑框1;
    forms::Timer& 时钟1;
    forms::Menu& 右键;

    void toggleModemPort();
    void testModemConnection();
    void onModemSettingsTimer();
    void queryModem(const std::string& command);
    void toggleCommandList();
    void sendChosenCommand();
    void sendTestSms();
    void appendLog(const std::string& text);

private:
    void setListsEnabled(bool v);
    // The entries of 组合框端口, in order.
    std::vector<messaging::ModemPortChoice> ports_;
    void tryPort(int port, long long startMs);
    // Answers of the worker after the window has gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    template <class F>
    auto whileAlive(F f)
    {
        return [life = std::weak_ptr<int>(alive_), f](auto&&... args) {
            if (life.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }
};

// The built-in sample listing of the "测试" button: one unread message in UCS-2.
extern const char* const kSampleSmsListing;
