// The start window and the login window, driven with keys and clicks: status line, the two login
// fields, remembered values, the operator list, logging in and failing to.
#include "admin/backup.h"
#include "support/indexkeys.h"
#include "data/openingroom.h"
#include "common/fieldpanel/calendarform.h"
#include "platform/codepage.h"
#include "platform/forms/commondlg.h"
#include "platform/secrets.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/startupform.h"
#include "shellfixture.h"
#include "support/operatorinput.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/resource.h>

namespace {

bool loginReady()
{
    LoginForm* form = loginForm();
    return form && form->超级按钮登录.enabled() && !form->透明标签加载.visible();
}

enum { YGID = 1, MM = 2 };

// The texts drawn on a canvas, in drawing order.
std::vector<std::string> drawnTexts(const forms::DrawPanel& canvas)
{
    std::vector<std::string> texts;
    for (const auto& t : canvas.texts()) texts.push_back(t.text);
    return texts;
}

// The recent operators offered by the operator-number field, as "name:ID".
std::vector<std::string> operatorChoices()
{
    std::vector<std::string> choices;
    for (const FieldOption& o : loginFieldPanel.fieldOptionList(YGID)) choices.push_back(o.text + ":" + o.id);
    return choices;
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
    const QImage splashShown = renderWindow(*splash, "startupform");
    ASSERT_EQ(QSize(533, 353), splashShown.size());
    const int corner = renderedColour(splashShown, 10, 10);
    EXPECT_GT((corner >> 16) & 0xFF, (corner & 0xFF) + 60) << "the blue background picture";
    EXPECT_GT(inkPixels(splashShown, QRect(60, 130, 413, 80)), 0) << "the program's name on it";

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

TEST_F(LoginFormTest, TheTwoFieldsAreTheLoginPanelOnItsCanvas)
{
    LoginForm& form = openLogin();
    ASSERT_EQ(loginFieldPanel.getFieldCount(), 2);
    EXPECT_EQ(loginFieldPanel.canvas(), &form.画板1);
    EXPECT_EQ(loginFieldPanel.editor(), &form.编辑框1);
    EXPECT_EQ(loginFieldPanel.getFieldKey(YGID), "YGID");
    EXPECT_EQ(loginFieldPanel.getFieldCaption(YGID), "操作员号");
    EXPECT_EQ(loginFieldPanel.getFieldType(YGID), "1") << "typeable, with a drop-down button";
    EXPECT_EQ(loginFieldPanel.getFieldKey(MM), "MM");
    EXPECT_EQ(loginFieldPanel.getFieldCaption(MM), "密码");
    EXPECT_EQ(loginFieldPanel.getFieldType(MM), "-1");
    EXPECT_EQ(loginFieldPanel.leftMargin(), 100);
    EXPECT_EQ(loginFieldPanel.topMargin(), 20);
    EXPECT_EQ(loginFieldPanel.rowHeight(), 26);
    EXPECT_EQ(loginFieldPanel.columnsPerRow(), 1);
    EXPECT_EQ(loginFieldPanel.hooks().size(), 1u);
    EXPECT_EQ(loginFieldPanel.hooks()[0].message, 0x201);
    // One field a row, the password under the operator number.
    const QPoint number = loginFieldPoint(YGID), password = loginFieldPoint(MM);
    EXPECT_EQ(number.x(), password.x() - 10) << "the number's box leaves room for its button";
    EXPECT_EQ(password.y() - number.y(), 26 + 3);
    // Each caption, drawn 2 pixels right of the left margin, ends well before its box.
    for (const int field : {YGID, MM}) {
        int left = 0, top = 0, width = 0, height = 0;
        std::sscanf(loginFieldPanel.getFieldOptions(field).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height);
        const int captionEnd = 100 + 2 + form.画板1.textWidth(loginFieldPanel.getFieldCaption(field));
        EXPECT_GE(left - captionEnd, 6) << loginFieldPanel.getFieldCaption(field);
    }
    // The version line is on the background panel, near the window's foot.
    const auto& version = form.画板底.texts();
    ASSERT_EQ(drawnTexts(form.画板底), std::vector<std::string>{"版本:5.02"});
    EXPECT_EQ(version[0].x, form.画板1.left() + 10);
    EXPECT_EQ(version[0].y, form.clientHeight() - 20);
    EXPECT_GT(form.选择框记住.top(), form.画板1.top() + form.画板1.height() - 6);
}

TEST_F(LoginFormTest, WithoutSysIniTheWindowOffers000AndNothingRemembered)
{
    LoginForm& form = openLogin();
    EXPECT_FALSE(platform::fileExists(sysIniPath));
    EXPECT_EQ(form.operatorNumber(), "000");
    EXPECT_EQ(loginFieldPanel.getFieldText(YGID), "000");
    EXPECT_EQ(form.password(), "");
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), "");
    EXPECT_TRUE(operatorChoices().empty());
    EXPECT_FALSE(form.选择框记住.checked());
    EXPECT_FALSE(form.选择框自动登录.checked());
    const auto texts = drawnTexts(form.画板1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "000"), texts.end());
}

TEST_F(LoginFormTest, AFailedConnectionIsShownAndTheButtonStillWorks)
{
    std::filesystem::remove(dir.file("kv_data.wdb"));
    setLoginKey("deptstaffpass", platform::sealSecret("846", dir.gbkPath() + "\\sys.key"));
    setLoginKey("logindeps", "[{\"ID\":\"1\",\"name\":\"000\"}]");
    setLoginKey("自动登录", "真");
    LoginForm& form = openLogin();
    EXPECT_EQ(dbConnected, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"数据连接失败！"});
    EXPECT_NE(form.简单超文本框1.content().find("<middle><image index=0>  连接系统服务器失败！</middle>"), std::string::npos);
    EXPECT_EQ(form.password(), "") << "nothing remembered is filled in";
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), "");
    EXPECT_EQ(operatorChoices(), std::vector<std::string>{":"}) << "the new field's one empty choice stays";
    EXPECT_FALSE(form.选择框自动登录.checked());
    EXPECT_TRUE(form.超级按钮登录.enabled());

    platform::clearShownMessages();
    typeIntoLoginField(MM, "846");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_TRUE(form.超级按钮登录.enabled());
}

// A file the opening refused (empty, another program's) is told once at the start; each click on 登录
// tries it again and tells the same reason once more, in one box, without a login on a closed
// database behind it. Put right meanwhile, the next click logs in.
TEST_F(LoginFormTest, ARefusedFileIsToldOnceAClickInOneBoxWithItsReason)
{
    struct Case {
        const char* what;
        const char* sql;  // "" for an empty file
        const char* says;
    } cases[] = {
        {"an empty file", "", "是空的（0 字节）"},
        {"another program's file", "create table xt (Build); create table t (a)", "不是本系统的数据库"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(dir.file("kv_data.wdb"), "");
        if (*c.sql) testsupport::sqlite3Says(dir.file("kv_data.wdb"), c.sql);
        LoginForm& form = openLogin();
        ASSERT_EQ(1u, platform::shownMessages().size());
        const std::string reason = platform::shownMessages()[0].text;
        EXPECT_EQ(0u, reason.find("数据连接失败！\r\n\r\n"));
        EXPECT_NE(std::string::npos, reason.find(c.says));
        EXPECT_EQ(std::string::npos, reason.find("ygsj"));
        for (int click = 0; click < 2; ++click) {
            platform::clearShownMessages();
            typeIntoLoginField(MM, "846");
            QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
            ASSERT_EQ(1u, platform::shownMessages().size());
            EXPECT_EQ(reason, platform::shownMessages()[0].text);
            EXPECT_EQ(mainForm(), nullptr);
            EXPECT_TRUE(form.超级按钮登录.enabled());
            EXPECT_EQ("登  录", form.超级按钮登录.caption());
        }
        platform::clearShownMessages();
        releaseShellWindows();
        forms::pumpEvents();
    }
    // The file put right while the window stands: its next click logs in.
    testsupport::writeFile(dir.file("kv_data.wdb"), "");
    LoginForm& form = openLogin();
    EXPECT_EQ(1u, platform::shownMessages().size());
    platform::clearShownMessages();
    std::filesystem::remove(dir.file("kv_data.wdb"));
    testsupport::freshDatabase(dir);
    typeIntoLoginField(MM, "846");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_EQ(std::vector<std::string>{}, messages());
    EXPECT_EQ(1, dbConnected);
    EXPECT_NE(nullptr, mainForm());
}

namespace {

// Makes a file or folder one that no process may write, root included (chattr +i), and back when
// it goes; made() is false where the file system or the process cannot.
class Unwritable {
public:
    explicit Unwritable(std::string path) : path_(std::move(path))
    {
        made_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    }
    ~Unwritable()
    {
        if (made_) std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str());
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

}  // namespace

// A database file, or the folder it lies in (where every write keeps its journal), that cannot be
// written is said at the start, once, with the reason; the operator logs in and the program reads,
// the file left as it was (sqlite3). A file that can be written is said nothing of.
TEST_F(LoginFormTest, AFileOrFolderThatCannotBeWrittenIsSaidOnceAndTheProgramReads)
{
    struct Case {
        const char* what;
        bool folder;
        std::string says;
    };
    const std::string folder = platform::utf8ToGbk(dir.path());
    const Case cases[] = {
        {"the file", false, "数据库文件是只读的（" + folder + "/kv_data.wdb），可以查看，不能保存。"},
        // The settings file in that folder cannot be written either: said in the same box.
        {"its folder", true, "数据库文件是只读的（所在文件夹 " + folder + " 不能写入），可以查看，不能保存。\n设置文件 " + folder +
                                 "/sys.ini 不能写入：本机的设置和备份记录不会被保存。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*), max(ID) from ygsj");
        {
            const Unwritable locked(c.folder ? dir.path() : dir.file("kv_data.wdb"));
            if (!locked.made()) GTEST_SKIP() << "chattr +i is not available here";
            LoginForm& form = openLogin();
            EXPECT_EQ(1, dbConnected);
            ASSERT_EQ(std::vector<std::string>{c.says}, messages());
            EXPECT_NE(form.简单超文本框1.content().find("连接服务器成功！"), std::string::npos);
            platform::clearShownMessages();
            typeIntoLoginField(MM, "846");
            QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
            ASSERT_NE(nullptr, mainForm());
            EXPECT_EQ("1", currentOperatorId);
            EXPECT_EQ(std::vector<std::string>{}, messages()) << "said once, not again at the login";
            releaseShellWindows();
            forms::pumpEvents();
            dbConnection.close();
        }
        EXPECT_EQ(before, testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*), max(ID) from ygsj"));
        platform::clearShownMessages();
    }
    LoginForm& form = openLogin();
    EXPECT_EQ(1, dbConnected);
    EXPECT_EQ(std::vector<std::string>{}, messages());
    form.close();
}

// sys.ini alone cannot be written (immutable): the login says so once, with what it means, and the
// program works on; a backup then is made, and its box says that its record was not kept; sys.ini
// stays byte for byte as it was.
TEST_F(LoginFormTest, ASettingsFileThatCannotBeWrittenIsSaidAtTheLoginAndByTheBackup)
{
    const std::string ini = dir.file("sys.ini");
    if (!std::filesystem::exists(ini)) testsupport::writeFile(ini, "[设置]\r\n");
    const std::string before = testsupport::readFile(ini);
    // The backup notes its copy's folder in a file of the operator's account: here, in the test's folder.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    struct DataHome {
        std::string outer;
        ~DataHome() { outer.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", outer.c_str(), 1); }
    } restoreDataHome{dataHome ? dataHome : ""};
    ::setenv("XDG_DATA_HOME", dir.file("home").c_str(), 1);
    const std::string note = "设置文件 " + platform::utf8ToGbk(dir.path()) + "/sys.ini 不能写入：本机的设置和备份记录不会被保存。";
    {
        const Unwritable locked(ini);
        if (!locked.made()) GTEST_SKIP() << "chattr +i is not available here";
        LoginForm& form = openLogin();
        EXPECT_EQ(1, dbConnected);
        ASSERT_EQ(std::vector<std::string>{note}, messages());
        platform::clearShownMessages();
        typeIntoLoginField(MM, "846");
        QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
        MainForm* main = mainForm();
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(std::vector<std::string>{}, messages()) << "said once, not again at the login";
        forms::Window host("BackupHost", 300, 200);
        forms::CommonDlg& dialog = host.add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\made.wak");
        backupDatabaseDialog(dialog);
        EXPECT_EQ(std::vector<std::string>{"备份成功，但这次备份的记录没有保存：" + note}, messages());
        EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("made.wak"), "pragma integrity_check"));
        releaseShellWindows();
        forms::pumpEvents();
        dbConnection.close();
    }
    EXPECT_EQ(before, testsupport::readFile(ini));
    platform::clearShownMessages();
}


namespace {

// While one lives, no file of the process may grow past the size given: a disk that fills meanwhile.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &outer_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{bytes, outer_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &outer_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit outer_{};
    void (*signal_)(int) = SIG_DFL;
};

}  // namespace

// The first opening of an older file (its search index to make, over ten thousand orders): on a
// disk without room for it the work is not started, and the login says what it needs and what is
// free; a disk that fills while it works stops it, and the login says so and what to do. Never the
// connection's success alone. The next start with room does the work, and says nothing.
TEST_F(LoginFormTest, AFirstOpeningWithoutRoomForItsIndexesIsSaidAtTheLoginAndDoneAtTheNextStart)
{
    const std::string db = dir.file("kv_data.wdb");
    // Addresses of some 1,800 characters, each a few hundred keys: work past what is never refused.
    ASSERT_EQ("", testsupport::sqlite3Says(db, "insert into wxsj (KHXM, GDDH, YDDH, LXDZ) select '客户' || v, '0571-' || (80000000 + v), "
                                               "'138' || (10000000 + v), '杭州市西湖区文三路' || v || '号' || replace(hex(zeroblob(900)), '00', '文三') "
                                               "from (with recursive n(v) as (select 1 union all select v + 1 from n where v < 10000) select v from n)"));
    struct Case {
        const char* what;
        bool smallDisk;
        std::vector<std::string> said;  // parts of the login's one message
    };
    const Case cases[] = {
        {"a disk too small", true, {"第一次打开这个数据库要为它建立索引：数据库文件会增大约 ", "剩 1 MB",
                                    "磁盘空间不够，所以没有开始建立索引：程序可以使用，但查询会比较慢。请清理磁盘空间后重新打开程序"}},
        {"a disk that fills meanwhile", false, {"打开数据库时建立索引，", "索引没有建完：程序可以使用，但查询会比较慢。", "重新打开"}},
    };
    const auto indexWhole = [&] {
        if (testsupport::sqlite3Says(db, "select count(*) from sqlite_master where name = 'wxsj_substrings'") != "1") return false;
        return testsupport::sqlite3Says(db, testsupport::kIndexMarkSql) != "-1";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programDatabase.close();
        ASSERT_EQ("", testsupport::sqlite3Says(db, "drop table if exists wxsj_substrings; drop table if exists wxsj_substrings_mark; vacuum"));
        platform::clearShownMessages();
        {
            if (c.smallDisk) openingroom::setFreeRoomForTesting([](const std::string&) { return 1LL << 20; });
            std::optional<FileSizeCap> cap;
            if (!c.smallDisk) cap.emplace(static_cast<rlim_t>(std::filesystem::file_size(db) + (64 << 10)));
            LoginForm& form = openLogin();
            cap.reset();
            openingroom::setFreeRoomForTesting({});
            EXPECT_EQ(1, dbConnected);
            ASSERT_EQ(1u, messages().size());
            for (const std::string& part : c.said) EXPECT_NE(std::string::npos, messages()[0].find(part)) << part << "\n" << messages()[0];
            EXPECT_NE(form.简单超文本框1.content().find("连接服务器成功！"), std::string::npos);
            EXPECT_FALSE(indexWhole());
            releaseShellWindows();
            forms::pumpEvents();
        }
        // The next start, with room.
        programDatabase.close();
        platform::clearShownMessages();
        openLogin();
        EXPECT_EQ(std::vector<std::string>{}, messages());
        EXPECT_TRUE(indexWhole());
        releaseShellWindows();
        forms::pumpEvents();
    }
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
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), std::string(27, '*')) << "the mask stops at 27";
    const auto texts = drawnTexts(form.画板1);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), longPassword), texts.end()) << "never drawn in the clear";
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(27, '*')), texts.end());
    EXPECT_TRUE(form.选择框记住.checked());
    EXPECT_EQ(operatorChoices(), (std::vector<std::string>{"007:9", "001:5"}));
    EXPECT_TRUE(form.选择框自动登录.checked());
    // Ticking the box starts no login.
    QTest::qWait(100);
    EXPECT_EQ(mainForm(), nullptr);
    const QImage shown = renderWindow(form, "loginform_remembered");
    EXPECT_GT(inkPixels(shown, form.画板1), 0) << "the fields show";
    EXPECT_GT(inkPixels(shown, form.选择框自动登录), 0);
}

TEST_F(LoginFormTest, TheDropDownButtonOffersTheRecentOperatorsAndAPickFillsTheField)
{
    setLoginKey("logindeps", "[{\"ID\":\"5\",\"name\":\"001\"},{\"ID\":\"9\",\"name\":\"007\"}]");
    LoginForm& form = openLogin();
    // A click in the box itself only opens the field for typing.
    clickLoginCanvas(loginFieldPoint(YGID));
    EXPECT_EQ(currentCalendarForm(), nullptr);
    EXPECT_EQ(form.编辑框1.text(), "000");

    clickLoginCanvas(loginFieldPoint(YGID, 10));
    CalendarForm* list = currentCalendarForm();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->list.visible());
    ASSERT_EQ(list->list.count(), 2);
    EXPECT_EQ(list->list.itemCaption(0), "007");
    EXPECT_EQ(list->list.itemCaption(1), "001");
    EXPECT_GT(inkPixels(renderWindow(*list, "loginform_operators"), list->list), 0) << "the two numbers show";
    list->list.choose(1);
    EXPECT_EQ(currentCalendarForm(), nullptr);
    EXPECT_EQ(form.operatorNumber(), "001");
    EXPECT_EQ(loginFieldPanel.getFieldId(YGID), "5");

    // A second click on the button closes an open list; Enter in the list picks and closes it.
    clickLoginCanvas(loginFieldPoint(YGID, 10));
    ASSERT_NE(currentCalendarForm(), nullptr);
    clickLoginCanvas(loginFieldPoint(YGID, 10));
    EXPECT_EQ(currentCalendarForm(), nullptr);
    clickLoginCanvas(loginFieldPoint(YGID, 10));
    ASSERT_NE(currentCalendarForm(), nullptr);
    currentCalendarForm()->list.setCurrentIndex(0);
    QTest::keyClick(currentCalendarForm()->list.widget(), Qt::Key_Return);
    EXPECT_EQ(currentCalendarForm(), nullptr);
    EXPECT_EQ(form.operatorNumber(), "007");

    // The picked number logs in like a typed one.
    addOperator(9, "007", platform::hashPassword("pw"));
    typeIntoLoginField(MM, "pw");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(currentOperatorId, "9");
}

TEST_F(LoginFormTest, ARememberedPasswordLogsInAndSurvivesOpeningItsField)
{
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    addOperator(4, "004", platform::hashPassword(thirty));
    setLoginKey("deptstaffBH", "004");
    setLoginKey("deptstaffpass", platform::sealSecret(thirty, dir.gbkPath() + "\\sys.key"));
    LoginForm& form = openLogin();
    // Opening the field puts the clear password into the masked editor; leaving it keeps it.
    clickLoginCanvas(loginFieldPoint(MM));
    EXPECT_TRUE(form.编辑框1.passwordMode());
    EXPECT_EQ(form.编辑框1.text(), thirty);
    commitLoginField();
    EXPECT_EQ(form.password(), thirty);
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), std::string(18, '*')) << "a typed password masks at 18";

    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(currentOperatorId, "4");
    EXPECT_EQ(readRememberedPassword(), thirty) << "ticked by the remembered password, so kept";
}

TEST_F(LoginFormTest, AShortRememberedPasswordShowsOneAsteriskPerByte)
{
    setLoginKey("deptstaffpass", platform::sealSecret("密码1", dir.gbkPath() + "\\sys.key"));
    openLogin();
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), "*****") << "two two-byte characters and a digit";
    EXPECT_EQ(LoginForm::password(), "密码1");
}

TEST_F(LoginFormTest, LoggingInWithKeysAndTheButtonOpensTheMainWindowAndClosesTheLogin)
{
    LoginForm& form = openLogin();
    typeIntoLoginField(YGID, "000");
    typeIntoLoginField(MM, "846");
    EXPECT_EQ(loginFieldPanel.getFieldText(YGID), "000") << "committed when the password field opened";
    EXPECT_TRUE(form.编辑框1.passwordMode());
    EXPECT_EQ(loginFieldPanel.getFieldId(MM), "") << "still pending in the editor";
    QTest::mouseClick(form.选择框记住.widget(), Qt::LeftButton);
    EXPECT_TRUE(form.选择框记住.checked());
    const QImage typing = renderWindow(form, "loginform_typing");
    EXPECT_TRUE(form.编辑框1.visible());
    EXPECT_GT(inkPixels(typing, form.编辑框1), 0) << "the editor shows the masked password";
    commitLoginField();
    EXPECT_EQ(loginFieldPanel.getFieldText(MM), "***");
    EXPECT_GT(inkPixels(renderWindow(form, "loginform_filled"), form.画板1), 0);

    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_TRUE(mainForm()->loaded());
    EXPECT_EQ(mainForm()->formName(), "MainForm");
    EXPECT_TRUE(waitFor([] { return loginForm() == nullptr; }));
    EXPECT_EQ(currentOperatorId, "1");
    EXPECT_TRUE(platform::isSealedSecret(loginKey("deptstaffpass")));
    EXPECT_EQ(testsupport::readFile(dir.file("sys.ini")).find("846"), std::string::npos);
    const QImage main = renderWindow(*mainForm(), "mainform_empty");
    EXPECT_GT(inkPixels(main, mainForm()->状态条1), 0) << "the operator in the status bar";
    EXPECT_GT(inkPixels(main, mainForm()->高级选择夹导航上), 0) << "the strip with its toolbar";
}

TEST_F(LoginFormTest, APasswordStillBeingTypedIsTakenByTheButton)
{
    LoginForm& form = openLogin();
    typeIntoLoginField(MM, "846");
    ASSERT_EQ(loginFieldPanel.getCurrentField(), MM);
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(mainForm(), nullptr);
    EXPECT_EQ(currentOperatorId, "1");
}

TEST_F(LoginFormTest, EnterGoesFromTheNumberToThePasswordAndThereLogsIn)
{
    LoginForm& form = openLogin();
    QWidget* editor = form.编辑框1.widget();
    typeIntoLoginField(YGID, "000");
    testsupport::key(editor, Qt::Key_Return);
    EXPECT_EQ(loginFieldPanel.getCurrentField(), MM);
    EXPECT_TRUE(form.编辑框1.passwordMode());
    EXPECT_EQ(mainForm(), nullptr) << "Enter in the number does not log in";

    // A wrong password with Enter: the refusal, the window stays.
    testsupport::type(editor, "847");
    testsupport::key(editor, Qt::Key_Return);
    EXPECT_EQ(messages(), std::vector<std::string>{"您输入的操作员号或密码错误！"});
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_EQ(form.超级按钮登录.caption(), "登  录");

    platform::clearShownMessages();
    typeIntoLoginField(MM, "846");
    testsupport::key(editor, Qt::Key_Return);
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_EQ(currentOperatorId, "1");
    EXPECT_TRUE(waitFor([] { return loginForm() == nullptr; }));
}

TEST_F(LoginFormTest, AWrongPasswordKeepsTheWindowWithItsButton)
{
    LoginForm& form = openLogin();
    typeIntoLoginField(MM, "' or '1'='1");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"您输入的操作员号或密码错误！"});
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_EQ(loginForm(), &form);
    EXPECT_EQ(form.超级按钮登录.caption(), "登  录");
    EXPECT_TRUE(form.超级按钮登录.enabled());

    platform::clearShownMessages();
    typeIntoLoginField(MM, "846");
    QTest::mouseClick(form.超级按钮登录.widget(), Qt::LeftButton);
    EXPECT_NE(mainForm(), nullptr);
}

TEST_F(LoginFormTest, RendersTheLoginWindowWhileConnecting)
{
    loadStartupForm();
    ASSERT_TRUE(waitFor([] { return loginForm() != nullptr; }));
    // Before the timer: the window as it first appears.
    const QImage start = renderWindow(*loginForm(), "loginform_start");
    EXPECT_GT(inkPixels(start, loginForm()->画板1), 0) << "the fields show";
    // The button shows grey until the database answers, then in its blue.
    const QRect button = renderedArea(loginForm()->超级按钮登录);
    const int waiting = renderedColour(start, button.left() + 2, button.top() + 2);
    EXPECT_LE((waiting >> 16) & 0xFF, (waiting & 0xFF) + 30);
    ASSERT_TRUE(waitFor(loginReady));
    const int ready = renderedColour(renderWindow(*loginForm(), "loginform_ready"), button.left() + 2, button.top() + 2);
    EXPECT_GT((ready >> 16) & 0xFF, (ready & 0xFF) + 60);
}
