/*
 * Drives the input controls of a form: combo boxes, check and radio boxes, the date picker, the
 * rich text box and the transparent label. A rule running through the tests is that a value set
 * from code is silent, while a choice made by the operator, or through choose and click, raises an
 * event. Each test builds its own window, adds the control, registers handlers that record events,
 * and then acts. Some call the control's own methods; others send keys, clicks or focus events to
 * the Qt widget beneath it. Refusals are read from the recorded messages, which are cleared just
 * before the input under test.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "support/testsupport.h"
#include "support/operatorinput.h"

using namespace forms;

TEST(ComboBox, EntriesKeepTheirItemDataAndAddingSelectsNothing)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("组合框_品牌", 0, 0, 120, 20);
    EXPECT_EQ(0, c.addItem("", 0));
    EXPECT_EQ(1, c.addItem("海尔", 17));
    EXPECT_EQ(2, c.addItem("--------", -1));
    EXPECT_EQ(3, c.addItem("--增加--", -2));
    EXPECT_EQ(4, c.count());
    // A plain QComboBox would select the first entry added to an empty list; this control stays at
    // -1 until something is chosen.
    EXPECT_EQ(-1, c.currentIndex());
    EXPECT_EQ("海尔", c.itemText(1));
    EXPECT_EQ(17, c.itemData(1));
    EXPECT_EQ(-1, c.itemData(2));
    EXPECT_EQ(-2, c.itemData(3));
    // The entries end at index 3. Outside the list the text is empty and the data 0, so data 0
    // alone does not tell a missing entry from the first one here.
    EXPECT_EQ("", c.itemText(4));
    EXPECT_EQ(0, c.itemData(-1));

    c.setCurrentIndex(1);
    EXPECT_EQ("海尔", c.text());
    c.addItem("格力", 5);  // appended after the selection: it stays
    EXPECT_EQ(1, c.currentIndex());
    // An index outside the list clears the selection instead of leaving the old one.
    c.setCurrentIndex(9);
    EXPECT_EQ(-1, c.currentIndex());
    c.clear();
    EXPECT_EQ(0, c.count());
    EXPECT_EQ(-1, c.currentIndex());
}

TEST(ComboBox, SortedBoxAnswersTheSortedPlace)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("组合框1", 0, 0, 120, 20);
    c.setSorted(true);
    EXPECT_EQ(0, c.addItem("b", 2));
    // Sorting ignores case: "A" goes before "b", and "B" later lands behind "b" and before "c", at
    // place 2. The answered place is the one to use, since it need not be the end of the list.
    EXPECT_EQ(0, c.addItem("A", 1));
    EXPECT_EQ(2, c.addItem("c", 3));
    EXPECT_EQ(2, c.addItem("B", 4));  // after the entry that sorts equal
    c.setCurrentIndex(1);
    // The list was A, b, B, c with "b" selected at 1. "a" goes in behind "A", so "b" moves to 2
    // and the selection follows it, still with data 2.
    EXPECT_EQ(1, c.addItem("a", 5));  // inserted before the selection, which moves with its entry
    EXPECT_EQ(2, c.currentIndex());
    EXPECT_EQ(2, c.itemData(c.currentIndex()));
    const std::vector<int> data{1, 5, 2, 4, 3};
    for (int i = 0; i < c.count(); ++i) EXPECT_EQ(data[static_cast<std::size_t>(i)], c.itemData(i)) << i;

    // Inserting at an index ignores the sorting; outside the list it appends.
    EXPECT_EQ(0, c.insertItem(0, "z", 9));
    EXPECT_EQ(3, c.currentIndex());
    // Sorted, "0" would come first; instead it goes behind the six entries already there, at index
    // 6.
    EXPECT_EQ(6, c.insertItem(99, "0", 8));
    EXPECT_EQ("z", c.itemText(0));
    EXPECT_EQ(8, c.itemData(6));
    EXPECT_EQ(3, c.currentIndex());
}

TEST(ComboBox, OnlyTheOperatorsChoiceRaisesTheEvent)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("组合框_类别", 0, 0, 120, 20);
    // The count is taken before the entry is added, so the data are 0, 1 and 2, the same as the
    // places.
    for (const char* kind : {"全部", "配件", "货品"}) c.addItem(kind, c.count());
    std::vector<int> chosen;
    c.on(ev::SelectionChanged, [&](const Event& e) {
        EXPECT_EQ(&c, e.source);
        chosen.push_back(e.a);
        return 0;
    });
    // Of these four attempts only choose(2) is told: setting the index from code is silent, 7 is
    // outside the list, and a disabled box takes no choice.
    c.setCurrentIndex(1);
    c.choose(2);
    c.choose(7);
    c.setEnabled(false);
    c.choose(0);
    EXPECT_EQ(std::vector<int>{2}, chosen);
    EXPECT_EQ(2, c.currentIndex());
}

TEST(ComboBox, ItsHandlerRefillsTheListBeforeItDropsDown)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("库房组合框", 0, 0, 120, 20);
    w.load();
    c.addItem("旧库房", 1);
    int drops = 0;
    c.on(ev::DropDown, [&](const Event&) {
        ++drops;
        // The handler empties and refills the list while it is about to open, so the refill must
        // be finished before the popup is filled with rows; the row count below checks what the
        // popup really shows.
        c.clear();
        c.addItem("张三的库房", 4);
        return 0;
    });
    // F4 is the key with which a QComboBox opens its list, so this takes the operator's path and
    // not dropDown.
    QTest::keyClick(c.widget(), Qt::Key_F4);
    auto* box = static_cast<QComboBox*>(c.widget());
    EXPECT_EQ(1, drops);
    EXPECT_TRUE(box->view()->isVisible()) << "the list dropped down";
    ASSERT_EQ(1, box->view()->model()->rowCount());
    EXPECT_EQ("张三的库房", c.itemText(0));
    box->hidePopup();
}

TEST(ComboBox, EditableBoxReadsTheTypedText)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("本次结算编辑框", 0, 0, 120, 20);
    c.setEditable(true);
    c.addItem("100", 1);
    c.setText("12.50");
    EXPECT_EQ("12.50", c.text());
    EXPECT_EQ(1, c.count());  // typing adds no entry
    auto& fixed = w.add<ComboBox>("组合框2", 0, 30, 120, 20);
    fixed.addItem("配件", 1);
    fixed.addItem("货品", 2);
    // A box that is not editable cannot hold free text, so setting the text selects the entry that
    // reads the same, here the second one.
    fixed.setText("货品");
    EXPECT_EQ(1, fixed.currentIndex());
}

TEST(CheckBox, ClickTogglesAndRaisesSettingDoesNot)
{
    Window w("W", 300, 200);
    auto& c = w.add<CheckBox>("选择框记住", 0, 0, 100, 20);
    c.setCaption("记住密码");
    int clicks = 0;
    c.on(ev::Clicked, [&](const Event&) { return ++clicks; });
    c.setChecked(true);
    EXPECT_TRUE(c.checked());
    EXPECT_EQ(0, clicks);
    c.click();
    EXPECT_FALSE(c.checked());
    EXPECT_EQ(1, clicks);
    c.setEnabled(false);
    // A disabled box ignores the click altogether: neither its state nor the count of events
    // changes.
    c.click();
    EXPECT_FALSE(c.checked());
    EXPECT_EQ(1, clicks);
    EXPECT_EQ("记住密码", c.caption());
}

TEST(RadioBox, BoxesOfOneContainerExcludeEachOther)
{
    Window w("W", 400, 200);
    auto& summary = w.add<RadioBox>("汇总单选框", 0, 0, 80, 20);
    auto& detail = w.add<RadioBox>("明细表单选框", 90, 0, 80, 20);
    auto& group = w.add<GroupBox>("分组框1", 0, 40, 200, 80);
    auto& other = w.add<RadioBox>("单选框3", 10, 20, 80, 20);
    // Moving the box into the group changes which boxes it excludes. Its position is then counted
    // from the group, and 10 and 20 stay as they were given.
    other.placeIn(group);
    group.setCaption("统计类型");
    int clicks = 0;
    detail.on(ev::Clicked, [&](const Event&) { return ++clicks; });

    summary.setChecked(true);
    other.setChecked(true);
    detail.click();
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(detail.checked());
    EXPECT_FALSE(summary.checked());
    EXPECT_TRUE(other.checked());  // another container, another group
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so the control has to
    // get round that for code to leave the window's group without a choice.
    detail.setChecked(false);
    EXPECT_FALSE(detail.checked());
    EXPECT_EQ("统计类型", group.caption());
    EXPECT_EQ(10, other.left());
    EXPECT_EQ(20, other.top());
}

TEST(DatePicker, StartsTodayAndKeepsTheTimeOfDay)
{
    // The box takes today's date when it is created, so the fixed clock must be in place before
    // that and can be removed straight after.
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 33); });
    Window w("W", 300, 200);
    auto& d = w.add<DatePicker>("日期框", 0, 0, 120, 20);
    platform::setClockForTesting({});
    // The clock stood at 14:05:33, yet the new box holds the bare date with no time of day.
    EXPECT_EQ(platform::makeDateTime(2019, 6, 18), d.value());

    int changes = 0;
    d.on(ev::DateChanged, [&](const Event&) { return ++changes; });
    d.setValue(platform::makeDateTime(2024, 2, 29, 9, 30));
    EXPECT_EQ(0, changes);
    d.choose(platform::makeDateTime(2024, 3, 1));
    EXPECT_EQ(1, changes);
    // A choice replaces the date alone; the 9:30 set from code before it is carried over to March
    // 1.
    EXPECT_EQ(platform::makeDateTime(2024, 3, 1, 9, 30), d.value());
    d.choose(platform::makeDateTime(2024, 3, 1));  // the same date: no change
    EXPECT_EQ(1, changes);

    // Neither the empty date nor a number far outside the calendar is taken; the box keeps the
    // value it had.
    d.setValue(platform::kEmptyDate);
    d.setValue(1e9);
    EXPECT_EQ(platform::makeDateTime(2024, 3, 1, 9, 30), d.value());
}

TEST(DatePicker, ATypedDateIsReadWholeAndAnImpossibleOneIsRefused)
{
    struct Case {
        const char* typed;
        const char* refusal;  // "" when the date is taken
        platform::DateTime after;
    };
    // The time of 9:30 is there to show that a typed date, like a chosen one, leaves the time of
    // day alone.
    const platform::DateTime held = platform::makeDateTime(2026, 12, 15, 9, 30);
    const Case cases[] = {
        {"2026-02-30", "日期：没有这一天（2026-02-30），未修改", held},
        {"2026-04-31", "日期：没有这一天（2026-04-31），未修改", held},
        {"1899-12-31", "日期：年份须在1900至2100之间（1899-12-31），未修改", held},
        {"9999-12-31", "日期：年份须在1900至2100之间（9999-12-31），未修改", held},
        {"20260230", "日期：没有这一天（2026-02-30），未修改", held},  // digits alone step over the dashes
        {"2024-02-29", "", platform::makeDateTime(2024, 2, 29, 9, 30)},
        {"2100/12/31", "", platform::makeDateTime(2100, 12, 31, 9, 30)},
        {"20261205", "", platform::makeDateTime(2026, 12, 5, 9, 30)},  // each digit on its way a real date
    };
    for (const Case& c : cases) {
        // Taken by Enter, or as the focus leaves the box.
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (enter ? " Enter" : " focus out"));
            Window w("W", 300, 200);
            auto& d = w.add<DatePicker>("日期框", 0, 0, 120, 20);
            d.setValue(held);
            // The value is set before the handler is registered and the text typed after loading,
            // so only the typed date can count as a change.
            w.load();
            int changes = 0;
            d.on(ev::DateChanged, [&](const Event&) { return ++changes; });
            auto* edit = static_cast<QDateEdit*>(d.widget());
            // Clicked into, as the operator does: a box with the focus reads its text its own way.
            testsupport::click(edit);
            // Selecting everything first makes the typed text replace the whole date and not just
            // the part that was clicked.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(0, changes);  // nothing is read while he types
            platform::clearShownMessages();
            if (enter) {
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                // The event is sent straight to the box, so the test needs no second control and
                // no real change of focus.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
            }
            forms::pumpEvents();
            const std::vector<platform::ShownMessage> shown = platform::shownMessages();
            // A refused date gives exactly one message and puts the held date back in the box; an
            // accepted one gives no message and one change.
            if (*c.refusal) {
                ASSERT_EQ(1u, shown.size());
                EXPECT_EQ(c.refusal, shown[0].text);
                EXPECT_EQ(QStringLiteral("2026-12-15"), edit->text());
            } else {
                EXPECT_TRUE(shown.empty());
                EXPECT_EQ(1, changes);
            }
            EXPECT_EQ(c.after, d.value());
        }
    }
}

// A click on the year, month or day of the box and digits typed there go over that part, as in the
// date boxes of every report; the date is taken as the focus leaves.
TEST(DatePicker, DigitsTypedAfterAClickOnAPartGoOverThatPart)
{
    struct Case {
        // In "2026-12-15" the year fills characters 0 to 3, the month 5 and 6, the day 8 and 9, so
        // 2, 6 and 9 fall in the three parts.
        int character;  // where the click falls: the middle of the year, month or day
        const char* typed;
        platform::DateTime after;
    };
    // In the last case the digits run on: once four have filled the year, 06 goes to the month and
    // 01 to the day.
    const Case cases[] = {
        {2, "2025", platform::makeDateTime(2025, 12, 15, 9, 30)},
        {6, "06", platform::makeDateTime(2026, 6, 15, 9, 30)},
        {9, "03", platform::makeDateTime(2026, 12, 3, 9, 30)},
        {1, "20250601", platform::makeDateTime(2025, 6, 1, 9, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Window w("W", 300, 200);
        auto& d = w.add<DatePicker>("日期框", 0, 0, 120, 20);
        d.setValue(platform::makeDateTime(2026, 12, 15, 9, 30));
        w.load();
        auto* edit = static_cast<QDateEdit*>(d.widget());
        QLineEdit* line = edit->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, line);
        // Where the character's left edge is drawn; the caret is put back at the end before the click.
        line->setCursorPosition(c.character);
        // The caret's rectangle gives the place on the screen whatever the font; two pixels to the
        // right lie inside the character and not on its edge.
        const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(2, 0);
        // With the caret left at the character, the part would be picked already and the test
        // would not show that the click does it.
        line->setCursorPosition(static_cast<int>(line->text().size()));
        testsupport::click(line, at);
        forms::pumpEvents();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        platform::clearShownMessages();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        forms::pumpEvents();
        EXPECT_TRUE(platform::shownMessages().empty());
        EXPECT_EQ(c.after, d.value()) << edit->text().toStdString();
    }
}

TEST(DatePicker, ItsCalendarSpeaksChinese)
{
    Window w("W", 300, 260);
    auto& d = w.add<DatePicker>("日期框", 0, 0, 120, 20);
    d.setValue(platform::makeDateTime(2026, 12, 15));
    w.load();
    d.dropDown();
    forms::pumpEvents();
    QCalendarWidget* calendar = static_cast<QDateEdit*>(d.widget())->calendarWidget();
    ASSERT_NE(nullptr, calendar);
    ASSERT_TRUE(d.droppedDown());
    EXPECT_EQ(QLocale::Chinese, calendar->locale().language());
    // The month and the weekdays as its header shows them.
    const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    // The button is found by the name Qt gives it inside the calendar, so a Qt that names it
    // otherwise stops the test here.
    ASSERT_NE(nullptr, month);
    EXPECT_EQ(QStringLiteral("十二月"), month->text());
    EXPECT_EQ(QStringLiteral("周一"), calendar->locale().dayName(1, QLocale::ShortFormat));
    // The calendar is a popup window of its own, so that window is grabbed; a picture that cannot
    // be written fails the test.
    EXPECT_TRUE(calendar->window()->grab().save(QString::fromStdString(testsupport::renderingPath("forms", "date_calendar"))));
}

TEST(RichEdit, APlainRemarkRefusesWhatGbkCannotHoldAndARichOneKeepsIt)
{
    Window w("W", 300, 200);
    auto& r = w.add<RichEdit>("编辑框备注", 0, 0, 200, 80);
    w.load();
    QTextEdit& box = r.editor();
    box.setFocus();
    const QString emoji = QString::fromUtf8(u8"😀");
    for (const bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich" : "plain");
        r.setRichText(rich);
        r.setText("");
        platform::clearShownMessages();
        // One key event brings both characters, as an input method may. GBK can hold the first but
        // not the emoji, and the plain box then refuses the two together, not just the emoji.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("王") + emoji);
        QApplication::sendEvent(&box, &key);
        forms::pumpEvents();
        if (rich) {
            EXPECT_TRUE(platform::shownMessages().empty());
            EXPECT_EQ(QStringLiteral("王") + emoji, box.toPlainText());
            // Stored as RTF, it reads back the same.
            const std::string stored = r.text();
            // The box is emptied in between, so the text seen afterwards can only come from the
            // stored string.
            r.setText("");
            r.setText(stored);
            EXPECT_EQ(QStringLiteral("王") + emoji, box.toPlainText());
        } else {
            ASSERT_EQ(1u, platform::shownMessages().size());
            EXPECT_EQ("输入未被接受：含有无法保存的字符 U+1F600（如表情符号、生僻字或韩文）", platform::shownMessages()[0].text);
            EXPECT_EQ(QString(), box.toPlainText());
        }
    }
}

TEST(RichEditAndTransLabel, HoldTheirTexts)
{
    Window w("W", 300, 200);
    auto& r = w.add<RichEdit>("编辑框备注", 0, 0, 200, 80);
    r.setText("第一行\n第二行");
    EXPECT_EQ("第一行\n第二行", r.text());
    r.setReadOnly(true);
    EXPECT_TRUE(r.readOnly());
    auto& t = w.add<TransLabel>("透明标签1", 0, 100, 200, 24);
    t.setText("Tavon提示");
    EXPECT_EQ("Tavon提示", t.text());
    // Without its own background fill, what lies behind the label shows through.
    EXPECT_FALSE(t.widget()->autoFillBackground());
}

TEST(ComboBox, AHiddenBoxDropsItsListFromCode)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("组合框2", 10, 40, 120, 20);
    c.addItem("", 0);
    c.addItem("张三", 7);
    c.setVisible(false);
    w.load();
    int drops = 0;
    c.on(ev::DropDown, [&](const Event&) { return ++drops; });
    int chosen = -1;
    c.on(ev::SelectionChanged, [&](const Event& e) { return chosen = e.a; });
    EXPECT_FALSE(c.droppedDown());
    // Opening from code raises DropDown just as a key does, even while the box itself is hidden,
    // so a handler can still fill the list.
    c.dropDown();
    EXPECT_EQ(1, drops);
    ASSERT_TRUE(c.droppedDown());
    auto* box = static_cast<QComboBox*>(c.widget());
    // The operator picks 张三 in the list that dropped down.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_FALSE(c.droppedDown());
    EXPECT_EQ(1, chosen);
    EXPECT_EQ(7, c.itemData(c.currentIndex()));
}

TEST(ComboBox, TheListClosingRaisesItsEventEachTimeWhateverClosedIt)
{
    Window w("W", 300, 200);
    auto& c = w.add<ComboBox>("维修员组合框", 10, 40, 120, 20);
    c.addItem("张三", 7);
    c.addItem("李四", 8);
    w.load();
    std::vector<std::string> order;
    // The comma expression records the word and then returns 0 as the handler's result. Both
    // handlers write to one list, so their order can be compared.
    c.on(ev::CloseUp, [&](const Event&) { return order.push_back("closed"), 0; });
    c.on(ev::SelectionChanged, [&](const Event&) { return order.push_back("chosen"), 0; });
    auto* box = static_cast<QComboBox*>(c.widget());

    // Escape in the list: closed, nothing chosen.
    c.dropDown();
    ASSERT_TRUE(c.droppedDown());
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_FALSE(c.droppedDown());
    EXPECT_EQ(std::vector<std::string>{"closed"}, order);

    // A choice by keys: the list has closed by the time the choice is told.
    order.clear();
    c.dropDown();
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    // A handler for the choice can rely on the list being closed already, for instance to open
    // another window.
    EXPECT_EQ((std::vector<std::string>{"closed", "chosen"}), order);

    // Closed from code; a box whose list is not open raises nothing.
    order.clear();
    c.dropDown();
    c.closePopup();
    // The second call finds the list closed already and adds nothing, so a single event is
    // expected.
    c.closePopup();
    EXPECT_EQ(std::vector<std::string>{"closed"}, order);
}

// What the open list shows is what the box holds: an entry walked to by keys stays chosen when a
// click elsewhere closes the list, and is told once. Escape, Enter, a click in the list and the
// mouse moving in it keep their own meaning.
TEST(ComboBox, AnEntryWalkedToByKeysStaysChosenWhenAClickElsewhereClosesTheList)
{
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        bool away;
        bool mouseMoves;  // the mouse moves onto the last entry after the keys
        // The index is what the box holds at the end, with -1 for no choice; told lists the
        // indexes that SelectionChanged carried, so an entry told twice would show.
        int index;
        std::vector<int> told;
    };
    // The list of a box without a choice opens on its first entry.
    const std::vector<Case> cases = {
        {"Down, a click elsewhere", {Qt::Key_Down}, true, false, 1, {1}},
        {"Down twice, a click elsewhere", {Qt::Key_Down, Qt::Key_Down}, true, false, 2, {2}},
        {"Down, Up, a click elsewhere", {Qt::Key_Down, Qt::Key_Up}, true, false, 0, {0}},
        {"Down, Escape", {Qt::Key_Down, Qt::Key_Escape}, false, false, -1, {}},
        {"Down, Return", {Qt::Key_Down, Qt::Key_Return}, false, false, 1, {1}},
        {"no key, a click elsewhere", {}, true, false, -1, {}},
        {"Down, the mouse in the list, a click elsewhere", {Qt::Key_Down}, true, true, -1, {}},
    };
    for (const Case& k : cases) {
        Window w("W", 300, 200);
        auto& c = w.add<ComboBox>("经手人组合框", 10, 40, 120, 20);
        auto& other = w.add<EditBox>("备注编辑框", 10, 120, 120, 20);
        c.addItem("李师傅", 7);
        c.addItem("王师傅", 8);
        c.addItem("赵师傅", 9);
        w.load();
        // The click elsewhere is sent to the window's handle, which exists only once the window
        // has been shown.
        w.widget()->show();
        std::vector<int> chosen;
        c.on(ev::SelectionChanged, [&](const Event& e) { return chosen.push_back(e.a), 0; });
        auto* box = static_cast<QComboBox*>(c.widget());
        c.dropDown();
        ASSERT_TRUE(c.droppedDown()) << k.what;
        for (Qt::Key key : k.keys) QTest::keyClick(box->view(), key);
        if (k.mouseMoves) {
            // Index 2 is the last entry; neither it nor the entry reached by the key may be chosen
            // afterwards.
            QTest::mouseMove(box->view()->viewport(), box->view()->visualRect(box->model()->index(2, 0)).center());
            QCoreApplication::processEvents();
        }
        if (k.away) {
            // The click goes to the window and not directly to the edit box, so that Qt sends it
            // through its popup handling, which closes the open list.
            QTest::mouseClick(w.widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, other.widget()->mapTo(w.widget(), QPoint(5, 5)));
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(c.droppedDown()) << k.what;
        EXPECT_EQ(k.index, c.currentIndex()) << k.what;
        EXPECT_EQ(k.told, chosen) << k.what;
        w.close();
    }
}
