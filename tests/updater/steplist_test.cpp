// The step list: the build date rule, the sections written from the package's step table, and
// the check of a package before anything is applied.
#include <gtest/gtest.h>

#include "platform/ini.h"
#include "updater/driver.h"
#include "updater/routines.h"
#include "updater/steplist.h"
#include "updater/upgradestate.h"
#include "upgradefolder.h"

using namespace updatertest;

TEST(UpgradeStepList, PendingRowsBecomeNumberedSectionsWithTheKeysOfTheirKind)
{
    UpgradeFolder run;
    run.writeHandOver();
    run.writeVersion("5.03", "24.0305");
    // The rows are deliberately out of order, and two are dated on or before the build 2019.06.18.
    // The other five cover kinds 4, 0, 5 and 1 and one unknown kind.
    run.writeSteps({
        {"7", "kfsj", "2024.01.02", "4", u(u8"BH⊕MC"), "", "", u(u8"001⊕总仓库"), ""},
        {"3", "old", "2019.06.18", "4", "BH", "", "", "x", ""},  // not later than the build: not pending
        {"12", "x.exe", "2024.01.03", "0", "x.exe", "", "", "x.exe", ""},
        {"9", "kfsj", "2024.01.02", "5", "XS", "", "", u(u8"假"), u(u8"ID=¤3¤")},
        {"15", "t", "2024.01.04", "1", u(u8"ID⊕MC"), u(u8"-1⊕10"), u(u8"0⊕50"), "", ""},
        {"16", "", "2010.11.18", "6", "", "", "", "", ""},  // older than the build: not pending
        {"17", "", "2024.01.05", "9", "z", "", "", "z", ""},
    });
    ASSERT_TRUE(openUpgradeDatabase());
    prepareUpgradeSteps();
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
    // The stored build 19.0618 is turned into a full date: 20 before the year, then month 06 and
    // day 18. The step dates have the same form, so comparing them as text also orders them by
    // time.
    EXPECT_EQ(upgradeState.buildDateText, "2019.06.18");

    std::vector<std::string> sections;
    ASSERT_TRUE(readStepList(sections));
    // Sections are numbered without gaps, in the numeric order of the IDs: 7, 9, 12, 15 and 17
    // become File1 to File5. Sorted as text, 12 would come before 7.
    EXPECT_EQ(sections, (std::vector<std::string>{"File1", "File2", "File3", "File4", "File5"}));
    const std::vector<std::string> common = {"Name", "Ver", "Date", "Readme", "Size"};
    auto keys = [&](const char* section) { return platform::getPrivateProfileKeys(section, upgradeState.updateMsgIniPath); };
    // Builds the expected key list in file order: the common keys, those of the step's kind, then
    // CheckType. The comparison therefore fails on a changed order as well as on a missing key.
    auto with = [&](std::vector<std::string> own) {
        std::vector<std::string> all = common;
        all.insert(all.end(), own.begin(), own.end());
        all.push_back("CheckType");
        return all;
    };
    EXPECT_EQ(keys("File1"), with({"字段名", "内容"}));  // ID 7, kind 4
    EXPECT_EQ(keys("File2"), with({"字段名", "内容", "ID"}));  // ID 9, kind 5
    EXPECT_EQ(keys("File3"), with({"FileSrc", "FileDes"}));  // ID 12, kind 0
    EXPECT_EQ(keys("File4"), with({"字段名", "类型", "字段类型", "附加内容", "附加类型信息", "自增量标记", "列内容为空", "内容"}));
    EXPECT_EQ(keys("File5"), with({}));  // an unknown kind: common keys only
    // The hand-over stays ahead of the written sections; the file is GBK, read back by iconv.
    const std::string text = testsupport::gbkFileAsUtf8(run.file("UpdateMsg.ini"));
    EXPECT_LT(text.find(u(u8"[升级]")), text.find("[kvjdwxglxt]"));
    EXPECT_NE(text.find(u(u8"[File1]\r\nName=kfsj\r\nVer=2.3\r\nDate=2024.01.02\r\nReadme=说明\r\nSize=1K\r\n字段名=BH⊕MC\r\n内容=001⊕总仓库\r\nCheckType=4\r\n")),
              std::string::npos);
    EXPECT_NE(text.find("XtBB=5.03\r\nBuild=24.0305\r\n"), std::string::npos);
    // The condition is stored with its ¤ marks; they are not yet turned into quotes in the list.
    EXPECT_EQ(platform::getPrivateProfileString("File2", "ID", "", upgradeState.updateMsgIniPath), "ID=¤3¤");
}

TEST(UpgradeStepList, BuildFaultsAreRecordedAndTheQueryComparesWithTheTextAsRead)
{
    struct Case {
        const char* build;
        std::vector<std::string> lines;
        std::size_t pending;
    } cases[] = {
        // Three parts: the text stays and every row whose date begins with "20" is pending.
        {"19.06.18", {"版本时间发生未知错误", "版本日期错误"}, 2},
        // 2019.61.18: "2019.07.01" sorts before it.
        {"19.618", {"版本日期错误"}, 0},
    };
    for (const Case& c : cases) {
        UpgradeFolder run;
        run.writeVersion();
        // One row is dated after the year 2019.06 and one long before it, so the number pending
        // shows which text the dates were compared with.
        run.writeSteps({{"1", "t", "2019.07.01", "4", "A", "", "", "1", ""}, {"2", "t", "2000.01.01", "4", "A", "", "", "1", ""}});
        run.sql(std::string("update xt set Build='") + c.build + "'");
        ASSERT_TRUE(openUpgradeDatabase());
        prepareUpgradeSteps();
        // A faulty build date is recorded but does not stop the preparation: the step list is
        // still written and is counted below.
        EXPECT_EQ(upgradeState.upgradeErrors, c.lines) << c.build;
        std::vector<std::string> sections;
        readStepList(sections);
        EXPECT_EQ(sections.size(), c.pending) << c.build;
    }
}

TEST(UpgradeStepList, OldDatabaseWithoutRowsOrWithTheOldColumnName)
{
    {
        UpgradeFolder run;
        run.writeVersion();
        run.writeSteps({});
        // Without a row in xt no build can be read. That one fault leads to three lines, in the
        // order in which reading, splitting and checking the date fail.
        run.sql("delete from xt");
        ASSERT_TRUE(openUpgradeDatabase());
        prepareUpgradeSteps();
        EXPECT_EQ(upgradeState.upgradeErrors,
                  (std::vector<std::string>{"读版本时间数据失败", "版本时间发生未知错误", "版本日期错误"}));
    }
    {
        UpgradeFolder run;
        run.writeVersion();
        run.writeSteps({});
        // Some old databases spell the column Bulid. The same date must come out of it, without an
        // error line.
        run.sql("alter table xt rename column Build to Bulid");
        ASSERT_TRUE(openUpgradeDatabase());
        prepareUpgradeSteps();
        EXPECT_TRUE(upgradeState.upgradeErrors.empty());
        EXPECT_EQ(upgradeState.buildDateText, "2019.06.18");
    }
}

TEST(UpgradeStepList, MissingPackageDatabaseOrStepTable)
{
    // No step table is written, so the package folder has no update.upd and the first preparation
    // fails when it opens that file.
    UpgradeFolder run;
    run.writeVersion();
    ASSERT_TRUE(openUpgradeDatabase());
    prepareUpgradeSteps();
    EXPECT_EQ(upgradeState.upgradeErrors, (std::vector<std::string>{"数据库连接失败！"}));

    // Error lines add up across calls, so the first one is cleared to see what the second call
    // records by itself.
    upgradeState.upgradeErrors.clear();
    // Now the file opens as a database but lacks the step table, which gives a different line from
    // a missing file.
    EXPECT_EQ(shell("sqlite3 '" + run.package + "/update.upd' 'create table other (a)'"), 0);
    prepareUpgradeSteps();
    EXPECT_EQ(upgradeState.upgradeErrors, (std::vector<std::string>{"数据表打开失败！"}));
}

TEST(UpgradeStepList, YesterdaysPackageFolderServesARunBegunBeforeMidnight)
{
    UpgradeFolder run;
    // Subtracting 1 from the date goes back one day, and the package folder is named after the
    // day.
    const std::string yesterday = platform::toNativePath(packageFolderOf(platform::currentDateTime() - 1));
    std::filesystem::rename(run.package, yesterday);
    // The folder was moved, not copied, so today's folder no longer exists. The helpers that write
    // the version and the steps must follow it to the new place.
    run.package = yesterday;
    // Build 24.0304 differs from the usual 24.0305, so finding it in the step list proves that the
    // version was read from yesterday's folder.
    run.writeVersion("5.03", "24.0304");
    run.writeSteps({});
    ASSERT_TRUE(openUpgradeDatabase());
    prepareUpgradeSteps();
    EXPECT_EQ(platform::toNativePath(upgradeState.packageFolder), yesterday);
    EXPECT_EQ(platform::getPrivateProfileString("kvjdwxglxt", "Build", "", upgradeState.updateMsgIniPath), "24.0304");
}

TEST(UpgradeRoutineDates, AFailingRoutineRecordsItsLineOncePerStep)
{
    UpgradeFolder run;
    // Text that is no date selects no routine. That counts as success and records nothing.
    EXPECT_TRUE(runFixedRoutine("abc"));
    EXPECT_TRUE(runFixedRoutine(""));
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
    // No database has been opened in this test, so a routine that is selected must fail. The three
    // spellings are all read as dates: the two of 2013 select 46_501 and 2019-6-18 selects
    // 501_502.
    EXPECT_FALSE(runFixedRoutine("2013.05.18"));
    EXPECT_FALSE(runFixedRoutine("2013.0518"));
    EXPECT_FALSE(runFixedRoutine("2019-6-18"));
    // One line for each failing call. The second failure of 46_501 is recorded again and not
    // merged with the first.
    ASSERT_EQ(upgradeState.upgradeErrors.size(), 3u);
    EXPECT_EQ(upgradeState.upgradeErrors[0].rfind("更新固定子程序46_501失败", 0), 0u);
    EXPECT_EQ(upgradeState.upgradeErrors[1].rfind("更新固定子程序46_501失败", 0), 0u);
    EXPECT_EQ(upgradeState.upgradeErrors[2].rfind("更新固定子程序501_502失败", 0), 0u);
}
