// Whole runs of the upgrade program's window on a run folder: applied whole or not at all, the
// clean-up and the start of the main program.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dialogs.h"
#include "platform/enginefailure.h"
#include "platform/forms/app.h"
#include "support/renderingcheck.h"
#include "updater/dataupgradeform.h"
#include "updater/driver.h"
#include "updater/upgradestate.h"
#include "upgradefolder.h"

using namespace updatertest;
namespace fs = std::filesystem;

namespace {

// Opens the window as the program does and lets its first activation run the upgrade.
void runUpgradeWindow(DataUpgradeForm& form)
{
    // load() also queues a start of its own (see the last test). Raising Activated straight
    // afterwards runs the upgrade inside this call, so a test can check the results without
    // pumping events.
    form.load();
    form.raise(forms::ev::Activated);
}

// Tests the owner's execute bit. A file that does not exist makes stat fail and counts as not
// executable, so one check covers both presence and the right to run.
bool executable(const std::string& path)
{
    // The word struct is needed here because the function stat hides the type of the same name.
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

// Lists what an unfinished or badly cleaned install would leave in the run folder: copies still
// waiting under .~sk and replaced files set aside under .~old. An empty result means that the
// renames were either completed or undone.
std::vector<std::string> waitingCopies(const UpgradeFolder& run)
{
    std::vector<std::string> found;
    // The iterator does not descend into subfolders. The first test needs the exact extension,
    // while .~old is found anywhere in the path, so a name with something after it is counted as
    // well.
    for (const auto& entry : fs::directory_iterator(run.dir.path()))
        if (entry.path().extension() == ".~sk" || entry.path().string().find(".~old") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// A package that creates a table, adds a column, adds a row and installs two program files.
std::vector<Step> goodSteps()
{
    // The fields are ID, table or file name, date, kind, names, types, lengths, content and
    // condition. Lists joined by ⊕ pair up by position: MC has type 10 and length 50, JE has type
    // 5 and length 0. The order matters, since step 3 fills the column S4 that step 2 adds and
    // step 4 needs the table from step 1. The dates are all later than the database's starting
    // build, 19.0618, so every step is pending.
    return {
        {"1", "wxpj", "2024.01.01", "1", u(u8"ID⊕MC⊕JE"), u(u8"-1⊕10⊕5"), u(u8"0⊕50⊕0"), "", ""},
        {"2", "kfsj", "2024.01.01", "2", "S4", "10", "50", "", ""},
        {"3", "kfsj", "2024.01.02", "4", u(u8"BH⊕MC⊕S4"), "", "", u(u8"009⊕分仓库⊕新"), ""},
        {"4", "wxpj", "2024.01.02", "4", u(u8"MC⊕JE"), "", "", u(u8"配件⊕12.5"), ""},
        {"5", u(u8"Korvel家电维修管理系统.exe"), "2024.01.03", "0", u(u8"Korvel家电维修管理系统.exe"), "", "",
         u(u8"Korvel家电维修管理系统.exe"), ""},
        {"6", "help.chm", "2024.01.03", "0", "help.chm", "", "", "help.chm", ""},
    };
}

// A test may pass other steps, but the version and the two package files stay valid. A refusal or
// failure then comes from the steps it passed and not from an incomplete package.
void writeGoodPackage(UpgradeFolder& run, std::vector<Step> steps = goodSteps())
{
    run.writeHandOver();
    run.writeVersion("5.03", "24.0305");
    run.writeSteps(steps);
    // The step names the .exe, while the package holds the file under .~sk. The script stands in
    // for the new main program: it appends one line to a file beside itself, so the text tells
    // which program ran and the number of lines how often it was started.
    run.writePackageFile(u(u8"Korvel家电维修管理系统.~sk"), "#!/bin/sh\necho new >> \"$(dirname \"$0\")/main-started.txt\"\n");
    run.writePackageFile("help.~sk", "new help");
}

}  // namespace

TEST(UpgradeRun, AppliesEveryStepStampsInstallsCleansUpAndStartsTheMainProgram)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    // An old help.chm is already there, so this step has to replace a file and not merely add one.
    testsupport::writeFile(run.file("help.chm"), "old help");
    DataUpgradeForm form;
    runUpgradeWindow(form);

    EXPECT_TRUE(platform::shownMessages().empty()) << (platform::shownMessages().empty() ? "" : platform::shownMessages()[0].text);
    EXPECT_EQ(run.sql("select MC || '|' || JE from wxpj"), "配件|12.5");
    EXPECT_EQ(run.sql("select MC || S4 from kfsj where BH='009'"), "分仓库新");
    EXPECT_EQ(run.sql("select XTBB || ' ' || Build || ' ' || YXRQ from xt"), "5.03 24.0305 2024年3月5日");
    // The new main program is in place, may run, and is what started.
    EXPECT_TRUE(executable(run.mainProgram()));
    EXPECT_EQ(testsupport::readFile(run.file("help.chm")), "new help");
    EXPECT_TRUE(waitingCopies(run).empty());
    // Asserted because the next check reads the file that the started program writes. The single
    // line "new" there shows that the replaced program ran, and ran once.
    ASSERT_TRUE(run.mainStarted());
    EXPECT_EQ(testsupport::readFile(run.file("main-started.txt")), "new\n");
    // Cleaned up: the step list and the package folder are gone; the backup stays.
    EXPECT_FALSE(fs::exists(run.file("UpdateMsg.ini")));
    EXPECT_FALSE(fs::exists(run.package));
    // The upgrade keeps its paths in the platform's own form, so they are converted before the
    // file system functions see them.
    const std::string backup = platform::toNativePath(upgradeBackupPath());
    EXPECT_EQ(fs::path(backup).filename().string(), "2024-03-05 10-30-15.qvk");
    // The backup must hold the state before the first step. It still has the old build and no
    // wxpj, although the live database has both been stamped and given that table by now.
    EXPECT_EQ(testsupport::sqlite3Says(backup, "select Build from xt"), "19.0618");
    EXPECT_EQ(testsupport::sqlite3Says(backup, "select count(*) from sqlite_master where name='wxpj'"), "0");
    EXPECT_TRUE(forms::exitRequested());
    // This setting belongs to the forms layer and not to the window, so it outlives the test.
    // Putting it back keeps one test's ending from reaching into the next.
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, AFailingLastStepLeavesEverythingAsItWas)
{
    UpgradeFolder run;
    std::vector<Step> steps = goodSteps();
    // An update of a table that does not exist gets past the check of the package and fails when
    // it is executed. ID 9 places it after the six good steps, so there is a new table, a new
    // column and new rows to take back.
    steps.push_back({"9", "nosuch", "2024.01.04", "5", "XS", "", "", "1", u(u8"ID=¤1¤")});
    writeGoodPackage(run, steps);
    testsupport::writeFile(run.file("help.chm"), "old help");
    const std::string mainBefore = testsupport::readFile(run.mainProgram());
    // The dump is the whole database as text, so comparing it also catches a leftover table or
    // column that a query on single rows would miss.
    const std::string before = run.dump();
    DataUpgradeForm form;
    runUpgradeWindow(form);

    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both complete dumps when they
    // differ.
    EXPECT_TRUE(run.dump() == before);
    EXPECT_EQ(run.sql("select XTBB || ' ' || Build from xt"), "5.02 19.0618");
    EXPECT_TRUE(waitingCopies(run).empty());
    EXPECT_EQ(testsupport::readFile(run.mainProgram()), mainBefore);
    EXPECT_EQ(testsupport::readFile(run.file("help.chm")), "old help");
    // The step's own box waited until the transaction was closed; then the box with the lines and the backup.
    ASSERT_EQ(platform::shownMessages().size(), 2u);
    EXPECT_EQ(platform::shownMessages()[0].text, "  [XS='1'] \r\n\r\n\r\n详细提示：\r\n\r\nno such table: nosuch");
    const platform::ShownMessage& box = platform::shownMessages()[1];
    EXPECT_EQ(box.title, "升级失败!");
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // text begins with the line. The rest of the box is left open because it contains the backup's
    // path.
    EXPECT_EQ(box.text.rfind("\r\n数据修改失败(nosuch错误信息：XS='1')\r\n", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(platform::systemPath(upgradeBackupPath())), std::string::npos);
    // The box tells the user where the backup is, so the file has to survive the clean-up of a
    // failed run too.
    EXPECT_TRUE(fs::exists(platform::toNativePath(upgradeBackupPath())));
    // The run ends as usual: the main program starts on the unchanged database.
    EXPECT_TRUE(run.mainStarted());
    EXPECT_FALSE(fs::exists(run.file("UpdateMsg.ini")));
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, AFailedRenamePutsBackWhatItReplacedAndTakesBackTheDatabase)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    testsupport::writeFile(run.file("help.chm"), "old help");
    const std::string mainBefore = testsupport::readFile(run.mainProgram());
    const std::string before = run.dump();
    DataUpgradeForm form;
    form.load();
    // When the renames begin, the second waiting copy has gone (taken by another program).
    auto shown = upgradeState.showProgress;
    // Wraps the callback that is in place after load(), so anything the window installed still
    // runs. The lambda refers to run and shown by reference and may be called only while this
    // test's locals exist.
    upgradeState.showProgress = [&](const std::string& text) {
        // The progress text serves as the signal that the renames are about to start. Step 5
        // installs the main program and step 6 the help file, so removing the second copy makes
        // the failure come after the first file's turn.
        if (text == "正在改文件名称.......") fs::remove(run.file("help.~sk"));
        shown(text);
    };
    form.raise(forms::ev::Activated);

    // The table and row steps had already succeeded when the rename failed. Files and database
    // have to go back together, or an old program would meet a new database.
    EXPECT_TRUE(run.dump() == before);
    EXPECT_EQ(testsupport::readFile(run.mainProgram()), mainBefore);
    EXPECT_EQ(testsupport::readFile(run.file("help.chm")), "old help");
    EXPECT_TRUE(waitingCopies(run).empty());
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_NE(platform::shownMessages()[0].text.find("文件改名失败："), std::string::npos);
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, RefusedPackagesChangeNothing)
{
    // A case replaces the good package's steps and the version text. "what" labels a failed check,
    // and "line" is the first line the refusal box must show. The first case keeps the good steps,
    // so the missing version is its sole fault.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* xtbb;
        const char* line;
    } cases[] = {
        {"empty version", goodSteps(), "", "升级包版本文件bb.ini缺少XtBB或Build"},
        {"parent folder", {{"1", "x", "2024.01.01", "0", "help.chm", "", "", "..\\help.chm", ""}}, "5.03", "升级包步骤File1的目标文件名不在程序目录内：..\\help.chm"},
        {"absolute source", {{"1", "x", "2024.01.01", "0", "/etc/passwd", "", "", "p.txt", ""}}, "5.03", "升级包步骤File1的源文件名不在升级包内：/etc/passwd"},
        {"drive", {{"1", "x", "2024.01.01", "0", "help.chm", "", "", "C:\\help.chm", ""}}, "5.03", "升级包步骤File1的目标文件名不在程序目录内：C:\\help.chm"},
        {"itself", {{"1", "x", "2024.01.01", "0", "help.chm", "", "", "UPDATE.exe", ""}}, "5.03", "升级包步骤File1要替换正在运行的升级程序：UPDATE.exe"},
        {"missing source", {{"1", "x", "2024.01.01", "0", "none.dll", "", "", "none.dll", ""}}, "5.03", "升级包步骤File1的文件在升级包中不存在：none.dll"},
        {"unequal lists", {{"1", "t", "2024.01.01", "1", u(u8"ID⊕MC"), "-1", u(u8"0⊕50"), "", ""}}, "5.03", "升级包步骤File1的列表项数不一致(t)"},
        // The live database, its journal and the settings: a copy there lands in the file the run deletes.
        {"the database", {{"1", "x", "2024.01.01", "0", "help.chm", "", "", "kv_data.wdb", ""}}, "5.03", "升级包步骤File1要替换正在使用的数据库或设置文件：kv_data.wdb"},
        // A line break would cut the value in the step list.
        {"a line break", {{"1", "jcxx", "2024.01.01", "4", u(u8"MC⊕BZ"), "", "", u(u8"第一行\r\n第二行⊕备注"), ""}}, "5.03", "升级包步骤File1(jcxx)的内容含有换行符，不能写入升级步骤"},
    };
    for (const Case& c : cases) {
        UpgradeFolder run;
        writeGoodPackage(run, c.steps);
        // Written after the good package so that it overwrites the version there. For the other
        // cases this puts the same 5.03 back.
        run.writeVersion(c.xtbb, "24.0305");
        const std::string before = run.dump();
        {
            DataUpgradeForm form;
            runUpgradeWindow(form);
        }
        EXPECT_TRUE(run.dump() == before) << c.what;
        EXPECT_TRUE(waitingCopies(run).empty()) << c.what;
        // No backup folder shows that the refusal comes before the run prepares any change, not
        // after an attempt that was undone.
        EXPECT_FALSE(fs::exists(run.dir.path() + "/backup")) << c.what;
        ASSERT_EQ(platform::shownMessages().size(), 1u) << c.what;
        EXPECT_EQ(platform::shownMessages()[0].title, "升级失败!");
        EXPECT_EQ(platform::shownMessages()[0].text.rfind(std::string("\r\n") + c.line + "\r\n", 0), 0u)
            << c.what << ": " << platform::shownMessages()[0].text;
        // A refused package must not keep the user from working: the installed main program is
        // started all the same.
        EXPECT_TRUE(run.mainStarted()) << c.what;
        forms::setEndWhenNoWindowLeft(false);
    }
}

// Another workstation holds the write lock: the refusal says so in Chinese, the engine's words go to the log.
TEST(UpgradeRun, AnotherWorkstationsLockIsToldInChinese)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    // This test uses the upgrade's connection directly, without a window, because the lock has to
    // be taken between opening the database and applying the steps.
    ASSERT_TRUE(openUpgradeDatabase());
    // Shortens the wait for the lock to 50 milliseconds, so the refusal comes quickly. It has to
    // be set on this connection, since SQLite keeps the busy timeout per connection.
    sqlite3_busy_timeout(upgradeState.upgradeDatabase, 50);
    sqlite3* other = nullptr;
    // SQLite locks work between connections, even within one process, so a second connection can
    // play the other workstation.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(run.database.c_str(), &other));
    // "begin immediate" takes the write lock at once. A plain "begin" would hold no lock until its
    // first write, and the upgrade would go ahead.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr));
    // The step list is empty, so the refusal can come from nothing but the lock.
    EXPECT_EQ(UpgradeOutcome::Refused, applyCheckedSteps({}));
    sqlite3_close(other);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    const std::string& text = platform::shownMessages()[0].text;
    EXPECT_EQ(text.rfind(std::string("\r\n数据库正在被使用，无法开始升级：") + kDatabaseBusyText + "\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("locked"), std::string::npos) << text;
}

TEST(UpgradeRun, ThePackageAppliedAgainChangesNothingAndSaysSo)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    {
        DataUpgradeForm form;
        runUpgradeWindow(form);
    }
    forms::setEndWhenNoWindowLeft(false);
    // The first run must have been clean. Otherwise the single box expected below could belong to
    // it and not to the second run.
    ASSERT_TRUE(platform::shownMessages().empty());
    ASSERT_TRUE(run.mainStarted());
    // Removes the mark of the first start, so that the last check proves a start by the second
    // run.
    std::remove(run.file("main-started.txt").c_str());
    // The first run's clean-up deleted the package folder, so it has to exist again before the
    // same package is written into it.
    fs::create_directories(run.package);
    writeGoodPackage(run);
    const std::string before = run.dump();
    {
        DataUpgradeForm form;
        runUpgradeWindow(form);
    }
    // The first run stamped build 24.0305, which reads as 2024.03.05. The steps are dated
    // 2024.01.01 to 2024.01.03 and are no longer later than the build, so none is pending.
    EXPECT_TRUE(run.dump() == before);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, "升级包中没有需要升级的步骤，数据库已是这个版本。\r\n\r\n数据库和程序文件都没有改动。");
    // No second backup: nothing was about to change.
    EXPECT_EQ(std::distance(fs::directory_iterator(run.dir.path() + "/backup"), fs::directory_iterator()), 1);
    EXPECT_TRUE(run.mainStarted());
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, WithoutTheHandOverNothingRunsButTheRunEndsAsUsual)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    // Overwrites the hand-over that writeGoodPackage has just written. The package itself is
    // complete, so the missing hand-over alone stops the upgrade; clean-up and the start of the
    // main program still follow, without a box.
    run.writeHandOver("");
    const std::string before = run.dump();
    DataUpgradeForm form;
    runUpgradeWindow(form);
    EXPECT_TRUE(run.dump() == before);
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_FALSE(fs::exists(run.dir.path() + "/backup"));
    EXPECT_FALSE(fs::exists(run.file("UpdateMsg.ini")));
    EXPECT_FALSE(fs::exists(run.package));
    EXPECT_TRUE(run.mainStarted());
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, AMissingDatabaseEndsTheProgramWithoutTheMainProgram)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    fs::remove(run.database);
    DataUpgradeForm form;
    runUpgradeWindow(form);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, "数据库连接失败！\r\n程序将退出！");
    EXPECT_EQ(platform::shownMessages()[0].title, "升级失败");
    EXPECT_FALSE(fs::exists(run.file("UpdateMsg.ini")));
    // Unlike the other endings, this one leaves the package folder in place, though the step list
    // is removed.
    EXPECT_TRUE(fs::exists(run.package));
    // By default SQLite creates a missing database file on opening. An empty file left here would
    // hide the loss of the real one from the next program that opens it.
    EXPECT_FALSE(fs::exists(run.database));
    EXPECT_FALSE(run.mainStarted());
    EXPECT_TRUE(forms::exitRequested());
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, AMainProgramThatCannotStartIsReportedAndTheWindowMayClose)
{
    UpgradeFolder run;
    run.writeHandOver();
    run.writeVersion();
    run.writeSteps({});
    // With no steps and no main program, the upgrade itself succeeds and the start is the one
    // thing that can fail.
    fs::remove(run.mainProgram());
    DataUpgradeForm form;
    form.load();
    EXPECT_FALSE(form.askToClose());  // while the upgrade runs it stays
    form.raise(forms::ev::Activated);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_NE(platform::shownMessages()[0].text.find("升级程序无法启动主程序"), std::string::npos);
    // The version is stamped even though the package has no steps, and the failed start does not
    // take it back.
    EXPECT_EQ(run.sql("select Build from xt"), "24.0305");
    // No exit is requested, so the window stays and the user closes it; askToClose() now allows
    // what it refused before the run.
    EXPECT_FALSE(forms::exitRequested());
    EXPECT_TRUE(form.askToClose());
}

TEST(UpgradeRun, Routine45To46OnAnOldStyleDatabase)
{
    UpgradeFolder run;
    run.writeHandOver();
    run.writeVersion();
    // Kind 6 runs a fixed routine chosen by its date, here 2010.11.18. The build '09.0101' set
    // below reads as 2009.01.01, which is earlier, so the step is pending.
    run.writeSteps({{"1", "", "2010.11.18", "6", "", "", "", "", ""}});
    // An old database: xt with the column Bulid, the custom column table dylm, templates without BZ.
    run.sql("drop table xt; create table xt (ID INTEGER PRIMARY KEY, XTBB CHAR(20), Bulid CHAR(20), YXRQ CHAR(20));"
            " insert into xt values (1, '4.5', '09.0101', '');"
            " alter table zdylm rename to dylm;"
            " drop table dylb; create table dylb (ID INTEGER PRIMARY KEY, MC CHAR(100), WJM CHAR(100), BZ CHAR(100));"
            " insert into dylb values (1, 'a', 'a.frf', 'h1'), (2, 'b', 'sub\\b.frf', 'h2'), (3, 'c', 'none.frf', 'h3');");
    fs::create_directories(run.dir.path() + "/Report");
    // The length is given because the text has a zero byte in the middle and would otherwise end
    // after the first A. The routine must store all three bytes, seen below as 410041.
    testsupport::writeFile(run.dir.path() + "/Report/a.frf", std::string("A\0A", 3));
    // The row names this file as sub\b.frf, but it lies directly in Report. It is found all the
    // same, so the folder part of the stored name does not count.
    testsupport::writeFile(run.dir.path() + "/Report/b.frf", "BB");
    DataUpgradeForm form;
    runUpgradeWindow(form);

    EXPECT_TRUE(platform::shownMessages().empty()) << (platform::shownMessages().empty() ? "" : platform::shownMessages()[0].text);
    EXPECT_EQ(run.sql("select count(*) from sqlite_master where name='dylm'"), "0");
    EXPECT_EQ(run.sql("select count(*) from sqlite_master where name='zdylm'"), "1");
    EXPECT_EQ(run.sql("select BH || MC || XS from kfsj"), "00001总仓库假");
    EXPECT_EQ(run.sql("select group_concat(name || ' ' || type, ', ') from pragma_table_info('xt')"),
              "ID INTEGER, XTBB CHAR(20), Build TEXT(100), YXRQ CHAR(20)");
    EXPECT_EQ(run.sql("select XTBB || ' ' || Build from xt"), "5.03 24.0305");
    // HLX now holds the old text of BZ, and BZ holds the bytes of the report file. hex() gives
    // empty text for null as well as for an empty value, so the next line settles which of them
    // row 3 has.
    EXPECT_EQ(run.sql("select group_concat(ID || ':' || HLX || ':' || hex(BZ), ' ') from dylb"), "1:h1:410041 2:h2:4242 3:h3:");
    EXPECT_EQ(run.sql("select count(*) from dylb where BZ is null"), "1");  // no report file: left as it was
    // The routine writes steps of its own into UpdateMsg1.ini, numbered with a minus sign. The
    // section checked here is the one that adds the new BZ column to dylb.
    const std::string sections = testsupport::gbkFileAsUtf8(run.file("UpdateMsg1.ini"));
    EXPECT_NE(sections.find(u(u8"[File-1]\r\nName=dylb\r\nVer=2.2\r\nDate=2010.10.28\r\nReadme=更改字估\r\nSize=\r\n字段名=BZ\r\n字段类型=11\r\n附加内容=0\r\n内容=\r\nCheckType=2\r\n")),
              std::string::npos);
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, Routine501To502AppliedWithThePackageOrTakenBackWhole)
{
    std::vector<Step> steps = goodSteps();
    steps.push_back({"9", "", "2019.06.18", "6", "", "", "", "", ""});
    {
        UpgradeFolder run;
        writeGoodPackage(run, steps);
        // The build the run folder starts with, 19.0618, equals the routine's date, and an equal
        // date is not pending. 13.0101 reads as 2013.01.01 and makes it pending.
        run.sql("update xt set Build='13.0101'; update khsj set KFBZ = '';");  // older than the routine: it is pending
        DataUpgradeForm form;
        runUpgradeWindow(form);
        EXPECT_TRUE(platform::shownMessages().empty()) << (platform::shownMessages().empty() ? "" : platform::shownMessages()[0].text);
        EXPECT_EQ(run.sql("select XTBB || ' ' || Build from xt"), "5.03 24.0305");
        EXPECT_EQ(run.sql("select count(*) from khsj where KFBZ <> '真'"), "0");
        EXPECT_TRUE(run.mainStarted());
    }
    UpgradeFolder run;
    writeGoodPackage(run, steps);
    // Without hfxx the routine fails. It has ID 9 and runs after the good steps, so the unchanged
    // dump below shows that their work is undone with it.
    run.sql("update xt set Build='13.0101'; drop table hfxx;");
    const std::string before = run.dump();
    DataUpgradeForm form;
    runUpgradeWindow(form);
    EXPECT_TRUE(run.dump() == before);
    ASSERT_EQ(platform::shownMessages().size(), 2u);  // the engine's message held back, then the outcome
    EXPECT_NE(platform::shownMessages()[0].text.find("hfxx"), std::string::npos);
    EXPECT_NE(platform::shownMessages()[1].text.find("更新固定子程序501_502失败"), std::string::npos);
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, WindowRendering)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    DataUpgradeForm form;
    form.load();
    EXPECT_EQ(form.outerHeight(), 185);
    EXPECT_EQ(form.caption(), "数据升级");
    const std::string png = testsupport::renderingPath("updater", "data_upgrade");
    auto shown = upgradeState.showProgress;
    bool rendered = false;
    upgradeState.showProgress = [&](const std::string& text) {
        shown(text);
        // The picture is taken during the first row step and after shown() has set the text,
        // because the window has progress to show only while the run is under way. The flag keeps
        // later row steps from saving again.
        if (!rendered && text.rfind("添加新数据", 0) == 0) rendered = form.savePng(png);
    };
    form.raise(forms::ev::Activated);
    ASSERT_TRUE(rendered);
    const QImage image = testsupport::readRendering(png);
    // Counts dark pixels and does not compare pictures, so small differences between fonts do not
    // matter. More than 40 means that the label's text was really painted.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form.widget(), form.标签_显示.widget())), 40);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form.widget(), form.标签2.widget())), 40);
    forms::setEndWhenNoWindowLeft(false);
}

TEST(UpgradeRun, StartsOnceShownEvenWithoutActivationAndOnlyOnce)
{
    UpgradeFolder run;
    writeGoodPackage(run);
    {
        DataUpgradeForm form;
        form.load();
        forms::pumpEvents();  // no activation: the posted start runs the upgrade
        EXPECT_EQ(run.sql("select Build from xt"), "24.0305");
        ASSERT_TRUE(run.mainStarted());
        form.raise(forms::ev::Activated);  // a later activation starts nothing more
    }
    // The window is gone by now. Pumping once more shows that nothing left in the queue starts a
    // second run.
    forms::pumpEvents();
    EXPECT_EQ(testsupport::readFile(run.file("main-started.txt")), "new\n");
    // A second run would have added another row 009, as the step is a plain insert.
    EXPECT_EQ(run.sql("select count(*) from kfsj where BH='009'"), "1");
    forms::setEndWhenNoWindowLeft(false);
}
