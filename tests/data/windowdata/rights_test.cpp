// The rights test: the super user, whole-item matching of codes, the 0000 default and the refusal
// message.
#include <gtest/gtest.h>

#include "data/rights.h"
#include "platform/dialogs.h"

namespace {

class RightsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::clearShownMessages(); }
    void TearDown() override
    {
        currentOperatorRow.clear();
        platform::clearShownMessages();
    }
    static void logIn(long long id, const char* rights)
    {
        currentOperatorRow.clear();
        currentOperatorRow.setId(id);
        if (rights) currentOperatorRow.set("QX", rights);
    }
};

struct RightCase {
    const char* rights;
    const char* code;
    bool granted;
};

}  // namespace

TEST_F(RightsTest, CodesMatchWholeItemsOnly)
{
    const RightCase cases[] = {
        {"#0000=1#", "5131", true},
        {"#0000=1#2111=0#", "2111", false},
        {"#0000=1#2111=0#", "2112", true},
        {"#0000=0#913101=1#", "913101", true},
        // Neither a code that ends another item's code nor one that begins it is granted by it.
        {"#0000=0#913101=1#", "3101", false},
        {"#0000=0#913101=1#", "#3101", false},
        {"#0000=0#913101=1#", "91310", false},
        {"#2111=0#12111=1#", "2111", false},
        {"#2111=0#12111=1#", "#2111", false},
        {"#2111=0#12111=1#", "12111", true},
        {"#2111=10#", "2111", false},
        // A granting item wins over a refusing one, wherever it stands.
        {"#2111=0#2111=1#", "2111", true},
        {"#0000=0#", "0000", false},
        {"", "2111", false},
        {"", "", false},
        {"#0000=1#", "", true},
        {"#2111=1#", "2111=1", false},
    };
    for (const RightCase& c : cases) {
        logIn(7, c.rights);
        EXPECT_EQ(c.granted, checkModuleRight(c.code)) << "rights " << c.rights << " code " << c.code;
        std::string code = c.code, rights = c.rights;
        EXPECT_EQ(c.granted, checkModuleRight(code, 0, 0, rights, 1)) << "given rights " << c.rights << " code " << c.code;
        EXPECT_EQ(c.code, code);
    }
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(RightsTest, SuperUserHoldsEveryCodeButTheRestrictionsWithoutAMessage)
{
    logIn(1, "#0000=0#");
    for (const char* code : {"2111", "913101", "899104", "anything", "#2111"}) EXPECT_TRUE(checkModuleRight(code, 1)) << code;
    for (const char* code : {"90010", "90011", "21017", "21024"}) EXPECT_FALSE(checkModuleRight(code, 1)) << code;

    // The caller's code loses its "#"; the rights variable receives the marker.
    std::string code = "#90010", rights;
    EXPECT_FALSE(checkModuleRight(code, 1, 0, rights, 0));
    EXPECT_EQ("90010", code);
    EXPECT_EQ(std::string(kSuperUserRights), rights);
    EXPECT_TRUE(platform::shownMessages().empty());

    // The marker as a given text is the super user too.
    code = "#2111";
    rights = std::string(kSuperUserRights);
    logIn(9, "");
    EXPECT_TRUE(checkModuleRight(code, 0, 0, rights, 1));
    EXPECT_EQ("2111", code);
}

TEST_F(RightsTest, OperatorRightsComeFromQxAndARefusalIsShownWhenAsked)
{
    logIn(5, "#0000=0#2111=1#");
    std::string code = "2111", rights = "left over";
    EXPECT_TRUE(checkModuleRight(code, 1, 0, rights, 0));
    EXPECT_EQ("#0000=0#2111=1#", rights);

    code = "2112";
    EXPECT_FALSE(checkModuleRight(code, 1, 1, rights, 0));
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("您无权操作此模块！", platform::shownMessages()[0].text);
    EXPECT_EQ(0, platform::shownMessages()[0].type);

    EXPECT_FALSE(checkModuleRight("2112"));
    EXPECT_EQ(1u, platform::shownMessages().size());

    // An operator row without QX refuses everything.
    logIn(5, nullptr);
    EXPECT_FALSE(checkModuleRight("2111"));
}
