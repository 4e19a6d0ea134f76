// The menu's 系统重建 reaches the rebuild window by its name; a rebuild of the staff with 重新开始
// ends the program without the exit question, and 000 then logs in with the typed password only.
#include "admin/systemrebuild.h"
#include "admin/systemrebuildform.h"
#include "mainfixture.h"
#include "shell/modulewindows.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"

#include <QApplication>

#include <algorithm>
#include <utility>

#include "common/dialogs/waitform.h"
#include "platform/files.h"
#include "platform/waitwindow.h"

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

// The main window's close during a rebuild (its close box, alt+F4) is refused, the sheet saying why:
// the exit dialog's loop would have held the rebuild up under its sheet. A rebuild cut short before
// (its note left, no log row of its own after the one it names) is said once the main window opens.
TEST_F(RebuildMenuTest, TheMainWindowWaitsForARebuildAndTheNextStartSaysOneCutShort)
{
    MainForm& main = logInAndOpen();
    std::string sheetSaid;
    bool asked = false;
    platform::setWaitProgressHandler([&](int) {
        if (std::exchange(asked, true)) return;
        main.widget()->close();
        if (WaitForm* sheet = currentWaitForm()) sheetSaid = sheet->label.text();
    });
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& form = dynamic_cast<SystemRebuildForm&>(w);
        testsupport::answerMessages({"确认", "否"});
        testsupport::click(form.考勤信息选择框.widget());
        testsupport::click(form.按钮1.widget());
    });
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    forms::pumpEvents();
    platform::setWaitProgressHandler({});
    ASSERT_TRUE(asked);
    EXPECT_EQ("正在进行系统重建，完成后才能退出，请稍候...", sheetSaid);
    EXPECT_EQ(&main, mainForm());
    const std::vector<std::string> modals = modalForms();
    EXPECT_EQ(std::count(modals.begin(), modals.end(), "ExitForm"), 0) << "no 退出系统 over the rebuild";
    EXPECT_EQ(messages(), (std::vector<std::string>{kRebuildQuestionText, kRestartQuestionText}));

    // The next start finds a note no program holds, and no log row of its rebuild after the one it names.
    answerExitDialog("超级按钮退出");
    main.widget()->close();
    ASSERT_EQ(nullptr, mainForm());
    const std::string last = value("select max(ID) from czjl");
    ASSERT_TRUE(platform::writeFileAtomic(platform::runFolder() + "\\" + kRebuildNoteName, last + "\n2026-12-17 10:00\n"));
    platform::clearShownMessages();
    logInAndOpen();
    forms::pumpEvents();
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("上次的系统重建（2026-12-17 10:00开始）" + std::string(kRebuildNotDoneText), messages()[0]);
    EXPECT_FALSE(platform::fileExists(platform::runFolder() + "\\" + kRebuildNoteName));
}
