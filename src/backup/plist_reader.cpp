#include "backup/plist_reader.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "backup/plist_binary_reader.h"
#include "backup/plist_xml_reader.h"

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr size_t kBinaryMagicSize = sizeof kBinaryMagic - 1;

}  // namespace

PlistValue ReadPlist(const void* bytes, size_t size) {
    if (!bytes || size == 0) throw Plist::Error("Plist: Empty plist data");
    if (size >= kBinaryMagicSize && std::memcmp(bytes, kBinaryMagic, kBinaryMagicSize) == 0)
        return ReadBinaryPlist(static_cast<const uint8_t*>(bytes), size);
    return ReadXmlPlist(bytes, size);
}

PlistValue ReadPlist(std::istream& stream) {
    // The length is measured from the current position, but the list is
    // read from the start of the stream.
    const std::istream::pos_type here = stream.tellg();
    std::string bytes;
    if (here == std::istream::pos_type(-1)) {
        // Not seekable: take what is left.
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        if (bytes.empty()) throw Plist::Error("Can't read zero length data");
        return ReadPlist(bytes.data(), bytes.size());
    }
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    if (end == std::istream::pos_type(-1) || end <= here)
        throw Plist::Error("Can't read zero length data");
    stream.seekg(0, std::ios::beg);
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return ReadPlist(bytes.data(), bytes.size());
}
