// Turns a stored time number into text. The value is read as seconds since
// 1970; when that fails or falls before 1993 it is read as seconds (or, at and
// above 2^32, nanoseconds) since 2001-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <string>

enum TimeTextForm { kTimeTextDateTime = 0, kTimeTextDate = 1 };

// Form 0: "%04d-%02d-%02d %02d:%02d:%02d " (trailing blank); form 1:
// "%04d-%02d-%02d". Local time. Empty when no conversion succeeds.
std::string TimeText(int64_t value, int form = kTimeTextDateTime);
// The same appended to `out`, for callers that format many times into one buffer.
void AppendTimeText(std::string& out, int64_t value, int form = kTimeTextDateTime);

// Seconds between 1970-01-01 and 2001-01-01 (UTC).
constexpr int64_t kAppleEpochOffset = 978307200;
