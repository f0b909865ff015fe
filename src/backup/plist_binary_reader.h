// Decoder of the binary property list form. The layout, all numbers big-endian:
//
//   offset      size        field
//   0           8           magic "bplist00"
//   8           ...         objects, each starting with a marker byte
//   T           N x W       offset table: entry i is the position of object i
//   size - 32   32          trailer:
//                             +6   1  W, bytes per offset-table entry
//                             +7   1  bytes per object reference
//                             +8   8  object count (unused: the table's extent gives it)
//                             +16  8  number of the top object
//                             +24  8  T, position of the offset table
//
// Marker byte: the high four bits are the kind, the low four bits a size or
// count; the kinds are listed beside the decoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backup/plist_value.h"

// data must start with "bplist00". Raises Plist::Error on any malformed input.
PlistValue ReadBinaryPlist(const uint8_t* data, size_t size);
