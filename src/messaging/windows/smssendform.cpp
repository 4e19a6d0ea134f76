/*
 * Runs the window that writes a text message, picks its recipients, sends it through the cloud
 * account and edits the message templates. loadSmsSendForm fills it according to mode: a new
 * message takes its recipients from the order in smsOrderId, while viewing or resending takes
 * number and text from the stored message in smsMessageId. Two things show on closing whether
 * typed text would be lost: sentContent_, a snapshot of the message page, and 编辑框模板.tag, the id of
 * the template in the edit boxes. The template list and the drop-down of templates are paired by
 * position and must change together.
 */
#include "messaging/windows/smssendform.h"

#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/layouts/layoutdefaults.h"
#include "common/listwindow/editorsave.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/writeguard.h"
#include "messaging/cloudsms.h"
#include "messaging/windows/formparts.h"
#include "platform/forms/placing.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "platform/forms/keys.h"

#include <cmath>
#include <cstdlib>

namespace smssend {

constexpr int kGrey = 0x808080;
constexpr const char* kRechargeLink = "充值";

}  // namespace smssend

using namespace smssend;
using messagingforms::label;
constexpr auto superButton = messagingforms::button<forms::SuperBtn>;

SmsSendForm::SmsSendForm(std::string mode_)
    : forms::Window("SmsSendForm", 640, 540, "短信收发"),
      mode(std::move(mode_)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 0, 0, 640, 540)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 0, 630, 64)),
      标签4(forms::placed(label(*this, "标签4", 8, 8, 70, "收件人号码"), 外形框2)),
      编辑框增加号(forms::placed(add<forms::EditBox>("编辑框增加号", 80, 6, 140, 22), 外形框2)),
      标签1(forms::placed(label(*this, "标签1", 230, 8, 34, "名称"), 外形框2)),
      编辑框增加名(forms::placed(add<forms::EditBox>("编辑框增加名", 266, 6, 140, 22), 外形框2)),
      超级按钮确定添加(forms::placed(superButton(*this, "超级按钮确定添加", 414, 4, 70, "添加"), 外形框2)),
      选择客户超级按钮(forms::placed(superButton(*this, "选择客户超级按钮", 490, 4, 80, "选择单位"), 外形框2)),
      选择框2(forms::placed(add<forms::CheckBox>("选择框2", 8, 38, 20, 20), 外形框2)),
      超级列表框1(add<forms::ListView>("超级列表框1", 0, 69, 630, 200)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 274, 630, 230)),
      编辑框内容(forms::placed(add<forms::EditBox>("编辑框内容", 8, 34, 614, 110, true), 外形框1)),
      标签3(forms::placed(label(*this, "标签3", 8, 148, 300, "短信发送准备就绪"), 外形框1)),
      超级按钮1(forms::placed(superButton(*this, "超级按钮1", 8, 4, 70, "短信快输"), 外形框1)),
      组合框1(forms::placed(add<forms::ComboBox>("组合框1", 82, 6, 220, 22), 外形框1)),
      选择框1(forms::placed(add<forms::CheckBox>("选择框1", 310, 6, 60, 22), 外形框1)),
      超级按钮设置(forms::placed(superButton(*this, "超级按钮设置", 520, 4, 102, "短信模板设置"), 外形框1)),
      简单超文本框1(forms::placed(add<forms::SimpleHtml>("简单超文本框1", 8, 170, 450, 34), 外形框1)),
      超级按钮取消(forms::placed(superButton(*this, "超级按钮取消", 470, 196, 72, "关闭"), 外形框1)),
      超级按钮发送(forms::placed(superButton(*this, "超级按钮发送", 550, 196, 72, "发送"), 外形框1)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0)),
      工具条_短信快输(add<forms::ToolBar>("工具条_短信快输", 0, 0, 630, 28)),
      超级列表框2(add<forms::ListView>("超级列表框2", 0, 30, 630, 250)),
      画板1(add<forms::ShapeBox>("画板1", 0, 284, 630, 220)),
      标签6(forms::placed(label(*this, "标签6", 8, 8, 60, "模板名称"), 画板1)),
      编辑框模板名称(forms::placed(add<forms::EditBox>("编辑框模板名称", 70, 6, 240, 22), 画板1)),
      编辑框模板(forms::placed(add<forms::EditBox>("编辑框模板", 8, 36, 614, 120, true), 画板1)),
      标签5(forms::placed(label(*this, "标签5", 8, 166, 110, "插入联系单据内容"), 画板1)),
      组合框2(forms::placed(add<forms::ComboBox>("组合框2", 120, 164, 180, 22), 画板1)),
      超级按钮模板保存(forms::placed(superButton(*this, "超级按钮模板保存", 470, 162, 72, "保存"), 画板1)),
      超级按钮返回(forms::placed(superButton(*this, "超级按钮返回", 550, 162, 72, "返回"), 画板1)),
      右键2(add<forms::Menu>("右键2", 0, 0, 0, 0))
{
    setClosesOnEscape(true);
    高级选择夹1.addItem(" 短信发送 ");
    高级选择夹1.addItem(" 短信快输 ");
    for (forms::Control* c : {static_cast<forms::Control*>(&外形框2), static_cast<forms::Control*>(&超级列表框1),
                              static_cast<forms::Control*>(&外形框1)})
        高级选择夹1.placeOnPage(*c, 0);
    for (forms::Control* c : {static_cast<forms::Control*>(&工具条_短信快输), static_cast<forms::Control*>(&超级列表框2),
                              static_cast<forms::Control*>(&画板1)})
        高级选择夹1.placeOnPage(*c, 1);
    外形框1.setFillColour(0xF0F0F0);
    外形框2.setFillColour(0xF0F0F0);
    画板1.setFillColour(0xF0F0F0);
    超级列表框1.setCheckBoxes(true);
    超级列表框1.addColumn("   电话", 180);
    超级列表框1.addColumn("名称", 240);
    超级列表框2.addColumn("名称", 150);
    超级列表框2.addColumn("模板", 390);
    选择框1.setCaption("记住");
    右键.addItem("号码加入短信内容中");
    右键2.addItem("删除");
    工具条_短信快输.addButton(" 新增 ", -1, "增加一条新模板");
    // Hidden until loadSmsSendForm has looked at mode: the send button appears for the three known
    // modes, the number box with its label and add button only for a new message, and the HTML box
    // once showBalance has an answer.
    简单超文本框1.setVisible(false);
    标签4.setVisible(false);
    编辑框增加号.setVisible(false);
    超级按钮确定添加.setVisible(false);
    超级按钮发送.setVisible(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return loadSmsSendForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutSmsSendForm(), 0; });
    // The order id is a global that outlives the window; cleared here, it cannot tie this order to
    // the next message.
    on(ev::Destroyed, [](const Event&) { return smsOrderId.clear(), 0; });
    // 关闭, Esc and the close box alike ask before a template or a message typed goes.
    超级按钮取消.on(ev::Clicked, [this](const Event&) { return askToClose(), 0; });
    on(ev::CloseQuery, [this](const Event&) { return mayClose() ? 1 : 0; });
    超级按钮发送.on(ev::Clicked, [this](const Event&) { return sendSms(), 0; });
    超级按钮设置.on(ev::Clicked, [this](const Event&) { return 高级选择夹1.setCurrentItem(1), 0; });
    超级按钮返回.on(ev::Clicked, [this](const Event&) { return 高级选择夹1.setCurrentItem(0), 0; });
    超级按钮确定添加.on(ev::Clicked, [this](const Event&) { return addTypedRecipient(), 0; });
    编辑框增加号.on(ev::KeyDown, [this](const Event& e) {
        if (e.a != forms::vk::Return) return 1;
        addTypedRecipient();
        return 0;
    });
    选择客户超级按钮.on(ev::Clicked, [this](const Event&) { return chooseCustomerRecipients(), 0; });
    选择框2.on(ev::Clicked, [this](const Event&) { return checkAllRecipients(), 0; });
    超级列表框1.on(ev::ItemChecked, [this](const Event& e) { return onRecipientChecked(e.a, e.b), 0; });
    超级列表框1.on(ev::RightButtonDown, [this](const Event&) { return 右键.popup(), 0; });
    右键.setItemHandler("号码加入短信内容中", [this](const Event&) { return appendRecipientNumber(), 0; });
    编辑框内容.on(ev::TextChanged, [this](const Event&) { return onSmsMessageTextChanged(), 0; });
    // Return is answered with 0, as for a key already handled, which keeps typed line breaks out
    // of the message.
    编辑框内容.on(ev::KeyDown, [](const Event& e) { return e.a == forms::vk::Return ? 0 : 1; });
    简单超文本框1.on(ev::LinkClicked, [](const Event& e) {
        // A missing address entry reads as an empty text, and the click then does nothing. The
        // link text is the one showBalance passes on for the box.
        const std::string page = platform::getPrivateProfileString("网站", "短信充值", "", sysIniPath);
        if (e.text == kRechargeLink && !page.empty()) forms::openWithDesktop(page);
        return 0;
    });
    // templates
    组合框1.on(ev::SelectionChanged, [this](const Event&) { return applySmsTemplate(), 0; });
    选择框1.on(ev::Clicked, [this](const Event&) { return rememberSmsTemplate(), 0; });
    超级列表框2.on(ev::SelectionChanged, [this](const Event&) { return showSelectedSmsTemplate(), 0; });
    超级列表框2.on(ev::RightButtonDown, [this](const Event&) { return 右键2.popup(), 0; });
    右键2.setItemHandler("删除", [this](const Event&) { return deleteSmsTemplate(), 0; });
    工具条_短信快输.on(ev::ButtonClicked, [this](const Event&) { return newSmsTemplate(), 0; });
    超级按钮模板保存.on(ev::Clicked, [this](const Event&) { return saveSmsTemplate(), 0; });
    组合框2.on(ev::SelectionChanged, [this](const Event&) { return insertSmsPlaceholder(), 0; });
    编辑框模板.on(ev::KeyDown, [](const Event& e) { return e.a == forms::vk::Return ? 0 : 1; });
    holdToColumn(编辑框模板名称, "jcxx", "MC", "模板名称");
    holdToColumn(编辑框模板, "jcxx", "BZ", "模板内容");
}

// Both pages are laid out from the bottom panel upwards, and the list takes what is left. With the
// page control 540 high, bottom is 534 and 外形框1 starts at 534 - 230 = 304; the recipient list
// starts at top + 69, is 230 - top high and so ends at 299, 5 above the panel.
void SmsSendForm::layoutSmsSendForm()
{
    高级选择夹1.move(0, 0, clientWidth(), clientHeight());
    // The pages start below the tab row.
    const int top = 高级选择夹1.pageTop();
    const int width = 高级选择夹1.width() - 8;
    const int bottom = 高级选择夹1.height() - 6;
    外形框2.move(0, top, width, 外形框2.height());
    外形框1.move(0, bottom - 外形框1.height(), width, 外形框1.height());
    超级列表框1.move(0, top + 外形框2.height() + 5, width, 外形框1.top() - top - 外形框2.height() - 10);
    画板1.move(0, bottom - 画板1.height(), width, 画板1.height());
    工具条_短信快输.move(0, top, width, 工具条_短信快输.height());
    超级列表框2.move(0, top + 工具条_短信快输.height() + 2, width, 画板1.top() - top - 工具条_短信快输.height() - 4);
}

// The item value is what chooseCustomerRecipients later collects for the picker's preset; rows
// typed by hand or taken from a stored message carry 0.
void SmsSendForm::appendRecipient(const messaging::RecipientRow& row)
{
    const int index = 超级列表框1.addItem(row.phone, row.value);
    超级列表框1.setItemText(index, 1, row.name);
    if (row.ticked) 超级列表框1.setItemChecked(index, true);
}

void SmsSendForm::loadSmsSendForm()
{
    showWaitWindow(nullptr);
    超级列表框1.clear();
    // An empty box keeps the counter's first text.
    if (!编辑框内容.text().empty()) 编辑框内容.setText(std::string());
    超级列表框2.clear();
    组合框1.clear();
    // Templates come before the mode branches: a remembered template adds its text to the message
    // box, and a stored message then replaces it. The other way round, the template would be added
    // to the stored text.
    loadSmsTemplates();
    if (mode == "新增") {
        addSmsRecipients();
        for (forms::Control* c : {static_cast<forms::Control*>(&超级按钮发送), static_cast<forms::Control*>(&标签4),
                                  static_cast<forms::Control*>(&编辑框增加号),
                                  static_cast<forms::Control*>(&超级按钮确定添加)})
            c->setVisible(true);
    } else if (mode == "查看" || mode == "重发") {
        超级按钮发送.setVisible(true);
        for (const RecordRow& row : masterTables.listSmsMessages(" where ID = " + quoteSql(smsMessageId))) {
            // The row arrives unticked, so a resend goes out only after it has been ticked.
            appendRecipient({row.get("HM"), std::string(), 0, false});
            编辑框内容.setText(row.get("NR"));
            if (row.get("SF") == "1") 高级选择夹1.setItemCaption(0, "短信接收");
        }
        for (forms::Control* c :
             {static_cast<forms::Control*>(&标签4), static_cast<forms::Control*>(&编辑框增加号),
              static_cast<forms::Control*>(&超级按钮确定添加), static_cast<forms::Control*>(&标签1),
              static_cast<forms::Control*>(&编辑框增加名), static_cast<forms::Control*>(&选择客户超级按钮),
              static_cast<forms::Control*>(&选择框2), static_cast<forms::Control*>(&组合框1)})
            c->setEnabled(false);
        if (mode == "查看") 超级按钮发送.setEnabled(false);
    }
    showBalance();
    hideWaitWindow();
    // Taken last, so that recipients and text filled in by the program do not count as unsent when
    // the window closes.
    sentContent_ = messageContent();
}

// Packs into one text what mayClose compares: the message, both add boxes, then a line per
// recipient with its tick. A ticked row 123 adds "123 1", an unticked one "123 0", so a changed
// tick alone counts as a change; the names in the list do not take part.
std::string SmsSendForm::messageContent() const
{
    std::string content = 编辑框内容.text() + '\n' + 编辑框增加号.text() + '\n' + 编辑框增加名.text();
    for (int r = 0; r < 超级列表框1.count(); ++r)
        content += '\n' + 超级列表框1.itemText(r, 0) + (超级列表框1.itemChecked(r) ? " 1" : " 0");
    return content;
}

bool SmsSendForm::templateUnsaved() const
{
    const std::string name = 编辑框模板名称.text(), text = 编辑框模板.text();
    // An empty tag gives 0, the mark of a new template, which counts as unsaved once either box
    // holds text.
    const int id = std::atoi(编辑框模板.tag.c_str());
    if (id == 0) return !name.empty() || !text.empty();
    // A template deleted meanwhile has nothing left to be saved over.
    for (int r = 0; r < 超级列表框2.count(); ++r)
        if (超级列表框2.itemValue(r) == id) return 超级列表框2.itemText(r, 0) != name || 超级列表框2.itemText(r, 1) != text;
    return false;
}

// The template is dealt with first. The question about the message comes only if that lets the
// closing go on, and not at all while the content equals the last snapshot.
bool SmsSendForm::mayClose()
{
    // A template is saved as on its own page; its save says itself why it did not take.
    if (templateUnsaved() && !askToSaveFirst(kUnsavedContentQuestion, [this] {
            // saveSmsTemplate returns no result. A save that took has brought the list row in line
            // with the boxes, so asking templateUnsaved again tells whether it worked.
            saveSmsTemplate();
            return !templateUnsaved();
        }))
        return false;
    // A message is never stored, only sent: what goes unsent is asked about, not saved.
    return messageContent() == sentContent_ || showMessageBox(kUnsentSmsQuestion, kMessageYesNo) == kMessageYes;
}

void SmsSendForm::showBalance()
{
    const messaging::CloudBalance balance = messaging::readCloudBalance(
        systemSettings.getCloudAccount(), systemSettings.getCloudPassword(), kRechargeLink);
    if (!balance.asked) return;
    // The tail is added to the present caption, so this should run once per window; a second call
    // would add it again.
    setCaption(caption() + balance.captionTail);
    if (balance.disableSend) {
        超级按钮发送.setEnabled(false);
        超级按钮发送.setTextColour(kGrey);
    }
    简单超文本框1.setContent(balance.boxHtml);
    简单超文本框1.setVisible(true);
}

void SmsSendForm::addSmsRecipients()
{
    超级列表框1.clear();
    for (const messaging::RecipientRow& row : messaging::orderRecipientRows(messaging::orderIdValue(smsOrderId)))
        appendRecipient(row);
}

void SmsSendForm::addTypedRecipient()
{
    const std::string number = 编辑框增加号.text();
    if (!messaging::isMobileNumber(number)) {
        showMessageBox("手机号码错误！");
        return;
    }
    appendRecipient({number, 编辑框增加名.text(), 0, true});
}

void SmsSendForm::onRecipientChecked(int row, int state)
{
    // Only state 1 is checked. If the untick below reports back here with another state, this line
    // lets it through and no second message follows.
    if (state != 1 || messaging::isMobileNumber(超级列表框1.itemText(row, 0))) return;
    超级列表框1.setItemChecked(row, false);
    showMessageBox("您选择的电话号码有错误，不能发短信");
}

void SmsSendForm::checkAllRecipients()
{
    const bool all = 选择框2.checked();
    // Rows with a bad number are left unticked in silence; ticking them could bring up the message
    // of onRecipientChecked for each one.
    for (int r = 0; r < 超级列表框1.count(); ++r)
        超级列表框1.setItemChecked(r, all && messaging::isMobileNumber(超级列表框1.itemText(r, 0)));
}

void SmsSendForm::chooseCustomerRecipients()
{
    std::vector<int> values;
    for (int r = 0; r < 超级列表框1.count(); ++r) values.push_back(超级列表框1.itemValue(r));
    // The picker takes its preset from one global and leaves its choice in another, so the preset
    // is set before the call and the result read straight after it. The new rows join those
    // already listed.
    pickerPresetIds = messaging::pickerPresetFor(values);
    openPickerForm("khsj", this);
    for (const messaging::RecipientRow& row : messaging::partnerRecipientRows(pickerResultIds)) appendRecipient(row);
}

void SmsSendForm::appendRecipientNumber()
{
    const int row = 超级列表框1.currentIndex();
    if (row < 0) return;
    编辑框内容.setText(编辑框内容.text() + 超级列表框1.itemText(row, 0));
}

void SmsSendForm::onSmsMessageTextChanged() { 标签3.setText(messaging::smsCounterText(编辑框内容.text())); }

void SmsSendForm::sendSms()
{
    messaging::CloudSmsSend send;
    send.message = 编辑框内容.text();
    for (int r = 0; r < 超级列表框1.count(); ++r)
        if (超级列表框1.itemChecked(r)) send.recipients.emplace_back(超级列表框1.itemText(r, 0), 超级列表框1.itemText(r, 1));
    send.orderId = smsOrderId;
    send.operatorName = currentOperatorName;
    send.operatorId = currentOperatorId;
    send.account = systemSettings.getCloudAccount();
    send.password = systemSettings.getCloudPassword();
    const std::string answer = messaging::sendCloudSms(send);
    // Only a queued message moves the snapshot. After any other answer the older one stays, so
    // closing still asks about a message that differs from it.
    if (answer == messaging::kCloudSmsQueued) sentContent_ = messageContent();
    showMessageBox(answer);
}

// ---- templates ----

int SmsSendForm::rememberedTemplateId() const
{
    // 0 stands for no remembered template; a missing entry, or one that is not a number, gives 0
    // as well.
    return std::atoi(platform::getPrivateProfileString("短信模板", "记住", "0", sysIniPath).c_str());
}

void SmsSendForm::loadSmsTemplates()
{
    for (const messaging::SmsTemplate& t : messaging::loadSmsTemplates()) {
        const int row = 超级列表框2.addItem(t.name, t.id);
        超级列表框2.setItemText(row, 1, t.text);
        // Both lists are filled in the same order: row n of the list belongs to entry n of the
        // drop-down, and later renames and deletes use one index for both.
        组合框1.addItem(t.name, t.id);
    }
    if (超级列表框2.count() > 0) {
        超级列表框2.setCurrentIndex(0);
        showSelectedSmsTemplate();
    }
    组合框2.clear();
    // Filled in step with 组合框2, so that insertSmsPlaceholder finds the field by the index of the
    // chosen caption.
    smsPlaceholderFields.clear();
    for (const messaging::SmsPlaceholder& p : messaging::smsPlaceholders(loadLayoutSetting("wxsj"))) {
        组合框2.addItem(p.caption);
        smsPlaceholderFields.push_back(p.field);
    }
    const int remembered = rememberedTemplateId();
    if (remembered <= 0) return;
    for (int i = 0; i < 组合框1.count(); ++i)
        if (组合框1.itemData(i) == remembered) {
            组合框1.setCurrentIndex(i);
            applySmsTemplate();
            return;
        }
}

// The filled template is added to the text already there, so choosing two templates one after the
// other puts both in the message.
void SmsSendForm::applySmsTemplate()
{
    const int index = 组合框1.currentIndex();
    if (index < 0) return;
    const int id = 组合框1.itemData(index);
    const std::string text =
        messaging::fillSmsTemplate(messaging::smsTemplateText(id), messaging::orderIdValue(smsOrderId));
    编辑框内容.setText(编辑框内容.text() + text);
    选择框1.setChecked(rememberedTemplateId() == id);
}

void SmsSendForm::rememberSmsTemplate()
{
    const int index = 组合框1.currentIndex();
    // At most one template is remembered. Unticking writes 0 whichever template is chosen, and so
    // does a tick with none chosen.
    const std::string id = 选择框1.checked() && index >= 0 ? std::to_string(组合框1.itemData(index)) : std::string("0");
    platform::writePrivateProfileString("短信模板", "记住", id, sysIniPath);
}

void SmsSendForm::showSelectedSmsTemplate()
{
    const int row = 超级列表框2.currentIndex();
    if (row < 0) return;
    编辑框模板名称.setText(超级列表框2.itemText(row, 0));
    编辑框模板.setText(超级列表框2.itemText(row, 1));
    // The tag has to change together with both boxes: saveSmsTemplate and templateUnsaved go by it
    // to tell which template is being edited.
    编辑框模板.tag = std::to_string(超级列表框2.itemValue(row));
}

// Brings one row back in line with what is stored, after a refused update or delete. If the id is
// no longer stored, the row stays as it was. If the row is the selected one, the edit boxes are
// refilled from it and the text typed there goes.
void SmsSendForm::showStoredSmsTemplate(int row, int id)
{
    for (const messaging::SmsTemplate& stored : messaging::loadSmsTemplates()) {
        if (stored.id != id) continue;
        超级列表框2.setItemText(row, 0, stored.name);
        超级列表框2.setItemText(row, 1, stored.text);
        组合框1.setItemText(row, stored.name);
    }
    if (超级列表框2.currentIndex() == row) showSelectedSmsTemplate();
}

void SmsSendForm::newSmsTemplate()
{
    超级列表框2.setCurrentIndex(-1);
    编辑框模板.setText(std::string());
    // With the tag empty, the next save inserts a template instead of overwriting the one shown
    // before.
    编辑框模板.tag.clear();
    编辑框模板名称.setText(std::string());
}

void SmsSendForm::saveSmsTemplate()
{
    const std::string name = 编辑框模板名称.text();
    const std::string text = 编辑框模板.text();
    if (name.empty() || text.empty()) {
        showMessageBox("数据不完整，请输入内容！");
        return;
    }
    const int editedId = std::atoi(编辑框模板.tag.c_str());
    if (editedId == 0) {
        int id = 0;
        const std::string error = messaging::insertSmsTemplate(name, text, id);
        if (!error.empty()) {
            showMessageBox(error);
            return;
        }
        showMessageBox("保存成功");
        const int row = 超级列表框2.addItem(name, id);
        超级列表框2.setItemText(row, 1, text);
        组合框1.addItem(name, id);
        // Selecting and showing the row puts the new id in the tag; without that, a second save
        // would insert the template again.
        超级列表框2.setCurrentIndex(row);
        showSelectedSmsTemplate();
        return;
    }
    // The template the boxes were filled from, as the list showed it: another workstation's save of
    // it meanwhile is not overwritten. One no longer listed (deleted here) has nothing to hold.
    const int id = editedId;
    // The selection may have moved off the edited template, so the current row counts only if it
    // carries the id; otherwise the list is searched. For id 7 in row 2 with nothing selected, row
    // goes from -1 to 2.
    int row = 超级列表框2.currentIndex();
    if (row < 0 || 超级列表框2.itemValue(row) != id) {
        row = -1;
        for (int i = 0; i < 超级列表框2.count() && row < 0; ++i)
            if (超级列表框2.itemValue(i) == id) row = i;
    }
    if (row < 0) {
        showMessageBox("短信模板已被删除，本次没有写入任何数据。");
        return;
    }
    const messaging::SmsTemplate shown{id, 超级列表框2.itemText(row, 0), 超级列表框2.itemText(row, 1)};
    const std::string error = messaging::updateSmsTemplate(id, name, text, shown);
    if (!error.empty()) {
        showSaveRefusal(error, [this, row, id] { showStoredSmsTemplate(row, id); });
        return;
    }
    showMessageBox("保存成功");
    // Only now does the list take the new text, so until a save has taken, templateUnsaved still
    // sees the difference.
    超级列表框2.setItemText(row, 0, name);
    超级列表框2.setItemText(row, 1, text);
    组合框1.setItemText(row, name);
}

void SmsSendForm::deleteSmsTemplate()
{
    const int row = 超级列表框2.currentIndex();
    if (row < 0) return;
    const messaging::SmsTemplate shown{超级列表框2.itemValue(row), 超级列表框2.itemText(row, 0), 超级列表框2.itemText(row, 1)};
    if (showMessageBox("确定要删除选择的模板【" + shown.name + "】吗？", 4) != kMessageYes) return;
    Refusal refusal = Refusal::None;
    const std::string error = messaging::deleteSmsTemplate(shown, &refusal);
    if (!error.empty()) showMessageBox(error);
    // Changed elsewhere, it stays and shows what is stored.
    if (!error.empty() && refusal != Refusal::Deleted) return showStoredSmsTemplate(row, shown.id);
    // One deleted elsewhere leaves the list too: there is nothing left to pick.
    超级列表框2.removeItem(row);
    // The same index is removed from both lists to keep them paired. If the boxes still hold the
    // deleted template, a later save finds no row with its id and writes nothing.
    组合框1.removeItem(row);
}

void SmsSendForm::insertSmsPlaceholder()
{
    const int index = 组合框2.currentIndex();
    if (index < 0 || index >= static_cast<int>(smsPlaceholderFields.size())) return;
    // The token goes to the end of the template text, not to the cursor, and only the edit box
    // changes until the template is saved.
    编辑框模板.setText(编辑框模板.text() +
                     messaging::placeholderToken({组合框2.itemText(index), smsPlaceholderFields[static_cast<size_t>(index)]}));
}
