// An operator given only the manufacturer settlement's rights, ticked in the rights window, works
// the settlement through: opens it, saves it and audits it.
#include "settlementfixture.h"

#include "admin/permissionsform.h"
#include "data/documenttables.h"
#include "support/treeinput.h"

namespace settlementrights {

using settlementwindow::SettlementTest;

class SettlementRightTest : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        run("insert into ygsj (ID, BH, MC, CZY, XS, XT, MM, QX) values (9, 'YG-9', '结算员', '真', '假', '', 'x', '#0000=0#')");
        logIn();
    }
    // The operator's row as the login reads it.
    void logIn()
    {
        currentOperatorRow = documentTables.queryRow("select * from ygsj where ID = 9");
        currentOperatorId = "9";
        currentOperatorName = "结算员";
    }
    // Ticks the node of the code for operator 9 in the rights window and saves.
    void grant(int code)
    {
        permissionsEmployeeId = "9";
        PermissionsForm rights;
        rights.load();
        forms::pumpEvents();
        int index = -1;
        for (int i = 0; i < rights.tree.count(); ++i)
            if (rights.tree.itemValue(i) == code) index = i;
        ASSERT_GE(index, 0) << code << " is not in the rights tree";
        ASSERT_TRUE(testsupport::clickTreeCheckBox(rights.tree, index));
        testsupport::click(rights.saveButton.widget());
        forms::pumpEvents();
        rights.close();
        permissionsEmployeeId.clear();
    }
};

TEST_F(SettlementRightTest, TheSettlementsKindTickedInTheRightsWindowOpensSavesAndAuditsIt)
{
    // Without the right the window refuses and closes.
    {
        auto refused = open();
        EXPECT_FALSE(refused->loaded());
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ("您无权操作此模块！", messages().back());
    }
    grant(9138);
    logIn();
    EXPECT_EQ("1", sqliteTool("select instr(QX, '#9138=1#913801=1#913802=1#913803=1#913804=1#') > 0 from ygsj where ID = 9"));
    platform::clearShownMessages();
    auto f = open();
    ASSERT_TRUE(f->loaded());
    fillSettlement(*f);
    ASSERT_EQ("", f->saveManufacturerSettlement());
    const std::string id = settlementDocumentId;
    ASSERT_FALSE(id.empty());
    chooseFromTool(*f, "xl4", "审核单据");
    EXPECT_EQ("3|结算员", sqliteTool("select SH, SHYG from wxsj where ID = " + id));
    EXPECT_EQ("212|250.0\n19|250.0", sqliteTool("select ZHID, JE from djfygl where DJID='" + id + "' order by ID"));
    EXPECT_EQ(std::vector<std::string>{}, messages());
    f->close();
}

}  // namespace settlementrights
