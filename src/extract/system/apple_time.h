// The time stamps of the messages, call and contacts stores, turned into
// seconds since 1970 when a row is read. These stores count from 2001-01-01
// 00:00:00 UTC whatever the value, so the epoch is fixed here rather than
// guessed from the value: a guess reads every seconds-since-2001 value from 2024-01-02 on as a
// Unix time of 1993 to 1995.
#pragma once

#include <cstdint>

// The messages store's "date": seconds since 2001, or nanoseconds since 2001
// from iOS 11 on (a value above 4294967295 can only be nanoseconds: as
// seconds it would lie past the year 2137).
double NormalizeAppleTime(int64_t stored);

// The call store's "ZDATE": seconds since 2001 as a REAL.
double CallDateToUnixTime(double stored);

// The address book's "ModificationDate": whole seconds since 2001; 0 (no
// date stored) stays 0.
double ContactDateToUnixTime(int64_t stored);
