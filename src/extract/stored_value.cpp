/*
 * Decodes one StoredValue into the text, number, byte and time forms the column maps read,
 * whatever kind the value turns out to be. Utf8Text is the base that WideText and AnsiText
 * convert, while ValidUtf8Text repairs text and blob bytes itself. The time readers build on
 * Integer and Real. Every kind yields a result, NULL giving empty text or 0, so a value of an
 * unexpected kind never stops a read.
 */
#include "extract/stored_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "extract/system/apple_time.h"
#include "platform/text_codec.h"

namespace {

// Truncation that stays defined for NaN and values past the 64-bit range.
int64_t Truncated(double real) {
    // Exactly 2^63 as a double; casting a value at or above it, or below -2^63, would be
    // undefined, so those give 0.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!std::isfinite(real) || real >= kLimit || real < -kLimit) return 0;
    return static_cast<int64_t>(real);
}

}  // namespace

std::string Utf8Text(const StoredValue& value) {
    switch (value.kind) {
        case StoredValue::kInteger: return std::to_string(value.integer);
        case StoredValue::kReal: {
            char text[32];
            // With no format given, to_chars writes the shortest text that reads back to the same
            // double, so 0.1 becomes "0.1"; 32 bytes hold the longest such form.
            const auto end = std::to_chars(text, text + sizeof text, value.real).ptr;
            return std::string(text, end);
        }
        case StoredValue::kText:
        // A blob comes back as its raw bytes, not as hex digits.
        case StoredValue::kBlob: return std::string(value.bytes);
        case StoredValue::kNull: break;
    }
    return std::string();
}

std::wstring WideText(const StoredValue& value) { return platform::Utf8ToWide(Utf8Text(value)); }

std::string ValidUtf8Text(const StoredValue& value) {
    if (value.kind == StoredValue::kText || value.kind == StoredValue::kBlob) return platform::SanitizeUtf8(value.bytes);
    return Utf8Text(value);
}

std::string AnsiText(const StoredValue& value) { return platform::Utf8ToAnsi(Utf8Text(value)); }

int64_t Integer(const StoredValue& value) {
    switch (value.kind) {
        case StoredValue::kInteger: return value.integer;
        case StoredValue::kReal: return Truncated(value.real);
        case StoredValue::kText: {
            // strtoll needs a terminated string; the number stops at the first
            // byte that is not part of it.
            const std::string text(value.bytes.substr(0, 32));
            // The first 32 bytes are more than a signed 64-bit decimal needs; "12ab" gives 12, no
            // leading digit gives 0, and an out-of-range number is clamped by strtoll.
            return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
        }
        default: return 0;
    }
}

int32_t Integer32(const StoredValue& value) {
    // Keeps only the low 32 bits: 4294967297 gives 1, and 2147483648 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Integer(value))));
}

double Real(const StoredValue& value) {
    switch (value.kind) {
        case StoredValue::kInteger: return static_cast<double>(value.integer);
        case StoredValue::kReal: return value.real;
        case StoredValue::kText: {
            const std::string text(value.bytes.substr(0, 64));
            // "2.5x" gives 2.5; text with no leading number gives 0.
            return std::strtod(text.c_str(), nullptr);
        }
        default: return 0;
    }
}

std::string_view Bytes(const StoredValue& value) {
    // Numbers and NULL give an empty view, not the text of their digits.
    return value.kind == StoredValue::kBlob || value.kind == StoredValue::kText ? value.bytes : std::string_view();
}

// A missing time stays 0, which every time text shows as no date: never as
// the first second of 2001 its conversion would make of it.
double AppleSecondsOrNanoseconds(const StoredValue& value) {
    // Integer truncates a real time before NormalizeAppleTime tells seconds from nanoseconds.
    return value.kind == StoredValue::kNull ? 0 : NormalizeAppleTime(Integer(value));
}

double AppleSeconds(const StoredValue& value) {
    // Real keeps the fraction of a second.
    return value.kind == StoredValue::kNull ? 0 : CallDateToUnixTime(Real(value));
}

// No NULL test is needed: Integer gives 0 for NULL, and that 0 stays 0.
double AppleSecondsOrNone(const StoredValue& value) { return ContactDateToUnixTime(Integer(value)); }
