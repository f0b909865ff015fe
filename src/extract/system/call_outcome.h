// How a call ended, decided once from the stored direction and duration, so
// that the type and the duration shown beside it never disagree: a call
// that lasted no whole second was not connected, whatever flag says it was
// answered (a carved flag may be stale; the duration is what the phone
// measured).
#pragma once

#include "extract/system/call_history_record.h"

enum class CallOutcome {
    kOutgoing,              // made from this phone and connected
    kOutgoingNotConnected,  // made from this phone, never connected
    kIncoming,              // received and answered
    kMissed,                // received and not answered
};

CallOutcome OutcomeOf(const DBITEM_CallHistory& call);

// The seconds the call lasted; 0 for a call that was not connected (a carved
// duration that is no sane count of seconds counts as not connected).
double ConnectedSeconds(const DBITEM_CallHistory& call);
// The same rule for a stored duration: `seconds` when it is a sane count of
// at least one second, else 0.
double ConnectedSeconds(double seconds);

// The language keys of an outcome.
struct CallOutcomeKeys {
    const wchar_t* rowType;       // the short type of the data view's row
    const wchar_t* exportType;    // the type of the export
    const wchar_t* notConnected;  // what stands for the duration of a call not connected; null if connected
};
const CallOutcomeKeys& KeysOf(CallOutcome outcome);
