// The decrypted copies of one encrypted backup's files, made one by one as
// the analysis asks for them, in a folder of their own (mode 0700) under the
// run's scratch folder. The folder goes, with everything in it, when the
// last holder lets the object go: the manifest that made it, and the
// analysis result whose records came from those copies.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backup/backup_cipher.h"
#include "backup/backup_keys.h"

class DecryptedFiles {
public:
    // Null, with the reason, when the run's scratch folder cannot be made.
    static std::shared_ptr<DecryptedFiles> Make(std::shared_ptr<const BackupKeys> keys, std::string& problem);
    ~DecryptedFiles();
    DecryptedFiles(const DecryptedFiles&) = delete;
    DecryptedFiles& operator=(const DecryptedFiles&) = delete;

    const BackupKeys& keys() const { return *keys_; }
    const std::string& folder() const { return folder_; }

    // Decrypts `storedPath` under `key` as `name` (a plain file name, such
    // as the file's id) and returns the copy's path; a name decrypted before
    // gives its copy again. Empty, with the reason, when it fails.
    std::string Decrypt(const std::string& storedPath, const std::string& name, const SecretBytes& key,
                        PlainSize size, std::string& problem);
    // An empty copy under `name`, for a file of no bytes (which has no key).
    std::string Empty(const std::string& name, std::string& problem);

private:
    DecryptedFiles(std::shared_ptr<const BackupKeys> keys, std::string folder)
        : keys_(std::move(keys)), folder_(std::move(folder)) {}
    bool UsableName(const std::string& name, std::string& problem) const;

    std::shared_ptr<const BackupKeys> keys_;
    std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::string> copies_;  // name -> path
};
