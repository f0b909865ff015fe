// JSON Lines output: one compact JSON object per line.
#pragma once

#include <json/value.h>

#include <ostream>

void WriteJsonLine(std::ostream& out, const Json::Value& value);
