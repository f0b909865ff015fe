/*
 * Ends the process after recording the reason as usage event 1 and a fatal-exit run record, then
 * waits the configurable delay, 300 ms unless changed, and flushes all stdio streams before _exit.
 */
#include "runtime/fatal_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "runtime/run_record.h"
#include "runtime/usage_event.h"

namespace {
std::atomic<long long> gDelayMilliseconds{300};
}  // namespace

void FatalExit(int code, const std::string& text) {
    ReportUsageEvent(1, "Exception: " + text);
    AppendRunRecord(kRunRecordFatalExit);
    std::this_thread::sleep_for(std::chrono::milliseconds(gDelayMilliseconds.load()));
    std::fflush(nullptr);
    _exit(code);
}

void SetFatalExitDelay(std::chrono::milliseconds delay) { gDelayMilliseconds = delay.count(); }
