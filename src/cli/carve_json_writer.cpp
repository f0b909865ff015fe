#include "cli/carve_json_writer.h"

#include <charconv>
#include <cstring>

#include "cli/json_lines.h"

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

void CarveJsonWriter::SetTable(const std::string& table) {
    tableKey_.clear();
    if (table.empty()) return;
    tableKey_ = "\"table\": ";
    AppendJsonText(tableKey_, table);
    tableKey_ += ", ";
}

void CarveJsonWriter::Write(const CarvedRow& row) {
    Reserve(kRowFrameBytes + tableKey_.size());
    char* at = Put(at_, "{");
    std::memcpy(at, tableKey_.data(), tableKey_.size());
    at = Put(at + tableKey_.size(), "\"page\": ");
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
    if (row.partial) {
        Reserve(kRowFrameBytes + 24 * row.inferred.size());
        at_ = Put(at_, "], \"partial\": true, \"inferred\": [");
        for (size_t i = 0; i < row.inferred.size(); ++i) {
            if (i) at_ = Put(at_, ", ");
            at_ = PutInteger(at_, row.inferred[i]);
        }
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
        at = PutJsonEscapedUtf8(at, bytes);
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
