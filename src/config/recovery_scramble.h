// The scrambling of "Recovery.dat": every 16-bit little-endian unit of the
// ZIP archive XORed with one fixed key. XOR undoes itself, so the same call
// scrambles (when packing) and unscrambles (when reading). An odd last byte
// has no unit and stays as it is.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kRecoveryScrambleKey = 0x5A3C;

void ScrambleRecoveryBytes(std::string& bytes);
