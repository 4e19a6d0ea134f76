// The system settings window on copies of the new database, driven by the operator's clicks and
// keys: what each page loads, what 确定 writes (one batch, then sys.ini and the settings in memory),
// the folder questions, the option catalogue, the order states with their immediate rename, the
// document kinds, and a batch that fails changing nothing.
#include "admin/adminwindows.h"
#include "admin/systemsettingsdata.h"
#include "admin/systemsettingsform.h"
#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/core/dbfixture.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"
#include "support/closequestion.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

// Drives a real settings window over a database copy and a sys.ini in one temporary directory,
// then compares the screen, the database file, the ini file and the settings in memory. A test
// usually plants stored values first, opens the window, clicks or types, presses OK and reads back
// from storage. Dialog answers, modal steps and folder or colour choices go into queues that must
// be filled before the click that needs them. Settings in memory, the start page and the edited
// kind are globals shared with the window, so the fixture resets them between tests.
class SystemSettingsTest : public DbTest {
protected:
    // The database copy is placed in dir before the base fixture sets itself up, and the settings
    // are read last because they come from that database. Pointing sysIniPath into dir keeps ini
    // writes inside the test's own directory.
    void SetUp() override
    {
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
        registerAdminWindows();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        // These globals outlive a test. Without the reset, a page number or kind id left by one
        // test would decide what the next one opens.
        systemSettingsTab = 0;
        reminderSettingsPage = 0;
        editedDocumentKindId.clear();
        // This is the in-memory copy as of now. A test that later changes sysinfo with run() and
        // depends on the memory has to load it again itself.
        systemSettings = masterTables.loadSystemInfo();
    }
    void TearDown() override
    {
        // Some tests register lambdas under these two names that hold references to their own
        // local variables. They are replaced here so that no later open can call into a finished
        // test.
        for (const char* name : {"ReminderSettingsForm", "DocumentTypeSettingsForm"}) registerWindow(name, nullptr);
        // Qt puts off deleteLater until an event loop runs. Sending the deferred deletions now
        // destroys leftover widgets before the base fixture tears down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    // Shown messages are cleared after loading, so messages() in a test starts with what the
    // operator's actions caused. The caller owns the window, and it goes when the pointer does.
    std::unique_ptr<SystemSettingsForm> open()
    {
        auto form = std::make_unique<SystemSettingsForm>();
        form->load();
        forms::pumpEvents();
        platform::clearShownMessages();
        return form;
    }
    // The read goes through a separate program on the file itself, so it sees committed data and
    // not what the window merely holds. The text comes back in GBK, like the literals it is
    // compared with.
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    // The company JSON of row 1 as the sqlite3 program reads it, in UTF-8.
    nlohmann::json storedCompany()
    {
        // The JSON parser needs UTF-8, so both the keys and the expected texts must pass through
        // utf8() when the result is examined.
        return nlohmann::json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where ID=1")));
    }
    static std::string utf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }
    // The company settings stored with one member changed.
    void storeSetting(const std::function<void(SystemSettings&)>& change)
    {
        SystemSettings s = masterTables.loadSystemInfo();
        change(s);
        // The JSON is quoted for SQL because a setting may contain an apostrophe. This writes the
        // row without the window and leaves the global systemSettings as it was.
        run("update sysinfo set SZ=" + quoteSql(masterTables.systemInfoToJson(s)) + " where ID=1");
    }
    static std::vector<std::string> messages()
    {
        // Returns copies of the texts shown since the last clear, in order. Clearing before an
        // action is what makes an exact comparison of the list meaningful.
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    // Clicks into the box, selects everything and types the text.
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        // The click gives the box the focus, and the old content is removed so the typed text
        // replaces it instead of being inserted. The box has to be on the page in front, which
        // typeOnPage arranges.
        testsupport::click(box.widget());
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.widget(), Qt::Key_Delete);
        testsupport::typeGbk(box.widget(), gbk);
    }
    static void chooseInList(forms::ListView& list, int index) { list.choose(index); }
    // The page chosen in the list, then the box typed into.
    static void typeOnPage(SystemSettingsForm& form, int page, forms::EditBox& box, const std::string& gbk)
    {
        chooseInList(form.卷帘式菜单左, page);
        typeInto(box, gbk);
    }
    static void pressOk(SystemSettingsForm& form)
    {
        testsupport::click(form.确定按钮1.widget());
        forms::pumpEvents();
    }
    // A click on the tick box of the cell.
    static void tickCell(const forms::EGrid& grid, int r, int c)
    {
        QTableView* view = testsupport::gridView(grid);
        // Grid rows count the heading as row 0 while the view's model starts at the first data
        // row, hence r - 1; columns agree. The row is scrolled into view first, since a click
        // computed for a row outside the viewport would miss it.
        view->scrollTo(view->model()->index(r - 1, c));
        const QRect cell = view->visualRect(view->model()->index(r - 1, c));
        // The tick box sits at the left of the cell, so the click lands 10 pixels in from the left
        // edge. In a wide column the middle of the cell could lie beside the box.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        forms::pumpEvents();
    }
    // Finds a row by its stored id because row numbers change when rows are moved. The search
    // starts at 1 to skip the heading and gives -1 when the id is not listed.
    static int rowOfId(const forms::EGrid& grid, int idColumn, const std::string& id)
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, idColumn) == id) return r;
        return -1;
    }
    std::string iniValue(const char* section, const char* key)
    {
        return platform::getPrivateProfileString(section, key, "<none>", sysIniPath);
    }
};

TEST_F(SystemSettingsTest, CompanyDataTypedIsStoredAsTypedWithEveryOtherKeyKept)
{
    // Plants a value under a key this test does not type into. Had the save rebuilt the JSON from
    // the typed boxes alone, the value would be gone afterwards. The memory is reloaded next
    // because this update went past it.
    run("update sysinfo set SZ=replace(SZ, '\"云端签名\":\"\"', '\"云端签名\":\"【店】\"') where ID=1");
    systemSettings = masterTables.loadSystemInfo();
    auto form = open();
    EXPECT_EQ(0, form->高级选择夹1.currentItem());
    EXPECT_EQ(0, form->卷帘式菜单左.currentIndex());
    // The name combines an apostrophe, which ends an SQL string, with a double quote and a
    // backslash, which JSON must escape, and an ampersand, which Qt captions treat as a shortcut
    // mark. It must come back unchanged through all of these layers.
    const std::string name = "张'三&家电\"维修\\店";
    typeInto(form->单位名称编辑框, name);
    typeInto(form->地址编辑框, "北京路 1号 & 2号");
    typeInto(form->电话编辑框, "0755-123'45");
    chooseInList(form->卷帘式菜单左, kTermsPage);
    EXPECT_EQ(kTermsPage, form->高级选择夹1.currentItem());
    testsupport::click(form->服务条款编辑框.widget());
    testsupport::typeGbk(form->服务条款编辑框.widget(), "保修三个月\n'人为损坏' 不保");
    pressOk(*form);

    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    // A completed save also closes the window, so loaded() turning false is the sign of success
    // used in other tests too.
    EXPECT_FALSE(form->loaded());
    const nlohmann::json company = storedCompany();
    // The count catches a key that was dropped or added, which checks on single keys would not
    // show. The values from 机号查询天数 to 日志清理时间 are those of the database copy, untouched by the
    // typing.
    EXPECT_EQ(24u, company.size());
    EXPECT_EQ(utf8(name), company[utf8("单位名称")].get<std::string>());
    EXPECT_EQ(utf8("北京路 1号 & 2号"), company[utf8("地址")]);
    EXPECT_EQ(utf8("0755-123'45"), company[utf8("电话")]);
    EXPECT_EQ(utf8("保修三个月\n'人为损坏' 不保"), company[utf8("服务条款")]);
    EXPECT_EQ(utf8("【店】"), company[utf8("云端签名")]);
    EXPECT_EQ("30", company[utf8("机号查询天数")]);
    EXPECT_EQ("100", company[utf8("页显示数")]);
    EXPECT_EQ("12", company[utf8("字号")]);
    EXPECT_EQ(utf8("已结算"), company[utf8("厂家结算时工单状态转换")]);
    EXPECT_EQ("6", company[utf8("日志清理时间")]);
    // The first check reads the memory the save refreshed, the second reads the database again.
    // They could differ if only one of them had been updated.
    EXPECT_EQ(name, systemSettings.getCompanyName());
    EXPECT_EQ(name, masterTables.loadSystemInfo().getCompanyName());
    EXPECT_EQ(0, systemSettingsTab);
}

// A typed 单位名称 is asked about before Esc, the close box or 取消 drops it: 取消 keeps it, 否 drops it,
// 是 stores it (the sqlite3 tool reads the company row).
TEST_F(SystemSettingsTest, ATypedCompanyNameIsAskedAboutBeforeTheWindowDropsIt)
{
    testsupport::EditorUnderClose editor;
    editor.open = [this]() -> std::unique_ptr<forms::Window> { return open(); };
    editor.type = [](forms::Window& w) { typeInto(static_cast<SystemSettingsForm&>(w).单位名称编辑框, "新的店名"); };
    editor.closeButton = [](forms::Window& w) { return static_cast<SystemSettingsForm&>(w).取消按钮2.widget(); };
    // The stored name is read afresh at each call and is in UTF-8, which is why storedAfterSave is
    // converted as well.
    editor.stored = [this] { return storedCompany()[utf8("单位名称")].get<std::string>(); };
    editor.storedAfterSave = utf8("新的店名");
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(SystemSettingsTest, StoredValuesLoadAsThePagesShowThem)
{
    struct Case {
        const char* logKeep;
        const char* payrollDay;
        const char* reference;
        const char* settlement;
        std::string shownLog;  // "" no entry
        int payrollDayIndex;
        int tickedRadio;  // 0 接件 1 完工 2 发件 3 审核
        std::string shownSettlement;
    };
    // Row one shows 12 as 1年. In row two, 3 has no entry, reference 7 falls to 完工, and 已 selects
    // 已发件, the first list entry beginning with it. Rows three and four show that an empty or zero
    // log time appears as 6个月, and that 取消 matches no entry while an empty state matches the empty
    // one.
    const Case cases[] = {
        {"12", "1", "2", "已结算", "1年", 1, 2, "已结算"},
        {"3", "", "7", "已", "", 0, 1, "已发件"},
        {"", "27", "1", "取消", "6个月", 27, 0, "<none>"},
        {"0", "2", "3", "", "6个月", 2, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logKeep);
        storeSetting([&](SystemSettings& s) {
            s.setLogCleanupDays(c.logKeep);
            s.setPayrollDay(c.payrollDay);
            s.setPayrollReferenceDate(c.reference);
            s.setSettlementOrderState(c.settlement);
        });
        auto form = open();
        if (c.shownLog.empty()) {
            EXPECT_EQ(-1, form->组合框日志清理.currentIndex());
        } else {
            EXPECT_EQ(c.shownLog, form->组合框日志清理.text());
        }
        // The day list has an empty entry at index 0, so the index equals the day: 27 is at index
        // 27 and an empty day at 0.
        EXPECT_EQ(c.payrollDayIndex, form->工资结算日_组合框.currentIndex());
        // The order of this array gives tickedRadio its meaning, so the two must be changed
        // together. Checking all four also shows that no second button is ticked.
        const forms::RadioBox* radios[] = {&form->接件日期单选框1, &form->完工单选框2, &form->发件单选框4, &form->审核单选框};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(i == c.tickedRadio, radios[i]->checked()) << i;
        if (c.shownSettlement == "<none>") {
            EXPECT_EQ(-1, form->工单状态组合框.currentIndex());
        } else {
            EXPECT_EQ(c.shownSettlement, form->工单状态组合框.text());
        }
        form->close();
    }
}

TEST_F(SystemSettingsTest, TheSettlementListOffersNamedStatesButNineAndAnUnmatchedStateStoresNothing)
{
    // State 8 loses its name so that it drops out of the list. With state 9 left out as well, the
    // expected entries are an empty one followed by the names of states 1 to 7.
    run("update ztk set MC='' where ID=8");
    storeSetting([](SystemSettings& s) { s.setSettlementOrderState("旧状态"); });
    auto form = open();
    std::vector<std::string> entries;
    for (int i = 0; i < form->工单状态组合框.count(); ++i) entries.push_back(form->工单状态组合框.itemText(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"", "待修", "在修", "待件", "已发件", "已完工", "已审核", "已结算"}));
    EXPECT_EQ(-1, form->工单状态组合框.currentIndex());
    pressOk(*form);
    // The stored 旧状态 matched no entry, so nothing was chosen. Pressing OK then replaces it with
    // empty text instead of carrying the old name along.
    EXPECT_EQ("", storedCompany()[utf8("厂家结算时工单状态转换")]);
}

TEST_F(SystemSettingsTest, LogKeepAndPayrollChoicesAreWrittenAndShownAgain)
{
    auto form = open();
    // The choices are positions and the stored values are not always the same number: log entry 3
    // is stored as 12, while payroll entry 1 is stored as 1 and 重单处理 entry 2 as 2. The button 审核
    // is stored as 3.
    form->组合框日志清理.choose(3);
    form->工资结算日_组合框.choose(1);
    form->审核单选框.click();
    form->组合框重单处理.choose(2);
    pressOk(*form);
    nlohmann::json company = storedCompany();
    EXPECT_EQ("12", company[utf8("日志清理时间")]);
    EXPECT_EQ("1", company[utf8("工资结算日")]);
    EXPECT_EQ("3", company[utf8("工资核算参照日期")]);
    EXPECT_EQ("2", company[utf8("重单处理")]);
    form = open();
    EXPECT_EQ("1年", form->组合框日志清理.text());
    EXPECT_TRUE(form->审核单选框.checked());
    form->完工单选框2.click();
    pressOk(*form);
    // 完工 is stored as empty text and not as a number, so this save has to clear the 3 written
    // before.
    EXPECT_EQ("", storedCompany()[utf8("工资核算参照日期")]);
}

TEST_F(SystemSettingsTest, ThePageSizeIsCheckedWhenTheBoxLosesTheFocus)
{
    auto form = open();
    chooseInList(form->卷帘式菜单左, kOtherPage);
    struct Case {
        const char* typed;
        const char* shown;  // nullptr: refused
        const char* told = "每页显示数只能设置  1-1000之间的数！";
    };
    // Read as every typed number is, "1,000" a thousand and not the 1 before its comma; a count of
    // rows is whole.
    for (const Case c : {Case{"0", nullptr}, {"-5", nullptr}, {"1001", nullptr}, {"abc", nullptr}, {"1e308", nullptr},
                         {"inf", nullptr}, {"99999999999999.99", nullptr}, {"-0", nullptr}, {"1,001", nullptr},
                         {"1000", "1000"}, {"0.5", nullptr, "每页显示数：须为整数"}, {"1,000", "1000"}, {"１２３", "123"},
                         {"80.125", nullptr, "每页显示数：须为整数"}, {"80.0", "80"}}) {
        SCOPED_TRACE(c.typed);
        platform::clearShownMessages();
        typeInto(form->页显编辑框, c.typed);
        // Leaving the box with Tab is what sets off the check. Events are pumped before looking at
        // the focus, so a focus that is handed back after a refusal has had time to arrive.
        QTest::keyClick(form->页显编辑框.widget(), Qt::Key_Tab);
        forms::pumpEvents();
        if (!c.shown) {
            EXPECT_EQ(messages(), std::vector<std::string>{c.told});
            EXPECT_TRUE(form->页显编辑框.widget()->hasFocus());
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_FALSE(form->页显编辑框.widget()->hasFocus());
            EXPECT_EQ(c.shown, form->页显编辑框.text());
        }
    }
    // A refused page size is not saved with the rest: the save stops on it.
    for (const auto& [typed, told] : {std::pair{"1,001", "每页显示数只能设置  1-1000之间的数！"}, {"80.125", "每页显示数：须为整数"}}) {
        SCOPED_TRACE(typed);
        typeInto(form->页显编辑框, typed);
        // The memory and the database agree at this point because nothing was saved in this test,
        // so the value taken here can be compared with a fresh load after the refused save.
        const std::string before = systemSettings.getPageSize();
        platform::clearShownMessages();
        pressOk(*form);
        // One message is expected for the whole press, although both the box losing the focus and
        // the save itself have reason to object.
        EXPECT_EQ(messages(), std::vector<std::string>{told});
        EXPECT_TRUE(form->loaded());
        EXPECT_EQ(before, masterTables.loadSystemInfo().getPageSize());
    }
}

TEST_F(SystemSettingsTest, DayAndMinuteCountsAreWholeNumbersReadBeforeAnythingIsSaved)
{
    struct Box {
        forms::EditBox& (*box)(SystemSettingsForm&);
        int page;
        const char* caption;
        std::function<std::string()> stored;
    };
    // The box is reached through a function and not a reference because a new window is opened for
    // every case. The first two values are stored in the company JSON, the third in sys.ini, so
    // each entry brings its own way to read back.
    const Box boxes[] = {
        {[](SystemSettingsForm& f) -> forms::EditBox& { return f.机号天数编辑框; }, kServicePage, "机号查询天数", [] { return masterTables.loadSystemInfo().getSerialLookupDays(); }},
        {[](SystemSettingsForm& f) -> forms::EditBox& { return f.回访时限编辑框; }, kServicePage, "回访超期时限", [] { return masterTables.loadSystemInfo().getVisitOverdueLimit(); }},
        {[](SystemSettingsForm& f) -> forms::EditBox& { return f.编辑框锁定时间; }, kOtherPage, "鼠标键盘无动作", [this] { return iniValue("其它", "键鼠无动作"); }},
    };
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, naming the box
    };
    for (const Box& b : boxes) {
        // Zero is allowed for these counts, so -0 is stored as 0 here while the page size refuses
        // it. A fraction, a negative number, trailing letters and values too large to hold are
        // refused.
        for (const Case c : {Case{"1,000", "1000"}, {"１２３", "123"}, {"-0", "0"}, {"30", "30"}, {"3.5", nullptr},
                             {"-3", nullptr}, {"12abc", nullptr}, {"1e308", nullptr}, {"inf", nullptr}}) {
            SCOPED_TRACE(std::string(b.caption) + " " + c.typed);
            auto form = open();
            typeOnPage(*form, b.page, b.box(*form), c.typed);
            const std::string before = b.stored();
            platform::clearShownMessages();
            pressOk(*form);
            if (c.stored) {
                EXPECT_EQ(c.stored, b.stored());
                // An accepted value has been saved and the window is closed, so the checks below
                // apply to refused values alone.
                continue;
            }
            ASSERT_EQ(1u, messages().size());
            // Searching backwards from position 0 can match only at the start, so this demands
            // that the message begins with the caption of the box at fault.
            EXPECT_EQ(0u, messages()[0].rfind(std::string(b.caption) + "：", 0)) << messages()[0];
            EXPECT_TRUE(form->loaded());
            EXPECT_EQ(b.page, form->高级选择夹1.currentItem());
            EXPECT_EQ(before, b.stored());
            // Closing after the refused save asks; the answer 否 keeps the window.
            platform::clearShownMessages();
            platform::scriptedMessageAnswers().push_back(7);
            EXPECT_FALSE(form->askToClose());
            EXPECT_EQ(messages(), std::vector<std::string>{kUnsavedContentQuestion});
            // Answers left in the queue would be used up by the first question of the next case,
            // so the queue is emptied even if the expected question did not come.
            platform::scriptedMessageAnswers().clear();
        }
    }
}

TEST_F(SystemSettingsTest, TheCallerIdBoxEnablesItsGroupFromTheStartAndOnEveryClick)
{
    // The ini values are written before the window opens because they are read while it loads. The
    // line count and type are given too, so that the lists can be checked while the group is
    // disabled.
    platform::writePrivateProfileString("来电录音", "起用来电显示盒", "假", sysIniPath);
    platform::writePrivateProfileString("来电录音", "线路数", "4", sysIniPath);
    platform::writePrivateProfileString("来电录音", "线路类型", "2", sysIniPath);
    auto form = open();
    const forms::Control* group[] = {&form->组合框2, &form->组合框1, &form->选择框启用录音, &form->编辑框录音路径,
                                     &form->按钮浏览1};
    for (const forms::Control* c : group) EXPECT_FALSE(c->enabled()) << c->name();
    // A disabled group still shows what is stored: count 4 appears as 4线 and type 2 as 来电显示盒.
    EXPECT_EQ("4线", form->组合框2.text());
    EXPECT_EQ("来电显示盒", form->组合框1.text());
    chooseInList(form->卷帘式菜单左, kCallerPage);
    testsupport::click(form->起用来电盒选择框.widget());
    for (const forms::Control* c : group) EXPECT_TRUE(c->enabled()) << c->name();
    testsupport::click(form->起用来电盒选择框.widget());
    EXPECT_FALSE(form->按钮浏览1.enabled());
}

TEST_F(SystemSettingsTest, LineCountsKeepTheirNumbersAndNoChoiceIsMinusOne)
{
    // The list entries stand for 1, 2 and 4 lines, so position and count part ways at the third.
    // Choosing position 2 below therefore stores 4, not 3.
    for (const auto& [storedText, shown] : {std::pair<std::string, std::string>{"1", "1线"}, {"2", "2线"}, {"4", "4线"}}) {
        platform::writePrivateProfileString("来电录音", "线路数", storedText, sysIniPath);
        auto form = open();
        EXPECT_EQ(shown, form->组合框2.text());
        form->close();
    }
    auto form = open();
    form->组合框2.choose(2);
    pressOk(*form);
    EXPECT_EQ("4", iniValue("来电录音", "线路数"));
    platform::writePrivateProfileString("来电录音", "线路数", "9", sysIniPath);
    form = open();
    // Nine lines match no entry, so nothing is chosen, and OK then writes -1 over the 9.
    EXPECT_EQ(-1, form->组合框2.currentIndex());
    pressOk(*form);
    EXPECT_EQ("-1", iniValue("来电录音", "线路数"));
}

TEST_F(SystemSettingsTest, SysIniHoldsTheElevenKeysAsAnIndependentReaderSeesThem)
{
    auto form = open();
    form->工单窗口_选择框2.click();
    form->检查数据库_选择框1.click();
    typeOnPage(*form, kOtherPage, form->编辑框锁定时间, "15");
    form->起用来电盒选择框.click();
    // Position 0 of the type list is written as 1, and position 1 of the line list as 2, as the
    // expected lines below show.
    form->组合框1.choose(0);
    form->组合框2.choose(1);
    form->选择框启用录音.click();
    form->选择框启动短信设备.click();
    // The recording folder is set to a directory that exists, so the save does not stop to ask
    // whether to create it.
    form->编辑框录音路径.setText(dir.path());
    pressOk(*form);
    ASSERT_EQ(messages(), std::vector<std::string>{"保存完毕"});

    // The file is searched as plain text instead of through the ini functions that wrote it, so an
    // error shared by writer and reader would still show. Ten keys are in the list, and the
    // recording folder below is the eleventh.
    const std::string text = testsupport::gbkFileAsUtf8(dir.file("sys.ini"));
    for (const char* line : {"[来电录音]", "起用来电显示盒=真", "线路数=2", "线路类型=1", "录音启用=真", "弹出窗口方式=假",
                             "[短信]", "起用短信=真", "[安装维修]", "工单移动按表=假", "[其它]", "检查数据库=真",
                             "键鼠无动作=15", "[窗口]", "工单窗口弹出模式=真"})
        EXPECT_NE(std::string::npos, text.find(utf8(line))) << line << "\n" << text;
    EXPECT_NE(std::string::npos, text.find(utf8("录音目录=") + dir.path()));
}

TEST_F(SystemSettingsTest, FolderQuestionsCreateStoreOrStop)
{
    const std::string base = platform::systemPath(dir.gbkPath());
    // A plain file cannot contain a directory, so any folder named below it is certain to fail
    // when created.
    testsupport::writeFile(dir.file("afile"), "x");
    struct Case {
        std::string folder;
        int answer;
        bool saved;
        bool created;
    };
    // 是 creates the folder, missing parent included, and saves. 否 saves the path without creating
    // anything. 取消 abandons the save and leaves the window open.
    const Case cases[] = {
        {base + "/exit/bak", kMessageYes, true, true},
        {base + "/no/bak", kMessageNo, true, false},
        {base + "/cancel", kMessageCancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auto form = open();
        typeOnPage(*form, kOtherPage, form->编辑框备份, c.folder);
        // The company name is changed as well so that a cancelled question can be seen to stop the
        // whole save and not just the folder.
        typeOnPage(*form, kCompanyPage, form->单位名称编辑框, c.folder);
        platform::scriptedMessageAnswers().push_back(c.answer);
        pressOk(*form);
        ASSERT_GE(messages().size(), 1u);
        EXPECT_EQ("退出备份目录不存在，是否创建？", messages()[0]);
        EXPECT_EQ(3, platform::shownMessages()[0].type);
        // Both sides are true or false, so one line covers the saved and the abandoned cases:
        // after 取消 the stored folder must differ from the typed one.
        EXPECT_EQ(c.saved, utf8(c.folder) == storedCompany()[utf8("系统备份目录")]);
        EXPECT_EQ(c.saved, utf8(c.folder) == storedCompany()[utf8("单位名称")]);
        EXPECT_EQ(c.created, platform::directoryExists(c.folder));
        EXPECT_EQ(!c.saved, form->loaded());
        form->close();
    }

    // A folder that cannot be made: the page that holds it comes to the front, nothing is written.
    const std::string before = stored("select SZ from sysinfo where ID=1");
    // A known 7 is stored and 8 is typed, so a write to sys.ini made before the folder failed
    // would be visible.
    platform::writePrivateProfileString("其它", "键鼠无动作", "7", sysIniPath);
    auto form = open();
    typeOnPage(*form, kOtherPage, form->编辑框锁定时间, "8");
    typeInto(form->编辑框备份, base + "/afile/sub");
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    pressOk(*form);
    EXPECT_EQ(messages(), (std::vector<std::string>{"退出备份目录不存在，是否创建？", "[退出备份路径]  创建失败！"}));
    EXPECT_EQ(kOtherPage, form->高级选择夹1.currentItem());
    EXPECT_EQ(kOtherPage, form->卷帘式菜单左.currentIndex());
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ(before, stored("select SZ from sysinfo where ID=1"));
    EXPECT_EQ("7", iniValue("其它", "键鼠无动作"));

    platform::clearShownMessages();
    // A folder of blanks raises no question, which lets the save get past the backup folder and
    // reach the recording folder. The typed 8 is still waiting in its box, so the checks on the
    // database and sys.ini count for this second stop as well.
    typeOnPage(*form, kOtherPage, form->编辑框备份, "   ");
    form->起用来电盒选择框.click();
    // The text is set directly because the caller page is not in front and its box cannot be
    // clicked. The recording folder is asked about with the caller box switched on.
    form->编辑框录音路径.setText(base + "/afile/rec");
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    pressOk(*form);
    EXPECT_EQ(messages(), (std::vector<std::string>{"录音文件存放目录不存在，是否创建？", "[录音文件存放位置]  创建失败！"}));
    EXPECT_EQ(kCallerPage, form->高级选择夹1.currentItem());
    EXPECT_EQ(before, stored("select SZ from sysinfo where ID=1"));
    EXPECT_EQ("7", iniValue("其它", "键鼠无动作"));
}

TEST_F(SystemSettingsTest, FolderDialogsFillTheBoxesAndACancelKeepsThem)
{
    auto form = open();
    chooseInList(form->卷帘式菜单左, kOtherPage);
    form->编辑框备份.setText("/old");
    // One choice is queued for two clicks. The second dialog finds the queue empty, which counts
    // as a cancel, and the path from the first must remain.
    platform::scriptedFolderChoices().push_back("/srv/备份");
    testsupport::click(form->按钮浏览.widget());
    EXPECT_EQ("/srv/备份", form->编辑框备份.text());
    testsupport::click(form->按钮浏览.widget());
    EXPECT_EQ("/srv/备份", form->编辑框备份.text());
    chooseInList(form->卷帘式菜单左, kCallerPage);
    // The second browse button belongs to the group that stays disabled until the caller box is
    // ticked, so it has to be switched on before the click.
    form->起用来电盒选择框.click();
    platform::scriptedFolderChoices().push_back("/srv/录音");
    testsupport::click(form->按钮浏览1.widget());
    EXPECT_EQ("/srv/录音", form->编辑框录音路径.text());
    std::vector<std::string> titles;
    for (const auto& m : platform::shownModals()) titles.push_back(m.caption);
    EXPECT_EQ(titles, (std::vector<std::string>{"选择备份路径", "选择备份路径", "选择录音文件存放路径"}));
}

TEST_F(SystemSettingsTest, OptionsAreWrittenAtOnceAndALostRowIsRestored)
{
    // Four kinds of row are prepared: a missing one, one holding 1 instead of 真 or 假, one the list
    // does not show, and one that is properly on. The settings are then reloaded so the memory
    // matches the altered rows.
    run("delete from sysinfo where BH='9997_11'");
    run("update sysinfo set SZ='1' where BH='9997_05'");
    run("update sysinfo set SZ='x' where BH='9997_10'");
    run("update sysinfo set SZ='真' where BH='9997_02'");
    systemSettings = masterTables.loadSystemInfo();
    auto form = open();
    forms::EGrid& grid = form->详细表格;
    std::vector<std::string> keys;
    for (int r = 1; r < grid.rowCount(); ++r) keys.push_back(grid.cellText(r, 2));
    // The catalogue order is fixed and not sorted by key: 9997_60 and 9997_70 stand before
    // 9997_11. The row numbers used below follow from it, such as 9 for 9997_60 and 11 for
    // 9997_11.
    EXPECT_EQ(keys, (std::vector<std::string>{"9997_01", "9997_02", "9997_04", "9997_05", "9997_06", "9997_07",
                                              "9997_08", "9997_09", "9997_60", "9997_70", "9997_11", "9997_12"}));
    EXPECT_EQ("禁止程序重复运行", grid.cellText(9, 0));
    EXPECT_TRUE(grid.cellChecked(2, 1));
    // Row 4 is 9997_05, whose stored 1 is not read as on. It shows unticked, yet the save must not
    // turn it into 假.
    EXPECT_FALSE(grid.cellChecked(4, 1));

    chooseInList(form->卷帘式菜单左, kOptionsPage);
    tickCell(grid, 9, 1);
    tickCell(grid, 11, 1);
    ASSERT_TRUE(grid.cellChecked(9, 1));
    pressOk(*form);
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    EXPECT_EQ("真", systemSettings.getByName("9997_60"));
    EXPECT_EQ("真", stored("select SZ from sysinfo where BH='9997_60'"));
    // The deleted row comes back with its caption as well as its value, and the count after it
    // makes sure it was inserted once.
    EXPECT_EQ("关闭所有提醒功能|真", stored("select MC||'|'||SZ from sysinfo where BH='9997_11'"));
    EXPECT_EQ("1", stored("select count(*) from sysinfo where BH='9997_11'"));
    // An option the window did not change stays as stored.
    EXPECT_EQ("1", stored("select SZ from sysinfo where BH='9997_05'"));
    EXPECT_EQ("x", stored("select SZ from sysinfo where BH='9997_10'"));
    EXPECT_EQ("真", stored("select SZ from sysinfo where BH='9997_02'"));
}

TEST_F(SystemSettingsTest, RenamingAStateWritesAtOnceWithItsKindOneOrdersAndTheSettlementList)
{
    // Orders 501 and 502 share the state name but differ in KID, and 503 has another state. A
    // rename of 已结算 should therefore reach 501 alone.
    run("insert into wxsj (ID, KID, HHZT) values (501, '1', '已结算'), (502, '2', '已结算'), (503, '1', '待件')");
    auto form = open();
    forms::EGrid& grid = form->状态表格;
    chooseInList(form->卷帘式菜单左, kStatesPage);
    const int settled = rowOfId(grid, 7, "7");
    ASSERT_EQ("已结算", form->工单状态组合框.text());

    // The step is queued before the double click because the input dialog blocks until it is
    // closed. The new name carries an apostrophe and an ampersand to test quoting in SQL and
    // display in the list.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        EXPECT_EQ("输入", w.caption());
        EXPECT_EQ("已结算", w.findAs<forms::EditBox>("编辑框_输入")->text());
        w.findAs<forms::EditBox>("编辑框_输入")->setText("结'清&");
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    testsupport::doubleClickCell(grid, settled, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kRenameQuestion});
    EXPECT_EQ("结'清&", grid.cellText(settled, 1));
    EXPECT_EQ("结'清&", stored("select MC from ztk where ID=7"));
    // The inner query sorts the orders by ID first, which fixes the order in which their states
    // are joined. Only the first has changed.
    EXPECT_EQ("结'清&|已结算|待件", stored("select group_concat(HHZT,'|') from (select HHZT from wxsj order by ID)"));
    EXPECT_EQ("结'清&", form->工单状态组合框.text());

    // A blank name renames the state only; the orders keep their state name.
    const int waiting = rowOfId(grid, 7, "3");
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        w.findAs<forms::EditBox>("编辑框_输入")->setText("  ");
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    testsupport::doubleClickCell(grid, waiting, 1);
    // The two blanks are stored as typed, neither trimmed nor refused.
    EXPECT_EQ("  ", stored("select MC from ztk where ID=3"));
    EXPECT_EQ("待件", stored("select HHZT from wxsj where ID=503"));

    // No at the question, and a system state, change nothing.
    platform::clearShownMessages();
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        w.findAs<forms::EditBox>("编辑框_输入")->setText("别的");
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    testsupport::doubleClickCell(grid, rowOfId(grid, 7, "5"), 1);
    EXPECT_EQ("已完工", stored("select MC from ztk where ID=5"));
    testsupport::doubleClickCell(grid, 1, 1);
    // The second double click adds the notice about system states and no second rename question,
    // so a fixed state is turned away before anything is asked.
    EXPECT_EQ(messages(), (std::vector<std::string>{kRenameQuestion, kSystemStateText}));
    EXPECT_EQ("待修", stored("select MC from ztk where ID=1"));

    pressOk(*form);
    // The window was opened with the old settlement name. OK must store the renamed one, or the
    // setting would point to a state that no longer exists.
    EXPECT_EQ(utf8("结'清&"), storedCompany()[utf8("厂家结算时工单状态转换")]);
}

TEST_F(SystemSettingsTest, StatesMoveOnlyBelowTheFixedTwoAndAreWrittenByPosition)
{
    // The doubled apostrophe is SQL for a single one. State 4 gets a mark and a note because it is
    // the row moved later, and both must move with it and survive the save.
    run("update ztk set APP='√', BZ='说''明' where ID=4");
    run("update ztk set YS=0 where ID=1");
    auto form = open();
    forms::EGrid& grid = form->状态表格;
    chooseInList(form->卷帘式菜单左, kStatesPage);
    EXPECT_TRUE(grid.cellReadOnly(1, 3));
    EXPECT_FALSE(grid.cellReadOnly(1, 4));
    EXPECT_FALSE(grid.cellReadOnly(3, 3));
    EXPECT_EQ(0xECECEC, grid.cellOwnBackground(1, 0));

    // Clicking column 3 puts the focus on the row without opening the colour choice that column 2
    // would. Messages are cleared between the click and the button, so each press is judged by its
    // own.
    auto press = [&](forms::Button& b, int row) {
        testsupport::clickCell(grid, row, 3);
        platform::clearShownMessages();
        testsupport::click(b.widget());
        forms::pumpEvents();
    };
    press(form->上移按钮状态, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"状态不能调动到 【待修，在修】 前面。"});
    // Row 3 is the first movable state, so moving it up would place it among the fixed two. It is
    // refused with the same text as row 1.
    press(form->上移按钮状态, 3);
    EXPECT_EQ(messages(), std::vector<std::string>{"状态不能调动到 【待修，在修】 前面。"});
    press(form->下移按钮状态, 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"状态 【待修，在修】 不能调动。"});
    press(form->下移按钮状态, grid.rowCount() - 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"到底了无法移动了！"});
    press(form->上移按钮状态, 4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("已发件", grid.cellText(3, 1));
    // The focus follows the moved state from row 4 to row 3, so pressing again would act on the
    // same state.
    EXPECT_EQ(3, grid.focusRow());

    pressOk(*form);
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    // Positions are stored in I1, so sorting by it gives the order on screen: state 4 now comes
    // before state 3 and the rest keep their places.
    EXPECT_EQ("1|2|4|3|5|6|7|8|9", stored("select group_concat(ID,'|') from (select ID from ztk order by I1,ID)"));
    EXPECT_EQ("√|说'明", stored("select APP||'|'||BZ from ztk where ID=4"));
    // States without a colour of their own keep none, the grey of a system state included.
    EXPECT_EQ("0|0|0", stored("select group_concat(YS,'|') from ztk where ID in (1,5,6)"));
    EXPECT_EQ("13434828", stored("select YS from ztk where ID=2"));
}

TEST_F(SystemSettingsTest, APickedColourGoesToTheStateAndTheAppMarkToggles)
{
    auto form = open();
    forms::EGrid& grid = form->状态表格;
    chooseInList(form->卷帘式菜单左, kStatesPage);
    const int done = rowOfId(grid, 7, "5");
    platform::scriptedColourChoices().push_back(0x123456);
    testsupport::clickCell(grid, done, 2);
    // Colours are stored as one number, so 0x123456 here is the 1193046 read back from the
    // database at the end.
    EXPECT_EQ(0x123456, grid.cellBackground(done, 2));
    EXPECT_TRUE(form->颜色选择器8.visible());
    // A cancelled choice keeps the colour.
    testsupport::clickCell(grid, done, 3);
    EXPECT_FALSE(form->颜色选择器8.visible());
    // The focus was moved to column 3 in between, so this click enters the colour cell anew. With
    // no choice queued, the dialog counts as cancelled.
    testsupport::clickCell(grid, done, 2);
    EXPECT_EQ(0x123456, grid.cellBackground(done, 2));

    // The same edit action depends on the focused column: on column 6 it toggles the mark instead
    // of asking for a name.
    grid.setFocusCell(done, 6);
    form->editOrderStateName();
    EXPECT_EQ("√", grid.cellText(done, 6));
    pressOk(*form);
    EXPECT_EQ("1193046|√", stored("select YS||'|'||APP from ztk where ID=5"));
}

TEST_F(SystemSettingsTest, DocumentKindsAreListedEnabledAndOrderedAndOpenTheirSettings)
{
    // Kind 8 listed under another code, and the manufacturer settlement kind cjjs as an ordinary kind.
    run("update klb set XT='1', KMC='k8', PX=77 where ID=8");
    run("insert into klb (ID, MC, DM, KMC, XT, XS, PX) values (60, '厂家结算单', 'CJ', 'cjjs', '1', '真', 0)");
    std::string openedWith;
    // A plain window stands in for the kind's settings and notes the global id at the moment it is
    // created. That shows the id is set before the window is opened.
    registerWindow("DocumentTypeSettingsForm", [&openedWith](const WindowRequest&) {
        openedWith = editedDocumentKindId;
        return std::make_unique<forms::Window>("DocumentTypeSettingsForm", 300, 200, "单据类型设置");
    });
    auto form = open();
    forms::EGrid& grid = form->单据表格;
    std::string ids;
    for (int r = 1; r < grid.rowCount(); ++r) ids += grid.cellText(r, 6) + "|";
    // The expected ids come from a query with the same filter and sort, and the final '|' matches
    // the one the loop adds after the last id.
    EXPECT_EQ(stored("select group_concat(ID,'|')||'|' from (select ID from klb where XT='1' and KMC<>'cjjs' order by XT,PX)"), ids);
    EXPECT_EQ(std::string::npos, ids.find("|60|"));
    EXPECT_NE(std::string::npos, ids.find("|8|"));

    chooseInList(form->卷帘式菜单左, kKindsPage);
    const std::string firstId = grid.cellText(1, 6);
    ASSERT_EQ("√", grid.cellText(1, 5));
    // Column 5 toggles the enabled mark, while the double click on column 2 in the next step opens
    // the settings of that row's kind.
    testsupport::doubleClickCell(grid, 1, 5);
    EXPECT_EQ("", grid.cellText(1, 5));
    testsupport::doubleClickCell(grid, 2, 2);
    EXPECT_EQ(openedWith, grid.cellText(2, 6));
    const std::string secondId = grid.cellText(2, 6);
    testsupport::clickCell(grid, 2, 1);
    testsupport::click(form->上移按钮5.widget());
    EXPECT_EQ(secondId, grid.cellText(1, 6));
    pressOk(*form);
    // Once the second kind has moved up, the positions are written as 1 and 2, and the kind that
    // was switched off keeps its 假 in its new place.
    EXPECT_EQ("1|真", stored("select PX||'|'||XS from klb where ID=" + secondId));
    EXPECT_EQ("2|假", stored("select PX||'|'||XS from klb where ID=" + firstId));
    // Kind 8 was not moved, and its 77 stays instead of being replaced by its row number.
    EXPECT_EQ("77", stored("select PX from klb where ID=8"));
}

TEST_F(SystemSettingsTest, TheReminderButtonOpensItsWindowOnTheSwitches)
{
    // A start value of -1 tells a window that was not opened from one opened on some page. The
    // page is read while the window is created, so it must be set before that.
    int seenTab = -1;
    registerWindow("ReminderSettingsForm", [&seenTab](const WindowRequest&) {
        seenTab = reminderSettingsPage;
        return std::make_unique<forms::Window>("ReminderSettingsForm", 300, 200, "提醒设置");
    });
    auto form = open();
    chooseInList(form->卷帘式菜单左, kOtherPage);
    testsupport::click(form->超级按钮1.widget());
    EXPECT_EQ(1, seenTab);
}

TEST_F(SystemSettingsTest, TheStartPageIsTakenOnceAndPutBack)
{
    // The global asks for page 3 and is back at 0 once the window has closed. A later open
    // therefore starts on the company page unless someone sets it again.
    systemSettingsTab = 3;
    auto form = open();
    EXPECT_EQ(kOtherPage, form->高级选择夹1.currentItem());
    EXPECT_EQ(kOtherPage, form->卷帘式菜单左.currentIndex());
    EXPECT_EQ(9, form->卷帘式菜单左.count());
    EXPECT_EQ("其它设置", form->卷帘式菜单左.itemCaption(3));
    testsupport::click(form->取消按钮2.widget());
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(0, systemSettingsTab);
    form = open();
    EXPECT_EQ(kCompanyPage, form->高级选择夹1.currentItem());
}

TEST_F(SystemSettingsTest, AFailingBatchChangesNeitherDatabaseNorSysIniNorSettings)
{
    // The trigger makes any row update on klb fail. The test relies on OK updating that table
    // although no kind is changed here, so the other writes of the batch have to be rolled back
    // with it.
    run("create trigger refuse before update on klb begin select raise(abort, 'klb locked'); end");
    platform::writePrivateProfileString("其它", "键鼠无动作", "5", sysIniPath);
    const std::string before = stored("select SZ from sysinfo where ID=1");
    // A full copy of the settings is kept so that the comparison after the failure covers all
    // members and not just those typed.
    const SystemSettings kept = systemSettings;
    auto form = open();
    typeInto(form->单位名称编辑框, "新店");
    form->组合框日志清理.choose(0);
    typeOnPage(*form, kOtherPage, form->编辑框锁定时间, "9");
    form->详细表格.setCellChecked(9, 1, true);
    // Moving state 4 up would change its I1 from 4, so together with the name and the option three
    // tables have changes waiting when the batch fails.
    testsupport::clickCell(form->状态表格, 4, 3);
    testsupport::click(form->上移按钮状态.widget());
    pressOk(*form);
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("klb locked"));
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("新店", form->单位名称编辑框.text());
    EXPECT_EQ(before, stored("select SZ from sysinfo where ID=1"));
    EXPECT_EQ("4", stored("select I1 from ztk where ID=4"));
    EXPECT_EQ("假", stored("select SZ from sysinfo where BH='9997_60'"));
    EXPECT_EQ("5", iniValue("其它", "键鼠无动作"));
    EXPECT_TRUE(kept == systemSettings);
    // What was typed is not stored: closing asks, and 否 keeps the window with it.
    platform::clearShownMessages();
    platform::scriptedMessageAnswers().push_back(7);
    EXPECT_FALSE(form->askToClose());
    EXPECT_EQ(messages(), std::vector<std::string>{kUnsavedContentQuestion});
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("新店", form->单位名称编辑框.text());

    // Once the cause is gone, a second OK saves everything.
    run("drop trigger refuse");
    platform::clearShownMessages();
    // The same window is used again without retyping, so everything entered before the failure
    // must still count as changed.
    pressOk(*form);
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    EXPECT_EQ(utf8("新店"), storedCompany()[utf8("单位名称")]);
    EXPECT_EQ("9", iniValue("其它", "键鼠无动作"));
    EXPECT_EQ("真", systemSettings.getByName("9997_60"));
}

// Another workstation stores settings while this window is open: OK writes only what the operator
// changed here, over what is stored when it writes, read under the write lock. A value both changed
// to different values refuses the save whole, naming it: this window's would undo the other's.
class SettingsSavedElsewhere : public SystemSettingsTest {
protected:
    // Opens a connection of its own, so its locks are separate from the program's. It sets no busy
    // timeout, so a locked database gives SQLITE_BUSY at once. The rollback ends a transaction
    // left open by a failed statement; without one it merely returns an error, which is ignored.
    // The result is that of the first exec.
    int elsewhere(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("kv_data.wdb").c_str(), &db);
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return result;
    }
    // What the other workstation stores: the cloud SMS account, the phone, the company name and two
    // options.
    void theirSave()
    {
        // The settings are loaded from the database and not taken from the global, which stays as
        // the open window knew it.
        SystemSettings theirs = masterTables.loadSystemInfo();
        theirs.setCloudAccount("acct-2");
        theirs.setCloudPassword("pw-2");
        theirs.setPhone("0755-999");
        theirs.setCompanyName("他们的店");
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with the rest.
        ASSERT_EQ(SQLITE_OK, elsewhere("update sysinfo set SZ=" + quoteSql(masterTables.systemInfoToJson(theirs)) + " where ID=1;"
                                       "update sysinfo set SZ='真' where BH in ('9997_12', '9997_60')"));
    }
    // This window: a text typed into one box and the option 9997_60 ticked (as the other did).
    void typeAndTick(SystemSettingsForm& form, forms::EditBox& box, const std::string& text)
    {
        // Ticking 9997_60 brings it to the value the other side stored too. Both changing an
        // option to the same value is no conflict, so this alone must not refuse the save.
        typeInto(box, text);
        chooseInList(form.卷帘式菜单左, kOptionsPage);
        tickCell(form.详细表格, 9, 1);
        ASSERT_EQ("9997_60", form.详细表格.cellText(9, 2));
        ASSERT_TRUE(form.详细表格.cellChecked(9, 1));
    }
};

TEST_F(SettingsSavedElsewhere, OkWritesOnlyTheKeysChangedHereOverWhatAnotherWorkstationStoredMeanwhile)
{
    auto form = open();
    // The other save has to come after the window is opened, so that the window's starting values
    // are out of date when OK is pressed.
    theirSave();
    const nlohmann::json before = storedCompany();
    typeAndTick(*form, form->地址编辑框, "新街1号");
    int other = SQLITE_OK;
    {
        testsupport::ReadHook hook;
        // The hook tries to write from the second connection just when sysinfo is read during OK.
        // A read made before taking the lock would let it through, and 9997_01 would then be 真 in
        // the check below. The braces end the hook before the test does its own reading.
        hook.onRead("sysinfo", [&] { other = elsewhere("begin immediate; update sysinfo set SZ='真' where BH='9997_01'; commit"); });
        pressOk(*form);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    EXPECT_EQ(SQLITE_BUSY, other) << "the stored settings are read under the write lock";

    // The expected JSON is the other side's save with one key replaced. Comparing it whole shows
    // that no outdated value from the window was written back.
    nlohmann::json expected = before;
    expected[utf8("地址")] = utf8("新街1号");
    EXPECT_EQ(expected, storedCompany());
    // The memory has to take over the other side's values along with this window's address, though
    // neither was typed here.
    EXPECT_EQ("acct-2|pw-2|0755-999", utf8(systemSettings.getCloudAccount()) + "|" + systemSettings.getCloudPassword() + "|" +
                                          systemSettings.getPhone());
    EXPECT_EQ("他们的店", systemSettings.getCompanyName());
    EXPECT_EQ("9997_01|假\n9997_12|真\n9997_60|真",
              stored("select BH||'|'||SZ from sysinfo where BH in ('9997_01','9997_12','9997_60') order by BH"));
    EXPECT_EQ("真", systemSettings.getByName("9997_12"));
}

TEST_F(SettingsSavedElsewhere, AValueBothChangedRefusesTheSaveNamingItAndKeepsWhatWasTyped)
{
    auto form = open();
    theirSave();
    // All rows of sysinfo are joined into one text, so the comparison after the refusal covers
    // options as well as the company data.
    const std::string before = stored("select group_concat(BH||'='||SZ, ';') from sysinfo");
    typeAndTick(*form, form->单位名称编辑框, "我们的店");
    pressOk(*form);
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("已被其他工作站修改：单位名称")) << messages()[0];
    EXPECT_NE(std::string::npos, messages()[0].find("没有写入任何数据")) << messages()[0];
    EXPECT_EQ(before, stored("select group_concat(BH||'='||SZ, ';') from sysinfo"));
    EXPECT_EQ("我们的店", form->单位名称编辑框.text());
    EXPECT_TRUE(form->loaded());
    // Closing asks, and 否 keeps the window with what was typed.
    platform::clearShownMessages();
    platform::scriptedMessageAnswers().push_back(7);
    EXPECT_FALSE(form->askToClose());
    EXPECT_EQ(messages(), std::vector<std::string>{kUnsavedContentQuestion});
    platform::scriptedMessageAnswers().clear();
}

// The states and document kinds the other workstation changed while this window was open keep its
// changes; those changed here take this window's.
TEST_F(SystemSettingsTest, OkKeepsStatesAndKindsChangedElsewhereAndWritesThoseChangedHere)
{
    run("insert into wxsj (ID, KID, HHZT) values (501, '1', '已结算')");
    auto form = open();
    forms::EGrid& states = form->状态表格;
    forms::EGrid& kinds = form->单据表格;
    chooseInList(form->卷帘式菜单左, kStatesPage);
    const int settled = rowOfId(states, 7, "7");
    ASSERT_GT(settled, 0);
    ASSERT_GT(kinds.rowCount(), 3);
    // The last column holds the kind's id. It is taken now so that the rows can be looked up in
    // the database after the save.
    const std::string firstKind = kinds.cellText(1, kinds.colCount() - 1);
    const std::string secondKind = kinds.cellText(2, kinds.colCount() - 1);
    ASSERT_EQ("√", kinds.cellText(1, 5));
    ASSERT_EQ("√", kinds.cellText(2, 5));
    const std::string colourBefore = stored("select YS from ztk where ID=5");

    // Elsewhere: 已结算 renamed with its orders, 已完工 given an alarm, the first kind disabled.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
    // These writes go straight into the file, so the open window still shows the old name and the
    // first kind as enabled. OK must not write those unchanged values back.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "update ztk set MC='结清' where ID=7; update wxsj set HHZT='结清' where HHZT='已结算';"
                                      "update ztk set BJSJ='48' where ID=5;"
                                      "update klb set XS='假' where ID=(select ID from klb where XT='1' and KMC<>'cjjs' order by XT,PX limit 1)",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);

    // Here: a colour for 已完工 and the second kind disabled.
    const int done = rowOfId(states, 7, "5");
    // The colour goes to the same state that was given an alarm elsewhere, so one row has changes
    // from both sides in different columns.
    platform::scriptedColourChoices().push_back(0x123456);
    testsupport::clickCell(states, done, 2);
    chooseInList(form->卷帘式菜单左, kKindsPage);
    testsupport::doubleClickCell(kinds, 2, 5);
    ASSERT_EQ("", kinds.cellText(2, 5));
    pressOk(*form);
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    EXPECT_EQ("结清|结清", stored("select MC from ztk where ID=7") + "|" + stored("select HHZT from wxsj where ID=501"));
    // The row is merged by column: the colour 1193046 comes from this window and the alarm 48 from
    // the other. The next check confirms that the colour really differs from the one before.
    EXPECT_EQ("1193046|48", stored("select YS||'|'||BJSJ from ztk where ID=5"));
    EXPECT_NE(colourBefore, "1193046");
    // The first kind was disabled elsewhere and the second here. Both must be off, although the
    // window still showed a mark for the first.
    EXPECT_EQ("假|假", stored("select XS from klb where ID=" + firstKind) + "|" + stored("select XS from klb where ID=" + secondKind));
}

TEST_F(SystemSettingsTest, RenderingsShowTheCompanyStatesAndOptionsPages)
{
    auto form = open();
    typeInto(form->单位名称编辑框, "金华家电维修中心");
    typeInto(form->地址编辑框, "人民路88号");
    const std::string company = testsupport::renderingPath("admin", "settings_company");
    ASSERT_TRUE(form->savePng(company));
    QImage image = testsupport::readRendering(company);
    // The picture is searched for dark pixels within the box's area, a sign that text was drawn
    // there. The limits are low counts and do not depend on exact glyph shapes.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->单位名称编辑框.widget())), 40);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->卷帘式菜单左.widget())), 100);

    chooseInList(form->卷帘式菜单左, kStatesPage);
    forms::pumpEvents();
    const std::string states = testsupport::renderingPath("admin", "settings_states");
    ASSERT_TRUE(form->savePng(states));
    image = testsupport::readRendering(states);
    // 待修's own colour 0xCCFFFF (BGR) fills its 颜色 cell.
    QTableView* view = testsupport::gridView(form->状态表格);
    const QRect cell = view->visualRect(view->model()->index(0, 2));
    // The cell is given in viewport coordinates and the picture covers the window, so the corner
    // is mapped over. Leaving out 4 pixels on each side keeps grid lines out of the count.
    const QRect inWindow(view->viewport()->mapTo(form->widget(), cell.topLeft()) + QPoint(4, 4), cell.size() - QSize(8, 8));
    // Stored colours have blue in the high byte, so 0xCCFFFF becomes red FF, green FF, blue CC.
    // More than half of the area must match within 4, which leaves room for the text in the cell.
    EXPECT_GT(testsupport::pixelsNear(image, inWindow, qRgb(0xFF, 0xFF, 0xCC), 4), inWindow.width() * inWindow.height() / 2);

    chooseInList(form->卷帘式菜单左, kOptionsPage);
    forms::pumpEvents();
    const std::string options = testsupport::renderingPath("admin", "settings_options");
    ASSERT_TRUE(form->savePng(options));
    image = testsupport::readRendering(options);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->详细表格.widget())), 500);

    // The other pages, each with its own controls in view.
    const std::pair<int, const forms::Control*> pages[] = {{kBasicPage, &form->分组框1}, {kServicePage, &form->组合框重单处理},
                                                           {kOtherPage, &form->标签17}, {kCallerPage, &form->起用来电盒选择框},
                                                           {kKindsPage, &form->单据表格}};
    for (const auto& [page, control] : pages) {
        chooseInList(form->卷帘式菜单左, page);
        forms::pumpEvents();
        const std::string path = testsupport::renderingPath("admin", "settings_page" + std::to_string(page));
        ASSERT_TRUE(form->savePng(path));
        // A visible control proves the chosen page came to the front, and the pixel count after it
        // that the control was also drawn.
        EXPECT_TRUE(control->widget()->isVisible()) << page;
        EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(form->widget(), control->widget())), 0)
            << page;
    }
}

TEST_F(SettingsSavedElsewhere, AStateRenamedDeletedOrMadeSystemElsewhereSinceShownIsNotRenamedAndIsNamed)
{
    struct Case {
        const char* elsewhere;
        const char* told;    // "" when renamed
        const char* state;   // MC of state 7 afterwards, "" when gone
        const char* orders;  // HHZT of orders 501 and 502
    };
    // In the first case the other rename wins and both orders end as 已结清. After a deletion or a
    // change to a system state, order 501 keeps 已结算. In the last case only the note changed, so
    // the rename goes through and turns 501 into 结清, while 502, which had another state, stays.
    const Case cases[] = {
        {"update ztk set MC = '已结清' where ID = 7; update wxsj set HHZT = '已结清' where HHZT = '已结算'",
         "状态【已结算】已被其他工作站修改，本次没有写入任何数据。", "已结清", "已结清|已结清"},
        {"delete from ztk where ID = 7", "状态【已结算】已被其他工作站删除，本次没有写入任何数据。", "", "已结算|已结清"},
        {"update ztk set XT = '真' where ID = 7", kSystemStateText, "已结算", "已结算|已结清"},
        // A change to another column of the state: it is still the state shown.
        {"update ztk set BZ = '说明' where ID = 7", "", "结清", "结清|已结清"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // The cases rename, delete or lock state 7, so the state and both orders are put back
        // before each one. The empty XT makes it an ordinary state that may be renamed.
        run("delete from ztk where ID = 7");
        run("insert into ztk (ID, MC, XT, I1) values (7, '已结算', '', 7)");
        run("delete from wxsj where ID in (501, 502)");
        run("insert into wxsj (ID, KID, HHZT) values (501, '1', '已结算'), (502, '1', '已结清')");
        auto form = open();
        forms::EGrid& grid = form->状态表格;
        chooseInList(form->卷帘式菜单左, kStatesPage);
        platform::scriptedModalSteps().push_back([](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText("结清");
            w.findAs<forms::Button>("按钮_确定")->click();
        });
        {
            // Another workstation writes while the question is open.
            testsupport::WriteWhileAsked asked([&] { EXPECT_EQ(SQLITE_OK, elsewhere(c.elsewhere)); });
            testsupport::doubleClickCell(grid, rowOfId(grid, 7, "7"), 1);
            EXPECT_TRUE(asked.asked());
        }
        const std::vector<std::string> told = messages();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(kRenameQuestion, told.front());
        // When the rename succeeds the question is the first and last message, so an empty told is
        // compared with the question itself.
        EXPECT_EQ(*c.told ? std::string(c.told) : std::string(kRenameQuestion), told.back());
        EXPECT_EQ(c.state, stored("select MC from ztk where ID = 7"));
        EXPECT_EQ(c.orders, stored("select group_concat(HHZT, '|') from (select HHZT from wxsj where ID in (501, 502) order by ID)"));
        form->close();
    }
}

}  // namespace settingstest
