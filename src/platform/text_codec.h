// Text conversions between UTF-8, wide text and the "ANSI code page". Here the
// ANSI code page is the charset of the user's locale (LC_CTYPE) unless one is
// chosen with SetAnsiCharset, e.g. "GBK". Invalid input never throws: bytes
// that do not convert become U+FFFD (or '?' where the target cannot hold it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// Converts between any two iconv charsets; an unknown charset name turns every
// character into the replacement.
std::string ConvertCharset(std::string_view bytes, const char* fromCharset, const char* toCharset);

std::string AnsiCharset();
// Empty name: back to the locale's charset.
void SetAnsiCharset(const std::string& charset);

bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 sequence starting at s[0], whose lead
// byte is 0x80 or above; 0 when it is not one (a stray continuation byte, an
// overlong form, a surrogate, past U+10FFFF, or cut short).
size_t Utf8SequenceLength(const unsigned char* s, size_t available);
// True when none of the 8 bytes of `word` is 0x80 or above.
inline bool AsciiWord(uint64_t word) { return (word & 0x8080808080808080ull) == 0; }
// Appends one character; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// Well-formed UTF-8: every ill-formed sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

}  // namespace platform
