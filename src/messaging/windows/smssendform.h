#pragma once
// SmsSendForm "短信收发": one SMS text to the ticked recipients through the cloud service, with
// the template editor on its second page. Opened modally with the mode in its tag ("新增", "查看",
// "重发") after smsMessageId and smsOrderId are set.
#include <string>
#include <vector>

#include "messaging/smstext.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// The question before a message typed and not sent goes: a message is never stored, so there is
// nothing to save, only the choice to drop it.
inline constexpr const char* kUnsentSmsQuestion = "短信还没有发送，关闭后输入的内容不会保留，是否关闭？";

class SmsSendForm : public forms::Window {
public:
    explicit SmsSendForm(std::string mode);

    std::string mode;

    forms::PageControl& 高级选择夹1;
    // first page
    forms::ShapeBox& 外形框2;
    forms::Label& 标签4;
    forms::EditBox& 编辑框增加号;
    forms::Label& 标签1;
    forms::EditBox& 编辑框增加名;
    forms::SuperBtn& 超级按钮确定添加;
    forms::SuperBtn& 选择客户超级按钮;
    forms::CheckBox& 选择框2;
    forms::ListView& 超级列表框1;
    forms::ShapeBox& 外形框1;
    forms::EditBox& 编辑框内容;
    forms::Label& 标签3;
    forms::SuperBtn& 超级按钮1;
    forms::ComboBox& 组合框1;
    forms::CheckBox& 选择框1;
    forms::SuperBtn& 超级按钮设置;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮取消;
    forms::SuperBtn& 超级按钮发送;
    forms::Menu& 右键;
    // second page
    forms::ToolBar& 工具条_短信快输;
    forms::ListView& 超级列表框2;
    forms::ShapeBox& 画板1;
    forms::Label& 标签6;
    forms::EditBox& 编辑框模板名称;
    forms::EditBox& 编辑框模板;
    forms::Label& 标签5;
    forms::ComboBox& 组合框2;
    forms::SuperBtn& 超级按钮模板保存;
    forms::SuperBtn& 超级按钮返回;
    forms::Menu& 右键2;

    // The field reference of each 组合框2 caption, in the same order.
    std::vector<std::string> smsPlaceholderFields;

    void loadSmsSendForm();
    void layoutSmsSendForm();
    void addSmsRecipients();
    void addTypedRecipient();
    void onRecipientChecked(int row, int state);
    void checkAllRecipients();
    void chooseCustomerRecipients();
    void appendRecipientNumber();
    void onSmsMessageTextChanged();
    void sendSms();
    void showBalance();
    // templates
    void loadSmsTemplates();
    void applySmsTemplate();
    void rememberSmsTemplate();
    void showSelectedSmsTemplate();
    // The template at the list row as it is stored now (gone: as it was).
    void showStoredSmsTemplate(int row, int id);
    void newSmsTemplate();
    void saveSmsTemplate();
    void deleteSmsTemplate();
    void insertSmsPlaceholder();

private:
    // The message, the number and name typed for a recipient, and the recipients with their ticks,
    // as one text: the close asks when it differs from what was last loaded or sent.
    std::string messageContent() const;
    std::string sentContent_;
    // The template boxes differ from the template they show, or hold a new one.
    bool templateUnsaved() const;
    // The close's questions: a template not saved, then a message not sent.
    bool mayClose();
    void appendRecipient(const messaging::RecipientRow& row);
    int rememberedTemplateId() const;
};
