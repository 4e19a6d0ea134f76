// The login without its window: lookup, passwords, version warning, [login] in sys.ini, the
// recent operators, the remembered password and the single-instance refusal.
#include "data/systemsettings.h"
#include "forms/qtapp.h"
#include "platform/json/jsonobject.h"
#include "platform/secrets.h"
#include "shell/login.h"
#include "shellfixture.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// The defaults leave both boxes unticked. That matters to what a login writes: without
// rememberPassword a successful one empties the remembered password in sys.ini, so tests that need
// it kept have to pass true.
LoginRequest request(const std::string& number, const std::string& password, bool remember = false,
                     bool autoLogin = false)
{
    LoginRequest r;
    r.operatorNumber = number;
    r.password = password;
    r.rememberPassword = remember;
    r.autoLogin = autoLogin;
    return r;
}

// The one text for every refusal. Tests compare it with the whole list of messages, so a second
// box, or a different wording for an unknown number and a wrong password, fails them.
const char* const kWrongLogin = "您输入的操作员号或密码错误！";

// The recent-operator list as "ID:name" entries, oldest first.
std::vector<std::string> recentOperators(const std::string& sysIni)
{
    // Entries are read by path, counted from zero: "[0].ID" and "[0].name" of
    // [{"ID":"1","name":"000"}] give "1:000". The joined text lets a whole list, order included,
    // be compared in one EXPECT_EQ.
    JsonObject list;
    initJsonObject(list);
    list.parseStrict(platform::getPrivateProfileString("login", "logindeps", "", sysIni));
    std::vector<std::string> entries;
    for (int i = 0; i < list.getLength(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        entries.push_back(list.getText(at + ".ID") + ":" + list.getText(at + ".name"));
    }
    return entries;
}

}  // namespace

class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to be called by hand before the
        // database is opened.
        ShellTest::SetUp();
        openDatabase();
    }
};

TEST_F(LoginTest, TheShippedAdministratorLogsInWith846StoredAsAHash)
{
    // Kept for the last check, which compares the same text again after the login.
    const std::string stored = value("select MM from ygsj where ID = 1");
    EXPECT_TRUE(platform::isPasswordHash(stored)) << stored;
    EXPECT_TRUE(platform::verifyPassword(stored, "846"));

    ASSERT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(currentOperatorRow.getId(), 1);
    EXPECT_EQ(currentOperatorRow.get("version"), "5.02");
    EXPECT_EQ(currentOperatorName, "系统管理员");
    EXPECT_EQ(currentOperatorId, "1");
    EXPECT_EQ(currentStoreId, "1");
    // The business settings were loaded from the database.
    EXPECT_EQ(systemSettings.getOptionSingleInstance(), "假");
    EXPECT_EQ(value("select MM from ygsj where ID = 1"), stored) << "a hashed password is not rewritten";
}

TEST_F(LoginTest, RefusesWrongPasswordsInjectionAndQuotesWithTheOneMessage)
{
    const std::string hash = platform::hashPassword("pw");
    // The control for the two operators below: all three share one hash, so 008 and 009 can only
    // be refused for their flags. The login as 007 after the loop shows that "pw" itself is right.
    addOperator(7, "007", hash);
    addOperator(8, "008", hash, "假");
    addOperator(9, "009", hash, "真", "真");
    // Several pairs aim at one mistake each. "0'00" comes with the correct password 846, so a
    // lookup that merely dropped quotes would find 000 and log in; the "or" texts would match a
    // row if they were pasted into the SQL.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"000", "845"},
        {"000", ""},
        {"", ""},
        {"000", "' or '1'='1"},
        {"' or '1'='1", "' or '1'='1"},
        {"000' --", "x"},
        {"0'00", "846"},
        {"000", platform::hashPassword("846")},  // the stored text is no password
        {"008", "pw"},  // not an operator account
        {"009", "pw"},  // retired
    };
    for (const auto& [number, password] : refused) {
        platform::clearShownMessages();
        // Set again in each round, so that a write by any single attempt shows up under its own
        // number and password.
        setLoginKey("deptstaffBH", "untouched");
        EXPECT_EQ(logIn(request(number, password)), LoginOutcome::Failed) << number << " / " << password;
        EXPECT_EQ(messages(), std::vector<std::string>{kWrongLogin}) << number << " / " << password;
        EXPECT_EQ(currentOperatorRow.getId(), 0);
        EXPECT_EQ(loginKey("deptstaffBH"), "untouched") << "a failed login writes nothing";
    }
    // The shipped administrator and the three added operators: no typed text has removed or added
    // a row.
    EXPECT_EQ(value("select count(*) from ygsj"), "4");
    EXPECT_EQ(logIn(request("007", "pw")), LoginOutcome::LoggedIn);
    EXPECT_EQ(currentStoreId, "3");
}

TEST_F(LoginTest, AHashOfTheEarlierSlowerLevelIsRewrittenAtTheCurrentOne)
{
    // "846" hashed with 64 MiB and 2 passes, as the first databases stored it.
    const std::string earlier =
        "{kvpw1}$argon2id$v=19$m=65536,t=2,p=1$HRAioxb36bop64oxg6e7Jw$CngfBdciV+pjuuEG56drDw0k8y29E7MBK7JMLU9+cTM";
    addOperator(6, "006", earlier);
    ASSERT_EQ(logIn(request("006", "846")), LoginOutcome::LoggedIn);
    const std::string stored = value("select MM from ygsj where ID = 6");
    // Position 0 means the stored text starts with these parameters; salt and digest after them
    // are left open. The memory figure is in KiB: 65536 is the earlier 64 MiB, 19456 is 19 MiB.
    EXPECT_EQ(0u, stored.find("{kvpw1}$argon2id$v=19$m=19456,t=2,p=1$")) << stored;
    EXPECT_TRUE(platform::verifyPassword(stored, "846"));
    // The second login meets a hash already at the current level and has to leave it alone, which
    // the comparison below checks.
    EXPECT_EQ(logIn(request("006", "846")), LoginOutcome::LoggedIn);
    EXPECT_EQ(stored, value("select MM from ygsj where ID = 6")) << "written once";
}

TEST_F(LoginTest, ALegacyClearPasswordIsAcceptedOnceAndRewrittenHashed)
{
    addOperator(5, "005", "旧密码");
    // The typed text has one trailing space. Trimming it would let this login through, and the row
    // would be rewritten from a password that is not the stored one.
    EXPECT_EQ(logIn(request("005", "旧密码 ")), LoginOutcome::Failed) << "compared exactly";
    EXPECT_EQ(value("select MM from ygsj where ID = 5"), "旧密码");

    ASSERT_EQ(logIn(request("005", "旧密码")), LoginOutcome::LoggedIn);
    const std::string stored = value("select MM from ygsj where ID = 5");
    EXPECT_TRUE(platform::isPasswordHash(stored)) << "rewritten in the same step";
    // The row held in memory has to follow the database, or the clear password would stay in
    // currentOperatorRow for the whole session.
    EXPECT_EQ(currentOperatorRow.get("MM"), stored);
    EXPECT_TRUE(platform::verifyPassword(stored, "旧密码"));
    EXPECT_EQ(value("select count(*) from ygsj where MM = '旧密码'"), "0");

    // From now on the hash answers: the same password still logs in, the old clear text as a
    // stored value no longer exists.
    EXPECT_EQ(logIn(request("005", "旧密码")), LoginOutcome::LoggedIn);
    EXPECT_EQ(value("select MM from ygsj where ID = 5"), stored);
}

TEST_F(LoginTest, AnEmptyTypedPasswordNeverLogsInEvenOverAnEmptyStoredOne)
{
    // An older database may hold an operator without a password; nobody gets in under his number
    // with nothing typed, and nothing is stored for him.
    addOperator(5, "005", "");
    // Typed and stored text are equal here, so an exact comparison alone would accept the login;
    // the empty case needs its own refusal.
    EXPECT_EQ(logIn(request("005", "")), LoginOutcome::Failed);
    EXPECT_EQ(messages(), std::vector<std::string>{kWrongLogin});
    EXPECT_EQ(currentOperatorRow.getId(), 0);
    EXPECT_EQ(value("select MM from ygsj where ID = 5"), "");
    // One space differs from the empty stored text, so this too is refused.
    EXPECT_EQ(logIn(request("005", " ")), LoginOutcome::Failed);
}

TEST_F(LoginTest, AnOtherVersionWarnsAndTheLoginGoesOn)
{
    // The version is compared as text: "5.020" equals 5.02 as a number and "5.02 " differs only by
    // a space, yet both warn.
    for (const char* version : {"5.020", "5.02 ", "5.01"}) {
        platform::clearShownMessages();
        sql(std::string("update xt set XTBB = '") + version + "' where ID = 1");
        ASSERT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn) << version;
        ASSERT_EQ(platform::shownMessages().size(), 1u) << version;
        const auto& shown = platform::shownMessages().front();
        EXPECT_EQ(shown.text, "系统版本错误！！\r\n\r\n  系统发现当前程序和数据库版本不同，只能用作查看，如果继续录入保存数据会使数据库发生错误。");
        EXPECT_EQ(shown.title, "警告");
        EXPECT_EQ(shown.type, 48);
        EXPECT_EQ(currentOperatorId, "1");
    }
    platform::clearShownMessages();
    // With no row in xt the version reads as empty, which also differs from the program's, so the
    // warning still comes once and the login succeeds.
    sql("delete from xt");
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    EXPECT_EQ(currentOperatorRow.get("version"), "");
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(LoginTest, ADatabaseErrorIsShownAndNothingIsSet)
{
    sql("drop table ygsj");
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::Failed);
    // The connection shows the engine's message, and the login once more.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[1].find("ygsj"), std::string::npos) << messages()[1];
    EXPECT_EQ(currentOperatorId, "");
    EXPECT_EQ(loginKey("deptstaffBH"), "<none>");
}

TEST_F(LoginTest, WritesTheLoginSectionInGbkWithoutTheClearPassword)
{
    ASSERT_EQ(logIn(request("000", "846", true, true)), LoginOutcome::LoggedIn);
    const std::string bytes = testsupport::readFile(dir.file("sys.ini"));
    // The sealed text is taken from the file and put into the expected bytes, so the comparison
    // below pins all the rest: the order of the keys, the empty companyid and the CRLF line ends.
    const std::string sealed = loginKey("deptstaffpass");
    ASSERT_TRUE(platform::isSealedSecret(sealed)) << sealed;
    EXPECT_EQ(bytes, "[login]\r\ncompanyid=\r\ndeptstaffBH=000\r\ndatabase=wx\r\ndeptstaffpass=" + sealed +
                         "\r\n自动登录=真\r\nlogindeps=[{\"ID\":\"1\",\"name\":\"000\"}]\r\n");
    EXPECT_EQ(bytes.find("846"), std::string::npos);
    // Written as byte escapes, so the check does not depend on the character set the compiler
    // gives to literals.
    EXPECT_NE(bytes.find("\xD7\xD4\xB6\xAF\xB5\xC7\xC2\xBC=\xD5\xE6"), std::string::npos) << "自动登录=真 in GBK";

    // An independent reader decodes the file as GBK.
    const std::string utf8 = dir.file("sys.utf8");
    // iconv returns non-zero on a byte sequence that is not valid GBK, so the exit status is a
    // check of its own.
    ASSERT_EQ(std::system(("iconv -f GBK -t UTF-8 '" + dir.file("sys.ini") + "' > '" + utf8 + "'").c_str()), 0);
    EXPECT_NE(testsupport::readFile(utf8).find("\xE8\x87\xAA\xE5\x8A\xA8\xE7\x99\xBB\xE5\xBD\x95=\xE7\x9C\x9F"),
              std::string::npos);

    // The key lives beside sys.ini, owner-only, and opens the remembered password.
    struct stat st {};
    ASSERT_EQ(stat(dir.file("sys.key").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readRememberedPassword(), "846");

    // Without 记住密码 the remembered password is forgotten.
    ASSERT_EQ(logIn(request("000", "846", false, false)), LoginOutcome::LoggedIn);
    EXPECT_EQ(loginKey("deptstaffpass"), "");
    EXPECT_EQ(loginKey("自动登录"), "假");
    EXPECT_EQ(readRememberedPassword(), "");
}

TEST_F(LoginTest, ALegacyClearRememberedPasswordIsReadOnceAndStoredSealed)
{
    setLoginKey("deptstaffpass", "846");
    // Reading has a side effect: a clear value is returned and replaced in sys.ini by its sealed
    // form. The second read below therefore takes the other path, through the key.
    EXPECT_EQ(readRememberedPassword(), "846");
    const std::string stored = loginKey("deptstaffpass");
    EXPECT_TRUE(platform::isSealedSecret(stored)) << stored;
    EXPECT_EQ(testsupport::readFile(dir.file("sys.ini")).find("846"), std::string::npos);
    EXPECT_EQ(readRememberedPassword(), "846");

    // Another workstation's key (or a lost one) opens nothing: the operator types the password.
    std::remove(dir.file("sys.key").c_str());
    // The sealed value is still in sys.ini, but without its key the result is an empty password.
    EXPECT_EQ(readRememberedPassword(), "");
}

TEST_F(LoginTest, TheRecentOperatorListKeepsTheNewestTwelveOnePerOperator)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string id, number;
        std::vector<std::string> expected;
    };
    std::string twelve = "[";
    std::vector<std::string> twelveThen13;
    // Builds 1:01 up to 12:012 as JSON. The expected list leaves out 1, the oldest, which a
    // thirteenth operator pushes out.
    for (int i = 1; i <= 12; ++i) {
        twelve += std::string(i > 1 ? "," : "") + "{\"ID\":\"" + std::to_string(i) + "\",\"name\":\"0" + std::to_string(i) + "\"}";
        if (i > 1) twelveThen13.push_back(std::to_string(i) + ":0" + std::to_string(i));
    }
    twelve += "]";
    twelveThen13.push_back("13:013");
    // The first of twelve has more than ten after it, so it goes too.
    std::vector<std::string> twelveThen5 = {"2:02", "3:03", "4:04", "6:06", "7:07", "8:08", "9:09", "10:010",
                                            "11:011", "12:012", "5:005"};
    // A stored entry stays if its ID differs from the new one and at most ten entries follow it.
    // Of twelve, entry 1 has eleven after it and goes, entry 2 has ten and stays: 2 to 12 plus 13
    // make twelve. When 5 moves, 1 goes as well and 5 is taken out, so ten remain and the result
    // has eleven. Text that is no plain JSON array counts as an empty list. The match is by ID, so
    // operator 1 stored as "000" comes back once, as "0".
    const std::vector<Case> cases = {
        {"missing", "", "1", "000", {"1:000"}},
        {"not an array", "{\"ID\":\"3\"}", "1", "000", {"1:000"}},
        {"not JSON", "abc", "1", "000", {"1:000"}},
        {"script is not run", "[{\"ID\":\"3\",\"name\":\"003\"}].concat([])", "1", "000", {"1:000"}},
        {"same operator moves to the end", "[{\"ID\":\"1\",\"name\":\"000\"},{\"ID\":\"3\",\"name\":\"003\"}]", "1",
         "0", {"3:003", "1:0"}},
        {"twelve others drop the oldest", twelve, "13", "013", twelveThen13},
        {"one of twelve moves", twelve, "5", "005", twelveThen5},
    };
    for (const Case& c : cases) {
        setLoginKey("logindeps", c.stored);
        rememberRecentOperator(c.id, c.number);
        EXPECT_EQ(recentOperators(sysIniPath), c.expected) << c.name;
    }
}

TEST_F(LoginTest, ThirteenLoginsOfDifferentOperatorsKeepTwelveNewestLast)
{
    const std::string hash = platform::hashPassword("pw");
    // IDs 2 to 13 get the numbers "12" to "113". With the shipped operator 1 that makes thirteen,
    // and one hash serves all the added ones because hashing is slow by design.
    for (int i = 2; i <= 13; ++i) addOperator(i, "1" + std::to_string(i), hash);
    // Operator 1 logs in first and is therefore the oldest; the login of 13 drops it, and the list
    // starts at "2:12".
    ASSERT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    for (int i = 2; i <= 13; ++i) ASSERT_EQ(logIn(request("1" + std::to_string(i), "pw")), LoginOutcome::LoggedIn);
    std::vector<std::string> expected;
    for (int i = 2; i <= 13; ++i) expected.push_back(std::to_string(i) + ":1" + std::to_string(i));
    EXPECT_EQ(recentOperators(sysIniPath), expected);
    EXPECT_EQ(loginKey("deptstaffBH"), "113");
}

TEST_F(LoginTest, AnotherCopyCountsOnlyProcessesOfExactlyThisProgramFile)
{
    // One process of this name counts as the program itself, so the answer turns true only when a
    // second one runs.
    testsupport::NamedProcess self(dir, programName);
    ASSERT_TRUE(self.running());
    EXPECT_FALSE(anotherCopyRuns());
    {
        // The inner block ends both objects before the real copy starts, so the last check cannot
        // be decided by them.
        testsupport::NamedProcess longer(dir, programName + "_helper");
        testsupport::NamedProcess prefixed(dir, "x" + programName);
        // Without this, a helper that failed to start would make the false answer below prove
        // nothing.
        ASSERT_TRUE(longer.running() && prefixed.running());
        EXPECT_FALSE(anotherCopyRuns()) << "names that merely contain the program's name do not count";
    }
    testsupport::TempDir other;
    // Started from another folder: the file name decides, not the path.
    testsupport::NamedProcess copy(other, programName);
    ASSERT_TRUE(copy.running());
    EXPECT_TRUE(anotherCopyRuns());
}

TEST_F(LoginTest, WithOption9997_60ASecondCopyIsRefusedAfterTheLoginWasRecorded)
{
    testsupport::TempDir other;
    testsupport::NamedProcess self(dir, programName), copy(other, programName);
    ASSERT_TRUE(self.running() && copy.running());

    // The option off: a second copy may run.
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    EXPECT_FALSE(forms::exitRequested());

    // Only the database is changed here, so the refusal below also shows that a login reads the
    // option afresh.
    sql("update sysinfo set SZ = '真' where BH = '9997_60'");
    // The first login has already listed operator 1. Emptying the list makes the entry found at
    // the end the work of the refused login.
    setLoginKey("logindeps", "");
    platform::clearShownMessages();
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::Refused);
    EXPECT_EQ(messages(), std::vector<std::string>{"Lumeno已运行！"});
    EXPECT_TRUE(forms::exitRequested());
    // The refused copy has already written its login.
    EXPECT_EQ(recentOperators(sysIniPath), std::vector<std::string>{"1:000"});
    forms::setEndWhenNoWindowLeft(false);
}

TEST_F(LoginTest, WithOption9997_60OneCopyLogsInAgainAndAgain)
{
    testsupport::NamedProcess self(dir, programName);
    ASSERT_TRUE(self.running());
    sql("update sysinfo set SZ = '真' where BH = '9997_60'");
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    // The counterpart of the refusal: with the option on and a single process, an earlier login
    // does not count as another copy.
    EXPECT_EQ(logIn(request("000", "846")), LoginOutcome::LoggedIn);
    EXPECT_TRUE(messages().empty());
}
