#include "cli/carve_json_writer.h"

#include <charconv>
#include <cstring>

namespace {

constexpr size_t kBufferBytes = 1 << 20;  // what goes out at a time, about
constexpr size_t kMargin = 64;            // past the end Reserve hands out
// Room for a value that is no text or blob: the separator, the keys and two
// numbers, the longest a double in fixed notation (309 digits and 7 more).
constexpr size_t kNumberValueBytes = 512;
constexpr size_t kRowFrameBytes = 128;  // the page, the offset and the brackets

// Copies a string literal, its closing zero left out.
template <size_t N>
char* Put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}

char* PutInteger(char* at, int64_t number) { return std::to_chars(at, at + 24, number).ptr; }

// The text form CarvedValue::AppendText gives, for the classes without bytes.
char* PutNumberText(char* at, const CarvedValue& value) {
    switch (value.typeClass) {
    case kCarvedNull:
        return at;
    case kCarvedRowId:
        return PutInteger(at, value.rowId());
    case kCarvedDouble: {
        double real;
        std::memcpy(&real, &value.number, sizeof real);
        return std::to_chars(at, at + 400, real, std::chars_format::fixed, 6).ptr;
    }
    default:
        return PutInteger(at, value.number);
    }
}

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

// The length of the well-formed UTF-8 sequence starting at s[0], whose lead
// byte is 0x80 or above; 0 when it is not one (a stray continuation byte, an
// overlong form, a surrogate, past U+10FFFF, or cut short).
size_t Utf8SequenceLength(const uint8_t* s, size_t available) {
    const uint8_t lead = s[0];
    size_t length;
    uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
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

// Writes `bytes` as the inside of a JSON string: quotes, backslashes and
// control characters escaped, UTF-8 as it is. Returns nullptr, having
// written an unknown part, when the bytes are not valid UTF-8. Needs room
// for 6 bytes a byte.
char* PutEscapedUtf8(char* at, std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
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
        const uint8_t c = s[i];
        if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(s + i, n - i);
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
            at = Put(at, "u00");
            *at++ = kHex[c >> 4];
            *at++ = kHex[c & 0xF];
            break;
        }
    }
    return at;
}

// Two Base64 digits for each 12 bits.
struct Base64Pairs {
    char pair[4096][2];
};
constexpr Base64Pairs MakeBase64Pairs() {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Base64Pairs pairs{};
    for (unsigned bits = 0; bits < 4096; ++bits) {
        pairs.pair[bits][0] = kDigits[bits >> 6];
        pairs.pair[bits][1] = kDigits[bits & 63];
    }
    return pairs;
}
constexpr Base64Pairs kBase64Pairs = MakeBase64Pairs();

}  // namespace

CarveJsonWriter::CarveJsonWriter(std::ostream& out)
    : out_(out), buffer_(new char[kBufferBytes + kMargin]), capacity_(kBufferBytes) {
    at_ = buffer_.get();
    end_ = at_ + capacity_;
}

CarveJsonWriter::~CarveJsonWriter() { Flush(); }

void CarveJsonWriter::Flush() {
    if (at_ != buffer_.get()) out_.write(buffer_.get(), static_cast<std::streamsize>(at_ - buffer_.get()));
    at_ = buffer_.get();
}

void CarveJsonWriter::MakeRoom(size_t bytes) {
    Flush();
    if (bytes <= capacity_) return;
    capacity_ = bytes;
    buffer_.reset(new char[capacity_ + kMargin]);
    at_ = buffer_.get();
    end_ = at_ + capacity_;
}

void CarveJsonWriter::Write(const CarvedRow& row) {
    Reserve(kRowFrameBytes);
    char* at = Put(at_, "{\"page\": ");
    at = PutInteger(at, row.page);
    at = Put(at, ", \"offset\": ");
    at = PutInteger(at, static_cast<int64_t>(row.offset));
    at_ = Put(at, ", \"values\": [");
    bool first = true;
    for (const CarvedValue& value : row.values) {
        if (!first) {
            Reserve(2);
            at_ = Put(at_, ", ");
        }
        first = false;
        WriteValue(value);
    }
    Reserve(kRowFrameBytes);
    at_ = Put(at_, "]}\n");
}

void CarveJsonWriter::WriteValue(const CarvedValue& value) {
    if (!value.HasBytes()) {
        // Numbers and the row id: their text form is plain ASCII.
        Reserve(kNumberValueBytes);
        char* at = Put(at_, "{\"class\": ");
        at = PutInteger(at, value.typeClass);
        at = Put(at, ", \"text\": \"");
        at = PutNumberText(at, value);
        at = Put(at, "\", \"number\": ");
        at = PutInteger(at, value.number);
        at_ = Put(at, "}");
        return;
    }
    const std::string_view bytes = value.bytes();
    // JSON text must be UTF-8: blobs and texts that are not go as Base64.
    if (value.typeClass == kCarvedText) {
        Reserve(kNumberValueBytes + 6 * bytes.size());
        char* at = Put(at_, "{\"class\": 13, \"text\": \"");
        at = PutEscapedUtf8(at, bytes);
        if (at) {
            at = Put(at, "\", \"number\": ");
            at = PutInteger(at, value.number);
            at_ = Put(at, "}");
            return;
        }
    }
    Reserve(kNumberValueBytes + (bytes.size() + 2) / 3 * 4);
    char* at = Put(at_, "{\"class\": ");
    at = PutInteger(at, value.typeClass);
    at_ = Put(at, ", \"base64\": \"");
    WriteBase64(bytes);
    at = Put(at_, "\", \"number\": ");
    at = PutInteger(at, value.number);
    at_ = Put(at, "}");
}

void CarveJsonWriter::WriteBase64(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    char* at = at_;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t group = (uint32_t{s[i]} << 16) | (uint32_t{s[i + 1]} << 8) | s[i + 2];
        std::memcpy(at, kBase64Pairs.pair[group >> 12], 2);
        std::memcpy(at + 2, kBase64Pairs.pair[group & 0xFFF], 2);
        at += 4;
    }
    if (i < n) {
        const uint32_t group = (uint32_t{s[i]} << 16) | (i + 1 < n ? uint32_t{s[i + 1]} << 8 : 0);
        std::memcpy(at, kBase64Pairs.pair[group >> 12], 2);
        at[2] = i + 1 < n ? kBase64Pairs.pair[group & 0xFFF][0] : '=';
        at[3] = '=';
        at += 4;
    }
    at_ = at;
}
