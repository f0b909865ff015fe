// Writes real device backups into a folder: Info.plist (XML or binary), the
// manifest (Manifest.db with its Files table and stored files in two-hex-digit
// folders, or Manifest.mbdb with stored files named by SHA-1, or a plain
// folder of app data) and the stored files themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backup_encryptor.h"

enum class ManifestKind { Sqlite = 0, Mbdb = 1, PlainFolder = 2 };
enum class InfoPlistForm { Xml, Binary };

struct DeviceFacts {
    std::string deviceName = "Test iPhone";
    std::string productType = "iPhone10,3";
    std::string productVersion = "11.2";
    int64_t lastBackupDate = 1514808000;  // seconds since 1970, UTC
    std::string udid = "0123456789abcdef0123456789abcdef01234567";
};

struct StoredFileInfo {
    std::string domain;
    std::string relativePath;
    std::string fileId;      // 40 hex digits (plain folder: empty)
    std::string storedPath;  // where the bytes lie
    int64_t size = 0;
};

class BackupBuilder {
public:
    BackupBuilder(std::string backupFolder, ManifestKind kind);

    void WriteInfoPlist(const DeviceFacts& facts, InfoPlistForm form = InfoPlistForm::Xml);
    // Stores a file of the device; returns where it was put. For a plain folder
    // the relative path is laid out below the backup folder as it stands.
    StoredFileInfo AddFile(const std::string& domain, const std::string& relativePath,
                           const std::string& contents, int64_t modified = 1514808000);
    // Where AddFile would store this file, so a database can be built in place.
    StoredFileInfo Plan(const std::string& domain, const std::string& relativePath) const;
    // Records a file already written at Plan(...).storedPath.
    StoredFileInfo Register(const std::string& domain, const std::string& relativePath,
                            int64_t modified = 1514808000);
    // A directory entry of the manifest (Files flags 2; mbdb mode 0x4000).
    void AddDirectory(const std::string& domain, const std::string& relativePath);
    // Makes Finish write an encrypted backup: every stored file encrypted
    // under a key of its own, the keys in the manifest, Manifest.plist with
    // the keybag (and Manifest.db encrypted, as `how` says).
    void Encrypt(BackupEncryption how);
    // Writes Manifest.db or Manifest.mbdb from everything added so far.
    void Finish();

    const std::string& folder() const { return folder_; }
    const std::vector<StoredFileInfo>& files() const { return files_; }

private:
    struct Entry {
        StoredFileInfo file;
        bool directory = false;
        int64_t modified = 0;
    };
    std::string folder_;
    ManifestKind kind_;
    std::vector<StoredFileInfo> files_;
    std::vector<Entry> entries_;
    std::unique_ptr<BackupEncryptor> encryptor_;
};
