#include "backup_builder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app_database.h"
#include "backup/mbdb_file.h"
#include "platform/path_util.h"
#include "platform/sha1.h"
#include "plist_writer.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

BackupBuilder::BackupBuilder(std::string backupFolder, ManifestKind kind)
    : folder_(std::move(backupFolder)), kind_(kind) {
    fs::create_directories(folder_);
}

void BackupBuilder::WriteInfoPlist(const DeviceFacts& facts, InfoPlistForm form) {
    PlistValue::Dictionary info;
    info["Build Version"] = PlistValue("15C114");
    info["Device Name"] = PlistValue(facts.deviceName);
    info["Display Name"] = PlistValue(facts.deviceName);
    info["GUID"] = PlistValue("5E4A0A6C2D1B4C3F9A8E7D6C5B4A3F21");
    info["Last Backup Date"] = PlistValue(Plist::Date{facts.lastBackupDate});
    info["Product Name"] = PlistValue("iPhone");
    info["Product Type"] = PlistValue(facts.productType);
    info["Product Version"] = PlistValue(facts.productVersion);
    info["Serial Number"] = PlistValue("F2LVN0ABCDEF");
    info["Target Identifier"] = PlistValue(facts.udid);
    info["Target Type"] = PlistValue("Device");
    info["Unique Identifier"] = PlistValue(facts.udid);
    info["iTunes Version"] = PlistValue("12.7.2.58");
    const PlistValue root(std::move(info));
    WriteFile(platform::JoinPath(folder_, "Info.plist"),
              form == InfoPlistForm::Xml ? WriteXmlPlist(root) : WriteBinaryPlist(root));
}

StoredFileInfo BackupBuilder::Plan(const std::string& domain, const std::string& relativePath) const {
    StoredFileInfo info;
    info.domain = domain;
    info.relativePath = relativePath;
    switch (kind_) {
    case ManifestKind::Sqlite:
        info.fileId = platform::Sha1Hex(domain + "-" + relativePath);
        info.storedPath = platform::JoinPath(platform::JoinPath(folder_, info.fileId.substr(0, 2)), info.fileId);
        break;
    case ManifestKind::Mbdb:
        info.fileId = platform::Sha1Hex(domain + "-" + relativePath);
        info.storedPath = platform::JoinPath(folder_, info.fileId);
        break;
    case ManifestKind::PlainFolder:
        info.storedPath = platform::JoinPath(folder_, relativePath);
        break;
    }
    return info;
}

StoredFileInfo BackupBuilder::AddFile(const std::string& domain, const std::string& relativePath,
                                      const std::string& contents, int64_t modified) {
    const StoredFileInfo info = Plan(domain, relativePath);
    WriteFile(info.storedPath, contents);
    return Register(domain, relativePath, modified);
}

StoredFileInfo BackupBuilder::Register(const std::string& domain, const std::string& relativePath,
                                       int64_t modified) {
    StoredFileInfo info = Plan(domain, relativePath);
    if (!fs::exists(info.storedPath)) fs::create_directories(fs::path(info.storedPath).parent_path());
    std::error_code error;
    const auto size = fs::file_size(info.storedPath, error);
    info.size = error ? 0 : static_cast<int64_t>(size);
    files_.push_back(info);
    entries_.push_back({info, false, modified});
    return info;
}

void BackupBuilder::AddDirectory(const std::string& domain, const std::string& relativePath) {
    StoredFileInfo info = Plan(domain, relativePath);
    if (kind_ == ManifestKind::PlainFolder) fs::create_directories(info.storedPath);
    entries_.push_back({info, true, 0});
}

void BackupBuilder::Encrypt(BackupEncryption how) { encryptor_ = std::make_unique<BackupEncryptor>(std::move(how)); }

void BackupBuilder::Finish() {
    if (kind_ == ManifestKind::Sqlite) {
        const std::string manifestPath = platform::JoinPath(folder_, "Manifest.db");
        {
            AppDatabase manifest(manifestPath, "Manifest.sql");
            manifest.Exec("BEGIN;");
            for (const Entry& entry : entries_) {
                MbFileFields fields;
                fields.birth = fields.lastModified = fields.lastStatusChange = entry.modified;
                fields.size = entry.file.size;
                fields.mode = entry.directory ? 040755 : 0100644;
                fields.relativePath = entry.file.relativePath;
                if (encryptor_ && !entry.directory) {
                    fields.size = static_cast<int64_t>(fs::file_size(entry.file.storedPath));
                    fields.protectionClass = encryptor_->how().protectionClass;
                    fields.encryptionKey = encryptor_->EncryptFile(entry.file.storedPath, entry.file.relativePath);
                }
                const std::string blob = WriteMbFileArchive(fields);
                manifest.Insert("Files", {"fileID", "domain", "relativePath", "flags", "file"},
                                {entry.file.fileId, entry.file.domain, entry.file.relativePath,
                                 int64_t{entry.directory ? 2 : 1},
                                 std::vector<uint8_t>(blob.begin(), blob.end())});
            }
            manifest.Exec("COMMIT;");
        }
        if (encryptor_) encryptor_->EncryptManifest(manifestPath);
    } else if (kind_ == ManifestKind::Mbdb) {
        std::vector<MbdbRecord> records;
        uint64_t inode = 1000;
        for (const Entry& entry : entries_) {
            MbdbRecord record;
            record.domain = entry.file.domain;
            record.relativePath = entry.file.relativePath;
            record.mode = entry.directory ? 040755 : 0100644;
            record.inode = inode++;
            record.userId = record.groupId = 501;
            record.lastModified = record.lastAccessed = record.created = static_cast<uint32_t>(entry.modified);
            record.size = static_cast<uint64_t>(entry.file.size);
            record.protectionClass = entry.directory ? 0 : 3;
            if (!entry.directory) {
                std::string contents;
                platform::ReadWholeFile(entry.file.storedPath, contents);
                const auto digest = platform::Sha1(contents.data(), contents.size());
                record.dataHash.assign(digest.begin(), digest.end());
                if (encryptor_) {
                    record.size = contents.size();
                    record.protectionClass = static_cast<uint8_t>(encryptor_->how().protectionClass);
                    const std::vector<uint8_t> key =
                        encryptor_->EncryptFile(entry.file.storedPath, entry.file.relativePath);
                    record.encryptionKey.assign(key.begin(), key.end());
                }
            }
            records.push_back(std::move(record));
        }
        WriteFile(platform::JoinPath(folder_, "Manifest.mbdb"), EncodeMbdb(records));
    }
    if (encryptor_) WriteFile(platform::JoinPath(folder_, "Manifest.plist"), encryptor_->ManifestPlist());
}
