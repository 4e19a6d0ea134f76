/*
 * Edits one contact card of an order together with its optional reminder, and steps to the order's
 * other cards. loadContactCard fills the boxes from the card named by contactCardId, and
 * storeContactCard checks them, builds the reminder's rule and hands both to
 * saveContactWithReminder. Two records are kept: editedContactCard takes the new values, while
 * loadedContactCard stays as read, so that a change made elsewhere is noticed. The changed flag
 * and the time last seen as clean decide whether leaving asks to save first, so each load and each
 * successful save must end in markContactCardClean.
 */
#include "customers/contactcardeditform.h"

#include "common/dates.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/quickadd.h"
#include "common/session.h"
#include "customers/contactcard.h"
#include "customers/contactcardlistform.h"
#include "customers/reminderrule.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"

#include <initializer_list>

namespace contactcardedit {

constexpr int kNewButton = 1, kPreviousButton = 3, kNextButton = 4;
// The closed height leaves only the panel's first row in sight, the one with the switch, the kind
// and the time.
constexpr int kPanelOpen = 100, kPanelClosed = 24;
constexpr int kWeekBoxWidth = 67, kMonthBoxWidth = 38, kBoxGap = 5;
constexpr const char* kNewCaption = "客户联系卡 - 新增";

std::string currentHourMinute()
{
    const platform::DateTimeParts p = platform::splitDateTime(getCurrentDateTime());
    return twoDigits(p.hour) + ":" + twoDigits(p.minute);
}

// Entry 0 and entries with a negative item value are no real choice. storeContactCard relies on
// this before it reads the item's value or text.
bool chosen(const forms::ComboBox& box) { return box.currentIndex() > 0 && box.itemData(box.currentIndex()) >= 0; }

}  // namespace contactcardedit

using namespace contactcardedit;

ContactCardEditForm::ContactCardEditForm()
    : forms::Window("ContactCardEditForm", 560, 470, "客户联系卡 - 编辑"),
      工具条_进销(add<forms::ToolBar>("工具条_进销", 0, 0, 560, 28)),
      标签通知日期(forms::addLabel(*this, "标签通知日期", 10, 40, 58, "通知日期")),
      通知时间编辑框1(add<forms::EditBox>("通知时间编辑框1", 70, 38, 150, 22)),
      标签回复日期(forms::addLabel(*this, "标签回复日期", 290, 40, 58, "回复日期")),
      回复时间编辑框(add<forms::EditBox>("回复时间编辑框", 350, 38, 150, 22)),
      标签经手人(forms::addLabel(*this, "标签经手人", 10, 68, 58, "经手人")),
      经手人组合框(add<forms::ComboBox>("经手人组合框", 70, 66, 150, 22)),
      标签类别(forms::addLabel(*this, "标签类别", 290, 68, 58, "类别：")),
      类别组合框(add<forms::ComboBox>("类别组合框", 350, 66, 150, 22)),
      标签通知内容(forms::addLabel(*this, "标签通知内容", 10, 96, 100, "通知内容")),
      编辑框2(add<forms::EditBox>("编辑框2", 10, 116, 265, 164, true)),
      标签回复内容(forms::addLabel(*this, "标签回复内容", 285, 96, 100, "回复内容")),
      编辑框6(add<forms::EditBox>("编辑框6", 285, 116, 265, 164, true)),
      外形框1(add<forms::ShapeBox>("外形框1", 10, 280, 540, kPanelOpen)),
      选择框提醒(forms::placed(add<forms::CheckBox>("选择框提醒", 6, 2, 90, 20), 外形框1)),
      组合框提醒项目(forms::placed(add<forms::ComboBox>("组合框提醒项目", 100, 1, 100, 22), 外形框1)),
      标签提醒时间(forms::placed(forms::addLabel(*this, "标签提醒时间", 216, 3, 76, "   时    间："), 外形框1)),
      组合框提醒时间(forms::placed(add<forms::ComboBox>("组合框提醒时间", 292, 1, 80, 22), 外形框1)),
      标签日期(forms::placed(forms::addLabel(*this, "标签日期", 6, 30, 74, "   日    期："), 外形框1)),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 80, 28, 120, 22), 外形框1)),
      标签循环次数(forms::placed(forms::addLabel(*this, "标签循环次数", 226, 30, 60, "循环次数"), 外形框1)),
      编辑框循环次数(forms::placed(add<forms::EditBox>("编辑框循环次数", 292, 28, 60, 22), 外形框1)),
      选择框_复制(forms::placed(add<forms::CheckBox>("选择框_复制", 21, 30, 67, 20), 外形框1)),
      外形框线(add<forms::ShapeBox>("外形框线", 10, 380, 540, 2)),
      按钮1(add<forms::Button>("按钮1", 370, 394, 84, 30)),
      按钮2(add<forms::Button>("按钮2", 464, 394, 84, 30))
{
    setClosesOnEscape(true);
    // Indexes as the window's definition numbers them: separators at 0, 2 and 5, an empty 6.
    工具条_进销.addSeparator();
    工具条_进销.addButton("新建", -1, "输入新单据");
    工具条_进销.addSeparator();
    工具条_进销.addButton("上一张", -1, "上一张");
    工具条_进销.addButton("下一张", -1, "下一张");
    工具条_进销.addSeparator();
    工具条_进销.setButtonVisible(工具条_进销.addButton(std::string(), -1, std::string()), false);
    外形框1.setFillColour(0xF0F0F0);
    外形框线.setFillColour(0x808080);
    选择框提醒.setCaption("定时提醒：");
    holdToColumn(通知时间编辑框1, "khlx", "TZRQ", "通知日期");
    holdToColumn(回复时间编辑框, "khlx", "HFRQ", "回复日期");
    通知时间编辑框1.readAsDate("通知日期", true, false);
    // A card not yet answered shows the empty date.
    回复时间编辑框.readAsDate("回复日期", true, true);
    holdToColumn(编辑框2, "khlx", "TZNR", "通知内容");
    holdToColumn(编辑框6, "khlx", "HFNR", "回复内容");
    // The position in this list is used directly as the reminder's kind, both when loading and
    // when saving, so the order has to match the kReminder constants.
    for (const char* kind : {"指定时刻", "每周提醒", "每月提醒", "每年提醒"}) 组合框提醒项目.addItem(kind);
    组合框提醒项目.setCurrentIndex(kReminderOnce);
    组合框提醒时间.setEditable(true);
    // The reminder's time goes into its rule's text.
    holdToColumn(组合框提醒时间, "khlx", "TXSZ", "时间");
    // Fills in the 48 half hours of a day, "00:00" to "23:30": half 17 gives hour 8 with a
    // remainder and so "08:30".
    for (int half = 0; half < 48; ++half) 组合框提醒时间.addItem(twoDigits(half / 2) + (half % 2 ? ":30" : ":00"));
    组合框提醒时间.setText(std::string());
    编辑框循环次数.setText("1");
    选择框_复制.setCaption("星期一");
    // This box is only the pattern for the day boxes and stays hidden; buildReminderDayBoxes shows
    // copies of it.
    选择框_复制.setVisible(false);
    按钮1.setCaption("保存");
    按钮2.setCaption("取消");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initContactCardEditForm(), 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { return saveContactCard(), 0; });
    按钮2.on(ev::Clicked, [this](const Event&) { return askToClose(), 0; });
    // The handler gives 1 when the window may close, which is when nothing was edited or the
    // question about saving was settled.
    on(ev::CloseQuery, [this](const Event&) { return confirmContactCardLeave() ? 1 : 0; });
    工具条_进销.on(ev::ButtonClicked, [this](const Event& e) { return onContactCardToolbar(e.a), 0; });
    类别组合框.on(ev::SelectionChanged, [this](const Event&) {
        contactCardChanged = true;
        quickAddListEntry("3070", 类别组合框, "客户联系卡类别");
        return 0;
    });
    选择框提醒.on(ev::Clicked, [this](const Event&) { return contactCardChanged = true, onReminderSwitchClicked(), 0; });
    组合框提醒项目.on(ev::SelectionChanged, [this](const Event&) { return contactCardChanged = true, onReminderKindChanged(), 0; });
    // Shared by the plain inputs, which need no more than the flag. It is also raised when code
    // fills a box, which is why loading resets it at its end.
    const auto edited = [this](const Event&) { return contactCardChanged = true, 0; };
    for (forms::EditBox* box : {&通知时间编辑框1, &回复时间编辑框, &编辑框2, &编辑框6, &编辑框循环次数}) box->on(ev::TextChanged, edited);
    for (forms::ComboBox* box : {&经手人组合框, &组合框提醒时间}) box->on(ev::SelectionChanged, edited);
    日期框1.on(ev::DateChanged, edited);
    for (forms::EditBox* box : {&通知时间编辑框1, &回复时间编辑框}) {
        box->on(ev::DoubleClick, [box](const Event&) { return box->setText(formatDate(lastCurrentTime, 2)), 0; });
        box->on(ev::KeyDown, [box](const Event& e) { return selectDateTimeSegment(*box, e.a) ? 1 : 0; });
    }
}

// The lists and the day boxes have to be ready before loadContactCard selects in them.
// onReminderKindChanged is called here as well because loading calls it only for a card that has a
// rule.
void ContactCardEditForm::initContactCardEditForm()
{
    masterTables.fillDictionaryEntryList(类别组合框, " where LBBM = '3070'");
    类别组合框.setCurrentIndex(-1);
    appendAddNewEntry(类别组合框);
    const bool stepping = checkModuleRight("2203");
    工具条_进销.setButtonEnabled(kPreviousButton, stepping);
    工具条_进销.setButtonEnabled(kNextButton, stepping);
    日期框1.setValue(platform::datePart(getCurrentDateTime()));
    // Copied into the window, so that a later change of contactCardOrderId does not move this card
    // to another order.
    contactCardOrder = contactCardOrderId;
    onReminderKindChanged();
    loadContactCard();
}

void ContactCardEditForm::loadContactCard()
{
    RecordRow card;
    const bool stored = engine::isPositiveId(contactCardId);
    if (stored) {
        card = documentTables.getCustomerContact(contactCardId);
        // A stored card stays with its own order, whatever order the opener last named.
        if (card.getId() > 0) contactCardOrder = card.get("DJID");
        // Copied before the ID is put back below, so for a card that no longer exists this record
        // stays empty while the edited one still carries the number.
        loadedContactCard = card;
        // One deleted before it could be read keeps its ID: its save is refused, never made a new card.
        if (card.getId() <= 0) card.set("ID", contactCardId);
    } else {
        loadedContactCard = RecordRow();
        card.set("TZRQ", formatDate(lastCurrentTime, 2));
        card.set("HFRQ", kNoReminderTime);
    }
    // Keeps the columns that have no box in this window, so that saving passes them on with the
    // values that were read.
    editedContactCard = card;
    // The salesmen of the order's store; a stored one of another store is still shown.
    const std::string store = genericTables.lookupValue("wxsj", "MDID", "ID = " + quoteSql(contactCardOrder));
    // The operator's ID is converted only after the check, as std::stoll throws on text that is no
    // number; otherwise 0 is passed.
    masterTables.fillEmployeeList(经手人组合框, " where XS <>'真' and YWY ='真'" + staffStoreCondition("MDID", store),
                                  engine::isPositiveId(currentOperatorId) ? std::stoll(currentOperatorId) : 0);
    通知时间编辑框1.setText(card.get("TZRQ"));
    编辑框2.setText(card.get("TZNR"));
    回复时间编辑框.setText(card.get("HFRQ"));
    编辑框6.setText(card.get("HFNR"));
    const std::string category = card.get("LB");
    // A missing or unknown category falls back to entry 0, which chosen does not accept, so the
    // user has to pick one before saving.
    if (category.empty() || 类别组合框.selectByPrefix(category) < 0) 类别组合框.setCurrentIndex(0);
    // This must follow the filling of the list above, which would otherwise discard the selection.
    selectComboRecordById(经手人组合框, card.view("YGID"), "ygsj");

    // Has to be set before onReminderKindChanged runs, because the day boxes take their ticks from
    // it.
    loadedReminderRule = card.get("TXSZ");
    const DecodedReminder rule = decodeReminderRule(loadedReminderRule);
    选择框提醒.setChecked(rule.switchOn);
    if (rule.kind != kReminderNone) {
        组合框提醒项目.setCurrentIndex(rule.kind);
        if (rule.hasDate) 日期框1.setValue(rule.date);
        if (rule.hasCount) 编辑框循环次数.setText(rule.countText);
        onReminderKindChanged();
    }
    组合框提醒时间.setText(rule.timeText);
    setCaption(stored ? "客户联系卡 - " + card.get("ZDYG") : std::string(kNewCaption));
    // Sizes the panel for the loaded switch and may put the current time into an empty time box.
    // It therefore runs after the time has been set and before the card is marked clean.
    onReminderSwitchClicked();
    // Filling the boxes above raised the flag: the card as loaded is unchanged.
    markContactCardClean();
}

void ContactCardEditForm::markContactCardClean()
{
    contactCardChanged = false;
    cleanReminderTime = 组合框提醒时间.text();
}

// The time box can be typed into, but only its selection event raises the flag. Comparing its text
// with the clean one finds typed changes as well.
bool ContactCardEditForm::contactCardEdited() const { return contactCardChanged || 组合框提醒时间.text() != cleanReminderTime; }

bool ContactCardEditForm::confirmContactCardLeave()
{
    // The question is asked only for an edited card. Its callback reports false when a field was
    // refused or the write failed.
    return !contactCardEdited() || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeContactCard(); });
}

// The two text boxes and the panel share the space above the fixed line at 380, with the text
// boxes starting at 116. Switched on, the panel takes 100, leaving 380 - 100 - 116 = 164 for the
// text and putting the panel at 280. Switched off, it takes 24, the text grows to 240 and the
// panel moves to 356.
void ContactCardEditForm::onReminderSwitchClicked()
{
    const bool on = 选择框提醒.checked();
    外形框1.setHeight(on ? kPanelOpen : kPanelClosed);
    // A reminder just switched on starts with the present hour and minute, while a time already
    // there is kept.
    if (on && 组合框提醒时间.text().empty()) 组合框提醒时间.setText(currentHourMinute());
    组合框提醒项目.setEnabled(on);
    const int contentHeight = 外形框线.top() - 外形框1.height() - 编辑框2.top();
    编辑框2.setHeight(contentHeight);
    编辑框6.setHeight(contentHeight);
    外形框1.setTop(编辑框2.top() + contentHeight);
}

void ContactCardEditForm::onReminderKindChanged()
{
    // All four are hidden first, so each case below only has to show what its kind needs. The
    // weekly and monthly kinds show day boxes in the same place instead.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&日期框1, &标签日期, &编辑框循环次数, &标签循环次数}) c->setVisible(false);
    switch (组合框提醒项目.currentIndex()) {
    case kReminderWeekly:
        buildReminderDayBoxes("7");
        break;
    case kReminderMonthly:
        buildReminderDayBoxes("31");
        break;
    case kReminderYearly:
        buildReminderDayBoxes("0");
        for (forms::Control* c : std::initializer_list<forms::Control*>{&日期框1, &标签日期, &编辑框循环次数, &标签循环次数}) c->setVisible(true);
        break;
    // Covers the single reminder and also a list with nothing selected: a date, but no day boxes
    // and no count.
    default:
        buildReminderDayBoxes("0");
        日期框1.setVisible(true);
        标签日期.setVisible(true);
        break;
    }
}

// Replaces the day boxes by a new set: "7" stands for weekdays, "31" for days of the month, and
// other text only removes the old ones. The ticks come from the loaded rule, so changing the kind
// and back restores the loaded ticks and not those made since.
void ContactCardEditForm::buildReminderDayBoxes(const std::string& countText)
{
    const int kind = countText == "7" ? kReminderWeekly : countText == "31" ? kReminderMonthly : kReminderNone;
    // The pattern box gets its place and width first, as the copies are laid out from its position
    // and size.
    选择框_复制.move(标签日期.left() + 15, 标签日期.top(), kind == kReminderMonthly ? kMonthBoxWidth : kWeekBoxWidth,
                  选择框_复制.height());
    选择框_复制.setCaption(kind == kReminderWeekly ? "星期一" : kind == kReminderMonthly ? "1" : "");
    // The boxes are remembered by name and destroyed by it, so no pointer to a destroyed control
    // is left behind in a member.
    for (const std::string& name : reminderDayBoxes) destroyControl(name);
    reminderDayBoxes.clear();
    const int count = kind == kReminderWeekly ? 7 : kind == kReminderMonthly ? 31 : 0;
    const int width = 选择框_复制.width();
    int left = 选择框_复制.left(), top = 选择框_复制.top();
    for (int i = 1; i <= count; ++i) {
        forms::CheckBox& box = 选择框_复制.copy();
        reminderDayBoxes.push_back(box.name());
        const std::string caption = kind == kReminderWeekly ? weekdayCaption(i) : std::to_string(i);
        box.setCaption(caption);
        // Ticked before the click handler is attached, so filling the boxes does not count as an
        // edit.
        box.setChecked(reminderDayListed(loadedReminderRule, kind, caption));
        box.on(forms::ev::Clicked, [this](const forms::Event&) { return contactCardChanged = true, 0; });
        if (i > 1) {
            left += width + kBoxGap;
            // Starts a new row when a box would reach the panel's right edge. In a panel 540 wide,
            // month boxes start at 21 and follow every 43: the twelfth ends at 532, while the
            // thirteenth would end at 575 and wraps. The 31 days thus take rows of 12, 12 and 7,
            // and the seven weekdays, ending at 520, fit in one.
            if (left + width >= 外形框1.width()) {
                left = 选择框_复制.left();
                top += 选择框_复制.height();
            }
        }
        box.move(left, top, width, 选择框_复制.height());
        box.setVisible(true);
    }
}

std::vector<forms::CheckBox*> ContactCardEditForm::dayBoxes() const
{
    std::vector<forms::CheckBox*> boxes;
    // Looks each box up afresh and skips a name that no longer has a control, so the returned
    // pointers hold only until the boxes are next rebuilt.
    for (const std::string& name : reminderDayBoxes)
        if (auto* box = findAs<forms::CheckBox>(name)) boxes.push_back(box);
    return boxes;
}

void ContactCardEditForm::saveContactCard()
{
    // The window stays open with its input when storing was refused. After a success the card is
    // already marked clean, so closing has nothing left to ask about.
    if (storeContactCard()) close();
}

// Checks all input before the first card field is set, and returns false with a message at the
// first thing refused. Leaving, saving and stepping all store through here.
bool ContactCardEditForm::storeContactCard()
{
    const auto refuse = [](const std::string& text) { return showMessageBox(text), false; };
    for (forms::EditBox* box : {&通知时间编辑框1, &回复时间编辑框})
        if (const std::string refused = box->typedDateRefusal(); !refused.empty()) return box->setFocus(), refuse(refused);
    if (编辑框2.text().empty()) return refuse("请输入通知内容!");
    if (!chosen(经手人组合框)) return refuse("请选择 经手人 ！");
    if (!chosen(类别组合框)) return refuse("请选择 类别 ！");
    const platform::DateTime now = getCurrentDateTime();
    // With the switch off this keeps its initial values. saveContactWithReminder writes no
    // reminder for an empty rule, but still removes a stored card's old one.
    BuiltReminder built;
    if (选择框提醒.checked()) {
        ReminderInput input;
        input.kind = 组合框提醒项目.currentIndex();
        for (const forms::CheckBox* box : dayBoxes())
            if (box->checked()) input.tickedDays.push_back(box->caption());
        // The captions serve as the days' values, so the text set in buildReminderDayBoxes is also
        // what enters the rule.
        input.date = 日期框1.value();
        input.countText = 编辑框循环次数.text();
        input.timeText = 组合框提醒时间.text();
        if (!buildReminderRule(input, now, built)) return refuse(kBadReminderTimeText);
        // Shows the count that the rule was really built with, which may differ from what was
        // typed.
        if (input.kind == kReminderYearly) 编辑框循环次数.setText(built.countText);
    }
    RecordRow& card = editedContactCard;
    card.set("TZRQ", 通知时间编辑框1.text());
    card.set("TZNR", 编辑框2.text());
    card.set("HFRQ", 回复时间编辑框.text());
    card.set("HFNR", 编辑框6.text());
    card.set("YGID", std::to_string(经手人组合框.itemData(经手人组合框.currentIndex())));
    card.set("DJID", contactCardOrder);
    // The category is stored as its text and found again by that text on loading, whereas the
    // handler is stored by ID.
    card.set("LB", 类别组合框.itemText(类别组合框.currentIndex()));
    card.set("ZDYG", currentOperatorName);
    card.set("ZDRQ", formatDate(lastCurrentTime, 2));
    card.set("TXSZ", built.rule);
    RecordRow reminder;
    reminder.set("TXSZ", built.rule);
    reminder.set("LB", built.kindWord);
    reminder.set("SJ", built.time);
    reminder.set("BH", contactCardOrder);
    reminder.set("RQ", formatDate(now, 2));
    // The reminder carries its own copy of the notice text, so a due reminder can be shown without
    // reading the card.
    reminder.set("NR", card.get("TZNR"));
    // Empty for a new card; saveContactWithReminder sets the final value in either case.
    reminder.set("DJID", contactCardId);
    reminder.set("KID", kContactReminderKind);
    reminder.set("TXRQ", built.nextTime);
    // A new card receives its ID in card, and loadedContactCard becomes the stored state, so
    // another save from this window compares with its own last one.
    const std::string failure = saveContactWithReminder(card, loadedContactCard, reminder, now);
    if (!failure.empty()) return refuse(failure);
    // The list is refreshed only if its window is loaded; otherwise the cast gives null and
    // nothing happens.
    if (auto* list = dynamic_cast<ContactCardListForm*>(forms::findLoadedForm("ContactCardListForm"))) list->fillContactCardList();
    markContactCardClean();
    return true;
}

void ContactCardEditForm::onContactCardToolbar(int index)
{
    if (index == kNewButton) {
        if (!checkModuleRight("2201", 1) || !confirmContactCardLeave()) return;
        // An empty ID makes loadContactCard start a blank card. contactCardOrder is left alone, so
        // the new card belongs to the same order.
        contactCardId.clear();
        return loadContactCard();
    }
    if (index != kPreviousButton && index != kNextButton) return;
    const bool forward = index == kNextButton;
    // Looked up before the question about saving, so that at either end of the order the user just
    // gets the message and keeps editing.
    const std::string neighbour = neighbourContactCard(contactCardOrder, contactCardId, forward);
    if (neighbour.empty()) return (void)showMessageBox(forward ? "已是最后条记录了。" : "已是第一条记录了。");
    if (!confirmContactCardLeave()) return;
    // Changed only once leaving is settled, because storeContactCard still uses the old ID while
    // it saves the current card.
    contactCardId = neighbour;
    loadContactCard();
}
