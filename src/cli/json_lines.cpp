#include "cli/json_lines.h"

#include <json/writer.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/text_codec.h"

void WriteJsonLine(std::ostream& out, const Json::Value& value) {
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    writer->write(value, &out);
    out << '\n';
}

namespace {

// True when none of the 8 bytes of `word` needs a look: each is printable
// ASCII (0x20 to 0x7F) and neither a quote nor a backslash.
bool PlainAscii(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const auto hasZeroByte = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    const uint64_t below20 = (word - kOnes * 0x20) & ~word & kHighs;
    const uint64_t quote = hasZeroByte(word ^ (kOnes * '"'));
    const uint64_t backslash = hasZeroByte(word ^ (kOnes * '\\'));
    return ((word & kHighs) | below20 | quote | backslash) == 0;
}

// Escapes `utf8` into `out` past its current end, in one pass that also
// checks the bytes; false, `out` as it was, when they are not valid UTF-8.
bool TryAppendJsonString(std::string& out, std::string_view utf8) {
    const size_t start = out.size();
    out.resize(start + utf8.size() * 6 + 2);
    char* at = out.data() + start;
    *at++ = '"';
    at = PutJsonEscapedUtf8(at, utf8);
    if (!at) {
        out.resize(start);
        return false;
    }
    *at++ = '"';
    out.resize(static_cast<size_t>(at - out.data()));
    return true;
}

}  // namespace

char* PutJsonEscapedUtf8(char* at, std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if (PlainAscii(word)) {
                std::memcpy(at, &word, sizeof word);
                at += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c >= 0x80) {
            const size_t length = platform::Utf8SequenceLength(s + i, n - i);
            if (length == 0) return nullptr;
            std::memcpy(at, s + i, length);
            at += length;
            i += length;
            continue;
        }
        ++i;
        if (c >= 0x20 && c != '"' && c != '\\') {
            *at++ = static_cast<char>(c);
            continue;
        }
        *at++ = '\\';
        switch (c) {
        case '"': *at++ = '"'; break;
        case '\\': *at++ = '\\'; break;
        case '\n': *at++ = 'n'; break;
        case '\r': *at++ = 'r'; break;
        case '\t': *at++ = 't'; break;
        case '\b': *at++ = 'b'; break;
        case '\f': *at++ = 'f'; break;
        default:
            *at++ = 'u';
            *at++ = '0';
            *at++ = '0';
            *at++ = kHex[c >> 4];
            *at++ = kHex[c & 0xF];
            break;
        }
    }
    return at;
}

void AppendJsonText(std::string& out, std::string_view utf8) {
    if (!TryAppendJsonString(out, utf8)) TryAppendJsonString(out, platform::SanitizeUtf8(utf8));
}

void AppendJsonInteger(std::string& out, int64_t number) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void AppendJsonReal(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
    // A whole number still reads as a real.
    if (std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)).find_first_of(".eE") ==
        std::string_view::npos)
        out += ".0";
}

