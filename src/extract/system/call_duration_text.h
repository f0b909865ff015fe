// How long a call lasted, in words: the one text the data view's row and
// the export both show for it.
#pragma once

#include <string>

#include "extract/system/call_history_record.h"

// "Not connected" / "Not answered" when the call outcome says so, else the
// connected seconds as CallDurationText(double) words them.
std::wstring CallDurationText(const DBITEM_CallHistory& call);

// "NoAnswer" for less than a whole second (or no sane count), else hours,
// minutes and seconds with the language's unit words; fractions of a second
// are dropped.
std::wstring CallDurationText(double seconds);
