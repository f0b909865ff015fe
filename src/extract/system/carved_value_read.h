// Reading the values of a carved row into record fields. A carved row may be
// shorter than the indexes an extractor maps, and its values may be of any
// class whatever the column once held, so every read here is defined for
// every value: an index past the row reads as an empty NULL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "carver/carved_row.h"

// The value at `index`, or an empty NULL when the row is shorter.
const CarvedValue& CarvedValueAt(const CarvedRow& row, size_t index);

// The value as an integer: integer classes give their number, the row id its
// text, a double its truncated value; NULL, text and blobs give 0.
int64_t CarvedInteger(const CarvedValue& value);
// Low 32 bits of CarvedInteger.
int32_t CarvedInt32(const CarvedValue& value);
// The value as a double: a stored double as itself, an integer converted
// (never its bits reinterpreted); NULL, text and blobs give 0.
double CarvedDouble(const CarvedValue& value);

// The value's bytes, UTF-8 as the store keeps them, as wide or ANSI text.
std::wstring CarvedWide(const CarvedValue& value);
std::string CarvedAnsi(const CarvedValue& value);

// The leading decimal integer of `text` (sign allowed, blanks skipped), 0
// when there is none; saturates instead of overflowing.
int64_t ParseLeadingInteger(const std::string& text);
