// The encryption side of encrypted backups, for fixtures: a keybag whose
// class keys are wrapped under a password, files encrypted under keys of
// their own wrapped by their class key, and the manifest encrypted under
// the manifest key, laid out as the phone writes them. Round counts are low
// by default so that tests stay quick; real backups ask 10,000,000 and 10,000.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct BackupEncryption {
    std::string password = "Tarvenix fixture password";
    // iOS 10.2 and later: a SHA-256 step (DPSL, DPIC) before the SHA-1 one.
    bool twoStep = true;
    // iOS 10.2 and later: Manifest.db encrypted under "ManifestKey".
    bool encryptManifest = true;
    // Whether the encrypted Manifest.db carries PKCS#7 padding after its pages.
    bool manifestPadded = true;
    uint32_t passwordRounds = 100;  // DPIC
    uint32_t rounds = 10;           // ITER
    uint32_t protectionClass = 3;   // of every stored file
    // Relative paths whose wrapped key is spoilt, and those archived without one.
    std::set<std::string> damagedKeys;
    std::set<std::string> withoutKeys;
};

class BackupEncryptor {
public:
    explicit BackupEncryptor(BackupEncryption how);

    const BackupEncryption& how() const { return how_; }
    // Encrypts the file at `path` in place; returns its archived key (4
    // bytes of class, little-endian, then the wrapped key), or nothing when
    // the file is to go without one.
    std::vector<uint8_t> EncryptFile(const std::string& path, const std::string& relativePath);
    // Encrypts Manifest.db in place when the manifest is to be encrypted.
    void EncryptManifest(const std::string& manifestDbPath);
    // The binary Manifest.plist: keybag, manifest key, IsEncrypted.
    std::string ManifestPlist() const;
    const std::string& keybag() const { return keybag_; }

    // AES-256-CBC, zero IV, PKCS#7 padding unless `padded` is false (the
    // plaintext is then whole blocks).
    static std::string EncryptCbc(const std::vector<uint8_t>& key, const std::string& plain, bool padded = true);
    // AES key wrap (RFC 3394).
    static std::vector<uint8_t> Wrap(const std::vector<uint8_t>& wrappingKey, const std::vector<uint8_t>& key);
    static std::vector<uint8_t> RandomBytes(size_t count);

private:
    std::vector<uint8_t> ArchivedKey(uint32_t protectionClass, const std::vector<uint8_t>& key) const;

    BackupEncryption how_;
    std::vector<std::vector<uint8_t>> classKeys_;  // index = class - 1
    std::vector<uint8_t> manifestKey_;
    std::string keybag_;
};
