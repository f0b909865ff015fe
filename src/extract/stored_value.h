// One stored value as SQLite keeps it: what a live query cell and a carved
// value have in common, so that one column map reads both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct StoredValue {
    enum Kind : uint8_t { kNull, kInteger, kReal, kText, kBlob };
    Kind kind = kNull;
    int64_t integer = 0;
    double real = 0;
    std::string_view bytes;  // text (UTF-8) or blob; valid while the row is
};

// The decoders a column map reads its columns with. Each is defined for
// every kind of value, since a carved value may be of any kind whatever its
// column once held.

// Text as SQLite would give it: text and blob bytes as they are, numbers in
// decimal, NULL empty.
std::string Utf8Text(const StoredValue& value);
std::wstring WideText(const StoredValue& value);
// The same as well-formed UTF-8: ill-formed sequences become U+FFFD.
std::string ValidUtf8Text(const StoredValue& value);
std::string AnsiText(const StoredValue& value);
// An integer: a real truncated, a text's leading decimal number, else 0.
int64_t Integer(const StoredValue& value);
int32_t Integer32(const StoredValue& value);
// A real: an integer converted, a text's leading number, else 0.
double Real(const StoredValue& value);
// The bytes of a blob (or a text); empty otherwise.
std::string_view Bytes(const StoredValue& value);
// Times, turned into seconds since 1970: seconds since 2001, or nanoseconds
// since 2001 above 4294967295 (the messages store from iOS 11 on).
double AppleSecondsOrNanoseconds(const StoredValue& value);
// Seconds since 2001 as a real.
double AppleSeconds(const StoredValue& value);
// Whole seconds since 2001, where 0 means no date (it stays 0).
double AppleSecondsOrNone(const StoredValue& value);
