// The date-and-time text an export line should carry for a Unix time,
// computed here with the C library rather than the product's time rule.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

inline std::wstring LocalDateText(int64_t unixSeconds) {
    const std::time_t value = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&value, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}
