#include "backup/manifest_index.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "backup/backup_encryption.h"
#include "backup/backup_keys.h"
#include "backup/file_description.h"
#include "backup/folder_search.h"
#include "platform/path_util.h"
#include "platform/sha1.h"
#include "platform/text_codec.h"

namespace {

// Few file rows of a Manifest.db take fewer bytes of the file: a guess of
// the row count that errs high (past it the rows still grow as needed).
constexpr int64_t kLeastRowBytes = 128;

constexpr const char* kDescriptionSql = "Select file From Files WHERE rowid=?1;";
// SQLite's smallest page; every page size is a multiple of it.
constexpr int64_t kSmallestPageBytes = 512;

constexpr const char* kDescriptionByIdSql = "Select file From Files WHERE fileID=?1;";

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

// Empty for NULL.
std::optional<std::string_view> ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return std::nullopt;
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool IsRegularFile(const MbdbRecord& entry) { return (entry.mode & 0xF000) == 0x8000 || entry.mode == 0; }

}  // namespace

// "+flags" keeps the planner off the flags index, which every file row
// shares: the table is read straight through in rowid order.
const char kManifestFileRowsSql[] =
    "Select domain, relativePath, fileID, flags, rowid From Files WHERE +flags=1 ORDER BY rowid;";

CFileListDB::CFileListDB() : messages_(&std::cerr) {}

std::string CFileListDB::TableName(int) {
    throw std::logic_error("The method or operation is not implemented.");
}

int CFileListDB::Open(const char* path, int) {
    Close();  // a manifest opened before may have been an SQLite one
    mbdb_.clear();
    mbdbById_.clear();
    decrypted_.reset();
    problem_ = ManifestProblem::kNone;
    if (!path || !platform::DirectoryExists(path)) return Fail(ManifestProblem::kNoBackup);
    const std::string folder = path;
    if (BackupIsEncrypted(folder)) {
        // Without the keys its files read as noise: refused, not read as garbage.
        std::shared_ptr<const BackupKeys> keys = KeptBackupKeys(folder);
        if (!keys) return Fail(ManifestProblem::kEncrypted);
        std::string problem;
        decrypted_ = DecryptedFiles::Make(std::move(keys), problem);
        if (!decrypted_) {
            if (messages_) *messages_ << "encrypted backup: " << problem << '\n';
            return Fail(ManifestProblem::kUnreadable);
        }
    }
    const std::string sqliteManifest = platform::JoinPath(folder, "Manifest.db");
    if (EntryExists(sqliteManifest)) {
        const std::string readable = DecryptedManifest(sqliteManifest);
        if (readable.empty() || !OpenSqlite(readable)) return Fail(ManifestProblem::kUnreadable);
        folder_ = platform::WithTrailingSeparator(folder);  // stored files lie in the backup, not beside a copy
        return 1;
    }
    const std::string mbdbManifest = platform::JoinPath(folder, "Manifest.mbdb");
    if (EntryExists(mbdbManifest))
        return OpenMbdb(mbdbManifest) ? 1 : Fail(ManifestProblem::kUnreadable);
    // A plain folder of app data is never encrypted.
    decrypted_.reset();

    mode_ = kManifestFolder;
    path_.clear();
    folder_ = platform::WithTrailingSeparator(folder);
    return 1;
}

int CFileListDB::Fail(ManifestProblem problem) {
    Close();
    mbdb_.clear();
    mbdbById_.clear();
    decrypted_.reset();
    mode_ = -1;
    path_.clear();
    folder_.clear();
    problem_ = problem;
    return 0;
}

std::string CFileListDB::DecryptedManifest(const std::string& manifestPath) {
    // Before iOS 10.2 an encrypted backup kept its manifest plain.
    if (!decrypted_ || decrypted_->keys().ManifestKey().empty()) return manifestPath;
    // A database is whole pages: a stored size of whole pages was encrypted
    // without padding, and its last bytes, which may look like padding, are
    // the last page's. Otherwise the padding after the pages is cut.
    const int64_t storedBytes = platform::FileSize(manifestPath);
    const PlainSize size{storedBytes > 0 && storedBytes % kSmallestPageBytes == 0 ? storedBytes : -1};
    std::string problem;
    const std::string copy =
        decrypted_->Decrypt(manifestPath, "Manifest.db", decrypted_->keys().ManifestKey(), size, problem);
    if (copy.empty() && messages_) *messages_ << "Manifest.db cannot be decrypted: " << problem << '\n';
    return copy;
}

bool CFileListDB::OpenSqlite(const std::string& manifestPath) {
    if (!platform::FileExists(manifestPath) || !CDbSqlite::Open(manifestPath.c_str(), kManifestSqlite))
        return false;
    // Opening reads nothing yet: a file that is no database, or one without
    // the Files table, shows itself here rather than as lookups that find nothing.
    return ReadFileRows();
}

bool CFileListDB::ReadFileRows() {
    index_.Clear();
    // Each row also holds an archived description, so the file's size bounds
    // the rows and their texts from above: room made once is not copied as
    // it grows, and what is not used is never touched.
    const int64_t fileBytes = std::max<int64_t>(platform::FileSize(path_), 0);
    index_.Reserve(static_cast<size_t>(fileBytes / kLeastRowBytes), static_cast<size_t>(fileBytes / 4));
    sqlite3* db = db_ ? db_->handle() : nullptr;
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, kManifestFileRowsSql, -1, &statement, nullptr) != SQLITE_OK) return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // A NULL domain or path (no text) never matches a LIKE: no lookup could give it.
        const std::optional<std::string_view> domain = ColumnText(statement, 0);
        const std::optional<std::string_view> relativePath = ColumnText(statement, 1);
        if (!domain || !relativePath) continue;
        if (!index_.Add(*domain, *relativePath, ColumnText(statement, 2).value_or(std::string_view()),
                        sqlite3_column_int64(statement, 4))) {
            rc = SQLITE_FULL;
            break;
        }
    }
    const std::string error = rc == SQLITE_DONE ? std::string()
                              : rc == SQLITE_FULL ? std::string("too many file rows to hold")
                                                  : sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    if (!error.empty()) {
        // A damaged page midway: the rows before it are still the backup's.
        if (messages_) *messages_ << "Manifest.db: read stopped after " << index_.size() << " file rows: " << error << '\n';
        if (index_.size() == 0) return false;
    }
    index_.Finish();
    return true;
}

bool CFileListDB::OpenMbdb(const std::string& manifestPath) {
    mode_ = kManifestMbdb;
    path_.clear();
    folder_ = platform::WithTrailingSeparator(platform::FolderOf(manifestPath));
    // A record cut short ends the parse; the records before it are kept.
    MbdbParseResult parsed = ParseMbdbFile(manifestPath, messages_);
    if (parsed.status != MbdbStatus::kParsed) return false;
    mbdb_ = std::move(parsed.records);
    index_.Clear();
    index_.Reserve(mbdb_.size(), 0);
    for (size_t i = 0; i < mbdb_.size(); ++i) {
        // Only regular files, as the SQLite manifest's flags=1 asks.
        if (!IsRegularFile(mbdb_[i])) continue;
        if (!index_.Add(mbdb_[i].domain, mbdb_[i].relativePath, {}, static_cast<int64_t>(i))) {
            if (messages_) *messages_ << "Manifest.mbdb: too many records to hold; kept " << index_.size() << '\n';
            break;
        }
    }
    index_.Finish();
    return true;
}

bool CFileListDB::Lookup(const std::string& domainPattern, const std::string& pathPattern,
                         RecordList& records) {
    if (mode_ != kManifestSqlite && mode_ != kManifestMbdb) return false;
    for (uint32_t index : index_.Lookup(domainPattern, pathPattern)) {
        const ManifestFileIndex::Row& row = index_.row(index);
        if (mode_ == kManifestSqlite)
            records.push_back(SqliteFileRecord(row));
        else
            records.push_back(MbdbFileRecord(mbdb_[static_cast<size_t>(row.source)]));
    }
    return true;
}

std::unique_ptr<DBITEM_FileList> CFileListDB::SqliteFileRecord(const ManifestFileIndex::Row& row) {
    auto file = std::make_unique<DBITEM_FileList>();
    file->fileId = std::string(index_.fileId(row));
    file->domain = index_.domain(row);
    file->relativePath = platform::Utf8ToWide(index_.relativePath(row));
    file->flags = 1;
    if (!details_) return file;
    // The archived description is large and seldom asked for: read per record.
    ForEachRow(kDescriptionSql, [&file](CppSQLite3Query& query) {
        int length = 0;
        const unsigned char* blob = query.getBlobField(0, length);
        if (!blob || length <= 0) return;
        file->description.assign(blob, blob + length);
        DecodeFileDescription(blob, static_cast<size_t>(length), *file);
    }, SqlParams{row.source});
    return file;
}

std::unique_ptr<DBITEM_FileList> CFileListDB::MbdbFileRecord(const MbdbRecord& entry) const {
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
    return file;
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

std::string CFileListDB::ReadablePath(const std::string& fileId, std::string& problem) {
    StoredFile file;
    if (!NoteStoredFile(fileId, file, problem)) return {};
    return ReadableCopy(file, decrypted_.get(), problem);
}

bool CFileListDB::NoteStoredFile(const std::string& fileId, StoredFile& file, std::string& problem) {
    file = StoredFile{};
    file.fileId = fileId;
    file.storedPath = StoredPath(fileId);
    if (file.storedPath.empty()) {
        problem = "no stored file has the id " + fileId;
        return false;
    }
    if (!decrypted_ || mode_ == kManifestFolder) return true;
    file.encrypted = true;
    if (mode_ == kManifestSqlite) {
        FileEncryptionFacts facts;
        bool described = false;
        ForEachRow(kDescriptionByIdSql, [&](CppSQLite3Query& query) {
            int length = 0;
            const unsigned char* blob = query.getBlobField(0, length);
            if (!described && blob && length > 0)
                described = DecodeFileEncryption(blob, static_cast<size_t>(length), facts);
        }, SqlParams{fileId});
        if (!described) {
            problem = "the manifest holds no readable description of the file";
            return false;
        }
        file.size = facts.size;
        if (!facts.archivedKey.empty()) {
            // 4 bytes of class, little-endian, then the wrapped key.
            if (facts.archivedKey.size() < 4) {
                problem = "the key is shorter than its class";
                return false;
            }
            const std::vector<uint8_t>& archived = facts.archivedKey;
            file.protectionClass = static_cast<uint32_t>(archived[0]) | static_cast<uint32_t>(archived[1]) << 8 |
                                   static_cast<uint32_t>(archived[2]) << 16 | static_cast<uint32_t>(archived[3]) << 24;
            file.wrappedKey.assign(archived.begin() + 4, archived.end());
        }
        return true;
    }
    if (mbdbById_.empty()) {
        mbdbById_.reserve(mbdb_.size());
        for (size_t i = 0; i < mbdb_.size(); ++i)
            mbdbById_.emplace(platform::Sha1Hex(mbdb_[i].domain + "-" + mbdb_[i].relativePath), i);
    }
    const auto found = mbdbById_.find(fileId);
    if (found == mbdbById_.end()) {
        problem = "the manifest holds no record of the file";
        return false;
    }
    const MbdbRecord& record = mbdb_[found->second];
    file.size = static_cast<int64_t>(std::min<uint64_t>(record.size, INT64_MAX));
    // The record's key field: 4 bytes of class, then the wrapped key.
    if (record.encryptionKey.size() > 4) {
        file.protectionClass = record.protectionClass;
        file.wrappedKey.assign(record.encryptionKey.begin() + 4, record.encryptionKey.end());
    }
    return true;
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
