// The attendance settings window as an operator uses it on copies of the new database: both tabs,
// the fields of a new row, the minute boxes of the day reasons, segment typing of the shift times,
// and save, change and delete read back by the sqlite3 program; an open clock-in page follows.
#include "stafffixture.h"

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "staff/attendancesettingsform.h"
#include "staff/clockinform.h"
#include "support/closequestion.h"
#include "support/datebox.h"
#include "support/renderingcheck.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

class AttendanceSettingsTest : public StaffTest {
protected:
    void TearDown() override
    {
        platform::setClockForTesting({});
        StaffTest::TearDown();
    }
    std::unique_ptr<AttendanceSettingsForm> open()
    {
        auto w = std::make_unique<AttendanceSettingsForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    static void clickTab(AttendanceSettingsForm& w, int index)
    {
        auto* bar = w.tabs.widget()->findChild<QTabBar*>();
        ASSERT_NE(nullptr, bar);
        testsupport::click(bar, bar->tabRect(index).center());
        forms::pumpEvents();
    }
    static void clickRow(forms::ListView& list, int row)
    {
        auto* view = static_cast<QTreeWidget*>(list.widget());
        QTreeWidgetItem* item = view->topLevelItem(row);
        testsupport::click(view->viewport(), view->visualItemRect(item).center());
        forms::pumpEvents();
    }
    // The box emptied and the text typed into it.
    static void retype(QWidget* box, const std::string& text)
    {
        testsupport::click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeGbk(box, text);
        forms::pumpEvents();
    }
    static void chooseReason(AttendanceSettingsForm& w, int index)
    {
        testsupport::click(w.nameBox.widget());
        forms::pumpEvents();
        ASSERT_TRUE(w.nameBox.droppedDown());
        auto* view = static_cast<QComboBox*>(w.nameBox.widget())->view();
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        forms::pumpEvents();
    }
    static std::vector<std::string> columns(const forms::ListView& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.captionedColumnCount(); ++i) out.push_back(list.columnCaption(i));
        return out;
    }
};

TEST_F(AttendanceSettingsTest, OpensOnTheShiftsTabWithItsFirstRowAndSwitchesToTheRules)
{
    auto w = open();
    EXPECT_EQ("考勤设置", w->caption());
    EXPECT_EQ(" 考勤设置－班次 ", w->tabs.itemCaption(0));
    EXPECT_EQ("考勤-扣款设置", w->tabs.itemCaption(1));
    EXPECT_EQ((std::vector<std::string>{"名称", "上班时间", "下班时间", "延迟"}), columns(w->settingList));
    EXPECT_EQ(90, w->settingList.columnWidth(2));
    EXPECT_EQ("延迟：", w->valueLabel.text());
    // The new database's shift, shown for change.
    ASSERT_EQ(1, w->settingList.count());
    EXPECT_EQ("修改", w->modeTag);
    EXPECT_TRUE(w->nameBox.editable());
    EXPECT_EQ("正常班", w->nameBox.text());
    EXPECT_EQ("08:30", w->fromBox.text());
    EXPECT_EQ("17:30", w->toBox.text());
    EXPECT_EQ("5", w->valueBox.text());

    clickTab(*w, 1);
    EXPECT_EQ((std::vector<std::string>{"原因", "从(分钟)", "到(分钟)", "扣款(元)"}), columns(w->settingList));
    EXPECT_EQ("扣款：", w->valueLabel.text());
    EXPECT_EQ(0, w->settingList.count());
    EXPECT_EQ("新增", w->modeTag);
    EXPECT_FALSE(w->nameBox.editable());
    EXPECT_EQ(5, w->nameBox.count());
    EXPECT_EQ(-1, w->nameBox.currentIndex());
    EXPECT_EQ("0", w->fromBox.text());
    EXPECT_EQ("0", w->toBox.text());
    EXPECT_EQ("", w->valueBox.text());
}

TEST_F(AttendanceSettingsTest, EmptyShiftsOpenAsANewRowAtMidnight)
{
    run("delete from kqsz where ID > 0");
    auto w = open();
    EXPECT_EQ("新增", w->modeTag);
    EXPECT_EQ("", w->nameBox.text());
    EXPECT_EQ("00:00", w->fromBox.text());
    EXPECT_EQ("00:00", w->toBox.text());
    // Saving without a name writes nothing.
    clickTool(w->toolbar, " 保存 ");
    EXPECT_EQ("请输入名称!", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from kqsz"));
}

TEST_F(AttendanceSettingsTest, DayReasonsDisableTheMinuteBoxesOnTheRulesTabOnly)
{
    auto w = open();
    EXPECT_TRUE(w->fromBox.enabled());
    clickTab(*w, 1);
    chooseReason(*w, 2);  // 事假
    EXPECT_EQ("事假", w->nameBox.text());
    EXPECT_FALSE(w->fromBox.enabled());
    EXPECT_FALSE(w->toBox.enabled());
    chooseReason(*w, 0);  // 迟到
    EXPECT_TRUE(w->fromBox.enabled());
    EXPECT_TRUE(w->toBox.enabled());
    chooseReason(*w, 4);  // 旷工: saved with whatever the boxes hold
    EXPECT_FALSE(w->toBox.enabled());
    retype(w->valueBox.widget(), "100");
    clickTool(w->toolbar, " 保存 ");
    EXPECT_EQ("旷工|0|0|100|1", sqliteTool("select MC, RQ, RQ1, YCSJ, LX from kqsz where LX='1'"));
    // Shown again from the list, the boxes stay disabled.
    EXPECT_EQ(1, w->settingList.count());
    EXPECT_EQ(0, w->settingList.currentIndex());
    EXPECT_EQ("修改", w->modeTag);
    EXPECT_FALSE(w->fromBox.enabled());
    clickTab(*w, 0);
    EXPECT_TRUE(w->fromBox.enabled());
    EXPECT_TRUE(w->toBox.enabled());
}

// The value box is a shift's delay in whole minutes, or a rule's deduction in money: each number
// case is refused by the caption the tab gives it, the row unchanged, or stored as the plain number.
TEST_F(AttendanceSettingsTest, TheValueIsReadByWhatTheTabMakesOfIt)
{
    struct Case {
        const char* typed;
        const char* delay;      // stored on the shifts tab; nullptr refused
        const char* deduction;  // stored on the rules tab; nullptr refused
    };
    const Case cases[] = {{"1e308", nullptr, nullptr}, {"inf", nullptr, nullptr},     {"99999999999999.99", nullptr, nullptr},
                          {"80.125", nullptr, nullptr}, {"12.5", nullptr, "12.5"},    {"-3", nullptr, nullptr},
                          {"1,000", "1000", "1000"},    {"１２３", "123", "123"},      {"-0", "0", "0"}};
    auto w = open();
    for (const int tab : {0, 1}) {
        clickTab(*w, tab);
        if (tab == 1) chooseReason(*w, 0);  // 迟到
        const std::string caption = tab == 0 ? "延迟：" : "扣款：";
        const std::string row = "select YCSJ from kqsz where LX='" + std::to_string(tab) + "' order by ID limit 1";
        for (const Case& c : cases) {
            SCOPED_TRACE(caption + c.typed);
            const std::string before = sqliteTool(row);
            platform::clearShownMessages();
            retype(w->valueBox.widget(), c.typed);
            clickTool(w->toolbar, " 保存 ");
            const char* stored = tab == 0 ? c.delay : c.deduction;
            if (!stored) {
                EXPECT_EQ(0u, lastMessage().find(caption)) << platform::gbkToUtf8(lastMessage());
                EXPECT_EQ(before, sqliteTool(row));
                continue;
            }
            EXPECT_TRUE(platform::shownMessages().empty()) << platform::gbkToUtf8(lastMessage());
            EXPECT_EQ(stored, sqliteTool(row));
        }
    }
}

TEST_F(AttendanceSettingsTest, TimeBoxesAreTypedAsTimesOnTheShiftTabOnly)
{
    auto w = open();
    clickTool(w->toolbar, " 新增 ");
    for (forms::EditBox* box : {&w->fromBox, &w->toBox}) {
        ASSERT_EQ("00:00", box->text());
        testsupport::click(box->widget(), QPoint(2, box->height() / 2));
        QTest::keyClick(box->widget(), Qt::Key_Home);
        testsupport::type(box->widget(), "0916");
        QTest::keyClick(box->widget(), Qt::Key_Backspace);  // edits as in any box
        testsupport::type(box->widget(), "5");
        QTest::keyClick(box->widget(), Qt::Key_Return);  // read as the box is left
        forms::pumpEvents();
        EXPECT_EQ("09:15", box->text()) << box->name();
    }
    // 时 and 分 committed by an input method step as the keys do.
    testsupport::click(w->fromBox.widget(), QPoint(2, w->fromBox.height() / 2));
    QTest::keyClick(w->fromBox.widget(), Qt::Key_Home);
    testsupport::typeGbk(w->fromBox.widget(), "17时45分");
    QTest::keyClick(w->fromBox.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("17:45", w->fromBox.text());
    clickTab(*w, 1);
    for (forms::EditBox* box : {&w->fromBox, &w->toBox}) {
        testsupport::click(box->widget());
        QTest::keyClick(box->widget(), Qt::Key_End);
        testsupport::type(box->widget(), "5x-");
        QTest::keyClick(box->widget(), Qt::Key_Backspace);
        forms::pumpEvents();
        EXPECT_EQ("05x", box->text()) << box->name();
    }
}

// The one table of typed times, by keys as X sends them into 时间从 and 至 of the stored shift, from
// the caret at the first digit and over the time selected, then 保存: the sqlite3 tool reads the
// time as hh:mm, or the refusal names the box and the shift keeps its time.
TEST_F(AttendanceSettingsTest, ATimeTypedFromTheCaretOrOverItIsStoredAsHoursAndMinutesOrRefusedByItsCaption)
{
    auto w = open();
    for (const testsupport::TypedTimeCase& c : testsupport::typedTimeCases())
        for (const bool overAll : {false, true})
            for (const bool from : {true, false}) {
                forms::EditBox& box = from ? w->fromBox : w->toBox;
                const std::string caption = from ? "时间从：" : "时间至：";
                SCOPED_TRACE(caption + (overAll ? "over all " : "from the caret ") + c.typed);
                run("update kqsz set RQ = '08:30', RQ1 = '17:30' where ID = 1");
                w->showAttendanceSettingRow();
                const std::string held = from ? "08:30" : "17:30";
                ASSERT_EQ(held, box.text());
                testsupport::click(box.widget(), QPoint(2, box.height() / 2));
                QTest::keyClick(box.widget(), overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
                testsupport::typeKeys(box.widget(), c.typed);
                platform::clearShownMessages();
                clickTool(w->toolbar, " 保存 ");
                const std::string stored = sqliteTool("select RQ, RQ1 from kqsz where ID = 1");
                if (!*c.stored) {
                    ASSERT_EQ(1u, messages().size());
                    EXPECT_EQ(0u, lastMessage().find(caption)) << platform::gbkToUtf8(lastMessage());
                    EXPECT_NE(std::string::npos, lastMessage().find("，未修改")) << platform::gbkToUtf8(lastMessage());
                    EXPECT_EQ(held, box.text());
                    EXPECT_EQ("08:30|17:30", stored);
                    continue;
                }
                EXPECT_TRUE(messages().empty()) << platform::gbkToUtf8(lastMessage());
                EXPECT_EQ(from ? std::string(c.stored) + "|17:30" : "08:30|" + std::string(c.stored), stored);
            }
}

// A shift stored with times that are none (written past the program) is not saved again as it is:
// the save names the box; a time stored without its leading zero is saved as hh:mm.
TEST_F(AttendanceSettingsTest, AShiftStoredWithNoTimeIsRefusedAtTheSaveByItsCaption)
{
    run("update kqsz set RQ = '9::15', RQ1 = '25:45时分' where ID = 1");
    auto w = open();
    retype(w->valueBox.widget(), "10");
    platform::clearShownMessages();
    clickTool(w->toolbar, " 保存 ");
    EXPECT_EQ(0u, lastMessage().find("时间从：不是时间")) << platform::gbkToUtf8(lastMessage());
    EXPECT_EQ("9::15|25:45时分|5", sqliteTool("select RQ, RQ1, YCSJ from kqsz where ID = 1"));
    run("update kqsz set RQ = '9:15', RQ1 = '17:30' where ID = 1");
    w->showAttendanceSettingRow();
    retype(w->valueBox.widget(), "10");
    platform::clearShownMessages();
    clickTool(w->toolbar, " 保存 ");
    EXPECT_TRUE(messages().empty()) << platform::gbkToUtf8(lastMessage());
    EXPECT_EQ("09:15|17:30|10", sqliteTool("select RQ, RQ1, YCSJ from kqsz where ID = 1"));
}

// A setting typed and not saved is asked about before 关闭 drops it: 取消 keeps the window with what
// was typed, 是 saves it first; a window nothing was typed into closes unasked.
TEST_F(AttendanceSettingsTest, TypedContentIsAskedAboutBeforeTheWindowCloses)
{
    auto w = open();
    testsupport::click(w->fromBox.widget(), QPoint(2, w->fromBox.height() / 2));
    QTest::keyClick(w->fromBox.widget(), Qt::Key_Home);
    testsupport::typeKeys(w->fromBox.widget(), "9:15");
    platform::clearShownMessages();
    answer("取消");
    clickTool(w->toolbar, "关闭");
    EXPECT_EQ((std::vector<std::string>{kUnsavedContentQuestion}), messages());
    ASSERT_TRUE(w->loaded());
    EXPECT_EQ("9:15", w->fromBox.text());
    answer("是");
    clickTool(w->toolbar, "关闭");
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ("09:15|17:30", sqliteTool("select RQ, RQ1 from kqsz where ID = 1"));

    // A refused time keeps the window open with the refusal named.
    w = open();
    testsupport::click(w->toBox.widget(), QPoint(2, w->toBox.height() / 2));
    QTest::keyClick(w->toBox.widget(), Qt::Key_Home);
    testsupport::typeKeys(w->toBox.widget(), "2545");
    platform::clearShownMessages();
    answer("是");
    clickTool(w->toolbar, "关闭");
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(0u, lastMessage().find("时间至：")) << platform::gbkToUtf8(lastMessage());
    EXPECT_EQ("09:15|17:30", sqliteTool("select RQ, RQ1 from kqsz where ID = 1"));
    w->close();

    w = open();
    platform::clearShownMessages();
    clickTool(w->toolbar, "关闭");
    EXPECT_FALSE(w->loaded());
    EXPECT_TRUE(messages().empty()) << platform::gbkToUtf8(lastMessage());
}

// Esc closes the window as 关闭 and the close box do, asking first about what was typed.
TEST_F(AttendanceSettingsTest, EscAndTheCloseBoxAskBeforeATypedTimeGoes)
{
    testsupport::EditorUnderClose editor;
    editor.open = [this]() -> std::unique_ptr<forms::Window> { return open(); };
    editor.escapeCloses = true;
    editor.type = [](forms::Window& window) {
        auto& w = static_cast<AttendanceSettingsForm&>(window);
        testsupport::click(w.fromBox.widget(), QPoint(2, w.fromBox.height() / 2));
        QTest::keyClick(w.fromBox.widget(), Qt::Key_Home);
        testsupport::typeKeys(w.fromBox.widget(), "9:15");
    };
    editor.stored = [this] { return sqliteTool("select RQ from kqsz where ID = 1"); };
    editor.storedAfterSave = "09:15";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(AttendanceSettingsTest, SaveChangeAndDeleteAreReadBackAndTheOpenClockInPageFollows)
{
    const platform::DateTime at = platform::makeDateTime(2026, 12, 14, 20, 5, 0);
    platform::setClockForTesting([at] { return at; });
    ClockInForm clockIn;
    clockIn.load();
    forms::pumpEvents();
    ASSERT_EQ(1, clockIn.shiftBox.count());

    auto w = open();
    clickTool(w->toolbar, " 新增 ");
    retype(w->nameBox.widget(), "夜'班");
    testsupport::click(w->fromBox.widget(), QPoint(2, 10));
    QTest::keyClick(w->fromBox.widget(), Qt::Key_Home);
    testsupport::type(w->fromBox.widget(), "2000");
    testsupport::click(w->toBox.widget(), QPoint(2, 10));
    QTest::keyClick(w->toBox.widget(), Qt::Key_Home);
    testsupport::type(w->toBox.widget(), "2359");
    retype(w->valueBox.widget(), "10");
    clickTool(w->toolbar, " 保存 ");
    EXPECT_TRUE(platform::shownMessages().empty()) << platform::gbkToUtf8(lastMessage());
    EXPECT_EQ("夜'班|20:00|23:59|10|0", sqliteTool("select MC, RQ, RQ1, YCSJ, LX from kqsz order by ID desc limit 1"));
    // The list is reloaded with its first row shown, not the new one.
    ASSERT_EQ(2, w->settingList.count());
    EXPECT_EQ("正常班", w->nameBox.text());
    EXPECT_EQ("修改", w->modeTag);
    // The clock-in page has the new shift at once, preselected at 20:05.
    ASSERT_EQ(2, clockIn.shiftBox.count());
    EXPECT_EQ("夜'班", clockIn.shiftBox.itemText(clockIn.shiftBox.currentIndex()));
    EXPECT_EQ("夜'班", clockIn.shiftList.itemCaption(1));

    // Change the second row.
    clickRow(w->settingList, 1);
    EXPECT_EQ("夜'班", w->nameBox.text());
    retype(w->valueBox.widget(), "15");
    clickTool(w->toolbar, " 保存 ");
    EXPECT_EQ("夜'班|20:00|23:59|15", sqliteTool("select MC, RQ, RQ1, YCSJ from kqsz order by ID desc limit 1"));
    EXPECT_EQ("15", clockIn.shiftList.itemText(1, 3));

    // No keeps the row and still reloads; Yes deletes it.
    clickRow(w->settingList, 1);
    answer("否");
    clickTool(w->toolbar, " 删除");
    EXPECT_EQ("确定要删除设置吗?", lastMessage());
    EXPECT_EQ("2", sqliteTool("select count(*) from kqsz"));
    EXPECT_EQ(0, w->settingList.currentIndex());
    clickRow(w->settingList, 1);
    answer("是");
    clickTool(w->toolbar, " 删除");
    EXPECT_EQ("正常班", sqliteTool("select group_concat(MC) from kqsz"));
    EXPECT_EQ(1, clockIn.shiftBox.count());
    EXPECT_EQ(1, w->settingList.count());

    clickTool(w->toolbar, "关闭");
    EXPECT_FALSE(w->loaded());
    clockIn.close();
}

TEST_F(AttendanceSettingsTest, SameReasonTwiceMakesTwoRules)
{
    auto w = open();
    clickTab(*w, 1);
    for (const char* amount : {"10", "20"}) {
        clickTool(w->toolbar, " 新增 ");
        chooseReason(*w, 0);
        retype(w->fromBox.widget(), "1");
        retype(w->toBox.widget(), "10");
        retype(w->valueBox.widget(), amount);
        clickTool(w->toolbar, " 保存 ");
    }
    EXPECT_EQ("迟到|1|10|10\n迟到|1|10|20", sqliteTool("select MC, RQ, RQ1, YCSJ from kqsz where LX='1' order by ID"));
}

TEST_F(AttendanceSettingsTest, ChangeWithoutASelectedRowSavesNothingAndSaysSo)
{
    auto w = open();
    retype(w->valueBox.widget(), "30");
    // Ctrl and a click take the selection off the row.
    auto* view = static_cast<QTreeWidget*>(w->settingList.widget());
    testsupport::click(view->viewport(), view->visualItemRect(view->topLevelItem(0)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualItemRect(view->topLevelItem(0)).center());
    forms::pumpEvents();
    ASSERT_EQ(-1, w->settingList.currentIndex());
    retype(w->valueBox.widget(), "30");
    clickTool(w->toolbar, " 保存 ");
    EXPECT_EQ(kSettingNotSelectedText, lastMessage());
    EXPECT_EQ("5", sqliteTool("select YCSJ from kqsz"));
    EXPECT_EQ("30", w->valueBox.text());  // what was typed stays
}

TEST_F(AttendanceSettingsTest, ChangedElsewhereIsRefusedAndAFailedDeleteIsShown)
{
    auto w = open();
    writeElsewhere("update kqsz set YCSJ = 8 where ID = 1");
    retype(w->valueBox.widget(), "30");
    clickTool(w->toolbar, " 保存 ");
    EXPECT_NE(std::string::npos, lastMessage().find("正常班")) << lastMessage();
    EXPECT_EQ("8", sqliteTool("select YCSJ from kqsz"));

    // Deleting the setting as shown, changed elsewhere since: kept, and named.
    platform::clearShownMessages();
    answer("是");
    clickTool(w->toolbar, " 删除");
    EXPECT_NE(std::string::npos, lastMessage().find("正常班")) << lastMessage();
    EXPECT_EQ("1|8", sqliteTool("select count(*), YCSJ from kqsz"));

    clickRow(w->settingList, 0);
    writeElsewhere("create trigger keep before delete on kqsz begin select raise(abort, 'kept by the shop'); end");
    answer("是");
    clickTool(w->toolbar, " 删除");
    EXPECT_NE(std::string::npos, lastMessage().find("kept by the shop")) << lastMessage();
    EXPECT_EQ("1", sqliteTool("select count(*) from kqsz"));
}

TEST_F(AttendanceSettingsTest, RenderingShowsTheShiftsTab)
{
    run("insert into kqsz (MC, RQ, RQ1, YCSJ, LX) values ('晚班', '13:00', '21:00', '10', '0')");
    auto w = open();
    const std::string path = renderingPath("attendance_settings");
    ASSERT_TRUE(w->savePng(path));
    const QImage image = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), w->settingList.widget())), 50);
}

}  // namespace
