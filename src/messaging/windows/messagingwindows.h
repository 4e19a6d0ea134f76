#pragma once
// The SMS windows and the one GSM modem worker they share, registered with the module registry,
// with the routine "stopCommThreads" that the main window's closing runs.
#include "messaging/modemworker.h"

void registerMessagingWindows();

// The worker of the run, made on first use; the waits of a worker made later use the clock.
messaging::ModemWorker& sharedModemWorker();
void setSharedModemClock(messaging::ModemClock clock);
// Stops the worker's threads and closes its port (queued messages and the lists stay).
void stopCommThreads();
// Drops the worker (tests, between runs).
void releaseSharedModemWorker();
