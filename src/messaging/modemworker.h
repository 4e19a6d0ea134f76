#pragma once
// The GSM modem: one serial port, the replies recognised on the port's own thread, a send loop and
// a listing loop on theirs. Nothing here waits on the window thread: a caller there gets its
// answers, message boxes and beeps through callbacks handed to `post`, which runs them on the
// window thread.
#include "messaging/modemreplies.h"
#include "messaging/smsrecord.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class SerialPort;
}

namespace messaging {

// Every wait of the modem goes through here; tests shorten them by a factor, no wait below
// `floorMs` (or its own length when shorter). The looks for one reply last `replyFloorMs` in all
// at least, and each ends as soon as the reply is there: a test's short pauses still give a reply
// on a busy machine the time it needs, and a reply that came costs no more than its arrival.
class ModemClock {
public:
    explicit ModemClock(double scale = 1.0, int floorMs = 0, int replyFloorMs = 0)
        : scale_(scale), floorMs_(floorMs), replyFloorMs_(replyFloorMs) {}
    // A test's modem, whose replies only the machine's load delays: a look for a reply whose time
    // has run ends unanswered only once the predicate that settling makes for it holds (the modem
    // has answered all it was sent, and the reader has taken the answer in). A reply on its way is
    // then never taken for a silent modem. The program's own clock has none.
    using Settling = std::function<std::function<bool()>()>;
    ModemClock& settledBy(Settling settling)
    {
        settling_ = std::move(settling);
        return *this;
    }
    // Waits ms (scaled); false when stopped meanwhile.
    bool wait(int ms, const std::atomic<bool>& stop) const;
    // One of `looks` looks of ms (scaled) for a reply; ends early once arrived() holds. False when
    // stopped meanwhile.
    bool waitForReply(int ms, int looks, const std::atomic<bool>& stop, const std::function<bool()>& arrived) const;
    std::chrono::milliseconds scaled(int ms) const;

private:
    bool waitUntil(std::chrono::steady_clock::time_point end, const std::atomic<bool>& stop,
                   const std::function<bool()>& arrived) const;

    double scale_;
    int floorMs_;
    int replyFloorMs_;
    Settling settling_;
};

class ModemWorker {
public:
    using Task = std::function<void()>;
    using Post = std::function<void(Task)>;
    using Answer = std::function<void(const std::string&)>;

    // sysIniPath: where [串口] com<N> may name a port's device. Message boxes and the beep go
    // through showMessage and beep, run by post.
    ModemWorker(Post post, std::string sysIniPath, ModemClock clock = ModemClock());
    ~ModemWorker();
    ModemWorker(const ModemWorker&) = delete;
    ModemWorker& operator=(const ModemWorker&) = delete;

    std::function<void(const std::string&)> showMessage;
    std::function<void()> beep;
    // Keeps the unread messages of a listing (run by post); "" when they are stored, else why not.
    // Only stored messages are deleted from the modem; without a store none is.
    using Store = std::function<std::string(const std::vector<SmsRecord>&)>;
    Store storeReceived;

    // "Started": openModemPort made it (whatever its result); stopCommThreads ends it.
    bool started() const { return started_; }

    // Opens the port and prepares the modem; `done` gets "OK" or a text beginning "ERROR/".
    void openModemPort(int portNumber, const std::string& baudRate, Answer done, const std::string& stopBits = "1");
    // One exchange, answered through `done`: the value, "设备忙，请稍候再试。" or the time-out text.
    void sendModemCommand(const std::string& command, Answer done);
    // The bytes and CR LF, whoever holds the modem.
    void writeModemPort(const std::string& data);
    // Stops both loops at their next wait, closes the port; a later open starts afresh.
    void stopCommThreads();
    // The port alone with the operator's line settings: no AT command, no listing loop, though the
    // replies are read so that single queries work. `done` gets true when it opened.
    void openPortOnly(int portNumber, const std::string& baudRate, int dataBits, const std::string& stopBits,
                      std::function<void(bool)> done);
    // Closes what openPortOnly opened (both loops stop as in stopCommThreads).
    void closePort() { stopCommThreads(); }

    // "add sms ok", "add sms error" or "短信模板还没有初始化。".
    std::string queueSms(const std::string& phone, const std::string& text, const std::string& extra);
    // The listing status of the next listing pass (0 unread, 4 all).
    void setListStatus(int status);

    std::vector<SmsRecord> sentSmsList() const;
    std::vector<SmsRecord> receivedSmsList() const;
    // Removes and answers the first record of the list; an empty list gives an empty record.
    SmsRecord takeFirstSentSms();
    SmsRecord takeFirstReceivedSms();
    // Decodes a listing as the listing loop does and keeps its unread messages, without deleting
    // anything from the modem (the settings window's sample run).
    void parseListingOnly(const std::string& listing);
    std::string modemLog() const;
    std::string smsCentreAddress() const;
    std::string modemMaker() const;
    bool modemBusy() const { return busy_; }
    // How often the reader found the open port with nothing to read: each such look took in all
    // that had come before it.
    long long silentReads() const { return silentReads_; }

private:
    // Runs on the exchange thread, the send thread or the listing thread.
    std::string exchange(const std::string& command);
    bool claimModem() { bool free = false; return busy_.compare_exchange_strong(free, true); }
    void releaseModem() { busy_ = false; }
    void readLoop();
    void sendLoop();
    void listLoop(int status);
    void sendPass();
    void listPass(int status);
    void parseSmsList(const std::string& listing, bool deleteRead = true);
    // storeReceived run by post, waited for here; nothing when the listing is stopped before the
    // store began (the messages stay on the modem).
    std::optional<std::string> storeOnWindowThread(const std::vector<SmsRecord>& messages);
    // A try that timed out ends at the next pass: a confirmation that came since is its success.
    void settleOpenTry();
    static SmsRecord takeFirst(std::vector<SmsRecord>& list);
    void completeSmsPart(const std::string& result);
    void log(const std::string& line);
    void cancelPrompt();
    void startListing();
    bool reopenPort(int portNumber, const std::string& baudRate, int dataBits, const std::string& stopBits);
    void startExchanges();
    void stopListing();
    void runTask(Task task);
    void exchangeLoop();
    bool wait(int ms, const std::atomic<bool>& stop) const { return clock_.wait(ms, stop); }
    // Takes the text once it is there: up to `polls` waits of ms, looking after each but the last;
    // after the last a timeoutLine is logged, and a reply that came in it is still taken.
    std::string poll(std::string ModemWorker::*text, int polls, int ms, const std::atomic<bool>& stop,
                     const char* timeoutLine = nullptr);

    Post post_;
    std::string sysIniPath_;
    ModemClock clock_;
    std::unique_ptr<platform::SerialPort> port_;
    std::mutex portMutex_;  // writes and open/close

    std::atomic<bool> started_{false};
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopAll_{false};
    // Held while stopAll_ is cleared: a stop that stopCommThreads requested is never cleared by an
    // open running at the same time.
    std::mutex stopMutex_;
    bool closing_ = false;
    std::atomic<bool> stopListing_{false};
    std::atomic<long long> silentReads_{0};
    std::atomic<bool> promptOpen_{false};

    mutable std::mutex mutex_;  // everything below
    ModemReplyReader reader_;
    std::string modemReply_;
    std::string waitingCommand_;  // the exchange's command while it waits
    std::string smsListReply_;
    std::string smsSendReply_;
    std::string smsSendingPdu_;
    std::string smsCentreAddress_;
    std::string modemMaker_;
    bool deleteAfterRead_ = false;
    int listStatus_ = 0;
    std::deque<SmsRecord> smsQueue_;
    SmsRecord currentSms_;
    std::deque<SmsPduPart> smsPduParts_;
    int sendRetries_ = 0;
    // The PDU of the current part was written and its outcome is not settled: only then is a
    // confirmation kept, and it belongs to that part.
    bool tryOpen_ = false;
    std::vector<SmsRecord> sentSmsList_;
    std::vector<SmsRecord> receivedSmsList_;
    std::string modemLog_;

    std::thread readThread_;
    std::thread sendThread_;
    std::atomic<bool> sending_{false};
    std::thread listThread_;
    std::thread exchangeThread_;
    std::mutex tasksMutex_;
    std::condition_variable tasksChanged_;
    std::deque<Task> tasks_;
    bool exchangeStop_ = false;
};

}  // namespace messaging
