#pragma once
// A GSM modem on a pseudo-terminal: the program opens its device as a serial port. Each command
// line (up to CR) is echoed with "\r" and answered by the first scripted reply whose command
// starts the line, byte by byte with a delay; a PDU after an AT+CMGS prompt ends at Ctrl-Z.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ModemSimulator {
public:
    ModemSimulator();
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    // The device the program opens.
    const std::string& device() const { return device_; }

    // The reply (after the echo) to a command line starting with `command` (the longest such
    // command's); "" for silence; ERROR for a command without one. A later script for the same
    // command replaces the earlier one.
    void script(const std::string& command, const std::string& reply);
    // The reply to a PDU sent after an AT+CMGS prompt (default: a +CMGS confirmation and OK).
    void scriptSend(const std::string& reply);
    // The reply to a PDU holding `pduPart`, sent `delay` after its echo (the modem busy meanwhile).
    void scriptSendFor(const std::string& pduPart, const std::string& reply,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void setByteDelay(std::chrono::milliseconds delay) { byteDelayMs_ = delay.count(); }
    // Held, the modem answers nothing until let go: it is busy answering meanwhile, however long.
    void holdReplies(bool held);
    void setEcho(bool on) { echo_ = on; }
    // Sends bytes unasked (a +CMTI notice).
    void inject(const std::string& bytes);

    // Every byte received so far, and the command lines among them.
    std::string received() const;
    std::vector<std::string> lines() const;

    // For the program's modem clock (ModemClock::settledBy): a predicate made when a look for a
    // reply has run its time, holding once this modem has read and answered everything written to
    // it before then and the program's reader (whose silent reads silentReads counts) has then
    // found nothing more to read. A look so ends unanswered only where the modem is silent, never
    // because a busy machine slowed the answer down.
    std::function<std::function<bool()>()> settling(std::function<long long()> silentReads);

private:
    void run();
    void send(const std::string& bytes);
    std::string replyFor(const std::string& line) const;

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> echo_{true};
    std::atomic<long long> byteDelayMs_{0};
    // Polls of the device that found nothing written to it.
    std::atomic<long long> silentPolls_{0};
    bool held_ = false;
    std::condition_variable heldChanged_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> scripts_;
    std::string sendReply_ = "\r\n+CMGS: 1\r\n\r\nOK\r\n";
    struct SendScript {
        std::string pduPart;
        std::string reply;
        std::chrono::milliseconds delay;
    };
    std::vector<SendScript> sendScripts_;
    std::string received_;
    std::vector<std::string> lines_;
    std::mutex writeMutex_;
    std::thread thread_;
};

}  // namespace testsupport
