#include "extract/system/record_time_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "model/base_item.h"
#include "model/time_text.h"
#include "platform/text_codec.h"

void AppendRecordDateTimeText(std::string& out, double unixSeconds) {
    // 2^63 as a double; anything at or past it does not convert.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(unixSeconds) || unixSeconds >= kLimit || unixSeconds < -kLimit) return;
    if (unixSeconds == 0) return;  // no date: a record without one shows none
    AppendTimeText(out, static_cast<int64_t>(unixSeconds), kTimeTextDateTime);
}

std::wstring RecordDateTimeText(double unixSeconds) {
    std::string text;
    AppendRecordDateTimeText(text, unixSeconds);
    return platform::Utf8ToWide(text);
}

void AppendWallClockDateTimeText(std::string& out, double unixSeconds) {
    // Years 1 to 9999 only.
    constexpr double kEarliest = -62135596800.0;
    constexpr double kLatest = 253402300799.0;
    if (!std::isfinite(unixSeconds) || unixSeconds == 0 || unixSeconds < kEarliest || unixSeconds > kLatest) return;
    const std::time_t value = static_cast<std::time_t>(unixSeconds);
    std::tm clock{};
    if (!gmtime_r(&value, &clock)) return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", clock.tm_year + 1900,
                                     clock.tm_mon + 1, clock.tm_mday, clock.tm_hour, clock.tm_min, clock.tm_sec);
    if (length > 0) out.append(text, static_cast<size_t>(length));
}

std::wstring WallClockDateTimeText(double unixSeconds) {
    std::string text;
    AppendWallClockDateTimeText(text, unixSeconds);
    return platform::Utf8ToWide(text);
}

std::wstring ItemDateTimeText(const BaseItem& item, double unixSeconds) {
    return item.wallClock ? WallClockDateTimeText(unixSeconds) : RecordDateTimeText(unixSeconds);
}
