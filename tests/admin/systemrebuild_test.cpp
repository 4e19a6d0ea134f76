// The system rebuild driven through its window with real clicks and keys on copies of the new
// database; what stays and what goes is read back with the sqlite3 program.
#include "adminfixture.h"
#include "admin/backup.h"
#include "admin/passwordchange.h"
#include "admin/systemrebuild.h"
#include "admin/systemrebuildform.h"
#include "common/dialogs/waitform.h"
#include "platform/filelock.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"

#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"
#include "platform/secrets.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rebuildtest {

namespace fs = std::filesystem;

// The tables the documents group empties, each seeded with a row that goes and, where it has one,
// a row with ID 0 that stays.
const std::vector<std::string> kDocumentTables = {"ygpjkc", "ts",     "wxsj",   "wxmx",   "khlx",      "gzmx",
                                                  "pjkc",   "sfkmx",  "kctz",   "kctzmx", "djfygl",    "jggl",
                                                  "wxyg",   "wxfwxm", "cg_djfygl", "cg_sfkmx", "ldrz", "czjl"};

class SystemRebuildTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        registerSystemRebuildForm();
        registerRoutine("endProgram", [this] { ++programEnds; });
        systemRebuildRunning = 0;
        sysIniPath = dir.gbkPath() + "\\sys.ini";
    }
    // The backups in run folder\backup, by name.
    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        if (fs::is_directory(dir.file("backup")))
            for (const auto& e : fs::directory_iterator(dir.file("backup"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void TearDown() override
    {
        registerWindow("SystemRebuildForm", nullptr);
        registerRoutine("endProgram", nullptr);
        AdminDbTest::TearDown();
    }

    // Opens the window as the module does; the step sees it while it is open and tells whether it
    // was still open afterwards.
    bool openAndRun(const std::function<void(SystemRebuildForm&)>& step)
    {
        bool openAfter = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* form = dynamic_cast<SystemRebuildForm*>(&w);
            ASSERT_NE(form, nullptr);
            step(*form);
            openAfter = w.loaded();
        });
        openWindow("SystemRebuildForm");
        return openAfter;
    }
    // The password window's answer: each pair typed and 确定 pressed, the last pair accepted (or
    // 取消 pressed when cancel is set).
    static void answerPassword(const std::vector<std::pair<std::string, std::string>>& tries, bool cancel = false)
    {
        platform::scriptedModalSteps().push_back([tries, cancel](forms::Window& w) {
            auto& form = dynamic_cast<AdministratorPasswordForm&>(w);
            EXPECT_TRUE(form.新密码编辑框.passwordMode());
            EXPECT_TRUE(form.密码确认编辑框.passwordMode());
            for (const auto& [typed, again] : tries) {
                form.新密码编辑框.setText("");
                form.密码确认编辑框.setText("");
                testsupport::click(form.新密码编辑框.widget());
                testsupport::type(form.新密码编辑框.widget(), typed.c_str());
                testsupport::click(form.密码确认编辑框.widget());
                testsupport::type(form.密码确认编辑框.widget(), again.c_str());
                testsupport::click(form.按钮1.widget());
            }
            if (cancel) testsupport::click(form.按钮2.widget());
        });
    }
    // Ticks the boxes and presses 确定, confirming the first question; the answers after it are
    // queued by the caller.
    static void tickAndStart(SystemRebuildForm& w, std::initializer_list<forms::CheckBox*> boxes)
    {
        for (forms::CheckBox* b : boxes) testsupport::click(b->widget());
        testsupport::click(w.按钮1.widget());
    }

    // The close box pressed once the rebuild is at work, from the events it lets run.
    static void closeWhileRebuilding(SystemRebuildForm& w, const std::function<void()>& pressed)
    {
        auto* timer = new QTimer(w.widget());
        QObject::connect(timer, &QTimer::timeout, timer, [&w, pressed, timer] {
            if (systemRebuildRunning != 1) return;
            timer->stop();
            pressed();
        });
        timer->start(0);
    }

    int programEnds = 0;
};

TEST_F(SystemRebuildTest, TheTickAllBoxTicksTheMaintainedGroupsButNeverTheDocuments)
{
    openAndRun([](SystemRebuildForm& w) {
        const std::vector<forms::CheckBox*> nine = {&w.电器分类选择框, &w.客户资料选择框, &w.维修资料选择框,
                                                    &w.配件资料选择框, &w.员工资料选择框, &w.枚举选择框,
                                                    &w.选择框14,       &w.考勤信息选择框, &w.操作记录选择框};
        testsupport::click(w.选择框2.widget());
        for (forms::CheckBox* b : nine) EXPECT_TRUE(b->checked()) << b->name();
        EXPECT_FALSE(w.单据选择框.checked());
        // A box changed by hand keeps its state until the tick-all box is clicked again.
        testsupport::click(w.员工资料选择框.widget());
        testsupport::click(w.单据选择框.widget());
        EXPECT_FALSE(w.员工资料选择框.checked());
        testsupport::click(w.选择框2.widget());
        for (forms::CheckBox* b : nine) EXPECT_FALSE(b->checked()) << b->name();
        EXPECT_TRUE(w.单据选择框.checked());

        const std::string png = testsupport::renderingPath("admin", "rebuild");
        ASSERT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.标签4.widget())), 300);
        EXPECT_TRUE(w.标签1.visible());
        EXPECT_FALSE(w.进度条1.visible());
    });
}

TEST_F(SystemRebuildTest, TheStaffGroupLeavesOneAdministratorWithTheTypedPasswordHashed)
{
    elsewhere("insert into ygsj (ID, BH, MC, MM, XT, CZY) values (5, '005', '张三', 'x', '', '真'), (0, 'Z', '零号', '', '', '假')");
    elsewhere("insert into tcgs (ID, BH, MC) values (3, 'T3', '方案')");
    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessage("确认");
        // A blank password and two different ones are refused in turn; the third pair is taken.
        answerPassword({{"  ", "  "}, {"abc", "abd"}, {"n'ew 1", "n'ew 1"}});
        testsupport::answerMessage("否");
        tickAndStart(w, {&w.员工资料选择框});
    });
    EXPECT_FALSE(open) << "否 closes the rebuild window only";
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText, kNewPasswordEmptyText, kConfirmationWrongText,
                                                    kRestartQuestionText}));
    EXPECT_EQ(platform::shownMessages()[0].title, kRebuildQuestionTitle);
    EXPECT_EQ(platform::shownMessages()[3].title, kRestartQuestionTitle);

    EXPECT_EQ(said("select ID, BH, MC, CZY, YWY, XS, XT, TCID, MDID from ygsj order by ID"),
              "0|Z|零号|假|||||\n1|000|系统管理员|真|假|假|1||");
    const std::string stored = said("select MM from ygsj where ID = 1");
    EXPECT_EQ(stored.rfind("{kvpw1}$argon2id$", 0), 0u) << stored;
    EXPECT_TRUE(platform::verifyPassword(stored, "n'ew 1"));
    EXPECT_FALSE(platform::verifyPassword(stored, "846"));
    EXPECT_EQ(said("select count(*) from tcgs"), "0");
    EXPECT_EQ(said("select SZ, DJID from czjl"), "系统重建：<员工资料>|");
}

TEST_F(SystemRebuildTest, CancellingThePasswordChangesNothing)
{
    const std::string before = said("select ID, BH, MM from ygsj");
    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessage("确认");
        answerPassword({}, true);
        tickAndStart(w, {&w.员工资料选择框, &w.单据选择框});
        EXPECT_TRUE(w.按钮1.enabled());
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(said("select ID, BH, MM from ygsj"), before);
    EXPECT_EQ(said("select count(*) from czjl"), "0");
    EXPECT_EQ(messages(), std::vector<std::string>{kRebuildQuestionText});
}

TEST_F(SystemRebuildTest, TickAllBacksTheDatabaseUpFirstUnderANameOfItsOwn)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 9, 5, 7); });
    elsewhere("insert into khsj (ID, BH, MC) values (7, 'K7', '客户'); insert into pjsj (ID, BH, MC) values (4, 'PJ4', '压缩机');"
              "insert into ygsj (ID, BH, MC) values (5, '005', '张三')");
    const std::string before = said(".dump");
    const auto rebuildAll = [this] {
        return openAndRun([](SystemRebuildForm& w) {
            testsupport::answerMessage("确认");
            answerPassword({{"Neu 1", "Neu 1"}});
            testsupport::answerMessage("否");
            testsupport::click(w.选择框2.widget());
            testsupport::click(w.按钮1.widget());
        });
    };
    EXPECT_FALSE(rebuildAll());
    EXPECT_EQ(said("select count(*) from khsj where ID > 1") + said("select count(*) from pjsj") + said("select count(*) from ygsj"), "001");
    // A second rebuild in the same second keeps the first one's backup beside its own.
    EXPECT_FALSE(rebuildAll());
    platform::setClockForTesting(nullptr);
    ASSERT_EQ(backups(), (std::vector<std::string>{"2026-12-14 09-05-07.qvk", "2026-12-14 09-05-07_2.qvk"}));
    const std::string first = dir.file("backup/" + backups()[0]);
    EXPECT_EQ(testsupport::sqlite3Says(first, "pragma integrity_check"), "ok");
    // The first backup is the database as it stood: everything the rebuild deleted is in it.
    EXPECT_TRUE(testsupport::sqlite3Says(first, ".dump") == before);
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("backup/" + backups()[1]), "pragma integrity_check"), "ok");
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("backup/" + backups()[1]), "select count(*) from khsj where ID > 1"), "0");
}

TEST_F(SystemRebuildTest, WithoutABackupNothingIsDeleted)
{
    elsewhere("insert into khsj (ID, BH, MC) values (7, 'K7', '客户')");
    // A file stands where the backup folder belongs.
    testsupport::writeFile(dir.file("backup"), "x");
    const std::string before = said(".dump");
    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessage("确认");
        tickAndStart(w, {&w.客户资料选择框, &w.单据选择框});
        EXPECT_TRUE(w.按钮1.enabled());
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(said(".dump") == before) << "not even a log row";
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText,
                                                    "备份失败：备份文件夹 " + dir.path() + "/backup 的位置上是一个文件，不是文件夹，数据库没有改变。"
                                                    "请移走这个文件，或在系统设置里换一个备份路径后再备份。",
                                                    "重建前的数据备份失败，没有删除任何数据。"}));
    EXPECT_EQ(systemRebuildRunning, 0);
}

TEST_F(SystemRebuildTest, CancelAtTheFirstQuestionChangesNothing)
{
    elsewhere("insert into khsj (ID, BH, MC) values (7, 'K7', '客户')");
    EXPECT_TRUE(openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessage("取消");
        tickAndStart(w, {&w.客户资料选择框});
    }));
    EXPECT_EQ(said("select count(*) from khsj"), "2");
    EXPECT_EQ(said("select count(*) from czjl"), "0");
}

TEST_F(SystemRebuildTest, TheDocumentsGroupEmptiesTheDocumentsZeroesBalancesAndCountersAndLeavesOneLogRow)
{
    std::string seed;
    for (const std::string& t : kDocumentTables) seed += "insert into " + t + " (ID) values (4), (9), (0);";
    elsewhere(seed);
    elsewhere("insert into khsj (ID, BH, MC, YE) values (7, 'K7', '客户', 120.5), (-1, 'K-1', '负号', 30)");
    elsewhere("update kjkm set YE = 88");
    elsewhere("update klb set NO = 7");
    elsewhere("insert into ygsj (ID, BH, MC) values (5, '005', '张三')");

    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessages({"确认", "否"});
        tickAndStart(w, {&w.单据选择框});
    });
    EXPECT_FALSE(open);
    for (const std::string& t : kDocumentTables) {
        // The log keeps only the rebuild's own row; every other table its row with ID 0.
        if (t == "czjl") continue;
        EXPECT_EQ(said("select group_concat(ID) from " + t), "0") << t;
    }
    EXPECT_EQ(said("select SZ from czjl where ID > 0"), "系统重建：<删除单据>");
    EXPECT_EQ(said("select count(*) from czjl where ID > 0"), "1");
    EXPECT_EQ(said("select group_concat(ID || ':' || YE) from khsj"), "-1:30.0,1:0.0,7:0.0");
    EXPECT_EQ(said("select count(*) from kjkm where YE <> 0"), "0");
    EXPECT_EQ(said("select count(*) from klb where XT = '1' and NO <> 0"), "0");
    EXPECT_EQ(said("select count(*) from klb where XT <> '1' and NO = 7"), said("select count(*) from klb where XT <> '1'"));
    EXPECT_EQ(said("select count(*) from ygsj"), "2") << "staff stay";
}

TEST_F(SystemRebuildTest, EachMaintainedGroupEmptiesItsTablesAndResetsOnlyItsOwnCounter)
{
    struct Case {
        const char* box;
        std::vector<std::string> emptied;
        std::string counter;  // the klb KMC whose NO goes to 0; "" for none
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"客户资料选择框", {"khsj", "khlbsj"}, "khsj", "往来单位"},
        {"配件资料选择框", {"pjsj", "pjlbsj", "qc"}, "pjsj", "货品物料"},
        {"考勤信息选择框", {"kqdk", "kqsz"}, "", "考勤信息"},
        {"电器分类选择框", {"dqxh", "dqpp", "dqlb"}, "", "电器分类"},
        {"枚举选择框", {"jcxx"}, "", "数据字典"},
        {"选择框14", {"wxxm"}, "", "电器项目库"},
        {"维修资料选择框", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TearDown();
        SetUp();
        std::string seed;
        for (const std::string& t : c.emptied) seed += "insert into " + t + " (ID) values (9040), (-5);";
        if (!seed.empty()) elsewhere(seed);
        elsewhere("update klb set NO = 7");
        const std::string untouched = said("select count(*) from khsj") + said("select count(*) from kqsz");
        openAndRun([&c](SystemRebuildForm& w) {
            testsupport::answerMessages({"确认", "否"});
            tickAndStart(w, {w.findAs<forms::CheckBox>(c.box)});
        });
        for (const std::string& t : c.emptied) EXPECT_EQ(said("select group_concat(ID) from " + t), "-5") << t;
        EXPECT_EQ(said("select group_concat(KMC) from klb where NO = 0"), c.counter);
        EXPECT_EQ(said("select SZ from czjl"), c.caption.empty() ? std::string(kRebuildLogPrefix)
                                                                 : kRebuildLogPrefix + ("<" + c.caption + ">"));
        if (c.caption.empty()) {
            EXPECT_EQ(said("select count(*) from khsj") + said("select count(*) from kqsz"), untouched);
        }
    }
}

TEST_F(SystemRebuildTest, AFailingStatementLeavesEveryTableAsItWasWithTheErrorShownAndLogged)
{
    elsewhere("insert into khsj (ID, BH, MC, YE) values (7, 'K7', '客户', 5); insert into wxsj (ID, BH) values (3, 'WX3');"
              "insert into czjl (ID, MC, RQ, SZ, DJID) values (2, '甲', '2026-01-01 10:00', '旧', '')");
    elsewhere("drop table kqdk");
    const auto snapshot = [this] {
        return said("select group_concat(ID) from khsj") + "|" + said("select group_concat(ID) from wxsj") + "|" +
               said("select group_concat(ID) from czjl where ID = 2") + "|" + said("select sum(YE) from khsj") + "|" +
               said("select sum(NO) from klb") + "|" + said("select count(*) from kqsz");
    };
    const std::string before = snapshot();
    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessage("确认");
        tickAndStart(w, {&w.客户资料选择框, &w.考勤信息选择框, &w.单据选择框});
        EXPECT_TRUE(w.按钮1.enabled());
        EXPECT_TRUE(w.标签1.visible());
        EXPECT_FALSE(w.进度条1.visible());
    });
    EXPECT_TRUE(open) << "the window stays for another attempt";
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages().size(), 2u) << "no restart question";
    EXPECT_NE(messages()[1].find("kqdk"), std::string::npos) << messages()[1];
    EXPECT_EQ(said("select SZ from czjl where ID <> 2"), "系统重建：<删除单据>error:" + messages()[1]);
    EXPECT_EQ(systemRebuildRunning, 0);
}

// The rebuild is one transaction: closing its window meanwhile would gain nothing and lose the last
// question. The close box is refused with the reason on the sheet, no question asked, and the window
// stays to the end, where the restart question comes.
TEST_F(SystemRebuildTest, TheCloseBoxIsRefusedWithTheReasonWhileTheRebuildWorks)
{
    elsewhere("insert into khsj (ID, BH, MC) values (7, 'K7', '客户'); insert into wxsj (ID, BH) values (3, 'WX3')");
    bool closed = true;
    std::string sheetSaid;
    const bool open = openAndRun([&](SystemRebuildForm& w) {
        testsupport::answerMessages({"确认", "否"});
        closeWhileRebuilding(w, [&] {
            closed = w.askToClose();
            sheetSaid = currentWaitForm() ? currentWaitForm()->label.text() : std::string("no sheet");
        });
        tickAndStart(w, {&w.客户资料选择框, &w.单据选择框});
    });
    EXPECT_FALSE(open) << "closed after the last question";
    EXPECT_FALSE(closed);
    EXPECT_EQ(sheetSaid, "正在进行系统重建，完成后才能关闭，请稍候...");
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText, kRestartQuestionText}));
    EXPECT_EQ(platform::shownMessages()[1].type, kMessageYesNo);
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(said("select count(*) from khsj") + said("select count(*) from wxsj"), "00");
    EXPECT_EQ(said("select SZ from czjl"), "系统重建：<删除单据>");
    EXPECT_EQ(systemRebuildRunning, 0);

    // With no rebuild at work the close box closes at once.
    platform::clearShownMessages();
    EXPECT_FALSE(openAndRun([](SystemRebuildForm& w) { EXPECT_TRUE(w.askToClose()); }));
    EXPECT_TRUE(messages().empty());
}

TEST_F(SystemRebuildTest, RestartingEndsTheProgramAndNoBoxTickedStillLogsAndAsks)
{
    const bool open = openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessages({"确认", "是"});
        tickAndStart(w, {});
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText, kRestartQuestionText}));
    EXPECT_EQ(said("select SZ from czjl"), "系统重建：");
}

// What the rebuild's statements do meanwhile, seen from inside one of them: a trigger on the orders
// calls korvel_during_rebuild once, which waits (on whatever thread runs the statement) for the
// window thread to run a timer's ticks, and can leave aside the files a program killed at that moment
// would leave.
struct DuringRebuild {
    std::atomic<int> ticks{0};
    std::atomic<bool> called{false};
    int ticksWhileItRan = 0;
    std::string sheetSaid;
    std::function<void()> alsoThen;

    void install(sqlite3* db)
    {
        ASSERT_EQ(SQLITE_OK, sqlite3_create_function(
                                 db, "korvel_during_rebuild", 0, SQLITE_UTF8, this,
                                 [](sqlite3_context* context, int, sqlite3_value**) {
                                     auto* self = static_cast<DuringRebuild*>(sqlite3_user_data(context));
                                     sqlite3_result_null(context);
                                     if (self->called.exchange(true)) return;
                                     const int from = self->ticks;
                                     // Long enough for any busy machine; reached only when the window thread stood still.
                                     const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                                     while (self->ticks < from + 3 && std::chrono::steady_clock::now() < until)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     self->ticksWhileItRan = self->ticks - from;
                                     if (self->alsoThen) self->alsoThen();
                                 },
                                 nullptr, nullptr));
    }
};

// The documents of a big shop take minutes to delete: they go under the wait sheet, which says what
// works, while the window thread goes on with its events (here a timer's ticks) all through a statement.
TEST_F(SystemRebuildTest, WhileTheDocumentsGoTheSheetStandsAndTheWindowsAnswer)
{
    installWaitWindow();
    // In the write-ahead log, where a plain backup lets every window take input.
    programDatabase.close();
    platform::writePrivateProfileString("数据库", "读写并行", "真", sysIniPath);
    ASSERT_TRUE(dbConnection.open());
    ASSERT_EQ("wal", dbConnection.queryFirst("pragma journal_mode").get("journal_mode"));
    elsewhere("insert into wxsj (ID, BH) values (3, 'WX3'), (4, 'WX4');"
              "create trigger during_rebuild before delete on wxsj begin select korvel_during_rebuild(); end;");
    DuringRebuild during;
    during.install(programDatabase.handle());
    QTimer ticker;
    bool backupSeen = false, windowsTookInput = false, sheetAboveTheWindow = false;
    std::string closeSaid;
    const QWindow* rebuildWindow = nullptr;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++during.ticks;
        if (WaitForm* sheet = currentWaitForm(); sheet && during.called && closeSaid.empty()) {
            during.sheetSaid = sheet->label.text();
            // Owned by the rebuild window, which it would otherwise stand below.
            sheetAboveTheWindow = rebuildWindow && sheet->widget()->windowHandle() &&
                                  sheet->widget()->windowHandle()->transientParent() == rebuildWindow;
            // alt+F4 on the sheet: it stays, saying why.
            QCloseEvent close;
            QCoreApplication::sendEvent(sheet->widget()->windowHandle(), &close);
            closeSaid = currentWaitForm() ? currentWaitForm()->label.text() : std::string("the sheet went");
        }
        // Nothing is begun under the rebuild: the backup before it too lets only the sheet take input.
        if (databaseCopyUnderway()) {
            backupSeen = true;
            windowsTookInput = windowsTookInput || platform::waitInput() != platform::WaitInput::SheetOnly;
        }
    });
    ticker.start(5);
    const bool open = openAndRun([&rebuildWindow](SystemRebuildForm& w) {
        rebuildWindow = w.widget()->windowHandle();
        testsupport::answerMessages({"确认", "否"});
        tickAndStart(w, {&w.单据选择框});
    });
    ticker.stop();
    EXPECT_FALSE(open);
    ASSERT_TRUE(during.called);
    EXPECT_GE(during.ticksWhileItRan, 3) << "the window thread stood still while a statement of the rebuild ran";
    EXPECT_EQ(kRebuildWorkingText, during.sheetSaid);
    EXPECT_TRUE(sheetAboveTheWindow);
    EXPECT_EQ("正在进行系统重建，完成后才能关闭，请稍候...", closeSaid);
    EXPECT_TRUE(backupSeen) << "the backup before the rebuild let no event run";
    EXPECT_FALSE(windowsTookInput) << "windows other than the sheet took input during the backup before the rebuild";
    EXPECT_EQ(nullptr, currentWaitForm()) << "the sheet goes with the rebuild";
    EXPECT_EQ(said("select count(*) from wxsj where ID > 0"), "0");
    EXPECT_EQ(said("select SZ from czjl where ID > 0"), "系统重建：<删除单据>");
    EXPECT_FALSE(fs::exists(dir.file(kRebuildNoteName)));
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    platform::setWaitTextHandler(nullptr);
}

// A rebuild cut short (the program killed in the middle of a statement, as the files it leaves show)
// takes nothing: at the next start everything is as it was, and the start says the rebuild was not
// done, once. A note whose rebuild did end (killed after its commit), and one a running rebuild
// holds, say nothing.
TEST_F(SystemRebuildTest, ARebuildCutShortTakesNothingAndIsSaidAtTheNextStart)
{
    elsewhere("insert into khsj (ID, BH, MC) values (7, 'K7', '客户'); insert into wxsj (ID, BH) values (3, 'WX3');"
              "insert into czjl (ID, MC, RQ, SZ, DJID) values (2, '甲', '2026-01-01 10:00', '旧', '');"
              "create trigger during_rebuild before delete on wxsj begin select korvel_during_rebuild(); end;");
    const std::string before = said("select group_concat(ID) from khsj") + "|" + said("select group_concat(ID) from wxsj") + "|" +
                               said("select group_concat(SZ) from czjl");
    const fs::path killed = dir.file("killed");
    fs::create_directories(killed);
    const std::vector<std::string> left = {fs::path(database).filename().string(), fs::path(database).filename().string() + "-journal",
                                           fs::path(database).filename().string() + "-wal", fs::path(database).filename().string() + "-shm",
                                           kRebuildNoteName};
    DuringRebuild during;
    during.alsoThen = [&] {
        for (const std::string& name : left)
            if (fs::exists(dir.file(name))) fs::copy_file(dir.file(name), killed / name, fs::copy_options::overwrite_existing);
    };
    during.install(programDatabase.handle());
    openAndRun([](SystemRebuildForm& w) {
        testsupport::answerMessages({"确认", "否"});
        tickAndStart(w, {&w.客户资料选择框, &w.单据选择框});
    });
    ASSERT_TRUE(fs::exists(killed / kRebuildNoteName)) << "the note lies in the run folder while the statements run";
    EXPECT_FALSE(fs::exists(dir.file(kRebuildNoteName))) << "and goes with the rebuild";
    ASSERT_EQ(said("select count(*) from khsj where ID > 1"), "0");

    // Killed after its commit, before its note went: the rebuild was done, nothing is said.
    fs::copy_file(killed / kRebuildNoteName, dir.file(kRebuildNoteName));
    EXPECT_EQ("", unfinishedRebuildText());
    EXPECT_FALSE(fs::exists(dir.file(kRebuildNoteName)));

    // Killed in the middle: the files as they were then, opened again.
    programDatabase.close();
    for (const std::string& name : left) {
        fs::remove(dir.file(name));
        if (fs::exists(killed / name)) fs::copy_file(killed / name, dir.file(name));
    }
    // A rebuild that still runs (another program holds its note): nothing said, the note stays.
    {
        platform::FileLock held;
        ASSERT_TRUE(held.open(dir.file(kRebuildNoteName), false));
        ASSERT_EQ(platform::FileLock::Result::Taken, held.exclusive());
        ASSERT_TRUE(dbConnection.open());
        EXPECT_EQ("", unfinishedRebuildText());
        EXPECT_TRUE(fs::exists(dir.file(kRebuildNoteName)));
    }
    const std::string text = unfinishedRebuildText();
    EXPECT_EQ(0u, text.rfind("上次的系统重建（", 0)) << text;
    EXPECT_NE(std::string::npos, text.find(kRebuildNotDoneText)) << text;
    EXPECT_EQ(before, said("select group_concat(ID) from khsj") + "|" + said("select group_concat(ID) from wxsj") + "|" +
                          said("select group_concat(SZ) from czjl"));
    EXPECT_EQ("ok", said("pragma integrity_check"));
    EXPECT_EQ("", unfinishedRebuildText()) << "said once";
}

TEST_F(SystemRebuildTest, EveryDeleteIsGuardedAndTheAdministratorInsertQuotesItsHash)
{
    std::vector<std::string> statements = {"delete from khsj", "  delete from wxsj", "update klb set NO='0' where XT ='1'",
                                           "DELETE from x"};
    guardDeletes(statements);
    EXPECT_EQ(statements, (std::vector<std::string>{"delete from khsj where ID >0", "  delete from wxsj where ID >0",
                                                    "update klb set NO='0' where XT ='1'", "DELETE from x"}));
    const std::string insert = administratorInsert("a'b");
    EXPECT_EQ(insert.rfind("insert into ygsj(ID,BH,MC,", 0), 0u) << insert;
    EXPECT_NE(insert.find("'a''b'"), std::string::npos) << insert;
    EXPECT_EQ(insert.back(), ';');
}

}  // namespace rebuildtest
