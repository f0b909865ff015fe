#include "categories/store_lookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/like_pattern.h"
#include "backup/manifest_index.h"
#include "extract/system/address_book_db.h"
#include "model/analysis_notice.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

const DBITEM_FileList& FileRecord(const std::unique_ptr<BaseItem>& item) {
    return static_cast<const DBITEM_FileList&>(*item);
}

// Where the manifest stores the file listed as `store`'s path plus `suffix`;
// empty when it lists none.
std::string ListedSideFile(CFileListDB& manifest, const DBITEM_FileList& store, const char* suffix) {
    const std::string relativePath = platform::WideToUtf8(store.relativePath) + suffix;
    RecordList records;
    manifest.FindFileRecords(false, EscapeLike(relativePath), EscapeLike(store.domain), true, records);
    for (const auto& item : records) {
        const DBITEM_FileList& side = FileRecord(item);
        // The lookup matches the path's end and ignores case; a side file is
        // the store's own path and suffix, nothing else.
        if (side.domain != store.domain || platform::WideToUtf8(side.relativePath) != relativePath) continue;
        std::string problem;
        std::string path = manifest.ReadablePath(side.fileId, problem);
        // The store is still read without a side file that cannot be decrypted.
        if (path.empty()) AppendRunLogLine("side file left out: " + relativePath + ": " + problem);
        return path;
    }
    return {};
}

// A folder (or anything but a file) under a side file's name is no side
// file: it is left out, and the run log says so.
void LogSideFilesLeftOut(const std::string& store, const db::SideFiles& listed) {
    const db::SideFiles used = db::ExistingSideFiles(store, listed);
    const std::pair<std::string, std::string> candidates[] = {
        {listed.wal.empty() ? store + "-wal" : listed.wal, used.wal},
        {listed.journal.empty() ? store + "-journal" : listed.journal, used.journal},
    };
    for (const auto& [candidate, taken] : candidates) {
        struct stat info {};
        if (taken.empty() && lstat(candidate.c_str(), &info) == 0)
            AppendRunLogLine("side file left out, not a regular file: " + candidate + " (store " + store + ")");
    }
}

// The store the manifest lists as `store`: where its bytes can be read (a
// decrypted copy in an encrypted backup), with its side files.
StoreLookup ListedStore(CFileListDB& manifest, const DBITEM_FileList& store) {
    StoreLookup found;
    found.ran = true;
    found.path = manifest.StoredPath(store.fileId);
    found.listed = store.domain + "/" + platform::WideToUtf8(store.relativePath);
    if (!platform::FileExists(found.path)) {
        found.missing = true;
        AppendRunLogLine("store listed but missing from the backup: " + found.listed + " (" + found.path + ")");
        return found;
    }
    if (manifest.encrypted()) {
        std::string problem;
        const std::string decrypted = manifest.ReadablePath(store.fileId, problem);
        if (decrypted.empty()) {
            found.undecryptable = problem;
            AppendRunLogLine("store cannot be decrypted: " + found.listed + ": " + problem);
            return found;
        }
        found.path = decrypted;
    }
    found.sides.wal = ListedSideFile(manifest, store, "-wal");
    found.sides.journal = ListedSideFile(manifest, store, "-journal");
    LogSideFilesLeftOut(found.path, found.sides);
    return found;
}

// A store found in a plain folder of app data: its side files lie beside it.
StoreLookup FolderStore(std::string path) {
    StoreLookup found;
    found.ran = true;
    found.path = std::move(path);
    LogSideFilesLeftOut(found.path, found.sides);
    return found;
}

}  // namespace

StoreLookup FindStore(CFileListDB& manifest, const char* domain, const std::string& devicePath) {
    StoreLookup found;
    if (manifest.kind() == kManifestFolder) {
        std::vector<std::string> paths;
        const bool ran = manifest.FindFiles(devicePath.substr(1), manifest.folder(), true, paths) != 0;
        if (!paths.empty()) found = FolderStore(std::move(paths.front()));
        found.ran = ran;
        return found;
    }
    // A device path is a name, not a pattern: a "_" or "%" in it stands for itself.
    RecordList records;
    manifest.FindFileRecords(false, EscapeLike(devicePath), domain, true, records);
    found.ran = manifest.lastLookupRan();
    if (records.empty() && found.ran) {
        // A store at the top of its domain (an app group's) has no "/" before its name.
        const std::wstring topLevel = platform::Utf8ToWide(devicePath.substr(1));
        manifest.FindFileRecords(false, EscapeLike(devicePath.substr(1)), domain, true, records);
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const std::unique_ptr<BaseItem>& item) {
                                         return FileRecord(item).relativePath != topLevel;
                                     }),
                      records.end());
    }
    if (records.empty()) return found;
    return ListedStore(manifest, FileRecord(records.front()));
}

std::vector<StoreLookup> FindStores(CFileListDB& manifest, const char* domainPattern, const std::string& devicePath,
                                    bool& ran) {
    std::vector<StoreLookup> stores;
    if (manifest.kind() == kManifestFolder) {
        std::vector<std::string> paths;
        ran = manifest.FindFiles(devicePath.substr(1), manifest.folder(), true, paths) != 0;
        for (std::string& path : paths) stores.push_back(FolderStore(std::move(path)));
        return stores;
    }
    RecordList records;
    manifest.FindFileRecords(false, EscapeLike(devicePath), domainPattern, true, records);
    ran = manifest.lastLookupRan();
    for (const auto& record : records) stores.push_back(ListedStore(manifest, FileRecord(record)));
    return stores;
}

std::vector<StoreLookup> FindStoresByName(CFileListDB& manifest, const char* domain, const std::string& folder,
                                          const std::string& prefix, const std::string& suffix) {
    std::vector<StoreLookup> stores;
    const auto named = [&](const std::string& path) {
        const size_t slash = path.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (manifest.kind() == kManifestFolder) {
        std::vector<std::string> paths;
        // Anywhere under the folder of that name; the name is checked below.
        const bool ran = manifest.FindFiles("%" + folder + "/" + prefix + "%", manifest.folder(), true, paths) != 0;
        for (std::string& path : paths) {
            if (!named(path)) continue;
            stores.push_back(FolderStore(std::move(path)));
            stores.back().ran = ran;
        }
        return stores;
    }
    RecordList records;
    manifest.FindFileRecords(false, EscapeLike(folder + "/" + prefix) + "%" + EscapeLike(suffix), domain, true,
                             records);
    for (const auto& item : records) {
        const DBITEM_FileList& store = FileRecord(item);
        if (named(platform::WideToUtf8(store.relativePath))) stores.push_back(ListedStore(manifest, store));
    }
    return stores;
}

void NoteMissingStore(const StoreLookup& store, CategoryResult& result) {
    if (!store.missing) return;
    result.empty.kind = EmptyKind::kFileMissing;
    result.empty.file = store.path;
    result.empty.listed = store.listed;
}

void NoteUndecryptableStore(const StoreLookup& store, CategoryResult& result) {
    if (store.undecryptable.empty()) return;
    result.empty.kind = EmptyKind::kStoreUnreadable;
    result.empty.file = store.path;
    result.empty.listed = store.listed;
    result.empty.reason = "cannot be decrypted: " + store.undecryptable;
}

void NoteUnreadableStore(CDbSqlite& db, const StoreLookup& store, CategoryResult& result) {
    if (db.damage().empty() && db.SchemaReadable()) return;
    result.empty.kind = EmptyKind::kStoreUnreadable;
    result.empty.file = store.path;
    result.empty.listed = store.listed;
    const std::string& said = db.damage();
    // An encrypted file reads as random bytes: SQLite sees no database header.
    if (said.empty())
        result.empty.reason = "the file cannot be opened";
    else if (said.find("not a database") != std::string::npos)
        result.empty.reason = "not a database (encrypted, or another kind of file)";
    else
        result.empty.reason = said;
}

StoreLookup FindContactsStore(CFileListDB& manifest) {
    return FindStore(manifest, kHomeDomain, "/AddressBook.sqlitedb");
}

std::unique_ptr<CAddressBookDB> ContactsForNames(const StoreLookup& store, AnalysisEvents& events) {
    if (!store.readable()) return nullptr;
    events.Progress(10);
    auto contacts = std::make_unique<CAddressBookDB>();
    contacts->SetNotices(&events);
    contacts->SetSideFiles(store.sides);
    // Partners are only named by live numbers.
    contacts->OpenLive(store.path.c_str());
    contacts->Close();
    return contacts;
}
