// Rights set in the operator rights window, opened by its module code, take effect at the
// operator's next login through the program's one rights check.
#include "admin/permissionsform.h"
#include "data/rights.h"
#include "platform/secrets.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/modulewindows.h"
#include "shellfixture.h"
#include "support/treeinput.h"

namespace {

class PermissionsLoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openDatabase();
        registerModuleWindows();
    }
    static LoginRequest request(const std::string& number, const std::string& password)
    {
        LoginRequest r;
        r.operatorNumber = number;
        r.password = password;
        return r;
    }
    static int indexOf(const forms::TreeBox& tree, int code)
    {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemValue(i) == code) return i;
        return -1;
    }
};

TEST_F(PermissionsLoginTest, ATickedCodeIsGrantedAndAClearedOneRefusedAtTheNextLogin)
{
    addOperator(7, "007", platform::hashPassword("pw"));
    sql("update ygsj set QX = '#0000=0#2141=1#' where ID = 7");
    ASSERT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);

    bool saved = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& form = dynamic_cast<PermissionsForm&>(w);
        ASSERT_EQ(2, form.operatorGrid.rowCount());
        EXPECT_EQ("007", form.operatorGrid.cellText(1, 0));
        EXPECT_TRUE(form.tree.checked(indexOf(form.tree, 2141)));
        ASSERT_TRUE(testsupport::clickTreeCheckBox(form.tree, indexOf(form.tree, 2111)));
        ASSERT_TRUE(testsupport::clickTreeCheckBox(form.tree, indexOf(form.tree, 2141)));
        form.saveButton.click();
        saved = true;
    });
    openModule("5111");
    ASSERT_TRUE(saved);
    EXPECT_EQ(messages().back(), "数据保存成功，需要重新登录才有效！");
    EXPECT_NE(value("select QX from ygsj where ID = 7").find("#2111=1#91304=1#"), std::string::npos);
    EXPECT_NE(value("select QX from ygsj where ID = 7").find("#2141=0#"), std::string::npos);

    // The operator logged in before the save keeps what he had; the next login reads the new text.
    ASSERT_EQ(logIn(request("007", "pw")), LoginOutcome::LoggedIn);
    EXPECT_TRUE(checkModuleRight("2111"));
    EXPECT_FALSE(checkModuleRight("2141"));
    EXPECT_FALSE(checkModuleRight("5111")) << "never ticked";
}

}  // namespace
