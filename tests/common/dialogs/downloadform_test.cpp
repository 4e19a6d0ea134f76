/*
 * Runs the download window against small HTTP servers on the loopback address and checks the
 * returned path, the files in the temp folder and the messages shown. Each server answers one
 * request on its own thread, with a responder that sends a whole file, an error, a broken transfer
 * or an endless trickle. A test queues a modal step before it calls openDownloadWindow; the step
 * plays the operator while the window is up, and waitFor keeps events flowing meanwhile. The run
 * folder, messages and queued answers are shared by the whole process, so the fixture sets or
 * clears the first two around each test.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/dialogs/downloadform.h"
#include "common/dialogs/messagebox.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "support/testsupport.h"

namespace {

// An HTTP server on 127.0.0.1 that answers one request, as the responder writes it.
class OneRequestServer {
public:
    // Port 0 is left in the address, so the system picks a free port and getsockname reads it
    // back. The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns.
    explicit OneRequestServer(std::function<void(int socket)> respond)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, respond] {
            const int s = ::accept(listener_, nullptr, nullptr);
            // accept fails when the destructor shuts the listener down before a client has come;
            // the thread then just ends.
            if (s < 0) return;
            // The request is read up to its blank line before the answer is sent. It may arrive in
            // several parts, so the whole collected text is searched each time.
            std::string request;
            char buf[1024];
            ssize_t n;
            while (request.find("\r\n\r\n") == std::string::npos && (n = ::recv(s, buf, sizeof buf, 0)) > 0) request.append(buf, n);
            respond(s);
            ::close(s);
        });
    }
    // The order matters: the shutdown wakes a thread still waiting in accept, join then waits for
    // the responder to finish, and only after that is the socket closed. A std::thread destroyed
    // without the join would end the program.
    ~OneRequestServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// MSG_NOSIGNAL turns a vanished client into an error return instead of a signal that would kill
// the test program. A partial send counts as failure too.
bool sendAll(int s, const std::string& bytes) { return ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

// The body in pieces, with a pause after each, so that the window sees the transfer move.
std::function<void(int)> serve(std::string body, int pieces = 1, int pauseMs = 0)
{
    return [body, pieces, pauseMs](int s) {
        if (!sendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n")) return;
        // The added 1 keeps the step above zero for short bodies. With 200000 bytes in 20 pieces
        // the step is 10001, so 19 full pieces and a last one of 9981 go out. The number of pieces
        // must not be 0.
        const std::size_t step = body.size() / pieces + 1;
        for (std::size_t at = 0; at < body.size(); at += step) {
            if (!sendAll(s, body.substr(at, step))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    };
}

std::function<void(int)> notFound()
{
    return [](int s) { sendAll(s, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found"); };
}

// Promises more than it sends: the connection ends in the middle of the file.
std::function<void(int)> cutShort()
{
    return [](int s) { sendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x')); };
}

// Trickles a large file until the client goes away.
std::function<void(int)> trickle()
{
    return [](int s) {
        if (!sendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n")) return;
        // At most 2000 blocks of 1000 bytes are sent, 2 million of the 10 million promised, so the
        // transfer can never finish by itself. A failed send ends the loop once the client has
        // gone.
        for (int i = 0; i < 2000 && sendAll(s, std::string(1000, 'y')); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
}

// Runs the event loop between checks, because the window's timer and repainting need it. The
// condition is tested once more at the end, so it must bear being called again after it was true.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        forms::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class DownloadWindow : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string runFolder;
    void SetUp() override
    {
        platform::clearShownMessages();
        runFolder = dir.gbkPath() + "\\运行";
        // The folder is only named here, not created; the download has to create it.
        platform::setRunFolderForTesting(runFolder);
    }
    void TearDown() override
    {
        platform::clearShownMessages();
        platform::setRunFolderForTesting("");
    }
    std::string target(const std::string& name) const { return runFolder + "\\temp\\" + name; }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    // Leftovers of the transfer in the temp folder besides the named files.
    std::vector<std::string> tempFiles() const { return platform::listFiles(runFolder + "\\temp", "*"); }
};

}  // namespace

TEST_F(DownloadWindow, FinishedDownloadShowsItsProgressAndClosesByItself)
{
    std::string body;
    for (int i = 0; i < 200000; ++i) body += static_cast<char>('a' + i % 26);
    // Twenty pieces with 40 ms after each stretch the transfer to about 0.8 seconds, long enough
    // for several progress readings.
    OneRequestServer server(serve(body, 20, 40));
    int highest = 0;
    std::string percent;
    bool rendered = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& form = static_cast<DownloadProgressForm&>(w);
        EXPECT_EQ("下载中...", form.caption());
        EXPECT_EQ("正在下载：安装包.exe", form.nameLabel.text());
        EXPECT_TRUE(form.timer.running());
        EXPECT_EQ(100, form.timer.interval());
        // Each pass notes the highest position and the last percent text while the window is still
        // loaded, and saves one picture once the bar has reached 30. The wait ends when the window
        // closes by itself.
        ASSERT_TRUE(waitFor([&] {
            highest = std::max(highest, form.progressBar.position());
            if (form.loaded()) percent = form.percentLabel.text();
            if (!rendered && form.loaded() && form.progressBar.position() >= 30) {
                rendered = form.savePng(testsupport::binaryDir() + "/renderings/downloadform.png");
            }
            return !form.loaded();
        }));
        EXPECT_FALSE(form.loaded());
        EXPECT_FALSE(form.timer.running());
    });
    // The temp folder and the run folder above it do not exist yet.
    const std::string path = openDownloadWindow(server.url("/download/setup.exe"), "安装包.exe");
    EXPECT_EQ(target("安装包.exe"), path);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(path, bytes));
    EXPECT_EQ(body, bytes);
    // Just the finished file may remain; a leftover partial file would show up in this list.
    EXPECT_EQ(std::vector<std::string>{"安装包.exe"}, tempFiles());
    EXPECT_GT(highest, 0);
    EXPECT_LT(highest, 101);
    EXPECT_EQ('%', percent.empty() ? ' ' : percent.back());
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(messages().empty());  // no close question
    EXPECT_EQ(1u, platform::shownModals().size());
}

TEST_F(DownloadWindow, FailureIsReportedAndAnEarlierDownloadDoesNotCount)
{
    {
        // The first download leaves a real a.exe behind, so the failures below can show that an
        // old file is not taken for a new one. The block ends the server before the next one
        // starts.
        OneRequestServer good(serve("first"));
        platform::scriptedModalSteps().push_back([](forms::Window& w) { waitFor([&] { return !w.loaded(); }); });
        ASSERT_EQ(target("a.exe"), openDownloadWindow(good.url("/a.exe"), "a.exe"));
    }
    struct Case {
        const char* name;
        std::function<void(int)> respond;
    } cases[] = {{"not found", notFound()}, {"cut short", cutShort()}};
    for (auto& c : cases) {
        platform::clearShownMessages();
        OneRequestServer bad(c.respond);
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            ASSERT_TRUE(waitFor([&] { return !platform::shownMessages().empty(); })) << c.name;
            EXPECT_TRUE(w.loaded()) << c.name;  // the window stays after the failure
            // The answer is queued before close(), because closing asks the question at once.
            platform::scriptedMessageAnswers().push_back(kMessageYes);
            w.widget()->close();
            EXPECT_FALSE(w.loaded()) << c.name;
        });
        EXPECT_EQ("", openDownloadWindow(bad.url("/a.exe"), "a.exe")) << c.name;
        // The failed transfer leaves nothing, and the earlier file went before it started.
        EXPECT_TRUE(tempFiles().empty()) << c.name;
        // The close question follows even after the transfer has failed, so both texts are
        // expected, in this order.
        EXPECT_EQ((std::vector<std::string>{"下载失败", "文件正在下载，确定要关闭吗？"}), messages()) << c.name;
    }
}

TEST_F(DownloadWindow, ClosingAsksFirstAndNoKeepsTheTransferGoing)
{
    OneRequestServer server(trickle());
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        // Waits for the first bytes, so that the close meets a transfer in progress.
        ASSERT_TRUE(waitFor([] { return downloader.received() > 0; }));
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        w.widget()->close();
        ASSERT_TRUE(w.loaded());
        const long long before = downloader.received();
        // The server sends 1000 bytes about every 10 ms, so 3000 more show that data kept coming
        // after the answer No.
        EXPECT_TRUE(waitFor([&] { return downloader.received() > before + 3000; }));
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        w.widget()->close();
        EXPECT_FALSE(w.loaded());
    });
    EXPECT_EQ("", openDownloadWindow(server.url("/big.exe"), "big.exe"));
    ASSERT_EQ(2u, platform::shownMessages().size());
    for (const auto& m : platform::shownMessages()) {
        EXPECT_EQ("文件正在下载，确定要关闭吗？", m.text);
        EXPECT_EQ(4, m.type);  // Yes and No, no icon
    }
    EXPECT_TRUE(tempFiles().empty());  // nothing half-downloaded is left
}

TEST_F(DownloadWindow, EmptyArgumentsOpenNoWindow)
{
    EXPECT_EQ("", openDownloadWindow("", "a.exe"));
    EXPECT_EQ("", openDownloadWindow("http://127.0.0.1/a.exe", ""));
    // Each empty argument is refused with its own message, before any window opens.
    EXPECT_EQ((std::vector<std::string>{"提供参数错误！", "提供参数错误！"}), messages());
    EXPECT_TRUE(platform::shownModals().empty());
}
