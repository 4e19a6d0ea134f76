// The staff editor open on one workstation while another saves the same member: the later save
// never puts back what the other saved; rights and a password changed in their own windows are
// columns the editor leaves alone.
#include "stafffixture.h"

#include "staff/staffeditform.h"
#include "support/panelinput.h"

namespace {

// Each test starts with member 30 stored and staffEditId naming him, so load() opens an existing
// member, not a new one.
class StaffElsewhereTest : public StaffTest {
protected:
    void SetUp() override
    {
        // Must run first: the base SetUp clears staffEditId, so an id set before it would be lost.
        StaffTest::SetUp();
        member("30", "Y-30", "张三", "DH = '1381', DZ = '城东', BZ = '老员工'");
        staffEditId = "30";
    }
    static std::string field(const StaffEditForm& e, const std::string& key)
    {
        return e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField(key));
    }
};

}  // namespace

TEST_F(StaffElsewhereTest, AMemberSavedElsewhereRefusesTheLaterSaveAndKeepsWhatWasTyped)
{
    // Neither statement touches DH, the column typed below: a change to another column, or to the
    // XS flag alone, is enough to refuse the save.
    for (const char* sql : {"update ygsj set DZ = '城西' where ID = 30", "update ygsj set XS = '真' where ID = 30"}) {
        SCOPED_TRACE(sql);
        // Both passes share one row, and the first leaves DZ at 城西.
        run("update ygsj set DZ = '城东', XS = '假' where ID = 30");
        platform::clearShownMessages();
        StaffEditForm e;
        e.load();
        writeElsewhere(sql);
        // Taken after the other workstation's write and before the save, so an equal row
        // afterwards shows that the refused save stored nothing, not even DH.
        const std::string before = sqliteTool("select * from ygsj where ID = 30");
        testsupport::typeAndEnter(e.staffFieldPanel, "DH", "13900");
        // Queued before the click, because the question comes up while the click is handled. 否
        // keeps the editor open with 13900 still in DH.
        answer("否");
        testsupport::click(e.saveButton.widget());
        ASSERT_EQ(1u, messages().size());
        // find() giving 0 means the message begins with this text; what follows it is not
        // compared.
        EXPECT_EQ(0u, messages().front().find("员工“张三”（Y-30）在本窗口打开后已被其他工作站修改，本次没有写入任何数据。")) << messages().front();
        EXPECT_EQ(before, sqliteTool("select * from ygsj where ID = 30"));
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("13900", field(e, "DH"));
    }
}

TEST_F(StaffElsewhereTest, RightsAndAPasswordSavedElsewhereDoNotStopTheSave)
{
    StaffEditForm e;
    e.load();
    writeElsewhere("update ygsj set QX = '1001,1002', MM = 'hash-elsewhere' where ID = 30");
    testsupport::typeAndEnter(e.staffFieldPanel, "DH", "13900");
    testsupport::click(e.saveButton.widget());
    EXPECT_TRUE(messages().empty()) << lastMessage();
    EXPECT_FALSE(e.loaded());
    // DH comes from this save, QX and MM from the other workstation's.
    EXPECT_EQ("13900|城东|1001,1002|hash-elsewhere", sqliteTool("select DH, DZ, QX, MM from ygsj where ID = 30"));
}

TEST_F(StaffElsewhereTest, TheStoredVersionOpensOnRequest)
{
    StaffEditForm e;
    e.load();
    writeElsewhere("update ygsj set DZ = '城西', BZ = '调往分店' where ID = 30");
    testsupport::typeAndEnter(e.staffFieldPanel, "DH", "13900");
    answer("是");
    testsupport::click(e.saveButton.widget());
    // 是 replaces the typed 13900 with the stored 1381.
    EXPECT_EQ("1381", field(e, "DH"));
    EXPECT_EQ("城西", field(e, "DZ"));
    EXPECT_EQ("调往分店", e.remarkBox.text());
    // The reloaded row is now what the save compares with, so the same edit goes through and keeps
    // 城西 and 调往分店.
    testsupport::typeAndEnter(e.staffFieldPanel, "DH", "13900");
    testsupport::click(e.saveButton.widget());
    EXPECT_FALSE(e.loaded());
    EXPECT_EQ("13900|城西|调往分店", sqliteTool("select DH, DZ, BZ from ygsj where ID = 30"));
}
