// The manifest of one backup folder: which stored file is which device file.
// Three kinds: the SQLite manifest "Manifest.db" (kind 0), the older binary
// "Manifest.mbdb" (kind 1), and a plain folder of app data (kind 2), where
// lookups search the folder on disk. Only a folder with neither manifest file
// is a plain folder: a manifest that is there but cannot be read is an error.
// An encrypted backup opens once its keys are kept (see backup_keys.h): its
// manifest and the files asked for are read from decrypted copies in the
// run's scratch folder, never written beside the backup.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/decrypted_files.h"
#include "backup/file_list_item.h"
#include "backup/manifest_file_index.h"
#include "backup/manifest_problem.h"
#include "backup/stored_file.h"
#include "backup/mbdb_file.h"
#include "db/db_sqlite.h"

enum ManifestFormat : int { kManifestSqlite = 0, kManifestMbdb = 1, kManifestFolder = 2 };

// The one query that reads every file row of a Manifest.db, in its order.
extern const char kManifestFileRowsSql[];

class CFileListDB : public CDbSqlite {
public:
    CFileListDB();

    // Not used for the manifest; raises std::logic_error.
    std::string TableName(int tableIndex) override;
    // `path` is the backup folder; `mode` is ignored, the kind is recognised.
    // 0 when the folder is not there or its manifest does not open;
    // problem() then says why.
    int Open(const char* path, int mode) override;
    int Open(const std::string& backupFolder) { return Open(backupFolder.c_str(), 0); }

    int kind() const { return mode_; }
    ManifestProblem problem() const { return problem_; }
    void setDetails(bool details) { details_ = details; }
    // Where the older manifest's parse messages go (standard error by default;
    // never standard output, which carries a command's JSON lines).
    void setMessageStream(std::ostream* messages) { messages_ = messages; }
    // False when the last lookup could not read the manifest (no records then
    // does not mean no match).
    bool lastLookupRan() const { return lastLookupRan_; }

    // Records whose domain matches `domainPattern` and whose relative path ends
    // in `pathPattern` (LIKE rules, a backslash escaping the next character),
    // in the manifest's order. Answered from the file rows read once at Open.
    // False for a plain folder.
    bool Lookup(const std::string& domainPattern, const std::string& pathPattern,
                RecordList& records);
    // Where the stored file of that id lies; empty for an id that is not plain hex.
    std::string StoredPath(const std::string& fileId) const;
    // Where the file of that id can be read as the phone had it: its stored
    // path, or in an encrypted backup a decrypted copy, made on the first
    // call. Empty, with the reason in `problem`, when it cannot be decrypted.
    std::string ReadablePath(const std::string& fileId, std::string& problem);
    // What ReadablePath needs of the file, noted for later: a record can
    // keep it and have the file made readable only when it is used (see
    // stored_file.h). False, with the reason, when the manifest does not
    // describe the file.
    bool NoteStoredFile(const std::string& fileId, StoredFile& file, std::string& problem);
    bool encrypted() const { return decrypted_ != nullptr; }
    // The decrypted copies made so far; a holder keeps them on disk (null
    // for a backup that is not encrypted).
    std::shared_ptr<DecryptedFiles> decryptedFiles() const { return decrypted_; }
    // Kinds 0 and 1: 1 when the lookup ran (even without a match), else 0.
    // Plain folder: the number of paths found.
    int FindFiles(const std::string& pathPattern, const std::string& domainPattern, bool search,
                  std::vector<std::string>& storedPaths);
    // As FindFiles, giving records with their stored paths; returns the count.
    int FindFileRecords(bool details, const std::string& pathPattern,
                        const std::string& domainPattern, bool search, RecordList& records);

private:
    int Fail(ManifestProblem problem);
    bool OpenSqlite(const std::string& manifestPath);
    // The decrypted copy of an encrypted Manifest.db; empty when it fails.
    std::string DecryptedManifest(const std::string& manifestPath);
    bool OpenMbdb(const std::string& manifestPath);
    // The one pass over Files that fills the index.
    bool ReadFileRows();
    std::unique_ptr<DBITEM_FileList> SqliteFileRecord(const ManifestFileIndex::Row& row);
    std::unique_ptr<DBITEM_FileList> MbdbFileRecord(const MbdbRecord& entry) const;
    // Runs the lookup or the folder search; fills records and their stored paths.
    bool Collect(bool details, const std::string& pathPattern, const std::string& domainPattern,
                 bool search, RecordList& records, std::vector<std::string>& storedPaths);

    std::vector<MbdbRecord> mbdb_;
    std::unordered_map<std::string, size_t> mbdbById_;  // built when first needed
    std::shared_ptr<DecryptedFiles> decrypted_;
    ManifestFileIndex index_;
    bool details_ = false;
    bool lastLookupRan_ = true;
    ManifestProblem problem_ = ManifestProblem::kNone;
    std::ostream* messages_;
};
