#include "extract/system/carved_value_read.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/text_codec.h"

namespace {

bool IsIntegerClass(uint32_t typeClass) {
    return (typeClass >= kCarvedInt8 && typeClass <= kCarvedInt64) || typeClass == kCarvedZero ||
           typeClass == kCarvedOne;
}

double DoubleFromBits(int64_t bits) {
    double real = 0;
    static_assert(sizeof real == sizeof bits, "a double is 64 bits");
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

// Truncation that stays defined for NaN and values past the 64-bit range.
int64_t TruncateToInteger(double real) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!std::isfinite(real) || real >= kLimit || real < -kLimit) return 0;
    return static_cast<int64_t>(real);
}

}  // namespace

const CarvedValue& CarvedValueAt(const CarvedRow& row, size_t index) {
    static const CarvedValue kAbsent{kCarvedNull, std::string(), 0};
    return index < row.values.size() ? row.values[index] : kAbsent;
}

int64_t CarvedInteger(const CarvedValue& value) {
    if (IsIntegerClass(value.typeClass)) return value.number;
    if (value.typeClass == kCarvedRowId) return value.rowId();
    if (value.typeClass == kCarvedDouble) return TruncateToInteger(DoubleFromBits(value.number));
    return 0;
}

int32_t CarvedInt32(const CarvedValue& value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(CarvedInteger(value))));
}

double CarvedDouble(const CarvedValue& value) {
    if (value.typeClass == kCarvedDouble) return DoubleFromBits(value.number);
    if (IsIntegerClass(value.typeClass)) return static_cast<double>(value.number);
    if (value.typeClass == kCarvedRowId) return static_cast<double>(value.rowId());
    return 0;
}

// Texts and blobs are read from their bytes in place; numbers from their text form.
std::wstring CarvedWide(const CarvedValue& value) {
    return value.HasBytes() ? platform::Utf8ToWide(value.bytes()) : platform::Utf8ToWide(value.text());
}

std::string CarvedAnsi(const CarvedValue& value) {
    return value.HasBytes() ? platform::Utf8ToAnsi(value.bytes()) : platform::Utf8ToAnsi(value.text());
}

int64_t ParseLeadingInteger(const std::string& text) {
    // strtoll stops at the first byte that is not part of a number; a zero
    // byte inside a carved text ends it too, which is what we want.
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int64_t>(parsed);  // out of range: LLONG_MIN or LLONG_MAX
}
