#include "extract/system/call_outcome.h"

#include <cmath>

namespace {

// Past this a duration read from free space is taken for noise.
constexpr double kLongestCallSeconds = 1e9;

}  // namespace

double ConnectedSeconds(const DBITEM_CallHistory& call) { return ConnectedSeconds(call.ZDURATION); }

double ConnectedSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 1 || seconds > kLongestCallSeconds) return 0;
    return seconds;
}

CallOutcome OutcomeOf(const DBITEM_CallHistory& call) {
    const bool connected = ConnectedSeconds(call) > 0;
    if (call.ZORIGINATED != 0) return connected ? CallOutcome::kOutgoing : CallOutcome::kOutgoingNotConnected;
    return connected ? CallOutcome::kIncoming : CallOutcome::kMissed;
}

const CallOutcomeKeys& KeysOf(CallOutcome outcome) {
    // In the order of the enumeration.
    static const CallOutcomeKeys kKeys[] = {
        {L"DialOut", L"DialledCall", nullptr},
        {L"DialOut", L"DialledCall", L"CancelledCall"},
        {L"DialIn", L"IncomingCall", nullptr},
        {L"MissedCall", L"MissedCall", L"NoAnswer"},
    };
    return kKeys[static_cast<int>(outcome)];
}
