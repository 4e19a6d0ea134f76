#pragma once
// ContactCardEditForm "客户联系卡 - 编辑": one customer contact card of an order with its optional
// reminder; steps to a new card or a neighbouring card of the same order. Opened modally after
// contactCardId (empty: a new card) and contactCardOrderId are set.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class ContactCardEditForm : public forms::Window {
public:
    ContactCardEditForm();

    forms::ToolBar& 工具条_进销;
    forms::Label& 标签通知日期;
    forms::EditBox& 通知时间编辑框1;
    forms::Label& 标签回复日期;
    forms::EditBox& 回复时间编辑框;
    forms::Label& 标签经手人;
    forms::ComboBox& 经手人组合框;
    forms::Label& 标签类别;
    forms::ComboBox& 类别组合框;
    forms::Label& 标签通知内容;
    forms::EditBox& 编辑框2;
    forms::Label& 标签回复内容;
    forms::EditBox& 编辑框6;
    forms::ShapeBox& 外形框1;
    forms::CheckBox& 选择框提醒;
    forms::ComboBox& 组合框提醒项目;
    forms::Label& 标签提醒时间;
    forms::ComboBox& 组合框提醒时间;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框1;
    forms::Label& 标签循环次数;
    forms::EditBox& 编辑框循环次数;
    forms::CheckBox& 选择框_复制;
    forms::ShapeBox& 外形框线;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    // The card shown (stored row, or the defaults of a new one), its stored rule, and the order it
    // belongs to: the stored card's own, for a new card the order given or of the card shown before.
    RecordRow editedContactCard;
    // The stored card as the editor read it, or as its own last save left it: a save relies on it.
    RecordRow loadedContactCard;
    std::string loadedReminderRule;
    std::string contactCardOrder;
    // Names of the day boxes made for the current kind, in creation order.
    std::vector<std::string> reminderDayBoxes;
    // Raised by the operator's edits, lowered by a load and a save. The reminder time box reports
    // no typing, so its text is compared with the one of the last load or save instead.
    bool contactCardChanged = false;
    std::string cleanReminderTime;

    void initContactCardEditForm();
    void loadContactCard();
    void onReminderSwitchClicked();
    void onReminderKindChanged();
    void buildReminderDayBoxes(const std::string& countText);
    void saveContactCard();
    // The checks and the write of saveContactCard without closing: true when the card was saved.
    bool storeContactCard();
    void markContactCardClean();
    bool contactCardEdited() const;
    // Before the shown card is replaced or the window closes: true when the caller may go on.
    bool confirmContactCardLeave();
    void onContactCardToolbar(int index);
    // The day boxes that exist, in creation order.
    std::vector<forms::CheckBox*> dayBoxes() const;
};
