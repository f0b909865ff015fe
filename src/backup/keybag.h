// The keybag of an encrypted backup ("BackupKeyBag" in Manifest.plist): a run
// of tag-length-value entries, each a four-letter tag, a 32-bit big-endian
// length and that many bytes. The entries before the second "UUID" describe
// the bag (its salts and round counts); each later "UUID" opens the entry of
// one protection class key.
//
//   bag:       VERS TYPE UUID HMCK WRAP SALT ITER [DPWT DPIC DPSL]
//   class key: UUID CLAS WRAP KTYP WPKY [PBKY]
//
// Numbers are big-endian. A bag with DPSL (iOS 10.2 and later) derives the
// password key in two steps; older bags in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KeybagClassKey {
    uint32_t protectionClass = 0;  // CLAS
    uint32_t wrap = 0;             // WRAP: bit 2 set = wrapped with the password key
    uint32_t keyType = 0;          // KTYP: 0 AES, 1 Curve25519
    std::vector<uint8_t> uuid;
    std::vector<uint8_t> wrappedKey;  // WPKY

    bool WrappedByPassword() const { return (wrap & 2u) != 0; }
};

struct Keybag {
    uint32_t version = 0;  // VERS
    uint32_t type = 0;     // TYPE (1: backup)
    uint32_t wrap = 0;     // WRAP of the bag itself
    std::vector<uint8_t> uuid;
    std::vector<uint8_t> salt;  // SALT
    uint32_t iterations = 0;    // ITER
    // The first derivation step of iOS 10.2 and later; absent before.
    bool twoStep = false;
    std::vector<uint8_t> passwordSalt;  // DPSL
    uint32_t passwordIterations = 0;    // DPIC
    uint32_t passwordWrap = 0;          // DPWT
    std::vector<KeybagClassKey> classKeys;

    // The entry of `protectionClass`; null when the bag has none.
    const KeybagClassKey* ClassKey(uint32_t protectionClass) const;
};

// The most rounds a derivation step may ask for. Real bags ask 10,000,000 at
// most; a damaged or hostile one asking billions would stall the program.
constexpr uint32_t kMostKeybagRounds = 50'000'000;

// Reads a keybag. False, with the reason in `problem`, when an entry runs
// past the end, a number is not 1 to 8 bytes, the salt or the round count
// is missing or out of range, or the bag holds no class key.
bool ParseKeybag(const uint8_t* data, size_t size, Keybag& keybag, std::string& problem);
