/*
 * Owns the modem worker that the messaging windows share and registers those windows and routines
 * by name. The worker is built on the first call of sharedModemWorker, with its message, beep and
 * storage callbacks attached before a caller gets it. A clock must therefore be set before that
 * first call to take effect.
 */
#include "messaging/windows/messagingwindows.h"

#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "messaging/calleridpoll.h"
#include "messaging/receivedsms.h"
#include "messaging/windows/calleridform.h"
#include "messaging/windows/calllogform.h"
#include "messaging/windows/cloudsmssettingsform.h"
#include "messaging/windows/modemsettingsform.h"
#include "messaging/windows/smscenterform.h"
#include "messaging/windows/smssendform.h"
#include "messaging/windows/wechatintakeform.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// Null until first use and again after a release, so code that must not create a worker tests it
// directly.
std::unique_ptr<messaging::ModemWorker> worker;
messaging::ModemClock workerClock;
std::string deviceFolder = "/dev";

}  // namespace

messaging::ModemWorker& sharedModemWorker()
{
    if (!worker) {
        // Tasks go through postToLoop, so what the worker hands over runs in the window loop,
        // where message boxes can be shown.
        worker = std::make_unique<messaging::ModemWorker>(
            [](messaging::ModemWorker::Task task) { forms::postToLoop(std::move(task)); }, sysIniPath, workerClock);
        worker->showMessage = [](const std::string& text) { showMessageBox(text); };
        worker->beep = [] { forms::beep(); };
        worker->storeReceived = messaging::storeReceivedSms;
    }
    return *worker;
}

void setSharedModemClock(messaging::ModemClock clock) { workerClock = clock; }

const std::string& modemDeviceFolder() { return deviceFolder; }
void setModemDeviceFolder(std::string folder) { deviceFolder = std::move(folder); }

void stopCommThreads()
{
    // Tests the pointer instead of calling sharedModemWorker, which would build a worker just to
    // stop it.
    if (worker) worker->stopCommThreads();
}

// References obtained earlier dangle after this; the next sharedModemWorker call builds a new
// worker.
void releaseSharedModemWorker() { worker.reset(); }

void registerMessagingWindows()
{
    // SmsSendForm alone takes the request's tag; the other windows ignore the request.
    registerWindow("SmsSendForm", [](const WindowRequest& r) { return std::make_unique<SmsSendForm>(r.tag); });
    registerWindow("ModemSettingsForm", [](const WindowRequest&) { return std::make_unique<ModemSettingsForm>(); });
    registerRoutine("stopCommThreads", [] { stopCommThreads(); });
    registerWindow("CallerIdForm", [](const WindowRequest&) { return std::make_unique<CallerIdForm>(); });
    registerRoutine("loadRecentCalls", [] { loadRecentCallsOfRun(); });
    registerRoutine("pollCallerIdBox", [] { messaging::pollCallerIdBox(); });
    registerWindow("WechatIntakeForm", [](const WindowRequest&) { return std::make_unique<WechatIntakeForm>(); });
    registerWindow("CallLogForm", [](const WindowRequest&) { return std::make_unique<CallLogForm>(); });
    registerWindow("SmsCenterForm", [](const WindowRequest&) { return std::make_unique<SmsCenterForm>(); });
    registerWindow("CloudSmsSettingsForm", [](const WindowRequest&) { return std::make_unique<CloudSmsSettingsForm>(); });
}
