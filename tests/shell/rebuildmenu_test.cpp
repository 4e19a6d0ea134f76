// The menu's 系统重建 reaches the rebuild window by its name; a rebuild of the staff with 重新开始
// ends the program without the exit question, and 000 then logs in with the typed password only.
#include "admin/systemrebuild.h"
#include "admin/systemrebuildform.h"
#include "mainfixture.h"
#include "shell/modulewindows.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"

#include <QApplication>

class RebuildMenuTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerSystemRebuildForm();
        registerShellRoutines();
    }
    LoginOutcome logInWith(const std::string& number, const std::string& password)
    {
        LoginRequest r;
        r.operatorNumber = number;
        r.password = password;
        return logIn(r);
    }
};

TEST_F(RebuildMenuTest, RestartingAfterTheStaffRebuildEndsTheProgramAndOnlyTheTypedPasswordLogsIn)
{
    MainForm& main = logInAndOpen();
    bool destroyed = false;
    main.on(forms::ev::Destroyed, [&destroyed](const forms::Event&) { return destroyed = true, 0; });
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& form = dynamic_cast<SystemRebuildForm&>(w);
        testsupport::answerMessages({"确认", "是"});
        platform::scriptedModalSteps().push_front([](forms::Window& p) {
            auto& ask = dynamic_cast<AdministratorPasswordForm&>(p);
            testsupport::click(ask.新密码编辑框.widget());
            testsupport::type(ask.新密码编辑框.widget(), "s3cret");
            testsupport::click(ask.密码确认编辑框.widget());
            testsupport::type(ask.密码确认编辑框.widget(), "s3cret");
            testsupport::click(ask.按钮1.widget());
        });
        testsupport::click(form.员工资料选择框.widget());
        testsupport::click(form.按钮1.widget());
    });
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    forms::pumpEvents();
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "SystemRebuildForm", "AdministratorPasswordForm"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText, kRestartQuestionText}))
        << "no exit question before the program ends";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(mainForm(), nullptr);

    platform::clearShownMessages();
    EXPECT_EQ(logInWith("000", "846"), LoginOutcome::Failed);
    EXPECT_EQ(logInWith("000", "s3cret"), LoginOutcome::LoggedIn);
    EXPECT_EQ(value("select count(*) from ygsj"), "1");
}
