// The cryptography of encrypted backups, every primitive taken from
// OpenSSL's libcrypto: PBKDF2 for the password key, AES key unwrap
// (RFC 3394) for class and file keys, AES-256-CBC with a zero IV for the
// manifest and the stored files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "backup/secret_bytes.h"

// 32 bytes of PBKDF2-HMAC-SHA256 / -SHA1 over `secret`; false when libcrypto refuses.
bool Pbkdf2Sha256(const SecretBytes& secret, const uint8_t* salt, size_t saltSize, uint32_t rounds,
                  SecretBytes& key);
bool Pbkdf2Sha1(const SecretBytes& secret, const uint8_t* salt, size_t saltSize, uint32_t rounds,
                SecretBytes& key);

// Unwraps a key wrapped under the 32-byte `wrappingKey`. False when the
// wrapped bytes are not 24 to 520 bytes in steps of 8, or the integrity check
// fails (the wrong key: for the password key, a wrong password).
bool AesUnwrap(const SecretBytes& wrappingKey, const uint8_t* wrapped, size_t wrappedSize, SecretBytes& key);

// What to keep of a decrypted file.
struct PlainSize {
    // The size the manifest states; negative when it states none, and then
    // a valid PKCS#7 padding is cut off the end.
    int64_t bytes = -1;
};

// Decrypts the file at `source` (AES-256-CBC, zero IV, under the 32-byte
// `key`) into a new file at `target` (created 0600; it must not exist),
// cut to `size`. False, with the reason in `problem` and nothing left at
// `target`, when the source cannot be read, is not whole cipher blocks, or
// holds fewer bytes than its stated size.
bool DecryptFile(const std::string& source, const std::string& target, const SecretBytes& key, PlainSize size,
                 std::string& problem);
