// The one way the program ends on an error it cannot go on from.
#pragma once

#include <chrono>
#include <string>

// Reports usage event 1 "Exception: <text>", appends run record 1, waits the
// fatal-exit delay (300 ms, so a sender of the event gets a moment) and ends
// the process with `code` without running destructors.
[[noreturn]] void FatalExit(int code, const std::string& text);

void SetFatalExitDelay(std::chrono::milliseconds delay);
