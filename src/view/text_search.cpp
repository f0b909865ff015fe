#include "view/text_search.h"

#include <algorithm>
#include <functional>

#include "backup/like_pattern.h"
#include "platform/text_codec.h"

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

template <typename Char>
bool FoldedFind(const std::basic_string<Char>& text, const std::basic_string<Char>& foldedNeedle) {
    const auto equal = [](Char a, Char b) { return FoldAscii(a) == b; };
    return std::search(text.begin(), text.end(), foldedNeedle.begin(), foldedNeedle.end(), equal) != text.end();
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
