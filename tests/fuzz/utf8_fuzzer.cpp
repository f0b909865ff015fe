// Differential: the word-at-a-time UTF-8 check against the character-by-
// character decoder, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Decoding and encoding again gives the bytes back exactly when they
    // were well-formed (a literal U+FFFD among them included).
    const std::string walked = platform::WideToUtf8(platform::Utf8ToWide(bytes));
    if (platform::IsValidUtf8(bytes) != (walked == bytes)) __builtin_trap();
    const std::string sanitized = platform::SanitizeUtf8(bytes);
    if (sanitized != walked || !platform::IsValidUtf8(sanitized)) __builtin_trap();
    return 0;
}
