// The date-and-time text of a record time held as seconds since 1970, for
// export lines. The time is truncated to whole seconds first.
#pragma once

#include <string>

// Empty for a time that is not a number or lies outside what a 64-bit
// second count holds (a garbage carved value), never a made-up date; empty
// for 0 too, the time of a record whose store gave none.
std::wstring RecordDateTimeText(double unixSeconds);
// The same text in UTF-8, appended to `out`.
void AppendRecordDateTimeText(std::string& out, double unixSeconds);
