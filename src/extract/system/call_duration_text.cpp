#include "extract/system/call_duration_text.h"

#include "config/language_text.h"
#include "extract/system/call_outcome.h"

std::wstring CallDurationText(const DBITEM_CallHistory& call) {
    if (const wchar_t* notConnected = KeysOf(OutcomeOf(call)).notConnected) return LanguageText(notConnected);
    return CallDurationText(ConnectedSeconds(call));
}

std::wstring CallDurationText(double seconds) {
    // A carved duration can be any bit pattern: what is not a sane count of
    // seconds reads as no answer rather than as nonsense.
    const double connected = ConnectedSeconds(seconds);
    if (connected == 0) return LanguageText(L"NoAnswer");
    const long long total = static_cast<long long>(connected);
    const std::wstring second = LanguageText(L"Second");
    const std::wstring minute = LanguageText(L"Minute");
    if (total < 60) return std::to_wstring(total) + second;
    if (total < 3600) return std::to_wstring(total / 60) + minute + std::to_wstring(total % 60) + second;
    return std::to_wstring(total / 3600) + LanguageText(L"Hour") + std::to_wstring(total % 3600 / 60) + minute +
           std::to_wstring(total % 60) + second;
}
