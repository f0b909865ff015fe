// tarvenix-decrypt-store --make FOLDER MEGABYTES: writes an encrypted backup
// (current format, low round counts) holding one store of MEGABYTES and
// prints three lines: the backup folder, the store's stored (encrypted) file
// and its file key in hex, so that `openssl enc -d -aes-256-cbc -K KEY -iv 0`
// can decrypt the same bytes beside us.
// tarvenix-decrypt-store FOLDER: unlocks that backup and decrypts the store
// as an analysis does (manifest, then the file into the run's scratch
// folder), which is removed at exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "backup/backup_keys.h"
#include "backup/file_description.h"
#include "backup/manifest_index.h"
#include "backup_builder.h"
#include "platform/path_util.h"

namespace {

constexpr const char* kDomain = "HomeDomain";
constexpr const char* kStore = "Library/Bench/large.sqlite";

std::shared_ptr<const BackupKeys> Unlock(const std::string& folder) {
    const UnlockResult unlocked = BackupKeys::Unlock(folder, SecretBytes::FromText(BackupEncryption().password));
    if (!unlocked.keys) {
        std::fprintf(stderr, "tarvenix-decrypt-store: %s\n", unlocked.problem.c_str());
        std::exit(1);
    }
    KeepBackupKeys(folder, unlocked.keys);
    return unlocked.keys;
}

int Make(const std::string& folder, int megabytes) {
    BackupBuilder builder(folder, ManifestKind::Sqlite);
    const StoredFileInfo store = builder.Plan(kDomain, kStore);
    {
        std::filesystem::create_directories(platform::FolderOf(store.storedPath));
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
        std::ofstream out(store.storedPath, std::ios::binary);
        for (int i = 0; i < megabytes; ++i) {
            block[0] = static_cast<char>(i);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    builder.Register(kDomain, kStore);
    builder.Encrypt(BackupEncryption());
    builder.Finish();

    Unlock(folder);
    CFileListDB manifest;
    RecordList records;
    if (!manifest.Open(folder) || !manifest.Lookup(kDomain, kStore, records) || records.empty()) return 1;
    const auto& file = static_cast<const DBITEM_FileList&>(*records.front());
    // The file key, read from its description as the analysis reads it.
    int length = 0;
    FileEncryptionFacts facts;
    manifest.ForEachRow("SELECT file FROM Files WHERE fileID = ?1", [&](CppSQLite3Query& query) {
        const unsigned char* blob = query.getBlobField(0, length);
        DecodeFileEncryption(blob, static_cast<size_t>(length), facts);
    }, SqlParams{file.fileId});
    SecretBytes key;
    std::string problem;
    if (!KeptBackupKeys(folder)->FileKey(facts.archivedKey.data(), facts.archivedKey.size(), key, problem)) return 1;
    std::printf("%s\n%s\n", folder.c_str(), manifest.StoredPath(file.fileId).c_str());
    for (size_t i = 0; i < key.size(); ++i) std::printf("%02x", key.data()[i]);
    std::printf("\n");
    return 0;
}

int Decrypt(const std::string& folder) {
    Unlock(folder);
    CFileListDB manifest;
    RecordList records;
    if (!manifest.Open(folder) || !manifest.Lookup(kDomain, kStore, records) || records.empty()) return 1;
    std::string problem;
    if (manifest.ReadablePath(static_cast<const DBITEM_FileList&>(*records.front()).fileId, problem).empty()) {
        std::fprintf(stderr, "tarvenix-decrypt-store: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2], std::atoi(argv[3]));
    if (argc == 2) return Decrypt(argv[1]);
    std::fprintf(stderr,
                 "usage: tarvenix-decrypt-store --make FOLDER MEGABYTES\n"
                 "       tarvenix-decrypt-store FOLDER\n");
    return 2;
}
