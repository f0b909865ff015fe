#include "protobuf_writer.h"

#include <zlib.h>

#include <stdexcept>

std::string ProtoVarint(uint64_t value) {
    std::string out;
    do {
        uint8_t byte = value & 0x7f;
        value >>= 7;
        if (value) byte |= 0x80;
        out += static_cast<char>(byte);
    } while (value);
    return out;
}

std::string ProtoBytesField(uint32_t field, std::string_view bytes) {
    return ProtoVarint(uint64_t{field} << 3 | 2) + ProtoVarint(bytes.size()) + std::string(bytes);
}

std::string ProtoVarintField(uint32_t field, uint64_t value) {
    return ProtoVarint(uint64_t{field} << 3) + ProtoVarint(value);
}

std::string NoteRecord(std::string_view text) {
    const std::string attributeRun = ProtoVarintField(1, text.size()) + ProtoBytesField(2, ProtoVarintField(1, 0));
    const std::string note = ProtoBytesField(2, text) + ProtoBytesField(5, attributeRun);
    const std::string document = ProtoVarintField(1, 0) + ProtoVarintField(2, 0) + ProtoBytesField(3, note);
    return ProtoVarintField(1, 0) + ProtoBytesField(2, document);
}

std::string GzipBytes(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}
