// Each step kind on a real database, with the examples the maker's packages carry, checked with
// the sqlite3 program.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include "support/indexkeys.h"
#include "platform/dialogs.h"
#include "platform/substringkeys.h"
#include "updater/driver.h"
#include "updater/steplist.h"
#include "updater/steps.h"
#include "updater/upgradestate.h"
#include "upgradefolder.h"

using namespace updatertest;

namespace {

// A run folder whose step list holds the given steps as File1, File2, ...
class StepsRun : public UpgradeFolder {
public:
    explicit StepsRun(const std::vector<Step>& steps)
    {
        writeHandOver();
        writeVersion();
        writeSteps(steps);
        EXPECT_TRUE(openUpgradeDatabase());
        prepareUpgradeSteps();
        EXPECT_TRUE(readStepList(sections));
        EXPECT_EQ(sections.size(), steps.size());
    }
    std::vector<std::string> sections;
};

Step step(const char* kind, const std::string& table, const std::string& names, const std::string& types,
          const std::string& lengths, const std::string& content, const std::string& condition = {})
{
    static int id = 0;
    return {std::to_string(++id), table, "2024.01.01", kind, names, types, lengths, content, condition};
}

}  // namespace

TEST(UpgradeTableSteps, CreateTableDeclaresTheTypesOfTheNumbers)
{
    StepsRun run({step("1", "t", u(u8"ID⊕MC⊕JE"), u(u8"-1⊕10⊕5"), u(u8"0⊕50⊕0"), ""),
                  step("1", "u", u(u8"A⊕B⊕C⊕D⊕E"), u(u8"0⊕3⊕11⊕12⊕9"), u(u8"0⊕0⊕0⊕0⊕0"), ""),
                  step("1", "t", "X", "3", "0", "")});
    EXPECT_EQ(createTableStep("File1"), 0);
    EXPECT_EQ(run.sql("select sql from sqlite_master where name='t'"), "CREATE TABLE t (ID INTEGER PRIMARY KEY, MC TEXT(50), JE NUMERIC)");
    EXPECT_EQ(createTableStep("File2"), 0);
    EXPECT_EQ(run.sql("select sql from sqlite_master where name='u'"), "CREATE TABLE u (A, B INTEGER, C BLOB, D TEXT, E NONE)");
    EXPECT_EQ(upgradeState.createdTables, (std::vector<std::string>{"t", "u"}));
    // A table that exists already: the line with the engine's message.
    EXPECT_EQ(createTableStep("File3"), 1);
    ASSERT_EQ(upgradeState.upgradeErrors.size(), 1u);
    EXPECT_EQ(upgradeState.upgradeErrors[0], "表添加失败t错误信息：table t already exists)");
}

TEST(UpgradeTableSteps, AddColumnsKeepsAllOrNone)
{
    StepsRun run({step("2", "khsj", "S4", "10", "50", ""), step("2", "dylb", "BZ2", "11", "0", ""),
                  step("2", "dylb", "I9", "3", "0", ""), step("2", "dylb", "B9", "11", "50", ""),
                  step("2", "kfsj", u(u8"N1⊕MC"), u(u8"10⊕10"), u(u8"20⊕20"), "")});
    for (const std::string& s : run.sections) EXPECT_EQ(addColumnsStep(s), 0);
    EXPECT_EQ(run.sql("select type from pragma_table_info('khsj') where name='S4'"), "CHAR(50)");
    EXPECT_EQ(run.sql("select type from pragma_table_info('dylb') where name='BZ2'"), "");
    EXPECT_EQ(run.sql("select type from pragma_table_info('dylb') where name='I9'"), "INTEGER(0)");
    // No type before "(50)": refused and taken back; the second column of kfsj exists, so the first goes too.
    EXPECT_EQ(run.sql("select count(*) from pragma_table_info('dylb') where name='B9'"), "0");
    EXPECT_EQ(run.sql("select count(*) from pragma_table_info('kfsj') where name='N1'"), "0");
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
}

TEST(UpgradeTableSteps, RebuildRenamesAndRetypesKeepingRowsAndOtherDeclarations)
{
    StepsRun run({step("3", "t", "A", "10", "100", "B"), step("3", "kfsj", "nothing", "10", "10", "other")});
    run.sql("create table t (ID INTEGER PRIMARY KEY, A CHAR(100), C CHAR(20)); insert into t values (5, 'x', '00001'), (9, 'y', '007')");
    EXPECT_TRUE(rebuildTableStep("File1"));
    EXPECT_EQ(run.sql("select group_concat(name || ' ' || type, ', ') from pragma_table_info('t')"),
              "ID INTEGER, B TEXT(100), C CHAR(20)");
    EXPECT_EQ(run.sql("select pk from pragma_table_info('t') where name='ID'"), "1");
    // The unchanged CHAR column keeps its text: '00001' is not read back as 1.
    EXPECT_EQ(run.sql("select group_concat(ID || ':' || B || ':' || C, ' ') from t"), "5:x:00001 9:y:007");
    EXPECT_EQ(run.sql("select count(*) from sqlite_master where name like '__temp_%'"), "0");

    // A name that is no column: the table is copied unchanged, rows and declarations alike.
    const std::string before = run.sql("select sql from sqlite_master where name='kfsj'");
    const std::string rows = run.sql("select * from kfsj order by ID");
    EXPECT_TRUE(rebuildTableStep("File2"));
    EXPECT_EQ(run.sql("select group_concat(name || ' ' || type, ', ') from pragma_table_info('kfsj')"),
              "ID INTEGER, BH CHAR(50), MC CHAR(100), KFDZ CHAR(200), DH CHAR(50), YGID CHAR(20), LXR CHAR(100), BZ TEXT, "
              "XS CHAR(10), SX1 CHAR(10), SX2 CHAR(10), SXYGID CHAR(20), MDID CHAR(20)");
    EXPECT_EQ(run.sql("select * from kfsj order by ID"), rows);
    EXPECT_FALSE(before.empty());
}

TEST(UpgradeTableSteps, FailedRebuildLeavesTheTableAsItWas)
{
    // NUMERIC(10,2) splits into two parts; the copy then fails and is taken back.
    StepsRun run({step("3", "m", "A", "10", "10", "B")});
    run.sql("create table m (ID INTEGER PRIMARY KEY, A CHAR(10), P NUMERIC(10,2)); insert into m values (1, 'a', 2.5)");
    const std::string before = run.dump();
    EXPECT_FALSE(rebuildTableStep("File1"));
    EXPECT_TRUE(run.dump() == before);
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
}

TEST(UpgradeRowSteps, AddAndUpdateRowsAsTheMakerWroteThem)
{
    StepsRun run({step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"001⊕总仓库")),
                  step("5", "kfsj", "XS", "", "", u(u8"假"), u(u8"BH=¤001¤")),
                  step("5", "kfsj", "SX1", "", "", "1"),
                  step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"002⊕甲,乙"))});
    EXPECT_EQ(addRowsStep("File1"), 0);
    EXPECT_EQ(updateRowsStep("File2"), 0);
    EXPECT_EQ(run.sql("select BH || MC || XS from kfsj where BH='001'"), "001总仓库假");
    EXPECT_EQ(updateRowsStep("File3"), 0);  // no condition: every row
    EXPECT_EQ(run.sql("select count(*) from kfsj where SX1='1'"), run.sql("select count(*) from kfsj"));
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());

    // A "," inside a value splits the insert's pairs: it fails, says so and names the step.
    platform::clearShownMessages();
    EXPECT_EQ(addRowsStep("File4"), 1);
    ASSERT_EQ(upgradeState.upgradeErrors.size(), 1u);
    EXPECT_EQ(upgradeState.upgradeErrors[0], "数据添加失败(File4_kfsj错误信息：BH='002',MC='甲,乙')");
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text.rfind("  [kfsj] 数据新增出错啦！\r\n\r\n\r\n详细提示：\r\n\r\n", 0), 0u);
}

TEST(UpgradeRowSteps, FailedUpdateShowsThePairsAndRecordsItsLine)
{
    StepsRun run({step("5", "nosuch", "XS", "", "", "1", u(u8"ID=¤3¤"))});
    EXPECT_EQ(updateRowsStep("File1"), 1);
    EXPECT_EQ(upgradeState.upgradeErrors, (std::vector<std::string>{"数据修改失败(nosuch错误信息：XS='1')"}));
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, "  [XS='1'] \r\n\r\n\r\n详细提示：\r\n\r\nno such table: nosuch");
}

TEST(UpgradeRowSteps, InsertOrUpdateByTheIdAsANumber)
{
    UpgradeFolder run;
    ASSERT_TRUE(openUpgradeDatabase());
    for (const char* id : {"", "0", "abc"}) EXPECT_TRUE(insertOrUpdateRow("kfsj", " BH='x',　MC='y'", id)) << id;
    EXPECT_EQ(run.sql("select count(*) from kfsj where BH='x' and MC='y'"), "3");
    const std::string id = run.sql("select max(ID) from kfsj");
    EXPECT_TRUE(insertOrUpdateRow("kfsj", "MC='z'", id));
    EXPECT_EQ(run.sql("select MC from kfsj where ID=" + id), "z");
    EXPECT_FALSE(insertOrUpdateRow("kfsj", "BH", ""));  // no "=": an empty column name
}

namespace {

struct RowCase {
    const char* table;
    const char* names;
    const char* values;
};

// The rows of r and s, every value with its type, read through the run's own connection (the
// changes of a savepoint are not visible to another reader).
std::vector<std::vector<std::string>> rowsOfRAndS()
{
    UpgradeRows rows;
    EXPECT_TRUE(queryUpgradeRows("select 'r', quote(A), quote(B), quote(C) from r union all "
                                 "select 's', quote(A), quote(B), quote(C) from s", {}, rows));
    return rows;
}

}  // namespace

// A row step inserts with a statement kept across steps; whatever the row, the table and the state
// of that statement, it adds what the insert of its pair list as text adds, and fails as that one does.
TEST(UpgradeRowSteps, KeptInsertAddsAndFailsAsTheTextInsert)
{
    const std::vector<RowCase> cases = {
        {"r", "A⊕B⊕C", "007⊕乙⊕x"},       // plain: A takes the number 7 as the text would give it
        {"r", "A⊕B⊕C", "8⊕丙⊕"},          // the same columns again: the statement kept
        {"r", "A⊕B⊕C", "9⊕甲⊕z"},         // B is unique: the kept statement fails
        {"r", "A⊕B⊕C", "10⊕丁⊕bad"},      // the check of C fails
        {"r", "A⊕B⊕C", "11⊕戊⊕w"},        // and the statement serves again after its failures
        {"r", "C⊕A", "v⊕12"},             // other columns, another order
        {"s", "C⊕A", "v⊕12"},             // the same columns of another table
        {"r", "A⊕X", "1⊕2"},              // no such column: refused when prepared, then as text
        {"r", "A⊕B", "1⊕己,庚"},          // a "," in a value splits the pairs of the text
        {"r", "A⊕B", "1⊕it's"},           // a quote breaks the text
        {"r", " A⊕B", "13⊕辛"},           // leading blanks of a name dropped by the text
        {"r", "A", "14⊕15"},              // more values than names
        {"r", "A⊕B", "⊕"},                // empty values
        {"main.r", "A⊕B", "16⊕壬"},       // a table name that is not a plain word
        {"nosuch", "A⊕B", "1⊕2"},
    };
    UpgradeFolder run;
    run.sql("create table r (A INTEGER, B TEXT UNIQUE, C CHECK (C <> 'bad')); insert into r values (1, '甲', 'y');"
            "create table s (A INTEGER, B TEXT, C)");
    ASSERT_TRUE(openUpgradeDatabase());
    std::string list;
    for (std::size_t i = 0; i < cases.size(); ++i)
        list += "[File" + std::to_string(i + 1) + "]\r\nName=" + cases[i].table + "\r\n字段名=" + cases[i].names +
                "\r\n内容=" + cases[i].values + "\r\nCheckType=4\r\n";
    testsupport::writeFile(run.file("UpdateMsg.ini"), list);
    std::vector<std::string> sections;
    ASSERT_TRUE(readStepList(sections));
    ASSERT_EQ(sections.size(), cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string& section = sections[i];
        SCOPED_TRACE(section + " " + cases[i].table + " " + cases[i].names + " " + cases[i].values);
        ASSERT_TRUE(execUpgradeSql("SAVEPOINT rowcase"));
        upgradeState.upgradeErrors.clear();
        platform::clearShownMessages();
        const int result = addRowsStep(section);
        const auto stepRows = rowsOfRAndS();
        const auto stepErrors = upgradeState.upgradeErrors;
        const auto stepBoxes = shownTexts();
        ASSERT_TRUE(execUpgradeSql("ROLLBACK TO rowcase"));

        platform::clearShownMessages();
        const std::vector<std::string> names = splitStepValue(cases[i].names), values = splitStepValue(cases[i].values);
        std::string pairs;
        for (std::size_t j = 0; j < names.size() && j < values.size(); ++j)
            pairs += (j ? "," : "") + names[j] + "='" + values[j] + "'";
        const bool inserted = insertOrUpdateRow(cases[i].table, pairs, "");
        EXPECT_EQ(stepRows, rowsOfRAndS());
        EXPECT_EQ(stepBoxes, shownTexts());
        EXPECT_EQ(result, inserted ? 0 : 1);
        EXPECT_EQ(stepErrors, inserted ? std::vector<std::string>{}
                                       : std::vector<std::string>{"数据添加失败(" + section + "_" + cases[i].table + "错误信息：" + pairs + ")"});
        ASSERT_TRUE(execUpgradeSql("ROLLBACK TO rowcase"));
        ASSERT_TRUE(execUpgradeSql("RELEASE rowcase"));
    }
    // Spot checks of what the cases compare: the number, and the engine's own words.
    ASSERT_TRUE(execUpgradeSql("SAVEPOINT rowcase"));
    platform::clearShownMessages();
    EXPECT_EQ(addRowsStep("File1"), 0);
    EXPECT_EQ(addRowsStep("File3"), 1);
    EXPECT_EQ(rowsOfRAndS().back(), (std::vector<std::string>{"r", "7", "'乙'", "'x'"}));
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, "  [r] 数据新增出错啦！\r\n\r\n\r\n详细提示：\r\n\r\nUNIQUE constraint failed: r.B");
    ASSERT_TRUE(execUpgradeSql("ROLLBACK TO rowcase"));
    ASSERT_TRUE(execUpgradeSql("RELEASE rowcase"));
}

// Row steps around a step that changes the table, in one run: rows in step order, each with its own
// columns; the kept statement is gone when the run ends.
TEST(UpgradeRowSteps, RowStepsAroundAColumnStepInOneRun)
{
    StepsRun run({step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"101⊕一")), step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"102⊕二")),
                  step("2", "kfsj", "S4", "10", "20", ""), step("4", "kfsj", u(u8"BH⊕MC⊕S4"), "", "", u(u8"103⊕三⊕x")),
                  step("4", "kfsj", u(u8"MC⊕BH"), "", "", u(u8"四⊕104")), step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"105⊕五"))});
    EXPECT_EQ(applyCheckedSteps(run.sections), UpgradeOutcome::Succeeded);
    EXPECT_EQ(upgradeState.rowInsert, nullptr);
    EXPECT_EQ(run.sql("select group_concat(BH || ':' || MC || ':' || ifnull(S4, '-'), ' ') from (select * from kfsj where BH > '100' order by ID)"),
              "101:一:- 102:二:- 103:三:x 104:四:- 105:五:-");
}

// A kept insert that fails at the last step takes the whole run back and names its step.
TEST(UpgradeRowSteps, AFailingKeptInsertTakesBackTheRun)
{
    StepsRun run({step("4", "r", u(u8"A⊕C"), "", "", u(u8"1⊕ok")), step("4", "r", u(u8"A⊕C"), "", "", u(u8"2⊕ok")),
                  step("4", "r", u(u8"A⊕C"), "", "", u(u8"3⊕bad"))});
    run.sql("create table r (A, C CHECK (C <> 'bad'))");
    const std::string before = run.dump();
    EXPECT_EQ(applyCheckedSteps(run.sections), UpgradeOutcome::Failed);
    EXPECT_TRUE(run.dump() == before);
    EXPECT_EQ(upgradeState.upgradeErrors, (std::vector<std::string>{"数据添加失败(File3_r错误信息：A='3',C='bad')"}));
    const std::vector<std::string> boxes = shownTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "  [r] 数据新增出错啦！\r\n\r\n\r\n详细提示：\r\n\r\nCHECK constraint failed: C <> 'bad'");
    EXPECT_EQ(upgradeState.rowInsert, nullptr);
}

TEST(UpgradeFileSteps, CopiesWaitBesideTheirTargetUnderTheirOwnName)
{
    StepsRun run({step("0", "a", "a.b.dll", "", "", "a.b.dll"), step("0", "X", "X.exe", "", "", "X.exe"),
                  step("0", "m", "missing.dll", "", "", "missing.dll")});
    run.writePackageFile("a.b.~sk", "library");
    run.writePackageFile("X.~sk", "#!/bin/sh\n");
    EXPECT_EQ(copyPackageFile("File1"), 0);
    EXPECT_EQ(copyPackageFile("File2"), 0);
    EXPECT_EQ(testsupport::readFile(run.file("a.b.~sk")), "library");
    struct stat st{};
    ASSERT_EQ(::stat(run.file("X.~sk").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);  // a program keeps the right to run
    ASSERT_EQ(upgradeState.finalFilePaths.size(), 2u);
    EXPECT_EQ(upgradeState.finalFilePaths[1], upgradeState.runFolder + "\\X");
    EXPECT_EQ(upgradeState.tempFilePaths[1], upgradeState.runFolder + "\\X.~sk");
    EXPECT_EQ(copyPackageFile("File3"), 1);
    EXPECT_EQ(upgradeState.upgradeErrors, (std::vector<std::string>{"文件复制错误(File3_missing.dll"}));
}

// Row steps that change work orders keep the search index: before the run commits, the keys follow
// the orders' new names and numbers, and nothing is left noted for the main program.
TEST(UpgradeRowSteps, RowStepsOnWorkOrdersKeepTheSearchIndex)
{
    StepsRun run({step("5", "wxsj", u(u8"KHXM⊕YDDH"), "", "", u(u8"赵六合⊕13700009999"), u(u8"ID=¤1¤")),
                  step("4", "wxsj", u(u8"KID⊕KHXM"), "", "", u(u8"1⊕钱七八"))});
    sqlite3* db = upgradeState.upgradeDatabase;
    ASSERT_TRUE(execUpgradeSql("insert into wxsj (ID, KID, KHXM, YDDH) values (1, '1', '张三丰', '13812345678')"));
    ASSERT_TRUE(execUpgradeSql(substringkeys::createIndexSql() + substringkeys::setMarkSql(1)));
    ASSERT_TRUE(substringkeys::placeTriggers(db));
    ASSERT_TRUE(execUpgradeSql("insert into wxsj_substrings_changed (ID) values (1)"));
    ASSERT_TRUE(substringkeys::catchUp(db));
    ASSERT_EQ(run.sql(testsupport::keyHeldSql('K', "张三丰")), "1");

    EXPECT_EQ(applyCheckedSteps(run.sections), UpgradeOutcome::Succeeded);
    EXPECT_EQ(run.sql("select count(*) from wxsj_substrings_changed"), "0");
    EXPECT_EQ(run.sql(testsupport::keyHeldSql('K', "赵六合", "1")), "1");
    EXPECT_EQ(run.sql(testsupport::keyHeldSql('K', "张三丰")), "0");
    EXPECT_EQ(run.sql(testsupport::keyHeldSql('Y', "138", "1", true)), "0");
    EXPECT_EQ(run.sql(testsupport::keyHeldSql('Y', "137", "1", true)), "1");
    EXPECT_EQ(run.sql("select count(*) from wxsj w where w.KHXM = '钱七八' and w.ID in (select rowid from wxsj_substrings where wxsj_substrings match " +
                      testsupport::keyMatchSql('K', "钱七八") + ")"), "1");
}

// A package's rows take IDs above the row deleted before the upgrade, as the main program's inserts
// do: the kept insert of the row steps, the insert written out as text, a table made anew by its
// step and an insert of the package's own SQL.
TEST(UpgradeRowSteps, PackageRowsTakeAnIdAboveTheRowDeletedBefore)
{
    StepsRun run({step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"201⊕一")), step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"202⊕二")),
                  step("3", "kfsj", "nothing", "10", "10", "other"), step("4", "kfsj", u(u8"BH⊕MC"), "", "", u(u8"203⊕三"))});
    run.sql("insert into kfsj (ID, BH, MC) values (900, 'T', '顶'); delete from kfsj where ID = 900");
    EXPECT_EQ(applyCheckedSteps(run.sections), UpgradeOutcome::Succeeded);
    EXPECT_EQ(run.sql("select group_concat(ID || ':' || BH, ' ') from (select * from kfsj where ID > 3 order by ID)"), "901:201 902:202 903:203");
    run.sql("delete from kfsj where ID = 903");
    EXPECT_TRUE(insertOrUpdateRow("kfsj", "BH='204',MC='四'", ""));
    run.sql("delete from kfsj where ID = 904");
    EXPECT_TRUE(execUpgradeSql("replace into \"kfsj\" (BH, MC) values ('205', '五') -- 包里的语句"));
    // A form the rule cannot give an ID is refused with a sentence, and writes nothing.
    EXPECT_FALSE(execUpgradeSql("insert into kfsj (BH, MC) select '206', '六' where true on conflict do nothing"));
    EXPECT_EQ(0u, sqliteErrorText().rfind("新增语句没有执行：", 0));
    EXPECT_EQ(run.sql("select group_concat(ID || ':' || BH, ' ') from (select * from kfsj where ID > 3 order by ID)"), "901:201 902:202 905:205");
}
