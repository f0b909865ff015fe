#include "extract/system/record_time_text.h"

#include <cmath>
#include <cstdint>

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
