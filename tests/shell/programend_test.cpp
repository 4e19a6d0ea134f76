// The program's process ends after its exit, even when something still holds it: a run in a child
// process, logged in, 备份后退出, with a release that never returns.
#include "data/dbconnection.h"
#include "platform/forms/exitwatch.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shellfixture.h"

#include <QTimer>

#include <chrono>
#include <thread>

namespace {

bool programEndLoginReady()
{
    LoginForm* form = loginForm();
    return form && form->loaded() && form->超级按钮登录.enabled() && !form->透明标签加载.visible();
}

}  // namespace

class ProgramEndTest : public ShellTest {
protected:
    // Logs in, waits for the main window, and leaves it through 备份后退出.
    static int runToTheExitBackup()
    {
        QTimer poll;
        bool loggedIn = false, left = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!loggedIn && programEndLoginReady()) {
                loggedIn = true;
                typeIntoLoginField(1, "000");
                typeIntoLoginField(2, "846");
                QTest::mouseClick(loginForm()->超级按钮登录.widget(), Qt::LeftButton);
            } else if (loggedIn && !left && mainForm() && mainForm()->loaded() && !loginForm()) {
                left = true;
                answerExitDialog("超级按钮备份退出");
                mainForm()->widget()->close();
            }
        });
        poll.start(20);
        return startProgram();
    }
};

// A release that never returns stands for whatever held the program after its window had gone: the
// process ends a moment after the last window closed, and its log names what the window thread was
// doing, that no window was left, and the threads that ran (the long-read worker among them).
TEST_F(ProgramEndTest, AProgramHeldAfterItsExitIsEndedWithinSecondsAndSaysWhatRan)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forms::setExitGraceForTesting(1500, {});
            forms::watchTheExit(true);
            forms::addExitCallback([] {
                for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
            });
            runToTheExitBackup();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(forms::kExitWatchStatus),
        "exit: still running 1500 ms after the last window closed, ended; window thread in the exit callbacks; windows loaded: none; "
        "threads: .*");
}
