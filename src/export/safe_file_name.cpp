#include "export/safe_file_name.h"

#include "platform/text_codec.h"

namespace {

constexpr size_t kMaxNameBytes = 150;
constexpr size_t kMaxExtensionChars = 10;

// Characters that name paths, end or split names on some file system, or
// break the relative links of the exported pages (# and % in an address).
bool IsDropped(wchar_t c, bool dropBlanks) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return true;  // separators that read as line ends
    switch (c) {
        case L'/': case L'\\': case L'"': case L'<': case L'>': case L'?':
        case L'|': case L'*': case L':': case L'#': case L'%':
            return true;
        case L'\'': case L' ':
            return dropBlanks;
        default:
            return false;
    }
}

size_t Utf8Length(std::wstring_view text) { return platform::WideToUtf8(text).size(); }

// Cuts the stem so the whole name fits kMaxNameBytes; a short extension is kept.
std::wstring Shorten(std::wstring name) {
    if (Utf8Length(name) <= kMaxNameBytes) return name;
    std::wstring extension;
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0 && name.size() - dot <= kMaxExtensionChars + 1)
        extension = name.substr(dot);
    std::wstring stem = name.substr(0, name.size() - extension.size());
    // Every character takes a byte at least: cut at once to that many, so a
    // huge name from a record costs no more than a short one below.
    if (stem.size() > kMaxNameBytes) stem.resize(kMaxNameBytes);
    while (!stem.empty() && Utf8Length(stem) + Utf8Length(extension) > kMaxNameBytes) stem.pop_back();
    return stem + extension;
}

std::string Clean(std::wstring_view name, std::string_view fallback, bool dropBlanks) {
    std::wstring kept;
    kept.reserve(name.size());
    for (const wchar_t c : name) {
        if (!IsDropped(c, dropBlanks)) kept += c;
    }
    for (size_t dots = kept.find(L".."); dots != std::wstring::npos; dots = kept.find(L".."))
        kept.erase(dots, 2);
    // A leading dot hides the file; trailing dots and blanks vanish on some
    // file systems, so two different names could meet there.
    while (!kept.empty() && (kept.front() == L'.' || kept.front() == L' ')) kept.erase(0, 1);
    while (!kept.empty() && (kept.back() == L'.' || kept.back() == L' ')) kept.pop_back();
    kept = Shorten(std::move(kept));
    while (!kept.empty() && (kept.back() == L'.' || kept.back() == L' ')) kept.pop_back();
    if (kept.empty()) return std::string(fallback);
    return platform::WideToUtf8(kept);
}

}  // namespace

std::string SafeFileName(std::wstring_view name, std::string_view fallback) { return Clean(name, fallback, true); }

std::string SafeReadableFileName(std::wstring_view name, std::string_view fallback) {
    return Clean(name, fallback, false);
}
