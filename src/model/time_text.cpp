#include "model/time_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

bool ToLocalTime(int64_t seconds, std::tm& out) {
    if (seconds < std::numeric_limits<std::time_t>::min() || seconds > std::numeric_limits<std::time_t>::max())
        return false;
    const std::time_t value = static_cast<std::time_t>(seconds);
    return localtime_r(&value, &out) != nullptr;
}

// tm_year + 1900 can overflow an int for far-away years, so widen first.
long long FullYear(const std::tm& tm) { return static_cast<long long>(tm.tm_year) + 1900; }

// `value` (0 to 10^count - 1) in `count` decimal digits, leading zeros kept.
char* PutDigits(char* at, long long value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + count;
}

}  // namespace

std::string TimeText(int64_t value, int form) {
    std::string text;
    AppendTimeText(text, value, form);
    return text;
}

void AppendTimeText(std::string& out, int64_t value, int form) {
    std::tm local{};
    if (!ToLocalTime(value, local) || FullYear(local) < 1993) {
        int64_t since2001 = value;
        if (since2001 >= (int64_t{1} << 32)) since2001 /= 1000000000;
        if (since2001 > std::numeric_limits<int64_t>::max() - kAppleEpochOffset) return;
        local = std::tm{};
        if (!ToLocalTime(since2001 + kAppleEpochOffset, local)) return;
    }
    const long long year = FullYear(local);
    if (year >= 0 && year <= 9999) {
        // The common case written digit by digit: a listing of a million
        // records asks for a million of these.
        char text[20];
        char* at = PutDigits(text, year, 4);
        *at++ = '-';
        at = PutDigits(at, local.tm_mon + 1, 2);
        *at++ = '-';
        at = PutDigits(at, local.tm_mday, 2);
        if (form != kTimeTextDate) {
            *at++ = ' ';
            at = PutDigits(at, local.tm_hour, 2);
            *at++ = ':';
            at = PutDigits(at, local.tm_min, 2);
            *at++ = ':';
            at = PutDigits(at, local.tm_sec, 2);
            *at++ = ' ';
        }
        out.append(text, at);
        return;
    }
    char text[96];
    int length = 0;
    if (form == kTimeTextDate)
        length = std::snprintf(text, sizeof text, "%04lld-%02d-%02d", FullYear(local), local.tm_mon + 1,
                               local.tm_mday);
    else
        length = std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d ", FullYear(local),
                               local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (length > 0) out.append(text, std::min(static_cast<size_t>(length), sizeof text - 1));
}
