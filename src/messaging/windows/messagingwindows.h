#pragma once
// The SMS windows and the one GSM modem worker they share, registered with the module registry,
// with the routine "stopCommThreads" that the main window's closing runs.
#include "messaging/modemworker.h"

#include <string>

void registerMessagingWindows();

// The worker of the run, made on first use; the waits of a worker made later use the clock.
messaging::ModemWorker& sharedModemWorker();
void setSharedModemClock(messaging::ModemClock clock);
// The folder whose serial devices the modem settings window offers ("/dev"; tests give their own).
const std::string& modemDeviceFolder();
void setModemDeviceFolder(std::string folder);
// Stops the worker's threads and closes its port (queued messages and the lists stay).
void stopCommThreads();
// Drops the worker (tests, between runs).
void releaseSharedModemWorker();
