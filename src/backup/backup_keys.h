// The keys of one encrypted backup, unlocked with its password: the class
// keys of its keybag and, from iOS 10.2 on, the key of its manifest. They
// live only in memory and are wiped when the last holder lets them go.
//
// While the program runs, the keys of each backup opened are kept (the
// derivation takes seconds), and dropped when that backup is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backup/secret_bytes.h"

class PlistValue;

enum class UnlockStatus {
    kUnlocked,
    kWrongPassword,
    kNotEncrypted,   // Manifest.plist does not say the backup is encrypted
    kNoKeybag,       // Manifest.plist is missing, unreadable or holds no keybag
    kDamagedKeybag,  // the keybag or the manifest key does not decode
};

// Called with 0 to 100 while the password key is derived.
using UnlockProgress = std::function<void(int percent)>;

class BackupKeys;

struct UnlockResult {
    UnlockStatus status = UnlockStatus::kNoKeybag;
    std::string problem;  // what went wrong, in one line; empty when unlocked
    std::shared_ptr<const BackupKeys> keys;
};

class BackupKeys {
public:
    // Unlocks the backup whose Manifest.plist is in `backupFolder`.
    static UnlockResult Unlock(const std::string& backupFolder, const SecretBytes& password,
                               const UnlockProgress& progress = {});
    // The same from a Manifest.plist already read.
    static UnlockResult Unlock(const PlistValue& manifestPlist, const SecretBytes& password,
                               const UnlockProgress& progress = {});

    // The key of a stored file from its archived key: 4 bytes of protection
    // class (little-endian), then the key wrapped with that class's key.
    // False, with the reason, when the class is unknown or the key does not unwrap.
    bool FileKey(const uint8_t* archivedKey, size_t size, SecretBytes& key, std::string& problem) const;
    // The same with the class given apart (the older manifest's records).
    bool FileKey(uint32_t protectionClass, const uint8_t* wrapped, size_t size, SecretBytes& key,
                 std::string& problem) const;
    // The key of Manifest.db; empty when the manifest is not encrypted
    // (backups before iOS 10.2).
    const SecretBytes& ManifestKey() const { return manifestKey_; }

private:
    std::map<uint32_t, SecretBytes> classKeys_;
    SecretBytes manifestKey_;
};

// The keys kept for the backup in `backupFolder` (any spelling of its
// path); null when it has not been unlocked in this run.
std::shared_ptr<const BackupKeys> KeptBackupKeys(const std::string& backupFolder);
void KeepBackupKeys(const std::string& backupFolder, std::shared_ptr<const BackupKeys> keys);
// Drops the kept keys of that backup; the keys are wiped once no analysis
// holds them any more.
void ForgetBackupKeys(const std::string& backupFolder);
void ForgetAllBackupKeys();
