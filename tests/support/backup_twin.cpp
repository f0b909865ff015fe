#include "backup_twin.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>

#include "platform/path_util.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::string contents;
    if (!platform::ReadWholeFile(path, contents)) throw std::runtime_error("cannot read " + path);
    return contents;
}

std::string Column(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

std::string WriteBackupTwin(const std::string& plainFolder, const std::string& folder, ManifestKind kind,
                            const BackupEncryption* how) {
    BackupBuilder twin(folder, kind);
    sqlite3* db = nullptr;
    const std::string manifest = platform::JoinPath(plainFolder, "Manifest.db");
    if (sqlite3_open_v2(manifest.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + manifest);
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT fileID, domain, relativePath, flags FROM Files ORDER BY rowid", -1, &statement,
                       nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const std::string id = Column(statement, 0);
        if (sqlite3_column_int(statement, 3) == 2) {
            twin.AddDirectory(Column(statement, 1), Column(statement, 2));
            continue;
        }
        const std::string stored = platform::JoinPath(platform::JoinPath(plainFolder, id.substr(0, 2)), id);
        twin.AddFile(Column(statement, 1), Column(statement, 2), ReadAll(stored));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (how) twin.Encrypt(*how);
    twin.Finish();
    std::ofstream info(platform::JoinPath(folder, "Info.plist"), std::ios::binary);
    info << ReadAll(platform::JoinPath(plainFolder, "Info.plist"));
    return folder;
}
