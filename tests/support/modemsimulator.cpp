/*
 * Answers AT commands from a thread of its own, which polls the master end of a pseudo-terminal,
 * gathers bytes into lines and writes back echo and reply. run() is a two-state parser: command
 * text up to a line end, then, after AT+CMGS=, PDU text up to Ctrl-Z or ESC. mutex_ guards the
 * scripts and the record of what came in, writeMutex_ the output and the hold; no code here takes
 * both at once. An injected notice goes out on the caller's thread through the same send().
 */
#include "support/modemsimulator.h"

#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

ModemSimulator::ModemSimulator()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    // The slave end stays open here too: on Linux, reading the master fails once no slave
    // descriptor is left, so the program may close and reopen the device. If openpty fails,
    // device_ stays empty and run() ends at once.
    if (openpty(&master_, &slave_, name, &raw, nullptr) == 0) device_ = name;
    thread_ = std::thread([this] { run(); });
}

ModemSimulator::~ModemSimulator()
{
    {
        // Set under the mutex that send() waits with; otherwise the change and its notify could
        // fall between the predicate's check and the sleep, and join() would hang on a held reply.
        std::lock_guard lock(writeMutex_);
        stop_ = true;
    }
    heldChanged_.notify_all();
    thread_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

void ModemSimulator::script(const std::string& command, const std::string& reply)
{
    std::lock_guard lock(mutex_);
    for (auto& [c, r] : scripts_)
        if (c == command) {
            r = reply;
            return;
        }
    scripts_.emplace_back(command, reply);
}

void ModemSimulator::scriptSend(const std::string& reply)
{
    std::lock_guard lock(mutex_);
    sendReply_ = reply;
}

void ModemSimulator::scriptSendFor(const std::string& pduPart, const std::string& reply, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    sendScripts_.push_back({pduPart, reply, delay});
}

void ModemSimulator::inject(const std::string& bytes) { send(bytes); }

std::string ModemSimulator::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> ModemSimulator::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ModemSimulator::replyFor(const std::string& line) const
{
    std::lock_guard lock(mutex_);
    // The longest scripted command that starts the line: "AT+CMGL=4" before "AT+CMGL=".
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& script : scripts_)
        if (line.rfind(script.first, 0) == 0 && (!best || script.first.size() > best->first.size())) best = &script;
    return best ? best->second : "\r\nERROR\r\n";
}

void ModemSimulator::holdReplies(bool held)
{
    {
        std::lock_guard lock(writeMutex_);
        held_ = held;
    }
    heldChanged_.notify_all();
}

std::function<std::function<bool()>()> ModemSimulator::settling(std::function<long long()> silentReads)
{
    return [this, silentReads] {
        // Polls run one after another: the second silent one from now began after now, so what was
        // written before it has been read and answered. The reader's likewise, after that.
        const long long polls = silentPolls_;
        return [this, silentReads, polls, reads = std::optional<long long>()]() mutable {
            if (!reads) {
                // A poll under way at the snapshot may have begun before the last write, so one
                // more silent poll proves nothing and two are needed. With polls at 7 this waits
                // for 9; if silentReads() then gives 40, the predicate holds from 42.
                if (silentPolls_ < polls + 2) return false;
                reads = silentReads();
            }
            return silentReads() >= *reads + 2;
        };
    };
}

void ModemSimulator::send(const std::string& bytes)
{
    // Kept for the whole text, so a notice and a reply never mix their bytes; the wait gives the
    // mutex up, which lets holdReplies() and the destructor in.
    std::unique_lock lock(writeMutex_);
    heldChanged_.wait(lock, [this] { return !held_ || stop_; });
    for (char c : bytes) {
        if (const long long delay = byteDelayMs_; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        while (::write(master_, &c, 1) < 0 && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ModemSimulator::run()
{
    std::string line;
    bool inPdu = false;
    while (!stop_ && master_ >= 0) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
            // While a reply is held, delayed or being written, this thread does not get here, so
            // settling() cannot report rest too early.
            ++silentPolls_;
            continue;
        }
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        {
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (inPdu) {
                // The line ends that follow the command each bring the prompt again, as a modem does.
                if (line.empty() && (c == '\r' || c == '\n')) {
                    if (c == '\r') send("\r\n> ");
                    continue;
                }
                if (c == 0x1B) {  // ESC: the PDU is cancelled
                    inPdu = false;
                    line.clear();
                    send("\r\nOK\r\n");
                    continue;
                }
                if (c != 0x1A) {
                    line += c;
                    continue;
                }
                inPdu = false;
                std::string reply;
                std::chrono::milliseconds delay(0);
                {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(line);
                    // The general reply stands unless a part matches; the first match in the order
                    // added wins, unlike replyFor(), where length decides.
                    reply = sendReply_;
                    for (const SendScript& script : sendScripts_)
                        if (line.find(script.pduPart) != std::string::npos) {
                            reply = script.reply;
                            delay = script.delay;
                            break;
                        }
                }
                if (echo_) send(line + "\x1A");
                if (delay.count() > 0) std::this_thread::sleep_for(delay);
                send(reply);
                line.clear();
                continue;
            }
            if (c == '\n' && line.empty()) continue;  // the LF after a CR
            if (c != '\r' && c != '\n') {
                line += c;
                continue;
            }
            if (line.empty()) continue;
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            if (echo_) send(line + "\r");
            // Tested before the scripts, so a reply scripted for this command is not used: the
            // prompt comes instead.
            if (line.rfind("AT+CMGS=", 0) == 0) {
                send("\r\n> ");
                inPdu = true;
            } else {
                send(replyFor(line));
            }
            line.clear();
        }
    }
}

}  // namespace testsupport
