#include "messaging/modemworker.h"
#include "platform/ini.h"
#include "support/modemsimulator.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace messaging;

namespace {

const std::string kWorkerCentreReply = "\r\n+CSCA: \"+8610987654321\",145\r\n\r\nOK\r\n";
const std::string kEmptyListing = "\r\nOK\r\n";

// The test's own thread stands for the window thread: it runs what the worker posts.
class WindowThread {
public:
    ModemWorker::Post post()
    {
        return [this](ModemWorker::Task task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        };
    }
    // Runs posted tasks until `done` holds or the time passes.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::deque<ModemWorker::Task> now;
            {
                std::lock_guard lock(mutex_);
                now.swap(tasks_);
            }
            for (auto& task : now) task();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::deque<ModemWorker::Task> tasks_;
};

class ModemWorkerTest : public ::testing::Test {
protected:
    // The modem's pauses (up to five seconds) shortened fifty times; every wait keeps at least
    // 50 ms, and a reply 1.5 s in all over as many looks as the modem's own, for a busy machine.
    ModemWorkerTest() : worker(window.post(), dir.gbkPath() + "/sys.ini", ModemClock(0.02, 50, 1500))
    {
        worker.storeReceived = [this](const std::vector<SmsRecord>& messages) {
            stores.push_back({messages, count("AT+CMGD=")});
            return storeFailure;
        };
        platform::writePrivateProfileString("串口", "com1", modem.device(), dir.gbkPath() + "/sys.ini");
        platform::writePrivateProfileString("串口", "com3", "/nonexistent/ttyUSB9", dir.gbkPath() + "/sys.ini");
        modem.script("AT+CSCA?", kWorkerCentreReply);
        modem.script("AT+CGMI", "\r\nSIEMENS\r\n\r\nOK\r\n");
        modem.script("AT+CMGF=0", "\r\nOK\r\n");
        modem.script("AT+CMGL=", kEmptyListing);
        modem.script("AT+CMGD=", "\r\nOK\r\n");
        modem.script("AT+CSQ", "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
        modem.script("AT+CSMS?", "\r\n+CSMS: 0,1,1,1\r\n\r\nOK\r\n");
        modem.script("AT+CPIN?", "\r\n+CME ERROR: 10\r\n");
    }

    std::string open(int port = 1)
    {
        std::string result;
        bool answered = false;
        worker.openModemPort(port, "9600", [&](const std::string& r) {
            result = r;
            answered = true;
        });
        EXPECT_TRUE(window.runUntil([&] { return answered; }));
        return result;
    }

    // One exchange; `retryBusy`: asked again while the listing loop holds the modem (it does
    // for a while after every listing).
    std::string ask(const std::string& command, bool retryBusy = true)
    {
        std::string result;
        for (int tries = 0; tries < 50; ++tries) {
            bool answered = false;
            worker.sendModemCommand(command, [&](const std::string& r) {
                result = r;
                answered = true;
            });
            EXPECT_TRUE(window.runUntil([&] { return answered; }));
            if (!retryBusy || result != "设备忙，请稍候再试。") break;
        }
        return result;
    }

    std::size_t count(const std::string& prefix) const
    {
        const auto lines = modem.lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    bool sentCount(std::size_t n) { return window.runUntil([&] { return worker.sentSmsList().size() >= n; }); }

    // What each store was handed, and how many deletions the modem had seen by then.
    struct Store {
        std::vector<SmsRecord> messages;
        std::size_t deletionsBefore = 0;
    };
    std::vector<Store> stores;
    std::string storeFailure;

    testsupport::TempDir dir;
    testsupport::ModemSimulator modem;
    WindowThread window;
    ModemWorker worker;
};

}  // namespace

TEST_F(ModemWorkerTest, OpeningAPort)
{
    EXPECT_EQ("ERROR/端口启动失败！com0", open(0));
    EXPECT_EQ("ERROR/端口启动失败！com3", open(3));
    EXPECT_EQ("", worker.smsCentreAddress());
    // A centre reply without a number: the port is open, but the modem is not usable.
    modem.script("AT+CSCA?", "\r\n+CSCA: \"\",129\r\n\r\nOK\r\n");
    EXPECT_EQ("ERROR/端口已打开,但连接短信设备时不成功！", open());
    modem.script("AT+CSCA?", "");  // silence: the time-out text holds "ERROR"
    EXPECT_EQ("ERROR/端口已打开,但连接短信设备时不成功！", open());
    EXPECT_EQ(0u, count("AT+CMGF=0"));

    modem.script("AT+CSCA?", kWorkerCentreReply);
    EXPECT_EQ("OK", open());
    EXPECT_EQ("8610987654321", worker.smsCentreAddress());
    EXPECT_EQ("SIEMENS", worker.modemMaker());
    EXPECT_EQ(1u, count("AT+CMGF=0"));
    // The listing loop starts with the unread messages.
    EXPECT_TRUE(window.runUntil([&] { return count("AT+CMGL=0") > 0; }));
    EXPECT_NE(std::string::npos, worker.modemLog().find("ERROR/端口启动失败！com0\r\n"));
    EXPECT_NE(std::string::npos, worker.modemLog().find("OK\r\n"));
}

TEST_F(ModemWorkerTest, Exchanges)
{
    ASSERT_EQ("OK", open());
    EXPECT_EQ("23", ask("AT+CSQ"));
    // A command whose reply no exchange waits for, and an extended error, end in the time-out text.
    EXPECT_EQ("ERROR/获取数据超时5", ask("AT+CSMS?"));
    EXPECT_EQ("ERROR/获取数据超时5", ask("AT+CPIN?"));
    // A reply that comes after its exchange gave up is no answer to the next one.
    // Its bytes take 2.5 s at the least, beyond the whole wait for a reply however busy the machine.
    modem.script("AT+CGSN", "\r\n" + std::string(250, '1') + "\r\n\r\nOK\r\n");
    modem.setByteDelay(std::chrono::milliseconds(10));
    EXPECT_EQ("ERROR/获取数据超时5", ask("AT+CGSN"));
    modem.setByteDelay(std::chrono::milliseconds(0));
    EXPECT_EQ("SIEMENS", ask("AT+CGMI"));
    // A new-message notice sounds one beep.
    int beeps = 0;
    worker.beep = [&] { ++beeps; };
    modem.inject("\r\n+CMTI: \"SM\",3\r\n");
    EXPECT_EQ("23", ask("AT+CSQ"));
    window.runUntil([&] { return beeps > 0; });
    EXPECT_EQ(1, beeps);
}

TEST_F(ModemWorkerTest, SendingMessages)
{
    EXPECT_EQ("短信模板还没有初始化。", worker.queueSms("12345678901", "OK", ""));
    ASSERT_EQ("OK", open());
    EXPECT_EQ("add sms ok", worker.queueSms("12345678901", "OK", "order 7"));
    ASSERT_TRUE(sentCount(1));
    const auto sent = worker.sentSmsList();
    EXPECT_EQ("Succeed", sent[0].result);
    EXPECT_EQ("8612345678901", sent[0].phone);
    EXPECT_EQ("order 7", sent[0].extra);
    const auto lines = modem.lines();
    const auto cmgs = std::find(lines.begin(), lines.end(), "AT+CMGS=19");
    ASSERT_NE(lines.end(), cmgs);
    ASSERT_NE(lines.end(), cmgs + 1);
    EXPECT_EQ("0891680189674523F111000D91682143658709F100080004004F004B", *(cmgs + 1));
    EXPECT_NE(std::string::npos, modem.received().find("AT+CMGS=19\r\n\r\n"));
    EXPECT_NE(std::string::npos, modem.received().find("004F004B\x1A\r\n"));
    EXPECT_NE(std::string::npos, worker.modemLog().find("短信发送中...\r\n"));
    EXPECT_NE(std::string::npos, worker.modemLog().find("发送短信成功\r\n"));
    // Once the queue is empty the listing runs again.
    const std::size_t listings = count("AT+CMGL=");
    EXPECT_TRUE(window.runUntil([&] { return count("AT+CMGL=") > listings; }));

    // A long text goes as three parts; a message queued meanwhile follows them.
    std::string text;
    for (int i = 0; i < 150; ++i) text += "修";
    worker.queueSms("13812345678", text, "");
    worker.queueSms("10086", "CXYE 1", "");
    ASSERT_TRUE(sentCount(5));
    const auto all = worker.sentSmsList();
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ("Succeed", all[i].result);
    EXPECT_EQ(1, all[1].isSplit);
    EXPECT_EQ("10086", all[4].phone);
    EXPECT_EQ(1u, count("AT+CMGS=19"));
    EXPECT_EQ(1u, count("AT+CMGS=23"));
    EXPECT_EQ(2u, count("AT+CMGS=155"));  // 70 characters: 15 + 140
    EXPECT_EQ(1u, count("AT+CMGS=35"));   // 10 characters: 15 + 20

    // A destination that is no number is never written.
    const std::size_t sends = count("AT+CMGS=");
    worker.queueSms("138-1234-5678", "OK", "");
    ASSERT_TRUE(sentCount(6));
    EXPECT_EQ("Fail", worker.sentSmsList()[5].result);
    EXPECT_EQ(sends, count("AT+CMGS="));
}

TEST_F(ModemWorkerTest, AModemThatNeverConfirms)
{
    ASSERT_EQ("OK", open());
    modem.scriptSend("");
    worker.queueSms("12345678901", "OK", "");
    // The send pass holds the modem: an exchange meanwhile is told it is busy, writing nothing.
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGS=") > 0; }));
    EXPECT_EQ("设备忙，请稍候再试。", ask("AT+CSQ", false));
    ASSERT_TRUE(sentCount(1));
    EXPECT_EQ("Fail", worker.sentSmsList()[0].result);
    EXPECT_EQ(3u, count("AT+CMGS=19"));
    const std::string log = worker.modemLog();
    std::size_t timeouts = 0;
    for (std::size_t at = log.find("ERROR/发送短信超时!20\r\n"); at != std::string::npos; at = log.find("ERROR/发送短信超时!20", at + 1))
        ++timeouts;
    EXPECT_EQ(3u, timeouts);
    EXPECT_NE(std::string::npos, log.find("发送短信失败\r\n"));
    EXPECT_EQ(0u, count("AT+CSQ"));
}

TEST_F(ModemWorkerTest, StoppedInsideAnExchangeThenOpenedAgain)
{
    ASSERT_EQ("OK", open());
    modem.scriptSend("");
    worker.queueSms("12345678901", "OK", "");
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGS=") > 0; }));
    worker.stopCommThreads();
    EXPECT_FALSE(worker.started());
    EXPECT_FALSE(worker.modemBusy());
    EXPECT_EQ("短信模板还没有初始化。", worker.queueSms("12345678901", "OK", ""));

    modem.scriptSend("\r\n+CMGS: 2\r\n\r\nOK\r\n");
    const std::string reopened = open();
    ASSERT_EQ("OK", reopened) << testing::PrintToString(modem.received());
    EXPECT_EQ("23", ask("AT+CSQ"));
    EXPECT_EQ("add sms ok", worker.queueSms("10086", "OK", ""));
    // The part left unsent goes first, then the new message.
    ASSERT_TRUE(sentCount(2));
    EXPECT_EQ("Succeed", worker.sentSmsList()[0].result);
    EXPECT_EQ("8612345678901", worker.sentSmsList()[0].phone);
    EXPECT_EQ("10086", worker.sentSmsList()[1].phone);
}

TEST_F(ModemWorkerTest, ListingKeepsAndDeletesOnlyUnreadMessages)
{
    const std::string unread = "0891683108200505F0040D91683118325476F8000802105201436523" "04004F004B";
    const std::string read = "0891683108200505F0040A812143658709000002105201436523" "05E8329BFD06";
    modem.script("AT+CMGL=4", "\r\n+CMGL: 1,0,,23\r\n" + unread + "\r\n+CMGL: 2,1,,20\r\n" + read + "\r\n\r\nOK\r\n");
    ASSERT_EQ("OK", open());
    // A status chosen while a listing runs is dropped at its end; one chosen in the pause after
    // it is used by the next listing.
    for (int tries = 0; tries < 5 && count("AT+CMGL=4") == 0; ++tries) {
        const std::size_t listings = count("AT+CMGL=");
        ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGL=") > listings && !worker.modemBusy(); }));
        worker.setListStatus(4);
        ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGL=") > listings + 1; }));
    }
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGD=1") > 0; }));
    const std::size_t zeroes = count("AT+CMGL=0");
    // The status is used once, then the listing asks for unread messages again.
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGL=0") > zeroes; }));
    EXPECT_EQ(1u, count("AT+CMGL=4"));
    EXPECT_EQ(0u, count("AT+CMGD=2"));
    const auto received = worker.receivedSmsList();
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ("OK", received[0].text);
    EXPECT_EQ("8613812345678", received[0].phone);
    EXPECT_EQ("2020-01-25 10:34:56", received[0].time);
    EXPECT_NE(std::string::npos, worker.modemLog().find("读取短信完毕  /短信条数:2\r\n"));
}

TEST_F(ModemWorkerTest, AReceivedMessageLeavesTheModemOnlyOnceStored)
{
    const std::string unread = "0891683108200505F0040D91683118325476F8000802105201436523" "04004F004B";
    modem.script("AT+CMGL=0", "\r\n+CMGL: 3,0,,23\r\n" + unread + "\r\n\r\nOK\r\n");
    storeFailure = "database is locked";
    ASSERT_EQ("OK", open());
    // The store fails: the message stays on the modem, and the next listing offers it again.
    ASSERT_TRUE(window.runUntil([&] { return stores.size() >= 2; }));
    EXPECT_EQ(0u, count("AT+CMGD="));
    EXPECT_TRUE(worker.receivedSmsList().empty());
    EXPECT_NE(std::string::npos, worker.modemLog().find("保存短信失败：database is locked\r\n"));

    storeFailure.clear();
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGD=3") > 0; }));
    const Store& stored = stores.back();
    EXPECT_EQ(0u, stored.deletionsBefore) << "stored before it was deleted";
    ASSERT_EQ(1u, stored.messages.size());
    EXPECT_EQ("8613812345678", stored.messages[0].phone);
    EXPECT_EQ("OK", stored.messages[0].text);
    EXPECT_EQ("2020-01-25 10:34:56", stored.messages[0].time);
    ASSERT_EQ(1u, worker.receivedSmsList().size());
}

TEST_F(ModemWorkerTest, WithoutAStoreNothingIsDeleted)
{
    worker.storeReceived = nullptr;
    modem.script("AT+CMGL=0", "\r\n+CMGL: 3,0,,23\r\n0891683108200505F0040D91683118325476F8000802105201436523"
                               "04004F004B\r\n\r\nOK\r\n");
    ASSERT_EQ("OK", open());
    ASSERT_TRUE(window.runUntil([&] { return count("AT+CMGL=0") >= 2; }));
    EXPECT_EQ(0u, count("AT+CMGD="));
}

TEST_F(ModemWorkerTest, AStopDuringAListingsStoreLeavesTheMessageOnTheModem)
{
    modem.script("AT+CMGL=0", "\r\n+CMGL: 3,0,,23\r\n0891683108200505F0040D91683118325476F8000802105201436523"
                               "04004F004B\r\n\r\nOK\r\n");
    // The window thread is busy elsewhere: the listing waits for its store while the window closes.
    WindowThread idle;
    ModemWorker waiting(idle.post(), dir.gbkPath() + "/sys.ini", ModemClock(0.02, 50, 1500));
    int stored = 0;
    waiting.storeReceived = [&](const std::vector<SmsRecord>&) { return ++stored, std::string(); };
    waiting.openModemPort(1, "9600", [](const std::string&) {});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waiting.modemLog().find("短信条数") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(std::string::npos, waiting.modemLog().find("短信条数"));
    waiting.stopCommThreads();
    // The store that was never begun does nothing once the window thread gets to it.
    idle.runUntil([] { return true; });
    EXPECT_EQ(0, stored);
    EXPECT_EQ(0u, count("AT+CMGD="));
}

TEST_F(ModemWorkerTest, ATextOfBlanksAloneEndsAsFailed)
{
    ASSERT_EQ("OK", open());
    worker.queueSms("12345678901", std::string(71, ' '), "");
    ASSERT_TRUE(sentCount(1));
    EXPECT_EQ("Fail", worker.sentSmsList()[0].result);
    EXPECT_EQ(0u, count("AT+CMGS="));
    EXPECT_NE(std::string::npos, worker.modemLog().find("发送短信失败\r\n"));
}

// The modem's pauses shortened five times only, so that a confirmation can come after the wait
// (2 s) and well before the next pass (1 s later).
TEST_F(ModemWorkerTest, ALateConfirmationEndsItsOwnPartAndNoOther)
{
    ModemWorker slow(window.post(), dir.gbkPath() + "/sys.ini", ModemClock(0.2, 50));
    bool opened = false;
    slow.openModemPort(1, "9600", [&](const std::string& r) { opened = r == "OK"; });
    ASSERT_TRUE(window.runUntil([&] { return opened; }));
    // "AAA" is confirmed 2.5 s after its PDU; "BBB" is refused at once.
    modem.scriptSendFor("004100410041", "\r\n+CMGS: 7\r\n\r\nOK\r\n", std::chrono::milliseconds(2500));
    modem.scriptSendFor("004200420042", "\r\nERROR\r\n");
    slow.queueSms("13800000001", "AAA", "");
    slow.queueSms("13800000002", "BBB", "");
    auto pdus = [&](const std::string& text) {
        const auto lines = modem.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // The refused message is tried again: its first try was not taken for a success.
    ASSERT_TRUE(window.runUntil([&] { return pdus("004200420042") >= 2; }, std::chrono::seconds(20)));
    const auto sent = slow.sentSmsList();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("8613800000001", sent[0].phone);
    EXPECT_EQ("Succeed", sent[0].result);
    EXPECT_EQ(1, pdus("004100410041")) << "sent once";
    slow.stopCommThreads();
}

TEST_F(ModemWorkerTest, AStopThatLandsWhileAPortOpensEndsTheThreads)
{
    ASSERT_EQ("OK", open());
    for (int delayMs : {0, 1, 2, 3, 5, 8, 12, 20}) {
        SCOPED_TRACE(delayMs);
        worker.openModemPort(1, "9600", [](const std::string&) {});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        std::thread stopping([this, stopped] {
            worker.stopCommThreads();
            *stopped = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*stopped && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!*stopped) {
            // The stop hangs for good: end here rather than hang the whole run.
            ADD_FAILURE() << "stopCommThreads did not return";
            std::fflush(nullptr);
            std::_Exit(1);
        }
        stopping.join();
        EXPECT_FALSE(worker.started());
        window.runUntil([] { return true; });
        ASSERT_EQ("OK", open());
    }
}
