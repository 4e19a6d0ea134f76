/*
 * Drives a GSM modem over one serial port from background threads, which exchange text through
 * strings guarded by mutex_. The exchange thread runs openings, queries and send-loop starts as
 * queued tasks, one after another. A query, a send pass and a listing pass each claim the modem
 * through busy_, write an AT command, then poll a string that the reader thread fills from
 * incoming bytes. The send loop turns queued messages into PDU parts and writes one part a pass,
 * while the listing loop fetches messages, has the unread ones stored and only then deletes them.
 * On a stop the exchange thread is joined first, then the sender, the listing and the reader,
 * because the earlier ones can start the later ones.
 */
#include "messaging/modemworker.h"

#include "messaging/smspdu.h"
#include "platform/serialport.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace messaging {
namespace {

constexpr const char* kBusy = "设备忙，请稍候再试。";
// openModemPort knows a failed query by the "ERROR" in this text, so that word has to stay in it.
// exchange also answers it when a stop ends its first wait.
constexpr const char* kTimedOut = "ERROR/获取数据超时5";

}  // namespace

std::chrono::milliseconds ModemClock::scaled(int ms) const
{
    // Adding 0.5 rounds to the nearest millisecond. The floor never lengthens a wait beyond its
    // own ms: with a scale of 0.01 and a floor of 20, a wait of 500 shrinks to 5 and is raised to
    // 20, while a wait of 10 stays 10.
    const auto shortened = static_cast<long long>(ms * scale_ + 0.5);
    return std::chrono::milliseconds(std::max(shortened, static_cast<long long>(std::min(ms, floorMs_))));
}

// True means that the reply arrived or the time ran out, so callers must look at the text itself
// to tell which. False means only that stop was set.
bool ModemClock::waitUntil(std::chrono::steady_clock::time_point end, const std::atomic<bool>& stop,
                           const std::function<bool()>& arrived) const
{
    std::function<bool()> settled;
    while (!stop) {
        const auto now = std::chrono::steady_clock::now();
        // Tested before the deadline, so a reply that lands during the last sleep still counts,
        // and a look of no length still checks once.
        if (arrived && arrived()) return true;
        if (now >= end) {
            if (!arrived || !settling_) return true;
            // The predicate is made once, when the time has run out, and the same one is asked on
            // each later round. Until it holds, the loop goes on past the deadline, still watching
            // for the reply and for stop.
            if (!settled) settled = settling_();
            if (settled()) return true;
        }
        // Sleeps of at most 10 ms keep the reaction to stop and to a reply quick. Past the
        // deadline end - now is negative, and the lower bound of 1 ms keeps the settling rounds
        // from spinning.
        std::this_thread::sleep_for(
            std::clamp<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(1), std::chrono::milliseconds(10)));
    }
    return false;
}

bool ModemClock::wait(int ms, const std::atomic<bool>& stop) const
{
    return waitUntil(std::chrono::steady_clock::now() + scaled(ms), stop, {});
}

bool ModemClock::waitForReply(int ms, int looks, const std::atomic<bool>& stop, const std::function<bool()>& arrived) const
{
    // The floor is shared among the looks and rounded up, so that together they reach it: 1000 ms
    // over 6 looks gives 1005 / 6 = 167 ms each, 1002 in all. The max with 1 guards the division
    // against zero looks.
    const auto look = std::max(scaled(ms), std::chrono::milliseconds((replyFloorMs_ + looks - 1) / std::max(looks, 1)));
    return waitUntil(std::chrono::steady_clock::now() + look, stop, arrived);
}

ModemWorker::ModemWorker(Post post, std::string sysIniPath, ModemClock clock)
    : post_(std::move(post)), sysIniPath_(std::move(sysIniPath)), clock_(clock), port_(std::make_unique<platform::SerialPort>())
{
}

// The threads must be joined before the members go: destroying a std::thread that is still
// joinable ends the program.
ModemWorker::~ModemWorker()
{
    stopCommThreads();
}

void ModemWorker::log(const std::string& line)
{
    std::lock_guard lock(mutex_);
    modemLog_ += line + "\r\n";
}

// Takes only portMutex_, not the claim on the modem, so that a write is never mixed with another.
// CR LF is added here, which is why cancelPrompt writes its bare ESC to the port directly.
void ModemWorker::writeModemPort(const std::string& data)
{
    std::lock_guard lock(portMutex_);
    port_->write(data + "\r\n");
}

void ModemWorker::readLoop()
{
    while (!stopAll_) {
        const std::string bytes = port_->read(20);
        if (bytes.empty()) ++silentReads_;
        for (char c : bytes) {
            bool newMessage = false;
            {
                // The reader's state and the reply strings change under one lock, so a poll sees
                // either no reply or a whole one. It is taken anew for each byte, which lets the
                // other threads in between.
                std::lock_guard lock(mutex_);
                ModemReply reply = reader_.feed(c, smsSendingPdu_);
                newMessage = reply.newMessage;
                // A confirmation that no written PDU waits for answers nothing sent now.
                if (reply.kind == ModemReplyKind::SendReply && tryOpen_) smsSendReply_ = std::move(reply.text);
                if (reply.kind == ModemReplyKind::ListReply) smsListReply_ = std::move(reply.text);
                // A value answers only the exchange that asked for it: a reply that came too late
                // for its own exchange is no answer to the next one.
                if (reply.kind == ModemReplyKind::Value && !waitingCommand_.empty() &&
                    waitingCommand_.rfind(reply.command, 0) == 0)
                    modemReply_ = std::move(reply.text);
            }
            // Posted after the lock is released, so a post that runs its task at once cannot block
            // on mutex_. beep is tested again inside because it may have been cleared before the
            // task runs.
            if (newMessage && beep) post_([this] { if (beep) beep(); });
        }
    }
}

std::string ModemWorker::poll(std::string ModemWorker::*text, int polls, int ms, const std::atomic<bool>& stop,
                              const char* timeoutLine)
{
    // Locks mutex_ itself, so waitForReply must be called without that lock held; std::mutex
    // cannot be taken twice by one thread.
    const auto arrived = [this, text] {
        std::lock_guard lock(mutex_);
        return !(this->*text).empty();
    };
    for (int i = 1; i <= polls; ++i) {
        if (!clock_.waitForReply(ms, polls, stop, arrived)) break;
        std::lock_guard lock(mutex_);
        if (i < polls && !(this->*text).empty()) break;
        if (i == polls && timeoutLine) modemLog_ += std::string(timeoutLine) + "\r\n";
    }
    std::lock_guard lock(mutex_);
    // A moved-from string has an unspecified content. The clear makes it surely empty, as the next
    // poll takes any text found here for its own reply.
    std::string taken = std::move(this->*text);
    (this->*text).clear();
    return taken;
}

// Holds the modem for one command and its answer, and never returns an empty string. The six looks
// of 100 ms give the modem about 0.6 s to answer at normal speed. It blocks throughout, so it
// belongs on a background thread.
std::string ModemWorker::exchange(const std::string& command)
{
    if (!wait(500, stopAll_)) return kTimedOut;
    if (!claimModem()) return kBusy;
    wait(100, stopAll_);
    {
        std::lock_guard lock(mutex_);
        // The old value is dropped and the command named before the write. Set afterwards, a quick
        // reply could reach readLoop while waitingCommand_ is still empty and be thrown away.
        modemReply_.clear();
        waitingCommand_ = command;
    }
    writeModemPort(command);
    std::string value = poll(&ModemWorker::modemReply_, 6, 100, stopAll_);
    {
        std::lock_guard lock(mutex_);
        waitingCommand_.clear();
    }
    releaseModem();
    return value.empty() ? kTimedOut : value;
}

void ModemWorker::exchangeLoop()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(tasksMutex_);
            tasksChanged_.wait(lock, [this] { return exchangeStop_ || !tasks_.empty(); });
            // The stop is looked at before the queue, so tasks still waiting are not begun once it
            // is set.
            if (exchangeStop_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs without tasksMutex_, so other threads can queue more work while a slow task, such
        // as opening the port, is under way.
        task();
    }
}

void ModemWorker::runTask(Task task)
{
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.push_back(std::move(task));
    }
    tasksChanged_.notify_one();
}

void ModemWorker::sendModemCommand(const std::string& command, Answer done)
{
    // Without an open port the exchange still runs and times out, as an unanswered query does.
    startExchanges();
    runTask([this, command, done] {
        const std::string value = exchange(command);
        post_([done, value] { done(value); });
    });
}

void ModemWorker::cancelPrompt()
{
    // A send stopped between its AT+CMGS and the PDU leaves the modem waiting for the PDU: ESC
    // ends that wait, so the next command is read as a command.
    if (!promptOpen_.exchange(false)) return;
    std::lock_guard lock(portMutex_);
    port_->write("\x1B");
}

void ModemWorker::startListing()
{
    // The old thread has to be joined before listThread_ is assigned, since assigning over a
    // joinable thread ends the program. For the same reason this must not be called from the
    // listing thread, which would join itself.
    stopListing();
    try {
        listThread_ = std::thread([this] { listLoop(0); });
    } catch (const std::system_error&) {
        post_([this] { if (showMessage) showMessage("接收短信线程创建失败！"); });
    }
}

void ModemWorker::stopListing()
{
    stopListing_ = true;
    if (listThread_.joinable()) listThread_.join();
    // Cleared only after the join: earlier, the loop could miss the stop and the join would not
    // return. Left set, it would end the next listing loop at its first wait.
    stopListing_ = false;
}

void ModemWorker::openModemPort(int portNumber, const std::string& baudRate, Answer done, const std::string& stopBits)
{
    startExchanges();
    started_ = true;
    runTask([this, portNumber, baudRate, done, stopBits] {
        const bool opened = reopenPort(portNumber, baudRate, 8, stopBits);
        std::string result;
        std::string centre;
        if (!opened) {
            result = "ERROR/端口启动失败！com" + std::to_string(portNumber);
        } else {
            // The reader has to run before the first exchange, because only readLoop fills the
            // string that exchange polls.
            readThread_ = std::thread([this] { readLoop(); });
            centre = exchange("AT+CSCA?");
            if (centre.empty() || centre.find("ERROR") != std::string::npos) {
                centre.clear();
                result = "ERROR/端口已打开,但连接短信设备时不成功！";
            } else {
                result = "OK";
            }
        }
        {
            std::lock_guard lock(mutex_);
            smsCentreAddress_ = centre;
        }
        if (result == "OK") {
            // Chooses PDU mode, the form in which sendPass writes its messages. No reply is polled
            // for; the pause gives the modem time to take the command in.
            writeModemPort("AT+CMGF=0");
            wait(500, stopAll_);
            const std::string maker = exchange("AT+CGMI");
            wait(500, stopAll_);
            {
                std::lock_guard lock(mutex_);
                modemMaker_ = maker;
                deleteAfterRead_ = true;
            }
            // Started last, since a listing pass claims the modem for seconds and the queries
            // above would then find it busy.
            startListing();
        }
        log(result);
        post_([done, result] { done(result); });
    });
}

bool ModemWorker::reopenPort(int portNumber, const std::string& baudRate, int dataBits, const std::string& stopBits)
{
    // A reopen starts afresh: the loops of the last open stop, the modem is free again.
    stopAll_ = true;
    // The sender is joined before the listing is stopped, because an ending sendLoop may start a
    // new listing thread. The reader goes last of the three. Messages in smsQueue_ and
    // smsPduParts_ are kept through a reopen and go out when a send loop next runs.
    if (sendThread_.joinable()) sendThread_.join();
    stopListing();
    if (readThread_.joinable()) readThread_.join();
    cancelPrompt();
    {
        // The window closing meanwhile: its stop holds and nothing is opened.
        std::lock_guard lock(stopMutex_);
        if (closing_) return false;
        stopAll_ = false;
    }
    busy_ = false;
    sending_ = false;
    {
        std::lock_guard lock(mutex_);
        reader_.clear();
        modemReply_.clear();
        smsListReply_.clear();
        smsSendReply_.clear();
        smsSendingPdu_.clear();
        sendRetries_ = 0;
        tryOpen_ = false;
    }
    std::lock_guard lock(portMutex_);
    const std::string device = platform::serialDevicePath(portNumber, sysIniPath_);
    return port_->open(device, std::atoi(baudRate.c_str()), stopBits, dataBits);
}

void ModemWorker::startExchanges()
{
    // The thread is started on first use and again after stopCommThreads has joined it.
    // exchangeStop_ is reset before the thread exists, else the new loop could end at once.
    if (!exchangeThread_.joinable()) {
        exchangeStop_ = false;
        exchangeThread_ = std::thread([this] { exchangeLoop(); });
    }
}

void ModemWorker::openPortOnly(int portNumber, const std::string& baudRate, int dataBits, const std::string& stopBits,
                               std::function<void(bool)> done)
{
    startExchanges();
    started_ = true;
    runTask([this, portNumber, baudRate, dataBits, stopBits, done] {
        const bool opened = reopenPort(portNumber, baudRate, dataBits, stopBits);
        if (opened) readThread_ = std::thread([this] { readLoop(); });
        post_([done, opened] { done(opened); });
    });
}

void ModemWorker::stopCommThreads()
{
    if (!started_ && !exchangeThread_.joinable()) return;
    {
        // Both flags are set under stopMutex_, so an opening under way either sees closing_ and
        // gives up, or has already cleared stopAll_ and has it set again here.
        std::lock_guard lock(stopMutex_);
        closing_ = true;
        stopAll_ = true;
    }
    {
        std::lock_guard lock(tasksMutex_);
        exchangeStop_ = true;
        // Tasks dropped here never run, so their `done` callbacks are not called.
        tasks_.clear();
    }
    tasksChanged_.notify_one();
    // Joined first because its tasks create the reader, send and listing threads; once it has
    // ended, only the sender can still start a listing, and it is joined next.
    if (exchangeThread_.joinable()) exchangeThread_.join();
    if (sendThread_.joinable()) sendThread_.join();
    stopListing();
    if (readThread_.joinable()) readThread_.join();
    cancelPrompt();
    {
        std::lock_guard lock(portMutex_);
        port_->close();
    }
    busy_ = false;
    sending_ = false;
    {
        std::lock_guard lock(mutex_);
        reader_.clear();
        smsSendingPdu_.clear();
        sendRetries_ = 0;
        tryOpen_ = false;
    }
    started_ = false;
    {
        // Lets a later open run. This is done only after all joins, as a loop that missed the stop
        // would go on.
        std::lock_guard lock(stopMutex_);
        closing_ = false;
        stopAll_ = false;
    }
}

std::string ModemWorker::queueSms(const std::string& phone, const std::string& text, const std::string& extra)
{
    // The answer tells only that the message was queued. How the sending went shows later in
    // sentSmsList_, one record for each part.
    if (!started_) return "短信模板还没有初始化。";
    {
        std::lock_guard lock(mutex_);
        SmsRecord sms;
        sms.phone = phone;
        sms.text = text;
        sms.extra = extra;
        smsQueue_.push_back(std::move(sms));
    }
    // The send thread starts from the exchange thread, so the caller never waits for an ending one.
    runTask([this] {
        {
            // The loop ends only under this lock, after finding the queue empty.
            std::lock_guard lock(mutex_);
            // A running loop will still find the new message, as it clears sending_ under this
            // same lock and only with the queue empty.
            if (sending_) return;
            sending_ = true;
        }
        // sending_ may be false while the old thread is still restarting the listing, so it has to
        // be joined before sendThread_ is assigned.
        if (sendThread_.joinable()) sendThread_.join();
        try {
            sendThread_ = std::thread([this] { sendLoop(); });
        } catch (const std::system_error&) {
            sending_ = false;
            post_([this] { if (showMessage) showMessage("发送短信线程创建失败！"); });
        }
    });
    return "add sms ok";
}

void ModemWorker::setListStatus(int status)
{
    std::lock_guard lock(mutex_);
    listStatus_ = status;
}

void ModemWorker::sendLoop()
{
    while (!stopAll_) {
        {
            std::unique_lock lock(mutex_);
            if (smsQueue_.empty() && smsPduParts_.empty()) {
                // Ends under the lock that queueSms takes, so a message queued now starts a new pass.
                sending_ = false;
                // startListing joins the listing thread, which itself takes mutex_; keeping the
                // lock here would leave the two waiting for each other.
                lock.unlock();
                if (!stopAll_) startListing();
                wait(100, stopAll_);
                return;
            }
        }
        // If a query or a listing holds the modem, nothing is lost: the message stays queued and
        // the loop tries again after the pause.
        if (claimModem()) {
            sendPass();
            releaseModem();
        }
        if (!wait(5000, stopAll_)) break;
    }
    sending_ = false;
}

void ModemWorker::settleOpenTry()
{
    bool confirmed = false;
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        if (!tryOpen_) return;
        tryOpen_ = false;
        confirmed = !smsSendReply_.empty();
        smsSendReply_.clear();
        // Counts the tries of the front part that ended without a confirmation. The first two
        // leave it in place to be written again; the third makes the count 3 and the part is
        // recorded as failed.
        if (!confirmed) failed = ++sendRetries_ >= 3;
    }
    if (confirmed) {
        log("发送确认迟到");
        completeSmsPart("Succeed");
    } else if (failed) {
        completeSmsPart("Fail");
    }
}

void ModemWorker::sendPass()
{
    // The modem is already claimed, so the listing thread is not inside a pass and the join is
    // short. sendLoop starts the listing again when everything is sent.
    stopListing();
    log("短信发送中...");
    // The last try's late confirmation ends its part here, so the part is not sent twice.
    settleOpenTry();
    SmsPduPart part;
    {
        std::lock_guard lock(mutex_);
        // The next message is taken only when all parts of the last are done, so currentSms_
        // belongs to every part in smsPduParts_.
        if (smsPduParts_.empty()) {
            if (smsQueue_.empty()) return;
            currentSms_ = smsQueue_.front();
            smsQueue_.pop_front();
            const auto parts = encodeSmsParts(currentSms_, smsCentreAddress_, modemMaker_);
            smsPduParts_.assign(parts.begin(), parts.end());
        }
        if (smsPduParts_.empty()) return;
        // Copied, not removed: only completeSmsPart takes a part off, so one that timed out is
        // still at the front for the next pass.
        part = smsPduParts_.front();
    }
    if (!wait(1000, stopAll_)) return;
    // A destination that is no number (or a text of blanks alone) is never written.
    if (part.pdu.empty()) {
        completeSmsPart("Fail");
        return;
    }
    writeModemPort("AT+CMGS=" + part.cmgsLength + "\r\n");
    promptOpen_ = true;
    // A stop here leaves promptOpen_ set on purpose, so that cancelPrompt knows the modem still
    // waits for a PDU.
    if (!wait(1000, stopAll_)) return;
    {
        // Whatever confirmation came before this PDU is not its own.
        std::lock_guard lock(mutex_);
        smsSendingPdu_ = part.pdu;
        smsSendReply_.clear();
        tryOpen_ = true;
    }
    // Ctrl-Z (0x1A) ends the PDU and makes the modem send it. tryOpen_ is set before this write,
    // as readLoop would otherwise discard a confirmation that comes at once.
    writeModemPort(part.pdu + "\x1A");
    promptOpen_ = false;
    const std::string reply = poll(&ModemWorker::smsSendReply_, 20, 500, stopAll_, "ERROR/发送短信超时!20");
    if (stopAll_) return;
    {
        std::lock_guard lock(mutex_);
        smsSendingPdu_.clear();
        if (reply.empty()) return;  // still open: the next pass settles it
        tryOpen_ = false;
    }
    completeSmsPart("Succeed");
}

void ModemWorker::completeSmsPart(const std::string& result)
{
    std::lock_guard lock(mutex_);
    // Each part has its own three tries. A message of three parts leaves three records in
    // sentSmsList_, each a copy with that part's result, and a failed part does not hold back the
    // ones after it.
    sendRetries_ = 0;
    currentSms_.result = result;
    if (!smsPduParts_.empty()) smsPduParts_.pop_front();
    modemLog_ += result == "Succeed" ? "发送短信成功\r\n" : "发送短信失败\r\n";
    sentSmsList_.push_back(currentSms_);
}

void ModemWorker::listLoop(int status)
{
    for (;;) {
        if (claimModem()) {
            listPass(status);
            releaseModem();
        }
        {
            std::lock_guard lock(mutex_);
            // A status above 0 lasts for one round: 4 set during the pause below makes the next
            // pass send AT+CMGL=4, and the one after it asks for 0 again.
            if (listStatus_ > 0) listStatus_ = 0;
        }
        if (!wait(5000, stopListing_) || stopAll_) return;
        std::lock_guard lock(mutex_);
        status = listStatus_;
    }
}

void ModemWorker::listPass(int status)
{
    if (!wait(500, stopListing_)) return;
    writeModemPort("AT+CMGL=" + std::to_string(status) + "\r\n");
    const std::string listing = poll(&ModemWorker::smsListReply_, 20, 500, stopListing_, "ERROR/读取短信超时!20");
    // A stop may have cut the poll short, so the text is not parsed; nothing has been deleted, and
    // the messages remain on the modem.
    if (stopListing_) return;
    parseSmsList(listing);
    wait(2000, stopListing_);
}

// Passing false also skips storeOnWindowThread. On the window thread that call would wait for a
// task which only this same thread can run.
void ModemWorker::parseListingOnly(const std::string& listing) { parseSmsList(listing, false); }

void ModemWorker::parseSmsList(const std::string& listing, bool deleteRead)
{
    // Must outlive the loop at the end and stay unchanged, since unread keeps pointers to its
    // elements.
    const std::vector<ListedSms> listed = decodeSmsListing(splitSmsListing(listing));
    bool deleteAfterRead = false;
    {
        std::lock_guard lock(mutex_);
        deleteAfterRead = deleteAfterRead_ && deleteRead;
        modemLog_ += listed.empty() ? std::string("读取短信完毕  /没有短信\r\n")
                                    : "读取短信完毕  /短信条数:" + std::to_string(listed.size()) + "\r\n";
    }
    // Only the unread ones are kept, and only what is kept is deleted from the modem: a message
    // listed as read stays where the operator can still find it.
    std::vector<const ListedSms*> unread;
    std::vector<SmsRecord> records;
    for (const ListedSms& sms : listed)
        if (sms.record.status == "0") {
            unread.push_back(&sms);
            records.push_back(sms.record);
        }
    if (unread.empty()) return;
    if (deleteRead) {
        // A message leaves the modem only once it is stored: else the next listing finds it again.
        const std::optional<std::string> failure = storeOnWindowThread(records);
        if (!failure) return;
        if (!failure->empty()) {
            log("保存短信失败：" + *failure);
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        receivedSmsList_.insert(receivedSmsList_.end(), records.begin(), records.end());
    }
    if (!deleteAfterRead) return;
    // One message can have several indexes, and each needs its own AT+CMGD. With 500 ms before and
    // 800 ms after each command, three indexes take about 3.9 s, so the stop is checked at both
    // waits.
    for (const ListedSms* sms : unread)
        for (const std::string& index : sms->indexes) {
            if (!wait(500, stopListing_)) return;
            writeModemPort("AT+CMGD=" + index + "\r\n");
            if (!wait(800, stopListing_)) return;
        }
}

std::optional<std::string> ModemWorker::storeOnWindowThread(const std::vector<SmsRecord>& messages)
{
    // A text that is not empty counts as a failure, so without a store the messages are neither
    // kept here nor deleted from the modem.
    if (!storeReceived) return std::string("没有保存短信的数据库");
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        enum { Waiting, Running, Finished, Abandoned } state = Waiting;
        std::string failure;
    };
    // Shared by this thread and the posted task, so it lives until the later of the two is done
    // with it. Its mutex settles their race: either the task marks Running first and is waited
    // for, or this side marks Abandoned first and the task returns without storing.
    auto pending = std::make_shared<Pending>();
    // The task holds the store and the messages itself: it may run after this worker has gone.
    post_([pending, store = storeReceived, messages] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->state == Pending::Abandoned) return;
            pending->state = Pending::Running;
        }
        // Runs without the lock, as a slow store would otherwise block the waiting side's checks.
        std::string failure = store(messages);
        {
            std::lock_guard lock(pending->mutex);
            pending->state = Pending::Finished;
            pending->failure = std::move(failure);
        }
        pending->done.notify_all();
    });
    std::unique_lock lock(pending->mutex);
    while (pending->state != Pending::Finished) {
        // A store already running finishes on the window thread, which is not waiting for us.
        if (pending->state == Pending::Waiting && (stopListing_ || stopAll_)) {
            // The window thread may be the one joining this thread, and then the posted task
            // cannot run until we return. Giving up while it is still Waiting breaks that circle.
            pending->state = Pending::Abandoned;
            return std::nullopt;
        }
        // Wakes every 10 ms because setting a stop flag does not notify this condition variable.
        pending->done.wait_for(lock, std::chrono::milliseconds(10));
    }
    return pending->failure;
}

std::vector<SmsRecord> ModemWorker::sentSmsList() const
{
    // Returns a copy made under the lock, so the caller can read it while the loops go on adding
    // records.
    std::lock_guard lock(mutex_);
    return sentSmsList_;
}

std::vector<SmsRecord> ModemWorker::receivedSmsList() const
{
    std::lock_guard lock(mutex_);
    return receivedSmsList_;
}

// The caller must hold mutex_, as both callers do; no lock is taken here.
SmsRecord ModemWorker::takeFirst(std::vector<SmsRecord>& list)
{
    if (list.empty()) return {};
    SmsRecord first = std::move(list.front());
    list.erase(list.begin());
    return first;
}

SmsRecord ModemWorker::takeFirstSentSms()
{
    std::lock_guard lock(mutex_);
    return takeFirst(sentSmsList_);
}

SmsRecord ModemWorker::takeFirstReceivedSms()
{
    std::lock_guard lock(mutex_);
    return takeFirst(receivedSmsList_);
}

std::string ModemWorker::modemLog() const
{
    std::lock_guard lock(mutex_);
    return modemLog_;
}

std::string ModemWorker::smsCentreAddress() const
{
    std::lock_guard lock(mutex_);
    return smsCentreAddress_;
}

std::string ModemWorker::modemMaker() const
{
    std::lock_guard lock(mutex_);
    return modemMaker_;
}

}  // namespace messaging
