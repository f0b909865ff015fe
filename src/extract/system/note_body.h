// The text of a note of the newer notes store: its body row holds a gzip
// stream of a protocol-buffer record, in which the document (field 2) holds
// the note (field 3), which holds the text (field 2) as UTF-8.
//
// Each level is walked field by field (a varint key, then a varint, eight or
// four bytes, or a varint length and that many bytes), so that a text of 128
// bytes or more, whose length takes two bytes, is cut exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most a body may inflate to: a damaged or hostile stream must not take
// the machine's memory. No real note comes near it.
constexpr size_t kMostNoteBodyBytes = 32u << 20;

// Inflates a gzip (or zlib) stream into `out`, at most `limit` bytes. False
// when it is no such stream or it breaks off; `out` then holds what was
// inflated before.
bool InflateNoteBody(std::string_view compressed, std::string& out, size_t limit = kMostNoteBodyBytes);

// The first field numbered `field` of the record `message` that is stored
// as a length and bytes. False when there is none or the record is broken
// before it. A record cut short inside that field gives the bytes it still
// holds, and `cut` (when not null) says so.
bool FindLengthDelimitedField(std::string_view message, uint32_t field, std::string_view& value,
                              bool* cut = nullptr);

struct NoteBody {
    std::string text;  // UTF-8, ill-formed bytes replaced
    bool found = false;  // the blob is a note record (maybe cut short)
    bool cut = false;    // the stream or the record ends inside the text
};

// The text of a body blob; not found when the blob is neither a gzip stream
// nor a note record. A stream cut short (a carved row whose overflow pages
// are gone) gives the text up to the cut.
NoteBody DecodeNoteBody(std::string_view blob);
