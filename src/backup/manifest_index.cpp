#include "backup/manifest_index.h"

#include <sys/stat.h>

#include <iostream>
#include <stdexcept>

#include "backup/backup_encryption.h"
#include "backup/file_description.h"
#include "backup/folder_search.h"
#include "backup/like_pattern.h"
#include "platform/path_util.h"
#include "platform/sha1.h"
#include "platform/text_codec.h"

namespace {

// Same rows, in the same order, as "Select * From Files WHERE domain like ? and
// flags=1 and relativePath LIKE ?". The LIKE on domain cannot use the domain
// index (its collation is binary), so the matching domains are found in the
// small covering index first and only their rows are read: a full scan of a
// large manifest costs several times more. "+flags" keeps the planner off the
// flags index, which every file row shares.
constexpr const char* kLookupSql =
    "Select * From Files WHERE domain IN (Select DISTINCT domain From Files WHERE domain like ?1)"
    " and +flags=1 and relativePath LIKE ?2 ORDER BY rowid;";

// Touches the schema and the columns a lookup reads.
constexpr const char* kCheckFilesSql = "Select domain, relativePath, fileID, flags From Files LIMIT 1;";

// lstat: a dangling link named like a manifest is a manifest that cannot be read.
bool EntryExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsPlainHex(const std::string& id) {
    if (id.size() < 2) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

DBITEM_FileList* AsFileRecord(const std::unique_ptr<BaseItem>& item) {
    return static_cast<DBITEM_FileList*>(item.get());
}

}  // namespace

CFileListDB::CFileListDB() : messages_(&std::cerr) {}

std::string CFileListDB::TableName(int) {
    throw std::logic_error("The method or operation is not implemented.");
}

void CFileListDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    if (tableIndex != 0) {
        CDbSqlite::ReadRow(tableIndex, record, query);
        return;
    }
    auto file = std::make_unique<DBITEM_FileList>();
    file->fileId = query.getStringField(0);
    file->domain = query.getStringField(1);
    file->relativePath = platform::Utf8ToWide(query.getStringField(2));
    file->flags = query.getIntField(3);
    if (details_) {
        const int column = query.fieldIndex("file");
        if (column >= 0) {
            int length = 0;
            const unsigned char* blob = query.getBlobField(column, length);
            if (blob && length > 0) {
                file->description.assign(blob, blob + length);
                DecodeFileDescription(blob, static_cast<size_t>(length), *file);
            }
        }
    }
    record = std::move(file);
}

int CFileListDB::Open(const char* path, int) {
    Close();  // a manifest opened before may have been an SQLite one
    mbdb_.clear();
    problem_ = ManifestProblem::kNone;
    if (!path || !platform::DirectoryExists(path)) return Fail(ManifestProblem::kNoBackup);
    const std::string folder = path;
    // Its stores cannot be read without the password: refused, not read as garbage.
    if (BackupIsEncrypted(folder)) return Fail(ManifestProblem::kEncrypted);
    const std::string sqliteManifest = platform::JoinPath(folder, "Manifest.db");
    if (EntryExists(sqliteManifest))
        return OpenSqlite(sqliteManifest) ? 1 : Fail(ManifestProblem::kUnreadable);
    const std::string mbdbManifest = platform::JoinPath(folder, "Manifest.mbdb");
    if (EntryExists(mbdbManifest))
        return OpenMbdb(mbdbManifest) ? 1 : Fail(ManifestProblem::kUnreadable);

    mode_ = kManifestFolder;
    path_.clear();
    folder_ = platform::WithTrailingSeparator(folder);
    return 1;
}

int CFileListDB::Fail(ManifestProblem problem) {
    Close();
    mbdb_.clear();
    mode_ = -1;
    path_.clear();
    folder_.clear();
    problem_ = problem;
    return 0;
}

bool CFileListDB::OpenSqlite(const std::string& manifestPath) {
    if (!platform::FileExists(manifestPath) || !CDbSqlite::Open(manifestPath.c_str(), kManifestSqlite))
        return false;
    // Opening reads nothing yet: a file that is no database, or one without
    // the Files table, shows itself here rather than as lookups that find nothing.
    return ForEachRow(kCheckFilesSql, [](CppSQLite3Query&) {}) != 0;
}

bool CFileListDB::OpenMbdb(const std::string& manifestPath) {
    mode_ = kManifestMbdb;
    path_.clear();
    folder_ = platform::WithTrailingSeparator(platform::FolderOf(manifestPath));
    // A record cut short ends the parse; the records before it are kept.
    MbdbParseResult parsed = ParseMbdbFile(manifestPath, messages_);
    if (parsed.status != MbdbStatus::kParsed) return false;
    mbdb_ = std::move(parsed.records);
    return true;
}

bool CFileListDB::Lookup(const std::string& domainPattern, const std::string& pathPattern,
                         RecordList& records) {
    switch (mode_) {
    case kManifestSqlite:
        return RunQuery(0, kLookupSql, records, SqlParams{domainPattern, "%" + pathPattern}) != 0;
    case kManifestMbdb:
        return LookupMbdb(domainPattern, pathPattern, records);
    default:
        return false;
    }
}

// The older manifest has no query engine: the same LIKE rules are applied to
// every record, so both manifest kinds answer a pattern alike.
bool CFileListDB::LookupMbdb(const std::string& domainPattern, const std::string& pathPattern,
                             RecordList& records) const {
    const std::string relativePattern = "%" + pathPattern;
    for (const MbdbRecord& entry : mbdb_) {
        // Only regular files, as the SQLite manifest's flags=1 asks.
        if ((entry.mode & 0xF000) != 0x8000 && entry.mode != 0) continue;
        if (!LikeMatch(domainPattern, entry.domain) || !LikeMatch(relativePattern, entry.relativePath))
            continue;
        auto file = std::make_unique<DBITEM_FileList>();
        file->domain = entry.domain;
        file->relativePath = platform::Utf8ToWide(entry.relativePath);
        file->fileId = platform::Sha1Hex(entry.domain + "-" + entry.relativePath);
        file->flags = 1;
        file->lastModified = entry.lastModified;
        file->lastStatusChange = entry.created;
        file->birth = entry.created;
        file->size = static_cast<int64_t>(entry.size);
        file->SetFileNameFromPath();
        file->time = static_cast<double>(file->birth);
        records.push_back(std::move(file));
    }
    return true;
}

std::string CFileListDB::StoredPath(const std::string& fileId) const {
    switch (mode_) {
    case kManifestSqlite:
        // A file id is data: anything but hex could climb out of the backup.
        if (!IsPlainHex(fileId)) return {};
        return folder_ + fileId.substr(0, 2) + platform::kPathSeparator + fileId;
    case kManifestMbdb:
        if (!IsPlainHex(fileId)) return {};
        return folder_ + fileId;
    default:
        return fileId;
    }
}

int CFileListDB::FindFiles(const std::string& pathPattern, const std::string& domainPattern,
                           bool search, std::vector<std::string>& storedPaths) {
    std::vector<std::string> narrowPaths;
    RecordList records;
    const bool ran = Collect(false, pathPattern, domainPattern, search, records, narrowPaths);
    storedPaths.insert(storedPaths.end(), narrowPaths.begin(), narrowPaths.end());
    if (mode_ == kManifestFolder) return static_cast<int>(narrowPaths.size());
    return ran ? 1 : 0;
}

int CFileListDB::FindFileRecords(bool details, const std::string& pathPattern,
                                 const std::string& domainPattern, bool search, RecordList& records) {
    std::vector<std::string> narrowPaths;
    const size_t before = records.size();
    Collect(details, pathPattern, domainPattern, search, records, narrowPaths);
    return static_cast<int>(records.size() - before);
}

bool CFileListDB::Collect(bool details, const std::string& pathPattern,
                          const std::string& domainPattern, bool search, RecordList& records,
                          std::vector<std::string>& storedPaths) {
    if (mode_ == kManifestFolder) {
        std::vector<FolderSearchHit> hits;
        if (search) {
            hits = SearchFolder(folder_, pathPattern);
        } else if (platform::FileExists(pathPattern)) {
            hits.push_back({pathPattern, platform::FileSize(pathPattern)});
        }
        for (const FolderSearchHit& hit : hits) {
            auto file = std::make_unique<DBITEM_FileList>();
            const std::wstring wide = platform::AnsiToWide(hit.path);
            file->fileId = hit.path;
            file->relativePath = wide;
            file->storedPath = wide;
            file->size = hit.size;
            file->SetFileNameFromPath();
            records.push_back(std::move(file));
            storedPaths.push_back(hit.path);
        }
        details_ = false;
        return true;
    }

    details_ = details;
    const size_t before = records.size();
    const bool ran = Lookup(domainPattern, pathPattern, records);
    details_ = false;
    lastLookupRan_ = ran;
    // Records whose id cannot name a stored file are dropped, never guessed.
    size_t kept = before;
    for (size_t i = before; i < records.size(); ++i) {
        DBITEM_FileList* file = AsFileRecord(records[i]);
        std::string stored = StoredPath(file->fileId);
        if (stored.empty()) continue;
        file->storedPath = platform::AnsiToWide(stored);
        storedPaths.push_back(std::move(stored));
        records[kept++] = std::move(records[i]);
    }
    records.resize(kept);
    return ran;
}
