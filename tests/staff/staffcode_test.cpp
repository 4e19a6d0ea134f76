// A new member's code and name, checked against what another workstation stores meanwhile: after
// the editor proposed the code, and at the very moment the save checks it.
#include "stafffixture.h"

#include "support/panelinput.h"
#include "support/readhook.h"

#include "staff/staffeditform.h"

#include <sqlite3.h>

namespace staffcodetests {

class StaffCodeTest : public StaffTest {
protected:
    static void typeField(StaffEditForm& e, const char* key, const std::string& text)
    {
        testsupport::typeAndEnter(e.staffFieldPanel, key, text);
    }
    // Another workstation's statements on its own connection, which does not wait for the lock.
    int otherWorkstation(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("kv_data.wdb").c_str(), &db);
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return result;
    }
    std::string counter() { return sqliteTool("select NO from klb where KMC='ygsj'"); }
};

TEST_F(StaffCodeTest, ACodeOrNameStoredElsewhereMeanwhileIsRefusedAndNeverStoredTwice)
{
    const std::string before = counter();
    StaffEditForm e;
    e.load();
    ASSERT_EQ("001", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("BH")));
    typeField(e, "MC", "张三");

    // After the editor proposed 001, another workstation stored a member under it, then one named 张三.
    writeElsewhere("insert into ygsj (BH, MC, XS) values ('001', '李四', '假')");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("编号重复了，请修改！", lastMessage());
    typeField(e, "BH", "002");
    writeElsewhere("insert into ygsj (BH, MC, XS) values ('009', '张三', '假')");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("相同的名称已存在！\r\n\r\n名称不能重复，请修改。", lastMessage());
    EXPECT_EQ("001|李四\n009|张三", sqliteTool("select BH, MC from ygsj where ID > 1 order by ID"));
    EXPECT_EQ(before, counter());
    EXPECT_EQ("0", sqliteTool("select count(*) from kfsj where SX1 = '1'"));
    EXPECT_TRUE(e.loaded());
    EXPECT_EQ("002", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("BH")));

    // Renamed, the member is stored; another workstation that stores 002 just as this save checks
    // the code must wait for it.
    typeField(e, "MC", "张三丰");
    platform::clearShownMessages();
    int other = SQLITE_OK;
    {
        testsupport::ReadHook hook;
        hook.onRead("ygsj", [&] {
            other = otherWorkstation("begin immediate; insert into ygsj (BH, MC, XS) values ('002', '王五', '假'); commit");
        });
        testsupport::click(e.saveButton.widget());
    }
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    EXPECT_EQ(SQLITE_BUSY, other);
    EXPECT_EQ("张三丰", sqliteTool("select group_concat(MC) from ygsj where BH = '002'"));
    EXPECT_EQ(std::to_string(std::stoi(before) + 1), counter());
    EXPECT_EQ("张三丰库", sqliteTool("select MC from kfsj where SXYGID = (select ID from ygsj where BH = '002')"));
}

}  // namespace staffcodetests
