/*
 * Converts between UTF-16 little-endian bytes and wide strings, and splits text into lines.
 * Decoding builds 16-bit units from byte pairs and joins surrogate pairs. Encoding writes a
 * byte-order mark and splits characters above U+FFFF into surrogate pairs.
 */
#include "config/utf16_text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUnit(std::string& out, char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

}  // namespace

std::wstring DecodeUtf16LeSkippingBom(std::string_view bytes) {
    std::wstring text;
    // The integer division drops an odd trailing byte; e.g. 7 bytes give 3 units.
    const size_t unitCount = bytes.size() / 2;
    text.reserve(unitCount);
    const auto unitAt = [&bytes](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    // Starts at unit 1, skipping unit 0 whatever it holds.
    for (size_t i = 1; i < unitCount; ++i) {
        const char32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < unitCount && IsLowSurrogate(unitAt(i + 1))) {
            const char32_t low = unitAt(++i);
            // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            text.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

std::string EncodeUtf16LeWithBom(std::wstring_view text) {
    std::string out;
    out.reserve(2 * text.size() + 2);
    AppendUnit(out, 0xFEFF);
    for (const wchar_t c : text) {
        char32_t value = static_cast<char32_t>(c);
        // Out-of-range values and lone surrogate code points become U+FFFD before encoding.
        if (value > 0x10FFFF || IsHighSurrogate(value) || IsLowSurrogate(value)) value = kReplacement;
        if (value > 0xFFFF) {
            value -= 0x10000;
            // E.g. 0x1F600 minus 0x10000 is 0xF600, which gives D800 + 0x3D = D83D and DC00 +
            // 0x200 = DE00.
            AppendUnit(out, 0xD800 + (value >> 10));
            AppendUnit(out, 0xDC00 + (value & 0x3FF));
        } else {
            AppendUnit(out, value);
        }
    }
    return out;
}

std::vector<std::wstring> SplitTextLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // An empty text gives no lines, and a trailing LF adds no empty line because the loop ends
    // once start reaches the size; e.g. "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}
