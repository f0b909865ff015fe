#include "export/export_row.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes `c` as UTF-8 at `out` and returns the bytes written; a surrogate or
// a value past U+10FFFF becomes U+FFFD, as platform::AppendUtf8 writes it.
size_t PutUtf8(char* out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

ExportField ExportRowTexts::Text(size_t column, std::wstring_view wide) {
    if (column >= buffers_.size()) return ExportField::Text(std::string_view());
    std::string& buffer = buffers_[column];
    // Written in place into the reused buffer: at most four bytes a character.
    buffer.resize(wide.size() * 4);
    size_t used = 0;
    for (const wchar_t c : wide) used += PutUtf8(&buffer[used], static_cast<char32_t>(c));
    buffer.resize(used);
    return ExportField::Text(buffer);
}
