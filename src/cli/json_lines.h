// JSON Lines output: one compact JSON object per line.
#pragma once

#include <json/value.h>

#include <ostream>
#include <string>
#include <string_view>

void WriteJsonLine(std::ostream& out, const Json::Value& value);

// For lines written by hand, without building a Json::Value first.

// Writes `bytes` as the inside of a JSON string: quotes, backslashes and
// control characters escaped, UTF-8 as it is. Returns nullptr, having
// written an unknown part, when the bytes are not valid UTF-8. Needs room
// for 6 bytes a byte.
char* PutJsonEscapedUtf8(char* at, std::string_view bytes);
// Appends `utf8` as a JSON string, quotes around it, invalid bytes replaced
// as SanitizeUtf8 does.
void AppendJsonText(std::string& out, std::string_view utf8);
// Appends an integer in decimal.
void AppendJsonInteger(std::string& out, int64_t number);
// Appends a number in its shortest form that reads back as the same double;
// null for a value JSON cannot hold (infinity, NaN).
void AppendJsonReal(std::string& out, double number);
