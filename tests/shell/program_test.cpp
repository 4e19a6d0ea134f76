// Whole runs of the program in its message loop: start, login, the ways it ends, and the release
// of the global objects on each of them.
#include "data/dbconnection.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shellfixture.h"

#include <QTimer>

namespace {

// Runs the program with a step that is called every 20 ms inside its message loop; a watchdog
// ends a run that does not end by itself.
int runProgram(const std::function<void()>& step)
{
    // The timers fire once startProgram() runs the message loop, and stop when they go out of
    // scope after it returns. The step runs again at each tick, so a caller needs its own flags
    // for what must happen once.
    QTimer poll, watchdog;
    QObject::connect(&poll, &QTimer::timeout, step);
    // The exit code 99 makes a hung run fail the callers' check for 0 after 20 seconds instead of
    // blocking the whole test program.
    QObject::connect(&watchdog, &QTimer::timeout, [] { forms::exitProgram(99); });
    poll.start(20);
    watchdog.setSingleShot(true);
    watchdog.start(20000);
    return startProgram();
}

// The form is tested for null first because the poll also ticks before the login window exists and
// after it has gone. Input waits until the button is enabled and the loading label hidden.
bool programLoginReady()
{
    LoginForm* form = loginForm();
    return form && form->loaded() && form->超级按钮登录.enabled() && !form->透明标签加载.visible();
}

}  // namespace

class ProgramTest : public ShellTest {
protected:
    static void logInAs(const char* number, const char* password)
    {
        typeIntoLoginField(1, number);
        typeIntoLoginField(2, password);
        QTest::mouseClick(loginForm()->超级按钮登录.widget(), Qt::LeftButton);
    }
};

TEST_F(ProgramTest, ClosingTheLoginWindowEndsTheProgramAndReleasesTheGlobals)
{
    bool closed = false;
    const int code = runProgram([&] {
        if (!closed && programLoginReady()) {
            // Checked while the program runs, so that the closed database after the run shows a
            // release and not a database that was never opened.
            EXPECT_TRUE(programDatabase.isOpen());
            closed = true;
            loginForm()->widget()->close();  // the window's close box
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(programDatabase.isOpen()) << "released at exit";
    EXPECT_EQ(loginForm(), nullptr);
    EXPECT_EQ(mainForm(), nullptr);
}

TEST_F(ProgramTest, ALoginOpensTheMainWindowWhoseClosingEndsTheProgram)
{
    bool loggedIn = false, mainSeen = false;
    const int code = runProgram([&] {
        if (!loggedIn && programLoginReady()) {
            loggedIn = true;
            // The next branch waits for a later tick, when the main window has loaded and the
            // login window has gone.
            logInAs("000", "846");
        } else if (loggedIn && !mainSeen && mainForm() && mainForm()->loaded() && !loginForm()) {
            // Set before the window is closed, so that a tick arriving during the exit dialog does
            // not enter this branch again.
            mainSeen = true;
            EXPECT_EQ(currentOperatorName, "系统管理员");
            // The close box asks first: 取消 keeps the window, 不备份退出 ends.
            answerExitDialog("超级按钮取消");
            mainForm()->widget()->close();
            // A failed ASSERT leaves just this step, not the test. As mainSeen is already set, the
            // run then goes on until the watchdog ends it with 99.
            ASSERT_NE(mainForm(), nullptr);
            EXPECT_TRUE(mainForm()->loaded());
            answerExitDialog("超级按钮退出");
            mainForm()->widget()->close();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(mainSeen);
    EXPECT_FALSE(programDatabase.isOpen());
    EXPECT_EQ(currentOperatorId, "") << "the login state went with the release";
    EXPECT_EQ(currentOperatorRow.getId(), 0);
    // The login key outlives the release: it still gives the operator's number although the login
    // state in memory is empty.
    EXPECT_EQ(loginKey("deptstaffBH"), "000");
}

TEST_F(ProgramTest, ASecondCopyIsRefusedThroughTheExitServiceWithTheReleaseRun)
{
    sql("update sysinfo set SZ = '真' where BH = '9997_60'");
    testsupport::TempDir other;
    // Two processes bear the program's name but run from different directories. Both must be
    // running before the program starts, or there is no second copy to find.
    testsupport::NamedProcess self(dir, programName), otherCopy(other, programName);
    ASSERT_TRUE(self.running() && otherCopy.running());
    bool loggedIn = false;
    const int code = runProgram([&] {
        if (!loggedIn && programLoginReady()) {
            loggedIn = true;
            logInAs("000", "846");
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(messages(), std::vector<std::string>{"Lumeno已运行！"});
    EXPECT_EQ(mainForm(), nullptr) << "the main window never opened";
    EXPECT_FALSE(programDatabase.isOpen());
    EXPECT_EQ(loginKey("deptstaffBH"), "000") << "the refused copy had written its login";
}

TEST_F(ProgramTest, TheMainWindowFitsTheWorkAreaAndBack)
{
    loadMainForm();
    MainForm& main = *mainForm();
    // Position and size all differ from those of the fitted window, so the second call can pass
    // only if the first one kept them.
    main.setOuterRect(40, 30, 800, 600);
    fitMainWindowToWorkArea(main);
    EXPECT_EQ(main.maximised, 1);
    EXPECT_EQ(main.left(), 0);
    EXPECT_EQ(main.top(), 0);
    EXPECT_EQ(main.outerWidth(), forms::screenWidth());
    EXPECT_EQ(main.outerHeight(), forms::screenHeight() - queryTaskbarHeight());
    // The same call works as a switch: with maximised at 1 it puts the kept rectangle back and
    // sets the flag to 0.
    fitMainWindowToWorkArea(main);
    EXPECT_EQ(main.maximised, 0);
    EXPECT_EQ(main.left(), 40);
    EXPECT_EQ(main.top(), 30);
    EXPECT_EQ(main.outerWidth(), 800);
    EXPECT_EQ(main.outerHeight(), 600);
}
