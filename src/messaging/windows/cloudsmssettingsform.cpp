/*
 * Edits the cloud SMS account, password and signature above a fixed text of the service's rules.
 * Opening takes a snapshot of the stored account and fills the boxes from the settings. Saving
 * passes the typed values together with that snapshot, and the window closes only when no error
 * text comes back. The link beside the password asks for it again and compares it with the box.
 */
#include "messaging/windows/cloudsmssettingsform.h"

#include "common/fieldpanel/panelvalues.h"
#include "data/systemsettings.h"
#include "messaging/cloudsmssettings.h"
#include "platform/dialogs.h"
#include "platform/forms/menu.h"
#include "platform/forms/placing.h"
#include "platform/gbktext.h"

namespace cloudsmsform {

// The service's rules, an empty line between every two.
constexpr const char* kRulesText =
    " 内容规范\n\n"
    "    * 必须带有【签名】，签名内容为：公司或品牌名称，字数要求2-10个字符，运营商规定必填。\n\n"
    "    * 签名只能选择审核过的签名。发短信内容首尾不能添加【】\n\n"
    "    * 内容合法，不能发送房产、发票、移民等国家法律法规严格禁止的内容。\n\n"
    "    * 发送不合法信息，如果帐号被封，充值费用不退还。\n\n"
    "计费规则\n\n"
    "    * 短信字数<=70个字，按照70个字一条短信计算。中文英文符号统一计算为一个字符。\n\n"
    "    * 短信字数>70个字，占用3个字符作为分条字符，按照67个字记为一条短信计算，多条短信可能在部分手机系统上呈现为一条短信的形态，测试时请注意。\n\n"
    "    * 发送的短信每条0.10元。\n\n"
    "审核规则\n\n"
    "    * 签名跟模板报备的情况下，短信发送将直接提交给网关。\n\n"
    "    * 如果出现批量短信发送驳回的情况，可能为“敏感词拦截”进入人工审核，请联系客服。";

}  // namespace cloudsmsform

CloudSmsSettingsForm::CloudSmsSettingsForm()
    : forms::Window("CloudSmsSettingsForm", 580, 640, "云短信设置"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 580, 140)),
      标签1(forms::placed(forms::addLabel(*this, "标签1", 40, 20, 50, "帐号："), 外形框1)),
      编辑框帐号(forms::placed(add<forms::EditBox>("编辑框帐号", 92, 18, 220, 22), 外形框1)),
      标签2(forms::placed(forms::addLabel(*this, "标签2", 40, 56, 50, "密码："), 外形框1)),
      编辑框密码(forms::placed(add<forms::EditBox>("编辑框密码", 92, 54, 220, 22), 外形框1)),
      标签3(forms::placed(forms::addLabel(*this, "标签3", 40, 92, 50, "签名："), 外形框1)),
      编辑框签名(forms::placed(add<forms::EditBox>("编辑框签名", 92, 90, 220, 22), 外形框1)),
      简单超文本框1(forms::placed(add<forms::SimpleHtml>("简单超文本框1", 322, 48, 130, 34), 外形框1)),
      超级按钮云确定(forms::placed(add<forms::SuperBtn>("超级按钮云确定", 440, 86, 80, 28), 外形框1)),
      标签4(forms::addLabel(*this, "标签4", 16, 150, 548, cloudsmsform::kRulesText))
{
    外形框1.setFillColour(0xF0F0F0);
    // The account is kept among the settings, in one row's text of no fixed width.
    holdToColumn(编辑框帐号, "sysinfo", "SZ", "帐号");
    holdToColumn(编辑框签名, "sysinfo", "SZ", "签名");
    // Shown as dots; stored as typed.
    编辑框密码.setPasswordMode(true);
    简单超文本框1.setContent("<a msg=editpass>修改云端密码</a>");
    超级按钮云确定.setCaption("确定");
    // The rules are one long label, so it needs wrapping and a set height: from 150 it runs 440
    // down to 590, inside the window's 640.
    标签4.setWordWrap(true);
    标签4.setHeight(440);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onCloudSmsSettingsCreated(), 0; });
    超级按钮云确定.on(ev::Clicked, [this](const Event&) { return saveCloudSmsSettings(), 0; });
    // The link's text is ignored because the content holds a single link.
    简单超文本框1.on(ev::LinkClicked, [this](const Event&) { return checkCloudSmsPassword(), 0; });
}

void CloudSmsSettingsForm::onCloudSmsSettingsCreated()
{
    // Taken once on opening and left alone while the operator types, so that the save can tell
    // what this window started from.
    shown_ = messaging::shownCloudAccount();
    编辑框帐号.setText(systemSettings.getCloudAccount());
    编辑框密码.setText(systemSettings.getCloudPassword());
    编辑框签名.setText(systemSettings.getCloudSignature());
}

void CloudSmsSettingsForm::saveCloudSmsSettings()
{
    // The braces fill CloudAccount by position, in the order account, password, signature.
    const messaging::CloudAccount typed{编辑框帐号.text(), 编辑框密码.text(), 编辑框签名.text()};
    std::string error = messaging::cloudAccountRefusal(typed);
    // Runs only when the refusal check found nothing, so refused values never reach the save. An
    // error from either step is shown and leaves the window open with the typed text intact.
    if (error.empty()) error = messaging::saveCloudAccount(typed, shown_);
    if (!error.empty()) return void(showMessageBox(error));
    close();
}

void CloudSmsSettingsForm::checkCloudSmsPassword()
{
    // The account is trimmed for this test only; one made of spaces counts as empty.
    if (platform::trimGbkSpaces(编辑框帐号.text()).empty()) return void(showMessageBox("帐号不能为空"));
    std::string typed;
    if (!forms::inputBox("重新输入一次密码", "确认密码", typed, true)) return;
    // Compared with what the password box holds now, including unsaved typing. Cancelling the
    // prompt leaves earlier without a message.
    if (typed != 编辑框密码.text()) showMessageBox("   确认密码错误！   ");
}
