// Feeds arbitrary bytes to the note body decoder, both as a compressed blob
// and as an already inflated record: it must end on every input, and a text
// it gives must lie inside what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "extract/system/note_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeNoteBody(bytes);
    std::string_view value;
    bool cut = false;
    for (uint32_t field = 1; field <= 3; ++field) {
        if (!FindLengthDelimitedField(bytes, field, value, &cut)) continue;
        if (value.data() < bytes.data() || value.data() + value.size() > bytes.data() + bytes.size()) std::abort();
    }
    return 0;
}
