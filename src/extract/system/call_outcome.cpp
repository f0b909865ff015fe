#include "extract/system/call_outcome.h"

#include <cmath>

namespace {

// Past this a duration read from free space is taken for noise.
constexpr double kLongestCallSeconds = 1e9;

}  // namespace

double ConnectedSeconds(const DBITEM_CallHistory& call) {
    const double seconds = call.ZDURATION;
    if (!std::isfinite(seconds) || seconds < 1 || seconds > kLongestCallSeconds) return 0;
    return seconds;
}

CallOutcome OutcomeOf(const DBITEM_CallHistory& call) {
    const bool connected = ConnectedSeconds(call) > 0;
    if (call.ZORIGINATED != 0) return connected ? CallOutcome::kOutgoing : CallOutcome::kOutgoingNotConnected;
    return connected ? CallOutcome::kIncoming : CallOutcome::kMissed;
}

const wchar_t* CallRowTypeKey(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::kOutgoing:
        case CallOutcome::kOutgoingNotConnected: return L"DialOut";
        case CallOutcome::kIncoming: return L"DialIn";
        case CallOutcome::kMissed: break;
    }
    return L"MissedCall";
}

const wchar_t* CallExportTypeKey(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::kOutgoing:
        case CallOutcome::kOutgoingNotConnected: return L"DialledCall";
        case CallOutcome::kIncoming: return L"IncomingCall";
        case CallOutcome::kMissed: break;
    }
    return L"MissedCall";
}

const wchar_t* CallNotConnectedKey(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::kOutgoingNotConnected: return L"CancelledCall";
        case CallOutcome::kMissed: return L"NoAnswer";
        case CallOutcome::kOutgoing:
        case CallOutcome::kIncoming: break;
    }
    return nullptr;
}
