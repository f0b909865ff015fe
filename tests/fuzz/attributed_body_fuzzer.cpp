// Arbitrary bytes as a message's archived text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extract/system/attributed_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AttributedBodyText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each byte that is not UTF-8 becomes U+FFFD, three bytes: never more.
    if (text.size() > 3 * size) __builtin_trap();
    return 0;
}
