// Binary property lists: any input must decode or raise Plist::Error.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "backup/plist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text goes to the XML target.
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0) return 0;
    try {
        ReadPlist(data, size);
    } catch (const Plist::Error&) {
    }
    return 0;
}
