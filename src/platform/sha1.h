// SHA-1 (FIPS 180-4), our own small implementation: names the stored files of
// the older backup manifest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::array<uint8_t, 20> Sha1(const void* data, size_t size);
// 40 lower-case hex digits.
std::string Sha1Hex(std::string_view data);

}  // namespace platform
