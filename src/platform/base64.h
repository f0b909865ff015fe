// Base64 (RFC 4648, standard alphabet, padded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Base64Encode(std::string_view bytes);
inline std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// White space anywhere is ignored; padding is optional but ends the text.
// Nothing when a character is outside the alphabet.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace platform
