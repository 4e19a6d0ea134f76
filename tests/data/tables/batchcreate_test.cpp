// The creations that write two statements: a partner with its code counter and an account with
// its node number, each in one batch.
#include "freshdb.h"

#include "data/mastertables.h"
#include "platform/datetime.h"

#include <cstdio>

namespace {

// Drives createCustomer and saveAccount on masterTables against a fresh database, then reads the
// outcome back through its getters or with plain SQL on klb, khsj and kjkm. Success answers an
// empty string and leaves the new ID in the caller's row; a refusal or an engine error answers its
// text, and the row counts show that nothing was half written. SetUp puts lastCurrentTime on 5
// March and the test clock on 6 March, so the date found in the counter tells which of the two was
// used. Both outlive a test, so TearDown resets them before the base fixture's own tear-down.
class BatchCreateTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // The main window's clock last read the evening before; the clock has passed midnight
        // since. The counter carries the date of that reading.
        lastCurrentTime = platform::makeDateTime(2024, 3, 5, 23, 59, 58);
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 6, 0, 0, 1); });
    }
    void TearDown() override
    {
        lastCurrentTime = platform::kEmptyDate;
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }
};

RecordRow named(const char* code, const char* name)
{
    RecordRow r;
    r.set("BH", code);
    r.set("MC", name);
    return r;
}

}  // namespace

TEST_F(BatchCreateTest, CustomerAndItsCounterAreWrittenTogether)
{
    // The apostrophe would end an SQL string literal if the name went into the statement
    // unescaped, so getting it back unchanged shows that quoting works inside the batch.
    RecordRow r = named("DW-0002", "张三's 家电");
    ASSERT_EQ("", masterTables.createCustomer(r));
    ASSERT_GT(r.getId(), 1);
    EXPECT_EQ("张三's 家电", masterTables.getCustomer(std::to_string(r.getId())).get("MC"));
    EXPECT_EQ("2", scalar("select NO from klb where KMC='khsj'"));
    EXPECT_EQ("2024-03-05", scalar("select RQ from klb where KMC='khsj'"));

    RecordRow other = named("DW-0003", "A&B电器");
    ASSERT_EQ("", masterTables.createCustomer(other));
    EXPECT_EQ("A&B电器", masterTables.getCustomer(std::to_string(other.getId())).get("MC"));
    EXPECT_EQ("3", scalar("select NO from klb where KMC='khsj'"));
}

TEST_F(BatchCreateTest, RefusedCustomersLeaveTheCounterAlone)
{
    RecordRow nameless = named("DW-0002", "");
    EXPECT_EQ("您还没有输入客户名称，此项是必填项！", masterTables.createCustomer(nameless));
    // KH-000001 already belongs to the one partner of the blank database, which is why the final
    // count is 1 and not 0.
    RecordRow used = named("KH-000001", "李四");
    EXPECT_EQ("往来单位编号重复了，请修改！", masterTables.createCustomer(used));
    EXPECT_EQ("1", scalar("select NO from klb where KMC='khsj'"));
    EXPECT_EQ("1", scalar("select count(*) from khsj"));
}

TEST_F(BatchCreateTest, AFailedCounterUpdateLeavesNoPartnerBehind)
{
    // Without klb the counter statement must fail, while the insert into khsj could succeed by
    // itself. The count of 1 at the end therefore proves that the insert was rolled back.
    run("drop table klb");
    RecordRow r = named("DW-0002", "王五");
    std::string answer = masterTables.createCustomer(r);
    EXPECT_NE("", answer);
    EXPECT_EQ(answer, dbConnection.getLastError());
    EXPECT_EQ(0, r.getId());
    EXPECT_EQ("1", scalar("select count(*) from khsj"));
}

TEST_F(BatchCreateTest, AccountTakesItsPlaceUnderItsParent)
{
    RecordRow r = named("1002002", "工行账户");
    r.set("FXMBH", "3");
    // This 9 does not survive: under a parent the position is worked out, and 2 comes back. A top
    // account, as in the next test, keeps the position it was given.
    r.set("PX", "9");
    ASSERT_EQ("", masterTables.saveAccount(r));
    std::string id = std::to_string(r.getId());
    EXPECT_GT(r.getId(), 283);
    EXPECT_EQ(id, r.get("XMBH"));
    RecordRow back = masterTables.getAccount(id);
    EXPECT_EQ(id, back.get("XMBH"));
    EXPECT_EQ("3", back.get("FXMBH"));
    EXPECT_EQ("借方", back.get("FX"));
    EXPECT_EQ("2", back.get("PX"));  // the parent's position plus one

    RecordRow income = named("6051002", "租金收入");
    income.set("FXMBH", "220");
    ASSERT_EQ("", masterTables.saveAccount(income));
    EXPECT_EQ("贷方", income.get("FX"));
}

TEST_F(BatchCreateTest, AccountWithoutAParentIsATopAccount)
{
    RecordRow r = named("1003", "其他货币资金");
    r.set("PX", "7");
    ASSERT_EQ("", masterTables.saveAccount(r));
    EXPECT_EQ("0", r.get("FXMBH"));
    EXPECT_EQ("借方", r.get("FX"));
    EXPECT_EQ("7", r.get("PX"));

    // A parent node that no account has leaves the link empty.
    RecordRow orphan = named("9999", "孤儿");
    orphan.set("FXMBH", "7777");
    ASSERT_EQ("", masterTables.saveAccount(orphan));
    EXPECT_EQ("", masterTables.getAccount(std::to_string(orphan.getId())).get("FXMBH"));
}

TEST_F(BatchCreateTest, AFailedNodeNumberLeavesNoAccountBehind)
{
    // The trigger refuses updates of kjkm but lets inserts through, so the account row goes in and
    // the step that writes its node number fails. The row must then vanish with it.
    run("create trigger refuse_node before update on kjkm begin select raise(abort, 'busy'); end");
    RecordRow r = named("1003", "其他货币资金");
    std::string answer = masterTables.saveAccount(r);
    EXPECT_NE("", answer);
    EXPECT_EQ(0, r.getId());
    EXPECT_EQ("0", scalar("select count(*) from kjkm where BH='1003'"));
}

TEST_F(BatchCreateTest, AccountTestsComeFirst)
{
    RecordRow nameless = named("1003", "");
    EXPECT_EQ("您还没有输入名称，此项是必填项！", masterTables.saveAccount(nameless));
    RecordRow used = named("1001", "重复");
    EXPECT_EQ("编号重复了，请修改！", masterTables.saveAccount(used));
    EXPECT_EQ(0, used.getId());
}
