// The local time of a crash and the names made from it: the report file
// "%d%d%d%d%d.dmp" (month, day, hour, minute, second, no padding) and the
// run log line "%d:%d:%d dexception\n" (hour, minute, second). Arithmetic
// only, so a signal handler can use it (localtime_r takes a lock).
#pragma once

#include <cstddef>
#include <cstdint>

struct CrashStamp {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The broken-down time of `utcSeconds` shifted by `utcOffsetSeconds` (the
// local zone's offset, taken when the handlers were installed).
CrashStamp CrashStampAt(int64_t utcSeconds, int64_t utcOffsetSeconds);

// Each writes a terminated text into `out` and returns its length; 0 when the
// buffer is too small.
size_t FormatCrashReportName(const CrashStamp& stamp, char* out, size_t capacity);
size_t FormatCrashLogLine(const CrashStamp& stamp, char* out, size_t capacity);
