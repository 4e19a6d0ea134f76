// The new-build check against a local HTTP server started by the test on 127.0.0.1: newer, equal
// and older builds, replies that are not JSON, a server that never answers, and no server.
#include "mainfixture.h"
#include "shell/versioncheck.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Answers every request with the body, or holds the connection open without a word.
class LocalServer {
public:
    explicit LocalServer(std::string body, bool silent = false) : body_(std::move(body)), silent_(silent)
    {
        // Port 0 lets the system pick a free port, so tests never clash over one. address() reads
        // the chosen port back, which is why listening happens here, before a caller can ask.
        server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++requests_;
                if (silent_) {
                    // No handler is attached, so the client gets neither a byte nor a close. The
                    // socket stays a child of server_ and goes with it; held_ owns nothing.
                    held_.push_back(socket);
                    continue;
                }
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. They are gathered until the blank line that
                    // ends the headers; answering sooner could leave request() cut short.
                    request_ += socket->readAll().toStdString();
                    if (request_.find("\r\n\r\n") == std::string::npos) return;
                    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                              std::to_string(body_.size()) + "\r\n\r\n" + body_;
                    socket->write(reply.data(), static_cast<qint64>(reply.size()));
                    // Qt sends what is still buffered before it closes, so the reply goes out
                    // whole.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    int requests() const { return requests_; }
    const std::string& request() const { return request_; }

private:
    QTcpServer server_;
    std::string body_;
    bool silent_;
    int requests_ = 0;
    std::string request_;
    std::vector<QTcpSocket*> held_;
};

// The configuration as the maker writes it: UTF-8, the build as given.
std::string config(const std::string& build)
{
    // The build goes in without quotes of its own: 19.07 gives a JSON number, and a caller wanting
    // a string passes the quotes too. The doubled backslash leaves a JSON escape, since a bare
    // line break inside the string would not be strict JSON.
    return "{\"tqmr_kv\":{\"Build\":" + build + ",\"ver\":\"5.03\",\"Explain\":\"\xE4\xBF\xAE\xE6\xAD\xA3\\n\"}}";
}

}  // namespace

TEST(VersionCheckRule, OnlyStrictJsonNamingALaterBuildCounts)
{
    struct Case {
        std::string text;
        bool newer;
    };
    // Builds compare as decimal numbers, not part by part: 19.07 is later than 19.0618 although 7
    // is less than 618. The case with unquoted names holds 20, so only its syntax can make it
    // fail.
    const Case cases[] = {
        {"{\"tqmr_kv\":{\"Build\":19.07}}", true},
        {"{\"tqmr_kv\":{\"Build\":\"19.07\"}}", true},
        {"{\"tqmr_kv\":{\"Build\":20.01}}", true},
        {"{\"tqmr_kv\":{\"Build\":19.0618}}", false},
        {"{\"tqmr_kv\":{\"Build\":\"19.0618\"}}", false},
        {"{\"tqmr_kv\":{\"Build\":19.06}}", false},
        {"{\"tqmr_kv\":{\"Build\":0}}", false},
        {"{\"tqmr_kv\":{\"Build\":\"abc\"}}", false},
        {"{\"tqmr_kv\":{}}", false},
        {"{tqmr_kv:{Build:20}}", false},
        {"while(1){}", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesNewerBuild(c.text), c.newer) << c.text;
}

class VersionCheckTest : public MainFormTest {
protected:
    // Call it before logInAndOpen(), because the check starts as the main window opens.
    void useServer(const std::string& address) { platform::writePrivateProfileString("更新", "服务器", address, sysIniPath); }
    // Waits for the main window's check to end.
    bool checkEnded(MainForm& main)
    {
        // A missing check counts as ended too, so this alone does not prove that anything was
        // fetched; requests() or the kept text shows that.
        return waitFor([&] { return !main.versionCheck() || !main.versionCheck()->running(); }, 10000);
    }
    bool updateMenuShown(MainForm& main) { return main.菜单栏.menuVisible(kNewVersionMenu); }
};

TEST_F(VersionCheckTest, ALaterBuildShowsTheUpdateMenuAndKeepsTheConfiguration)
{
    LocalServer server(config("19.07"));
    useServer(server.address());
    MainForm& main = logInAndOpen();
    EXPECT_FALSE(updateMenuShown(main));
    ASSERT_TRUE(checkEnded(main));
    EXPECT_TRUE(updateMenuShown(main));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // on the request line.
    EXPECT_EQ(server.request().rfind("GET /download/Update/QvConfigUtf.txt HTTP/", 0), 0u) << server.request();
    EXPECT_NE(updateConfigText.find("修正"), std::string::npos) << "kept as GBK for the upgrade window";
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\temp\\QvConfigUtf.txt"));
    EXPECT_TRUE(messages().empty());

    registerTestWindow("UpgradeForm");
    // The choice is queued first because opening the menu takes it from the script.
    platform::scriptedMenuChoices().push_back("我要升级");
    main.菜单栏.open(kNewVersionMenu);
    EXPECT_EQ(modalForms(), (std::vector<std::string>{kNewVersionMenu, "UpgradeForm"}));
}

TEST_F(VersionCheckTest, TheSameOrAnOlderBuildShowsNothing)
{
    for (const char* build : {"19.0618", "\"19.0618\"", "19.06"}) {
        LocalServer server(config(build));
        useServer(server.address());
        MainForm& main = logInAndOpen();
        ASSERT_TRUE(checkEnded(main));
        // The one request shows that the menu stays hidden because of the comparison, not because
        // nothing was fetched.
        EXPECT_EQ(server.requests(), 1);
        EXPECT_FALSE(updateMenuShown(main)) << build;
        EXPECT_FALSE(updateConfigText.empty());
        // The window goes before its server does and before the next round logs in; main must not
        // be used after this.
        releaseShellWindows();
    }
}

TEST_F(VersionCheckTest, ARepliesThatIsNoJsonShowsNothingAndKeepsTheReply)
{
    for (const char* body : {"while(1){}", "<html>404</html>", "{tqmr_kv:{Build:99}}"}) {
        LocalServer server(body);
        useServer(server.address());
        MainForm& main = logInAndOpen();
        ASSERT_TRUE(checkEnded(main));
        EXPECT_FALSE(updateMenuShown(main)) << body;
        EXPECT_EQ(updateConfigText, body);
        EXPECT_TRUE(messages().empty());
        releaseShellWindows();
    }
}

TEST_F(VersionCheckTest, ASilentServerDoesNotHoldTheWindowUpAndLogOffStopsTheCheck)
{
    LocalServer server("", true);
    useServer(server.address());
    MainForm& main = logInAndOpen();
    // The window is up and usable while the request still waits.
    EXPECT_TRUE(main.loaded());
    ASSERT_NE(main.versionCheck(), nullptr);
    EXPECT_TRUE(main.versionCheck()->running());
    // The connection is accepted only when events run, so the count has to be waited for.
    EXPECT_TRUE(waitFor([&] { return server.requests() == 1; }));
    EXPECT_FALSE(updateMenuShown(main));
    releaseShellWindows();
    EXPECT_EQ(mainForm(), nullptr);
}

TEST_F(VersionCheckTest, NoServerSetOrNoServerListeningShowsNothing)
{
    MainForm& main = logInAndOpen();
    EXPECT_FALSE(main.versionCheck() && main.versionCheck()->running()) << "nothing is fetched without an address";
    EXPECT_TRUE(updateConfigText.empty());
    releaseShellWindows();

    quint16 port = 0;
    {
        // The probe finds a free port and gives it up at the end of the block, leaving an address
        // where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        port = probe.serverPort();
    }
    useServer("http://127.0.0.1:" + std::to_string(port));
    MainForm& again = logInAndOpen();
    ASSERT_TRUE(checkEnded(again));
    EXPECT_FALSE(updateMenuShown(again));
    EXPECT_TRUE(updateConfigText.empty());
    EXPECT_TRUE(messages().empty());
    releaseShellWindows();

    // A reply far larger than any configuration is dropped.
    LocalServer flood(config("20.01") + std::string(kUpdateConfigMaxBytes, ' '));
    // The build is later and trailing spaces are valid JSON, so nothing but the size, the limit
    // plus the configuration's own length, can keep the menu hidden.
    useServer(flood.address());
    MainForm& third = logInAndOpen();
    ASSERT_TRUE(checkEnded(third));
    EXPECT_FALSE(updateMenuShown(third));
    EXPECT_TRUE(updateConfigText.empty());
}
