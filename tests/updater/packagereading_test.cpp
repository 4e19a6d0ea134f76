// What a package's step table may not carry into the step list, read as the upgrade program reads
// it before anything is applied. Also built with the sanitizers (outside input), on a database
// that holds only the version row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/driver.h"
#include "updater/steplist.h"
#include "updater/upgradestate.h"
#include "upgradefolder.h"

using namespace updatertest;

namespace {

// The fault lines of reading and checking a package of the steps.
std::vector<std::string> packageFaults(UpgradeFolder& run, const std::vector<Step>& steps)
{
    run.writeHandOver();
    run.writeVersion();
    run.writeSteps(steps);
    run.writePackageFile("help.~sk", "help");
    EXPECT_TRUE(openUpgradeDatabase());
    prepareUpgradeSteps();
    std::vector<std::string> sections;
    EXPECT_TRUE(readStepList(sections));
    checkUpgradePackage(sections);
    return upgradeState.upgradeErrors;
}

}  // namespace

TEST(UpgradePackageReading, AValueHoldingALineBreakIsRefusedNamingItsStep)
{
    const Step good = {"1", "kfsj", "2024.01.01", "4", u(u8"BH⊕MC"), "", "", u(u8"001⊕总仓库"), ""};
    struct Case {
        const char* what;
        Step step;
        const char* line;
    } cases[] = {
        {"CR LF in a value", {"2", "jcxx", "2024.01.02", "4", u(u8"MC⊕BZ"), "", "", u(u8"第一行\r\n第二行⊕x"), ""},
         "升级包步骤File2(jcxx)的内容含有换行符，不能写入升级步骤"},
        {"LF in a middle item", {"2", "jcxx", "2024.01.02", "4", u(u8"MC⊕BZ⊕LB"), "", "", u(u8"甲⊕乙\n丙⊕丁"), ""},
         "升级包步骤File2(jcxx)的内容含有换行符，不能写入升级步骤"},
        {"CR in a column name", {"2", "jcxx", "2024.01.02", "5", "MC\rBZ", "", "", u(u8"甲"), u(u8"ID=¤1¤")},
         "升级包步骤File2(jcxx)的字段名含有换行符，不能写入升级步骤"},
        {"LF in a type list", {"2", "t", "2024.01.02", "1", u(u8"ID⊕MC"), "-1\n", u(u8"0⊕50"), "", ""},
         "升级包步骤File2(t)的字段类型含有换行符，不能写入升级步骤"},
        {"LF in a file name", {"2", "x", "2024.01.02", "0", "help.chm\nx", "", "", "help.chm", ""},
         "升级包步骤File2(x)的FileSrc含有换行符，不能写入升级步骤"},
    };
    for (const Case& c : cases) {
        UpgradeFolder run(true);
        const std::vector<std::string> faults = packageFaults(run, {good, c.step});
        ASSERT_FALSE(faults.empty()) << c.what;
        EXPECT_EQ(faults[0], c.line) << c.what;
    }
    UpgradeFolder run(true);
    EXPECT_TRUE(packageFaults(run, {good}).empty());
}

TEST(UpgradePackageReading, ACopyStepMayNotLandOnTheFilesInUse)
{
    struct Case {
        const char* target;
        bool refused;
    } cases[] = {
        {"kv_data.wdb", true},
        {".\\KV_DATA.wdb-journal", true},
        {"kv_data.wdb-wal", true},
        {"kv_data.wdb.exe", true},  // installed without ".exe"
        {"UpdateMsg.ini", true},
        {"updatemsg1.INI", true},
        {"./sys.ini", true},
        {"help.chm", false},
        {"kv_data.wdb.bak", false},
        {"doc\\kv_data.wdb", false},  // a file of its own in a subfolder
    };
    for (const Case& c : cases) {
        UpgradeFolder run(true);
        const std::vector<std::string> faults = packageFaults(run, {{"1", "x", "2024.01.01", "0", "help.chm", "", "", c.target, ""}});
        if (!c.refused) {
            EXPECT_TRUE(faults.empty()) << c.target << ": " << (faults.empty() ? "" : faults[0]);
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << c.target;
        EXPECT_EQ(faults[0], std::string("升级包步骤File1要替换正在使用的数据库或设置文件：") + c.target);
    }
}
