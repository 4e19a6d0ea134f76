// The menu's 修改密码 reaches the password window by its name, and the next login takes the new
// password and no longer the old one.
#include "admin/passwordchange.h"
#include "admin/passwordchangeform.h"
#include "mainfixture.h"
#include "platform/secrets.h"
#include "support/operatorinput.h"

namespace {

// Clicks the box before typing so that the keys go to it and not to the box typed into last.
void typeInto(forms::EditBox& box, const std::string& ascii)
{
    testsupport::click(box.widget());
    testsupport::type(box.widget(), ascii.c_str());
}

}  // namespace

// Each test drives the real menu and window, then checks the result twice: in the stored MM text
// and through logIn, the same call a login uses.
class PasswordMenuTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerPasswordChangeForm();
    }
    // 修改密码 chosen from the menu; the window's boxes typed and 确定 pressed.
    void changeFromMenu(MainForm& main, const std::string& old, const std::string& typed)
    {
        // The step and the menu choice are queued before popup(), which takes them up while it
        // runs. The step holds copies of both passwords, since it stays in the queue if the window
        // does not open.
        platform::scriptedModalSteps().push_back([old, typed](forms::Window& w) {
            auto& form = dynamic_cast<PasswordChangeForm&>(w);
            typeInto(form.旧密码编辑框, old);
            typeInto(form.新密码编辑框, typed);
            typeInto(form.密码确认编辑框, typed);
            testsupport::click(form.按钮1.widget());
        });
        platform::scriptedMenuChoices().push_back("修改密码");
        main.topMenu("&F 系统管理 ")->popup();
    }
    LoginOutcome logInWith(const std::string& number, const std::string& password)
    {
        LoginRequest r;
        r.operatorNumber = number;
        r.password = password;
        return logIn(r);
    }
};

TEST_F(PasswordMenuTest, TheNewPasswordLogsInAndTheOldOneNoLonger)
{
    MainForm& main = logInAndOpen();
    changeFromMenu(main, "846", "n'1 x");
    // The popped-up menu is recorded as a modal entry too, so it comes before the window it led
    // to.
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "PasswordChangeForm"}));
    EXPECT_EQ(messages(), std::vector<std::string>{kPasswordSavedText});
    const std::string stored = testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select MM from ygsj where ID = 1");
    // rfind with start 0 can match at the very beginning or nowhere, so 0 means that the text
    // starts with the hash prefix.
    EXPECT_EQ(stored.rfind("{kvpw1}$argon2id$", 0), 0u) << stored;
    EXPECT_TRUE(platform::verifyPassword(stored, "n'1 x"));

    platform::clearShownMessages();
    EXPECT_EQ(logInWith("000", "846"), LoginOutcome::Failed);
    EXPECT_EQ(logInWith("000", "n'1 x"), LoginOutcome::LoggedIn);
}

TEST_F(PasswordMenuTest, AnOperatorWithALegacyClearPasswordChangesItAndLogsInWithTheNewOne)
{
    addOperatorWithRights(7, "");
    // Puts an unhashed password into the row; this must come before the login, which is given the
    // same text.
    sql("update ygsj set MM = 'old-pw' where ID = 7");
    MainForm& main = logInAndOpen("op7", "old-pw");
    // The login itself rewrote the clear password hashed; the window checks against that.
    changeFromMenu(main, "old-pw", "abc");
    EXPECT_EQ(messages(), std::vector<std::string>{kPasswordSavedText});
    const std::string stored = value("select MM from ygsj where ID = 7");
    EXPECT_TRUE(platform::verifyPassword(stored, "abc"));
    // The operator's row in memory must follow the save and hold the new hash, not the one from
    // the login.
    EXPECT_EQ(currentOperatorRow.get("MM"), stored);

    platform::clearShownMessages();
    EXPECT_EQ(logInWith("op7", "old-pw"), LoginOutcome::Failed);
    EXPECT_EQ(logInWith("op7", "abc"), LoginOutcome::LoggedIn);
}
