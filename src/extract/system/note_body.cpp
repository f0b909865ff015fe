#include "extract/system/note_body.h"

#include <zlib.h>

#include <algorithm>

#include "platform/text_codec.h"

namespace {

constexpr int kGzipOrZlibWindow = 15 + 32;  // the header decides which

// A varint of at most ten bytes; false when it runs past the end.
bool ReadVarint(std::string_view data, size_t& at, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64 && at < data.size(); shift += 7) {
        const auto byte = static_cast<uint8_t>(data[at++]);
        value |= uint64_t{byte & 0x7fu} << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

bool InflateNoteBody(std::string_view compressed, std::string& out, size_t limit) {
    out.clear();
    if (compressed.empty()) return false;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipOrZlibWindow) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > limit) {
            out.append(chunk, limit - out.size());
            status = Z_BUF_ERROR;
            break;
        }
        out.append(chunk, produced);
        // No progress without more input: the stream is cut short.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool FindLengthDelimitedField(std::string_view message, uint32_t field, std::string_view& value, bool* cut) {
    if (cut) *cut = false;
    size_t at = 0;
    while (at < message.size()) {
        uint64_t key = 0;
        if (!ReadVarint(message, at, key)) return false;
        const uint64_t number = key >> 3;
        uint64_t skip = 0;
        switch (key & 7) {
            case 0: {  // varint
                uint64_t ignored = 0;
                if (!ReadVarint(message, at, ignored)) return false;
                continue;
            }
            case 1: skip = 8; break;
            case 5: skip = 4; break;
            case 2: {
                if (!ReadVarint(message, at, skip)) return false;
                if (number == field) {
                    const bool whole = skip <= message.size() - at;
                    if (cut) *cut = !whole;
                    value = message.substr(at, whole ? static_cast<size_t>(skip) : std::string_view::npos);
                    return true;
                }
                break;
            }
            default: return false;  // groups and unknown wire types: no note record
        }
        if (skip > message.size() - at) return false;
        at += static_cast<size_t>(skip);
    }
    return false;
}

NoteBody DecodeNoteBody(std::string_view blob) {
    NoteBody body;
    std::string record;
    const bool whole = InflateNoteBody(blob, record);
    std::string_view document, note, text;
    bool cut[3] = {};
    if (!FindLengthDelimitedField(record, 2, document, &cut[0]) || !FindLengthDelimitedField(document, 3, note, &cut[1]) ||
        !FindLengthDelimitedField(note, 2, text, &cut[2]))
        return body;
    body.found = true;
    body.cut = !whole || cut[0] || cut[1] || cut[2];
    body.text = platform::SanitizeUtf8(text);
    return body;
}
