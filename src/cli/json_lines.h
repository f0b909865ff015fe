// JSON Lines output: one compact JSON object per line.
#pragma once

#include <json/value.h>

#include <ostream>
#include <string>
#include <string_view>

void WriteJsonLine(std::ostream& out, const Json::Value& value);

// For lines written by hand, without building a Json::Value first: appends
// `utf8` as a JSON string, quotes around it, with quotes, backslashes and
// control characters escaped. The bytes must be valid UTF-8.
void AppendJsonString(std::string& out, std::string_view utf8);
// Appends an integer in decimal.
void AppendJsonInteger(std::string& out, int64_t number);
// Appends a number in its shortest form that reads back as the same double;
// null for a value JSON cannot hold (infinity, NaN).
void AppendJsonReal(std::string& out, double number);
// Appends `utf8` as a JSON string, invalid bytes replaced as SanitizeUtf8 does.
void AppendJsonText(std::string& out, std::string_view utf8);
