#include "view/text_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "backup/like_pattern.h"
#include "platform/text_codec.h"

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Names are short: a plain search that folds as it compares.
bool FoldedFind(const std::wstring& text, const std::wstring& foldedNeedle) {
    const auto equal = [](wchar_t a, wchar_t b) { return FoldAscii(a) == b; };
    return std::search(text.begin(), text.end(), foldedNeedle.begin(), foldedNeedle.end(), equal) != text.end();
}

// The next place in [from, last] where `byte` stands; null when none.
const char* NextByte(const char* from, const char* last, unsigned char byte) {
    if (from > last) return nullptr;
    return static_cast<const char*>(std::memchr(from, byte, static_cast<size_t>(last - from) + 1));
}

// The same for UTF-8 item texts, which a search runs over by the million:
// memchr finds each start of the needle's first byte, in either case, and
// only there are the rest of the bytes compared.
bool FoldedFind(const std::string& text, const std::string& foldedNeedle) {
    if (foldedNeedle.empty()) return true;
    if (text.size() < foldedNeedle.size()) return false;
    const auto lower = static_cast<unsigned char>(foldedNeedle[0]);
    const unsigned char upper = (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - 'a' + 'A') : lower;
    const char* last = text.data() + (text.size() - foldedNeedle.size());  // the last place a match can start
    const auto restMatches = [&](const char* at) {
        for (size_t i = 1; i < foldedNeedle.size(); ++i)
            if (FoldAscii(static_cast<wchar_t>(static_cast<unsigned char>(at[i]))) !=
                static_cast<wchar_t>(static_cast<unsigned char>(foldedNeedle[i])))
                return false;
        return true;
    };
    const char* nextLower = NextByte(text.data(), last, lower);
    const char* nextUpper = upper != lower ? NextByte(text.data(), last, upper) : nullptr;
    while (nextLower || nextUpper) {
        const bool takeLower = nextLower && (!nextUpper || nextLower < nextUpper);
        const char* at = takeLower ? nextLower : nextUpper;
        if (restMatches(at)) return true;
        if (takeLower)
            nextLower = NextByte(at + 1, last, lower);
        else
            nextUpper = NextByte(at + 1, last, upper);
    }
    return false;
}

}  // namespace

TextNeedle::TextNeedle(const std::wstring& text) : wide_(text) {
    caseless_ = std::any_of(wide_.begin(), wide_.end(), IsAsciiLetter);
    std::transform(wide_.begin(), wide_.end(), wide_.begin(), [](wchar_t c) { return FoldAscii(c); });
    utf8_ = platform::WideToUtf8(wide_);
}

bool TextNeedle::FoundIn(const std::wstring& text) const {
    if (!caseless_) return text.find(wide_) != std::wstring::npos;
    return FoldedFind(text, wide_);
}

bool TextNeedle::FoundIn(const std::string& utf8) const {
    // UTF-8 keeps ASCII bytes out of every longer sequence, so folding bytes
    // folds only the ASCII letters.
    if (!caseless_) return utf8.find(utf8_) != std::string::npos;
    return FoldedFind(utf8, utf8_);
}
