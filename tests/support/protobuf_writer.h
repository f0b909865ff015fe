// Protocol-buffer records and gzip streams for note fixtures, written here
// from the wire format so that tests do not read bodies with the code that
// decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string ProtoVarint(uint64_t value);
// A field of wire type 2: key, varint length, bytes.
std::string ProtoBytesField(uint32_t field, std::string_view bytes);
// A field of wire type 0.
std::string ProtoVarintField(uint32_t field, uint64_t value);

// A note record as the newer notes store keeps it: a document (field 2)
// holding a version and the note (field 3), which holds its text (field 2)
// between other fields (attribute runs).
std::string NoteRecord(std::string_view text);
// `data` as one gzip member.
std::string GzipBytes(std::string_view data);
