#include "config/keyed_lines.h"

#include "config/utf16_text.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::wstring_view WithoutComment(std::wstring_view line) {
    if (line.substr(0, 2) == L"//") return std::wstring_view();
    for (size_t at = line.find(L"//"); at != std::wstring_view::npos; at = line.find(L"//", at + 1)) {
        if (at > 0 && IsBlank(line[at - 1])) return line.substr(0, at);
    }
    return line;
}

}  // namespace

std::wstring LowerAscii(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return lower;
}

std::vector<KeyedLine> ParseKeyedLines(std::wstring_view text) {
    std::vector<KeyedLine> entries;
    for (const std::wstring& raw : SplitTextLines(text)) {
        const std::wstring_view line = WithoutComment(raw);
        const size_t colon = line.find(L':');
        if (colon == std::wstring_view::npos || colon == 0) continue;
        entries.push_back({LowerAscii(line.substr(0, colon + 1)), std::wstring(TrimBlanks(line.substr(colon + 1)))});
    }
    return entries;
}

std::wstring LookupKey(std::wstring_view key) {
    if (key.empty()) return std::wstring();
    std::wstring lookup = LowerAscii(key);
    if (lookup.back() != L':') lookup.push_back(L':');
    return lookup;
}
