/*
 * Builds values that own their bytes, copies viewed bytes out of the image, and writes any value
 * as text without depending on the process locale.
 */
#include "carver/carved_row.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

CarvedValue::CarvedValue(uint32_t valueClass, std::string text, int64_t valueNumber)
    : typeClass(valueClass), number(valueNumber), size_(0) {
    // Non-numeric row id text yields 0.
    if (valueClass == kCarvedRowId) {
        rowId_ = std::strtoll(text.c_str(), nullptr, 10);
    } else if (HasBytes()) {
        storage_ = std::move(text);
    }
}

void CarvedValue::Keep() {
    // Owned values and non-byte classes are left alone, so calling Keep twice does nothing more.
    if (!data_ || !HasBytes()) return;
    storage_.assign(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

void CarvedValue::AppendText(std::string& out) const {
    // Large enough for any fixed double: the largest has 309 integer digits, plus sign, point and
    // six decimals, 317 characters.
    char buffer[400];
    std::to_chars_result result{buffer, std::errc()};
    switch (typeClass) {
    case kCarvedNull:
        return;
    case kCarvedRowId:
        result = std::to_chars(buffer, buffer + sizeof buffer, rowId_);
        break;
    case kCarvedDouble: {
        double real;
        std::memcpy(&real, &number, sizeof real);
        // "%f", but independent of the process locale's decimal point.
        result = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed, 6);
        break;
    }
    case kCarvedText:
    case kCarvedBlob:
        out.append(bytes());
        return;
    default:
        result = std::to_chars(buffer, buffer + sizeof buffer, number);
        break;
    }
    out.append(buffer, result.ptr);
}

std::string CarvedValue::text() const {
    std::string text;
    AppendText(text);
    return text;
}
