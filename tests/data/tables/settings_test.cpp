// The settings object and its loading from sysinfo and writing back as the company JSON.
#include "freshdb.h"

#include "data/mastertables.h"
#include "data/systeminfo.h"
#include "data/systemsettings.h"

#include <cstdio>

// Checks the settings object first on its own, through its setters, getters and access by name,
// and then on its way from and to the sysinfo table. loadSystemInfo fills the object from two
// sources: the row with ID 1, whose SZ holds the company settings as JSON, and the option rows,
// each with a key in BH and its value in SZ. systemInfoToJson produces the JSON text only; the
// tests store it themselves with an SQL update and load it again. Values are exchanged by name as
// text, with 真 and 假 for yes and no.
TEST(SystemSettings, FreshObjectIsEmptyFalseAndZero)
{
    SystemSettings s;
    EXPECT_EQ("", s.getCompanyName());
    EXPECT_FALSE(s.getLoginListOff());
    EXPECT_EQ(0, s.getDuplicateOrderAction());
    // Read by name, an untouched setting shows its kind: 假 for a yes/no value, 0 for a number and
    // an empty text for the rest, options included.
    EXPECT_EQ("假", s.getByName("考勤员工不可选"));
    EXPECT_EQ("0", s.getByName("重单判断条件"));
    EXPECT_EQ("", s.getByName("9997_05"));
}

TEST(SystemSettings, SetByNameReadsEachKindOfSetting)
{
    // Only 真 switches a yes/no setting on, so "1" reads back as 假. Numbers lose their fraction
    // toward zero, 2.9 giving 2 and -1.5 giving -1, and text that is no number gives 0. Options
    // are plain text and keep what they are given, even 是.
    struct Case {
        const char* key;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"单位名称", "科维尔电器", "科维尔电器"},
        {"登录框关闭下拉", "真", "真"},
        {"登录框关闭下拉", "1", "假"},
        {"录客户姓名不弹出下拉", "", "假"},
        {"重单处理", "2.9", "2"},
        {"重单处理", "-1.5", "-1"},
        {"重单处理", "", "0"},
        {"重单处理", "abc", "0"},
        {"重单判断条件", "1", "1"},
        {"9997_05", "真", "真"},
        {"9997_70", "是", "是"},
        {"日志清理时间", "", ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, because several cases use the same key and a leftover value
        // could hide a set that did nothing.
        SystemSettings s;
        EXPECT_TRUE(s.setByName(c.key, c.value)) << c.key;
        EXPECT_EQ(c.readBack, s.getByName(c.key)) << c.key << "=" << c.value;
    }
    SystemSettings s;
    // Ties option numbers to their named getters, which the table above cannot show. The option
    // not set stays empty and does not turn into 假.
    s.setByName("9997_01", "真");
    EXPECT_EQ("真", s.getOptionItemsByBrand());
    s.setByName("9997_12", "真");
    EXPECT_EQ("真", s.getOptionWarnIncompleteCustomer());
    EXPECT_EQ("", s.getOptionCheckPartCodeUnique());
}

TEST(SystemSettings, UnknownKeysChangeNothing)
{
    SystemSettings s;
    // Near misses: a trailing blank, a number missing between the known options, a key cut short.
    // Keys must match exactly, and as getByName answers "" for an unknown key just as for an empty
    // setting, only the result of setByName tells them apart.
    for (const char* key : {"", "单位名称 ", "登录框是否下拉", "工资结算日期", "9997_03", "9997_1"}) {
        EXPECT_FALSE(s.setByName(key, "真")) << key;
        EXPECT_EQ("", s.getByName(key)) << key;
    }
    EXPECT_EQ(SystemSettings(), s);
}

TEST(SystemSettings, LogCleanupDefaultsToSixOnlyThroughItsGetter)
{
    SystemSettings s;
    EXPECT_EQ("", s.getByName("日志清理时间"));
    // The order of these reads matters: the getter stores its default 6 in the object, so the read
    // by name changes from empty to 6 after it.
    EXPECT_EQ("6", s.getLogCleanupDays());
    EXPECT_EQ("6", s.getByName("日志清理时间"));
    // Kept as given, including a negative number and a number followed by other text.
    for (const char* kept : {"2", "-3", "24", "12个月"}) {
        s.setLogCleanupDays(kept);
        EXPECT_EQ(kept, s.getLogCleanupDays());
    }
    // Texts whose number comes out as zero fall back to 6.
    for (const char* zero : {"0", "abc", " "}) {
        s.setLogCleanupDays(zero);
        EXPECT_EQ("6", s.getLogCleanupDays()) << zero;
    }
}

TEST(SystemSettings, CloudSettingsAreNeverServedByName)
{
    // Setting these by name works, reading them by name answers "". Code that needs the account or
    // password must use the getters, and code that hands out settings by name cannot pass them on.
    SystemSettings s;
    EXPECT_TRUE(s.setByName("云端密码", "secret-pass"));
    EXPECT_TRUE(s.setByName("云端帐号", "shop1"));
    EXPECT_EQ("secret-pass", s.getCloudPassword());
    EXPECT_EQ("shop1", s.getCloudAccount());
    EXPECT_EQ("", s.getByName("云端密码"));
    EXPECT_EQ("", s.getByName("云端帐号"));
    EXPECT_EQ("", s.getByName("云端签名"));
}

namespace {

class SettingsLoadTest : public FreshDbTest {
protected:
    // The text goes into the statement as it is, so it must not contain a single quote; tests that
    // store such text double the quotes first.
    void setCompanyText(const std::string& text)
    {
        run("update sysinfo set SZ='" + text + "' where ID=1");
    }
};

}  // namespace

TEST_F(SettingsLoadTest, TheBlankDatabaseLoadsItsCompanyRowAndOptions)
{
    run("update sysinfo set SZ='真' where BH='9997_05'");
    SystemSettings s = masterTables.loadSystemInfo();
    EXPECT_EQ("30", s.getSerialLookupDays());
    EXPECT_EQ("已结算", s.getSettlementOrderState());
    EXPECT_EQ("100", s.getPageSize());
    EXPECT_EQ("真", s.getOptionOrderDateFixed());
    // An option left alone loads as 假, although it is empty in a new object: the value comes from
    // its row.
    EXPECT_EQ("假", s.getOptionItemsByBrand());
    EXPECT_EQ("假", s.getOption61());
}

TEST_F(SettingsLoadTest, EmptyOrSpoiledCompanyTextTakesTheDefault)
{
    // The second text is valid JSON, but the sign ┞ in it spoils the whole of it: neither the name
    // nor the font size 14 is taken, and the default text is used instead.
    for (const std::string& stored :
         {std::string(), std::string("{\"单位名称\":\"好┞店\",\"字号\":\"14\"}"), std::string("┞")}) {
        setCompanyText(stored);
        SystemSettings s = masterTables.loadSystemInfo();
        EXPECT_EQ("", s.getCompanyName()) << stored;
        EXPECT_EQ("", s.getFontSize());
        EXPECT_EQ("30", s.getSerialLookupDays());
        EXPECT_EQ("3", s.getVisitOverdueLimit());
        EXPECT_EQ("100", s.getPageSize());  // a number in the default text arrives as its decimal text
        EXPECT_FALSE(s.getLoginListOff());
        EXPECT_NE("", s.getServiceTerms());
        // The two members named unlike their settings set nothing.
        EXPECT_EQ("", s.getPayrollDay());
    }
}

TEST_F(SettingsLoadTest, CompanyTextThatDoesNotParseSetsNothingButOptionsStillLoad)
{
    // Broken JSON without that sign is not replaced by the default, so the lookup days stay empty
    // and do not become 30. The options have rows of their own and are not affected.
    setCompanyText("{not json");
    run("update sysinfo set SZ='真' where BH='9997_60'");
    SystemSettings s = masterTables.loadSystemInfo();
    EXPECT_EQ("", s.getSerialLookupDays());
    EXPECT_EQ("真", s.getOptionSingleInstance());
}

TEST_F(SettingsLoadTest, NoCompanyRowLeavesCompanySettingsEmpty)
{
    // The default text stands in for a spoiled row, not for a missing one: the page size is empty
    // here, not 100.
    run("delete from sysinfo where ID=1");
    SystemSettings s = masterTables.loadSystemInfo();
    EXPECT_EQ("", s.getPageSize());
    EXPECT_EQ("假", s.getOptionAuditNeedsSendDate());
}

TEST_F(SettingsLoadTest, OptionRowsAndMembersNamedLikeOptions)
{
    // A row with a key the object does not know is passed over, and the rows after it still load.
    run("insert into sysinfo (BH,SZ) values ('9997_99','真')");
    run("insert into sysinfo (BH,SZ) values ('9997_07','真')");  // a second row for one key: the later wins
    setCompanyText("{\"9997_08\":\"真\",\"页显示数\":50}");
    SystemSettings s = masterTables.loadSystemInfo();
    EXPECT_EQ("真", s.getOptionAuditNeedsSendDate());
    EXPECT_EQ("50", s.getPageSize());
    // Row 1 comes first, so the option row 9997_08 ("假") is handled after the member.
    EXPECT_EQ("假", s.getOptionShowRepairmanLoad());
}

TEST_F(SettingsLoadTest, JsonHasTheTwentyFourMembersInOrder)
{
    SystemSettings s;
    s.setCompanyName("科维尔");
    s.setLoginListOff(true);
    s.setDuplicateOrderRule(1);
    s.setDuplicateOrderAction(-2);
    // Members are written even when empty, and numbers and yes/no values go out as quoted text.
    // The cleanup time was never set and is written with its default 6.
    const std::string expected =
        "{\"单位名称\":\"科维尔\",\"地址\":\"\",\"电话\":\"\",\"负责人\":\"\",\"传真号码\":\"\",\"单位性质\":\"\","
        "\"机号查询天数\":\"\",\"回访超期时限\":\"\",\"登录框关闭下拉\":\"真\",\"录客户姓名不弹出下拉\":\"假\","
        "\"服务条款\":\"\",\"工资核算参照日期\":\"\",\"字号\":\"\",\"系统备份目录\":\"\",\"页显示数\":\"\","
        "\"厂家结算时工单状态转换\":\"\",\"考勤员工不可选\":\"假\",\"工资结算日\":\"\",\"云端帐号\":\"\",\"云端密码\":\"\","
        "\"云端签名\":\"\",\"日志清理时间\":\"6\",\"重单判断条件\":\"1\",\"重单处理\":\"-2\"}";
    EXPECT_EQ(expected, masterTables.systemInfoToJson(s));
    // Read by name because getLogCleanupDays would itself store the 6 and hide a change made by
    // the export.
    EXPECT_EQ("", s.getByName("日志清理时间"));  // the settings given are not changed
}

TEST_F(SettingsLoadTest, SavedTextLoadsBackTheSameSettings)
{
    SystemSettings s;
    // The values from here on hold characters with a meaning in JSON or SQL: quotes, backslashes
    // and line breaks.
    s.setCompanyName("张三\"家电\\维修");
    s.setManager("O'Brien");
    s.setBackupFolder("D:\\备份'1\\");
    s.setServiceTerms("第一条\r\n第二条 'x' \\\"y\\\"");
    s.setAddress("錦"); // E5 5C: a double-byte character whose trail byte is a backslash
    // Makes sure the literal really has the backslash byte; in another source encoding the case
    // would pass without testing anything.
    ASSERT_EQ('\x5C', s.getAddress()[1]);
    s.setCloudPassword("p&'w\"d");
    s.setNoCustomerNameList(true);
    s.setAttendanceStaffFixed(true);
    s.setDuplicateOrderAction(2);
    s.setLogCleanupDays("12");
    std::string text = masterTables.systemInfoToJson(s);
    run("update sysinfo set SZ=" + std::string("'") + [&] {
        std::string q;
        // Doubles each single quote so that the text survives as an SQL literal, for example p&'w
        // as p&''w.
        for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
        return q;
    }() + "' where ID=1");

    SystemSettings back = masterTables.loadSystemInfo();
    EXPECT_EQ(s.getCompanyName(), back.getCompanyName());
    // In the manager and the backup folder a single quote comes back as a double one, while the
    // service terms and the password keep theirs.
    EXPECT_EQ("O\"Brien", back.getManager());
    EXPECT_EQ("D:\\备份\"1\\", back.getBackupFolder());
    EXPECT_EQ(s.getServiceTerms(), back.getServiceTerms());
    EXPECT_EQ("錦", back.getAddress());
    EXPECT_EQ(s.getCloudPassword(), back.getCloudPassword());
    EXPECT_TRUE(back.getNoCustomerNameList());
    EXPECT_TRUE(back.getAttendanceStaffFixed());
    EXPECT_FALSE(back.getLoginListOff());
    EXPECT_EQ(2, back.getDuplicateOrderAction());
    EXPECT_EQ("12", back.getLogCleanupDays());
}

TEST_F(SettingsLoadTest, TheCloudPasswordIsStoredSealedAndAnOlderClearOneSealedAtItsNextSave)
{
    auto storedPassword = [this] { return sqliteTool("select json_extract(SZ, '$.\"云端密码\"') from sysinfo where ID = 1"); };
    // Stores the settings the way a save of the company row would, so each call shows what one
    // save does to the password.
    auto save = [this](const SystemSettings& s) {
        const std::string text = masterTables.systemInfoToJson(s);
        std::string quoted;
        for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        run("update sysinfo set SZ='" + quoted + "' where ID=1");
    };
    // An older program left it in the clear: read as it stands, sealed by the next save of the row.
    setCompanyText("{\"单位名称\":\"店\",\"云端密码\":\"old-pass\"}");
    SystemSettings s = masterTables.loadSystemInfo();
    EXPECT_EQ("old-pass", s.getCloudPassword());
    save(s);
    const std::string sealed = storedPassword();
    EXPECT_EQ(0u, sealed.find("{kvsb1}")) << sealed;
    EXPECT_EQ(std::string::npos, sealed.find("old-pass"));
    // Looks through the whole stored text, in case the clear password is left somewhere other than
    // its own member.
    EXPECT_EQ(std::string::npos, stored("select SZ from sysinfo where ID = 1").find("old-pass"));
    EXPECT_EQ("old-pass", masterTables.loadSystemInfo().getCloudPassword());

    // Saved again unchanged, the sealed text stays as it was; a new password is sealed anew.
    save(masterTables.loadSystemInfo());
    // Equal text means an unchanged password is not sealed again.
    EXPECT_EQ(sealed, storedPassword());
    SystemSettings changed = masterTables.loadSystemInfo();
    changed.setCloudPassword("new-pass");
    save(changed);
    EXPECT_NE(sealed, storedPassword());
    EXPECT_EQ(std::string::npos, storedPassword().find("new-pass"));
    EXPECT_EQ("new-pass", masterTables.loadSystemInfo().getCloudPassword());

    // A workstation whose key cannot open it sees no password, and its saves keep the sealed text.
    const std::string ours = storedPassword();
    // Moving the key file away puts this program in the place of a workstation without the right
    // key.
    ASSERT_EQ(0, std::rename(dir.file("sys.key").c_str(), dir.file("sys.key.away").c_str()));
    SystemSettings elsewhere = masterTables.loadSystemInfo();
    EXPECT_EQ("", elsewhere.getCloudPassword());
    // A changed name makes this a real save with new text, so the password cannot survive merely
    // because the row was left alone.
    elsewhere.setCompanyName("别处");
    save(elsewhere);
    // The empty password read without the key must not be written back, or one save there would
    // wipe it for everyone else.
    EXPECT_EQ(ours, storedPassword());
}
