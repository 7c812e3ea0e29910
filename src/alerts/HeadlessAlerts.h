#pragma once
// The alerts layer's part of start-up: every started item gets a
// TNotificator, and --headless runs the regular report mail beside the items.

#include <chrono>

#include "engine/HeadlessEngine.h"

// Makes every later item start create a TNotificator with the standard
// services (mail threads, libcanberra, posix_spawnp).
void InstallAlertDispatcher();

// The report mail as an extra of --headless: its timer runs on the headless
// loop from the extra's Start to its Stop.
THeadlessExtra RegularMailExtra();

// For the end of the process: waits up to `timeout` for mails still being
// sent and returns how many are still running. The process must then end
// without running static destructors (std::_Exit after flushing), since
// those threads still use OpenSSL.
int WaitForMailThreads(std::chrono::milliseconds timeout);
