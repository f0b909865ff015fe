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

// The same text of a wall-clock reading (the time of an all-day or floating
// calendar item, counted as if in UTC): the clock time as stored, whatever
// the local zone. Empty for 0 and for what no four-digit year holds.
std::wstring WallClockDateTimeText(double unixSeconds);
void AppendWallClockDateTimeText(std::string& out, double unixSeconds);
// A time of `item`: its wall-clock reading or its local time, as it holds.
std::wstring ItemDateTimeText(const struct BaseItem& item, double unixSeconds);
