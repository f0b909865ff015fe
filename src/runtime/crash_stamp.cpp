/*
 * Converts UTC seconds plus a fixed offset into a calendar date and time with integer arithmetic
 * only, and formats the report name and log line into caller buffers without allocating.
 */
#include "runtime/crash_stamp.h"

#include "runtime/signal_safe_text.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
}  // namespace

CrashStamp CrashStampAt(int64_t utcSeconds, int64_t utcOffsetSeconds) {
    const int64_t local = utcSeconds + utcOffsetSeconds;
    int64_t days = local / kSecondsPerDay;
    int64_t secondOfDay = local % kSecondsPerDay;
    // Division truncates toward zero, so a negative time is corrected: local -1 gives days -1 and
    // secondOfDay 86399, i.e. 23:59:59 on 1969-12-31.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    // Days since 1970-01-01 to a proleptic Gregorian date, counted in 400-year
    // eras that start on 1 March so the leap day ends a year.
    const int64_t shifted = days + 719468;
    // An era is 146097 days; subtracting 146096 first makes the division round down for negative
    // day counts.
    const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Example: local 0 gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
    // monthFromMarch 10, which the lines below turn into 1970-01-01.
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;

    CrashStamp stamp;
    stamp.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // Months count from March, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    stamp.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    stamp.year = static_cast<int>(yearOfEra + era * 400 + (stamp.month <= 2 ? 1 : 0));
    stamp.hour = static_cast<int>(secondOfDay / 3600);
    stamp.minute = static_cast<int>(secondOfDay / 60 % 60);
    stamp.second = static_cast<int>(secondOfDay % 60);
    return stamp;
}

size_t FormatCrashReportName(const CrashStamp& stamp, char* out, size_t capacity) {
    SignalSafeText text(out, capacity);
    text.Decimal(static_cast<uint64_t>(stamp.month))
        .Decimal(static_cast<uint64_t>(stamp.day))
        .Decimal(static_cast<uint64_t>(stamp.hour))
        .Decimal(static_cast<uint64_t>(stamp.minute))
        .Decimal(static_cast<uint64_t>(stamp.second))
        .Text(".dmp");
    // Example: 3 July 14:05:09 gives "731459.dmp".
    return text.overflowed() ? 0 : text.size();
}

size_t FormatCrashLogLine(const CrashStamp& stamp, char* out, size_t capacity) {
    SignalSafeText text(out, capacity);
    text.Decimal(static_cast<uint64_t>(stamp.hour))
        .Char(':')
        .Decimal(static_cast<uint64_t>(stamp.minute))
        .Char(':')
        .Decimal(static_cast<uint64_t>(stamp.second))
        .Text(" dexception\n");
    return text.overflowed() ? 0 : text.size();
}
