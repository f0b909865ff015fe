/*
 * XORs the bytes in place, pair by pair, with the low and then the high byte of the key.
 */
#include "config/recovery_scramble.h"

void ScrambleRecoveryBytes(std::string& bytes) {
    const char low = static_cast<char>(kRecoveryScrambleKey & 0xFF);
    const char high = static_cast<char>(kRecoveryScrambleKey >> 8);
    // The condition stops before an odd last byte; e.g. 5 bytes scramble pairs 0-1 and 2-3 and
    // leave byte 4.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        bytes[i] = static_cast<char>(bytes[i] ^ low);
        bytes[i + 1] = static_cast<char>(bytes[i + 1] ^ high);
    }
}
