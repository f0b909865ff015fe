/*
 * Turns a byte count into display text: under 1024 the exact integer with "(B)", otherwise the
 * quotient by the largest binary unit it reaches, up to TiB, with two decimals and a unit in
 * brackets.
 */
#include "runtime/byte_size_text.h"

#include <charconv>

namespace {

// "%.2f" without the locale: the decimal point is always ".".
std::wstring TwoDecimals(double value, const wchar_t* unit) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    std::wstring text(digits, result.ptr);
    return text + unit;
}

}  // namespace

std::wstring ByteSizeText(uint64_t bytes) {
    constexpr uint64_t kKiB = 1024;
    constexpr uint64_t kMiB = kKiB * 1024;
    constexpr uint64_t kGiB = kMiB * 1024;
    constexpr uint64_t kTiB = kGiB * 1024;
    if (bytes < kKiB) return std::to_wstring(bytes) + L"(B)";
    const double value = static_cast<double>(bytes);
    // Example: 1536 bytes is at least kKiB but below kMiB, so 1536 / 1024 prints as "1.50(KB)".
    if (bytes < kMiB) return TwoDecimals(value / static_cast<double>(kKiB), L"(KB)");
    if (bytes < kGiB) return TwoDecimals(value / static_cast<double>(kMiB), L"(MB)");
    if (bytes < kTiB) return TwoDecimals(value / static_cast<double>(kGiB), L"(GB)");
    return TwoDecimals(value / static_cast<double>(kTiB), L"(TB)");
}
