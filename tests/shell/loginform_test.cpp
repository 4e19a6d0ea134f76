// The start window and the login window, driven with keys and clicks: status line, remembered
// values, the operator list, logging in and failing to.
#include "platform/secrets.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/startupform.h"
#include "shellfixture.h"

#include "platform/forms/qtbridge.h"

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>

namespace {

bool loginReady()
{
    LoginForm* form = loginForm();
    return form && form->超级按钮登录.enabled() && !form->透明标签加载.visible();
}

void typeInto(QWidget* widget, const std::string& gbk)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, forms::toQ(gbk));
}

}  // namespace

class LoginFormTest : public ShellTest {
protected:
    LoginForm& openLogin()
    {
        loadStartupForm();
        EXPECT_TRUE(waitFor(loginReady));
        return *loginForm();
    }
};

TEST_F(LoginFormTest, StartsAtTheSplashWhichHandsOverToTheLoginWindow)
{
    loadStartupForm();
    StartupForm* splash = startupForm();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->outerWidth(), 533);
    EXPECT_EQ(splash->outerHeight(), 353);
    EXPECT_EQ(splash->clientHeight(), 353) << "borderless";
    EXPECT_EQ(splash->简单超文本框1.top(), 353 - 20);
    EXPECT_EQ(sysIniPath, dir.gbkPath() + "/sys.ini");
    EXPECT_EQ(gsglIniPath, dir.gbkPath() + "/sys_gsgl.ini");
    EXPECT_TRUE(splash->savePng(renderingPath("startupform")));

    ASSERT_TRUE(waitFor(loginReady));
    EXPECT_EQ(startupForm(), nullptr);
    EXPECT_EQ(sysIniPath, dir.gbkPath() + "\\sys.ini");
}

TEST_F(LoginFormTest, ShowsTheNameVersionAndTheConnectionOutcome)
{
    LoginForm& form = openLogin();
    EXPECT_EQ(form.caption(), "Korvel家电维修管理系统");
    EXPECT_EQ(form.透明标签标题.text(), "Korvel家电维修管理系统");
    EXPECT_EQ(form.画板左.width(), 0);
    EXPECT_EQ(dbConnected, 1);
    const std::string status = form.简单超文本框1.content();
    EXPECT_EQ(status.rfind("<table border=0 ><tr><td ></td><td align=center> <middle><image index=1>  连接服务器成功！</middle>"
                           "</td><td align=center valign=bottom><a event=ver>5.02</a></td></tr><tr><td></td><td>",
                           0),
              0u)
        << status;
    EXPECT_NE(status.find("   </td><td></td></tr></table>"), std::string::npos);
    EXPECT_EQ(form.超级按钮登录.caption(), "登  录");
    EXPECT_EQ(form.超级按钮登录.fillColour(forms::SuperBtn::NormalState), 0xCD7907);
    EXPECT_EQ(form.选择框记住.caption(), "记住密码");
    EXPECT_EQ(form.选择框自动登录.caption(), "自动登录");
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoginFormTest, WithoutSysIniTheWindowOffers000AndNothingRemembered)
{
    LoginForm& form = openLogin();
    EXPECT_FALSE(platform::fileExists(sysIniPath));
    EXPECT_EQ(form.operatorNumber(), "000");
    EXPECT_EQ(form.password(), "");
    EXPECT_EQ(form.operatorChoiceCount(), 0);
    EXPECT_FALSE(form.选择框记住.checked());
    EXPECT_FALSE(form.选择框自动登录.checked());
}

TEST_F(LoginFormTest, AFailedConnectionIsShownAndTheButtonStillWorks)
{
    std::filesystem::remove(dir.file("kv_data.wdb"));
    setLoginKey("deptstaffpass", platform::sealSecret("846", dir.gbkPath() + "\\sys.key"));
    setLoginKey("自动登录", "真");
    LoginForm& form = openLogin();
    EXPECT_EQ(dbConnected, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"数据连接失败！"});
    EXPECT_NE(form.简单超文本框1.content().find("<middle><image index=0>  连接系统服务器失败！</middle>"), std::string::npos);
    EXPECT_EQ(form.password(), "") << "nothing remembered is filled in";
    EXPECT_FALSE(form.选择框自动登录.checked());
    EXPECT_TRUE(form.超级按钮登录.enabled());

    platform::clearShownMessages();
    typeInto(form.密码.widget(), "846");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_TRUE(form.超级按钮登录.enabled());
}

TEST_F(LoginFormTest, FillsTheRememberedPasswordRecentOperatorsNewestFirstAndTheAutoLoginBox)
{
    const std::string longPassword(30, 'p');
    setLoginKey("deptstaffBH", "007");
    setLoginKey("deptstaffpass", platform::sealSecret(longPassword, dir.gbkPath() + "\\sys.key"));
    setLoginKey("logindeps", "[{\"ID\":\"5\",\"name\":\"001\"},{\"ID\":\"9\",\"name\":\"007\"}]");
    setLoginKey("自动登录", "真");
    LoginForm& form = openLogin();
    EXPECT_EQ(form.operatorNumber(), "007");
    EXPECT_EQ(form.password(), longPassword) << "all thirty characters are used";
    EXPECT_TRUE(form.选择框记住.checked());
    ASSERT_EQ(form.operatorChoiceCount(), 2);
    EXPECT_EQ(form.operatorChoiceText(0), "007");
    EXPECT_EQ(form.operatorChoiceId(0), 9);
    EXPECT_EQ(form.operatorChoiceText(1), "001");
    EXPECT_EQ(form.operatorChoiceId(1), 5);
    EXPECT_TRUE(form.选择框自动登录.checked());
    // Ticking the box starts no login.
    QTest::qWait(100);
    EXPECT_EQ(mainForm(), nullptr);

    // Picking an entry puts that operator number into the field.
    form.操作员号.choose(1);
    EXPECT_EQ(form.operatorNumber(), "001");
}

TEST_F(LoginFormTest, LoggingInWithKeysAndTheButtonOpensTheMainWindowAndClosesTheLogin)
{
    LoginForm& form = openLogin();
    typeInto(form.操作员号.widget(), "000");
    typeInto(form.密码.widget(), "846");
    QTest::mouseClick(form.选择框记住.widget(), Qt::LeftButton);
    EXPECT_TRUE(form.选择框记住.checked());
    form.savePng(renderingPath("loginform_filled"));

    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_TRUE(mainForm()->loaded());
    EXPECT_EQ(mainForm()->formName(), "MainForm");
    EXPECT_TRUE(waitFor([] { return loginForm() == nullptr; }));
    EXPECT_EQ(currentOperatorId, "1");
    EXPECT_TRUE(platform::isSealedSecret(loginKey("deptstaffpass")));
    EXPECT_EQ(testsupport::readFile(dir.file("sys.ini")).find("846"), std::string::npos);
    mainForm()->savePng(renderingPath("mainform_empty"));
}

TEST_F(LoginFormTest, AWrongPasswordKeepsTheWindowWithItsButton)
{
    LoginForm& form = openLogin();
    typeInto(form.密码.widget(), "' or '1'='1");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"您输入的操作员号或密码错误！"});
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_EQ(loginForm(), &form);
    EXPECT_EQ(form.超级按钮登录.caption(), "登  录");
    EXPECT_TRUE(form.超级按钮登录.enabled());

    platform::clearShownMessages();
    typeInto(form.密码.widget(), "846");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_NE(mainForm(), nullptr);
}

TEST_F(LoginFormTest, RendersTheLoginWindowWhileConnecting)
{
    loadStartupForm();
    ASSERT_TRUE(waitFor([] { return loginForm() != nullptr; }));
    // Before the timer: the window as it first appears.
    loginForm()->savePng(renderingPath("loginform_start"));
    ASSERT_TRUE(waitFor(loginReady));
}
