#include "platform/text_codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::mutex g_charsetMutex;
std::string g_charsetOverride;  // guarded by g_charsetMutex

bool IsUtf8Name(const std::string& name) {
    std::string upper;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper == "UTF8";
}

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes one UTF-8 sequence at text[pos]; invalid input yields U+FFFD for the
// longest prefix that could have started a valid sequence (at least one byte).
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        ++pos;
        return kReplacement;
    }
    size_t i = pos + 1;
    for (size_t n = 1; n < length; ++n, ++i) {
        const unsigned char lo = n == 1 ? low : static_cast<unsigned char>(0x80);
        const unsigned char hi = n == 1 ? high : static_cast<unsigned char>(0xBF);
        if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
            pos = i;
            return kReplacement;
        }
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    pos = i;
    return value;
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// Runs iconv over the whole input. Where it cannot convert, `replacement` is
// appended and the input moves on by `skip` bytes, so the loop always
// advances. False when a charset is unknown.
bool RunIconv(const char* from, const char* to, std::string_view input, size_t skip,
              const std::string& replacement, std::string& out) {
    Iconv cd(to, from);
    if (!cd.ok()) return false;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        const size_t produced = sizeof buffer - outLeft;
        out.append(buffer, produced);
        if (result != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG && produced > 0) continue;
        if (errno == EINVAL) {  // truncated sequence at the end
            out += replacement;
            break;
        }
        // EILSEQ or anything else: replace and step over.
        out += replacement;
        const size_t step = inLeft < skip ? inLeft : skip;
        in += step;
        inLeft -= step;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);  // shift-state reset
    out.append(buffer, sizeof buffer - outLeft);
    return true;
}

std::string ToUtf32Le(std::wstring_view wide) {
    std::string bytes;
    bytes.reserve(wide.size() * 4);
    for (wchar_t w : wide) {
        char32_t c = static_cast<char32_t>(w);
        if (!IsScalarValue(c)) c = kReplacement;
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
    }
    return bytes;
}

std::wstring FromUtf32Le(std::string_view bytes) {
    std::wstring wide;
    wide.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        char32_t c = 0;
        for (size_t k = 0; k < 4; ++k)
            c |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        wide += static_cast<wchar_t>(IsScalarValue(c) ? c : kReplacement);
    }
    return wide;
}

// Charset -> wide. Each byte that does not convert becomes U+FFFD.
std::wstring DecodeCharset(std::string_view bytes, const char* charset) {
    if (IsUtf8Name(charset)) return Utf8ToWide(bytes);
    std::string utf32;
    const std::string replacement("\xFD\xFF\0\0", 4);
    if (!RunIconv(charset, "UTF-32LE", bytes, 1, replacement, utf32))
        return std::wstring(bytes.size(), static_cast<wchar_t>(kReplacement));
    return FromUtf32Le(utf32);
}

// Wide -> charset. A character the charset cannot hold becomes U+FFFD when the
// charset has it, else '?'.
std::string EncodeCharset(std::wstring_view wide, const char* charset) {
    if (IsUtf8Name(charset)) return WideToUtf8(wide);
    std::string replacement;
    if (!RunIconv("UTF-32LE", charset, ToUtf32Le(std::wstring(1, static_cast<wchar_t>(kReplacement))),
                  4, "?", replacement) ||
        replacement.empty())
        replacement = "?";
    std::string out;
    if (!RunIconv("UTF-32LE", charset, ToUtf32Le(wide), 4, replacement, out))
        return std::string(wide.size(), '?');
    return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string SanitizeUtf8(std::string_view utf8) {
    if (IsValidUtf8(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) AppendUtf8(out, DecodeUtf8(utf8, pos));
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) wide += static_cast<wchar_t>(DecodeUtf8(utf8, pos));
    return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::string ConvertCharset(std::string_view bytes, const char* fromCharset, const char* toCharset) {
    if (IsUtf8Name(fromCharset) && IsUtf8Name(toCharset)) return SanitizeUtf8(bytes);
    return EncodeCharset(DecodeCharset(bytes, fromCharset), toCharset);
}

std::string AnsiCharset() {
    {
        std::lock_guard<std::mutex> lock(g_charsetMutex);
        if (!g_charsetOverride.empty()) return g_charsetOverride;
    }
    const char* codeset = nl_langinfo(CODESET);
    const std::string name = codeset ? codeset : "";
    // The C locale ("ANSI_X3.4-1968") means nobody chose a charset, not that
    // text is ASCII: file names and backup texts here are UTF-8.
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "US-ASCII" || name == "ASCII")
        return "UTF-8";
    return name;
}

void SetAnsiCharset(const std::string& charset) {
    std::lock_guard<std::mutex> lock(g_charsetMutex);
    g_charsetOverride = charset;
}

std::wstring AnsiToWide(std::string_view ansi) { return DecodeCharset(ansi, AnsiCharset().c_str()); }

std::string WideToAnsi(std::wstring_view wide) { return EncodeCharset(wide, AnsiCharset().c_str()); }

std::string AnsiToUtf8(std::string_view ansi) { return ConvertCharset(ansi, AnsiCharset().c_str(), "UTF-8"); }

std::string Utf8ToAnsi(std::string_view utf8) { return ConvertCharset(utf8, "UTF-8", AnsiCharset().c_str()); }

size_t Utf8SequenceLength(const unsigned char* s, size_t available) {
    const unsigned char lead = s[0];
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (available < length || s[1] < low || s[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if (AsciiWord(word)) {
                i += 8;
                continue;
            }
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(s + i, n - i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace platform
