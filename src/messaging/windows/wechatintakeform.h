#pragma once
// WechatIntakeForm "微信接单": the newest waiting WeChat report, turned into a new repair order,
// deleted or left. Opened modally; it shows the newest report whatever wechatNoticeId held.
#include <array>

#include "platform/forms/controls.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include "messaging/windows/wechatintake.h"

class WechatIntakeForm : public forms::Window {
public:
    WechatIntakeForm();

    std::array<forms::Label*, 9> reportLabels{};
    forms::SuperBtn& 超级按钮保存;
    forms::SuperBtn& 超级按钮取消;
    forms::SuperBtn& 超级按钮删除;

    void loadWechatReport();
    // "" when the order was written (and its success shown), else the message to show.
    std::string createOrderFromWechat(const std::string& reportJson);
    void onWechatAccept();
    void deleteWechatReport();
    void onWechatCancel();

private:
    // After a refusal: a report rewritten elsewhere is shown again as it stands, for the next try.
    void showRefusal(const std::string& failure);

    // The report on show, as it was read.
    wechat::WechatReport shown_;
};

// The report shown: "{" + NR + "}".
extern std::string wechatReportJson;
