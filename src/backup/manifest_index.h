// The manifest of one backup folder: which stored file is which device file.
// Three kinds: the SQLite manifest "Manifest.db" (kind 0), the older binary
// "Manifest.mbdb" (kind 1), and a plain folder of app data (kind 2), where
// lookups search the folder on disk. Only a folder with neither manifest file
// is a plain folder: a manifest that is there but cannot be read is an error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "backup/file_list_item.h"
#include "backup/manifest_file_index.h"
#include "backup/manifest_problem.h"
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
    bool OpenMbdb(const std::string& manifestPath);
    // The one pass over Files that fills the index.
    bool ReadFileRows();
    std::unique_ptr<DBITEM_FileList> SqliteFileRecord(const ManifestFileIndex::Row& row);
    std::unique_ptr<DBITEM_FileList> MbdbFileRecord(const MbdbRecord& entry) const;
    // Runs the lookup or the folder search; fills records and their stored paths.
    bool Collect(bool details, const std::string& pathPattern, const std::string& domainPattern,
                 bool search, RecordList& records, std::vector<std::string>& storedPaths);

    std::vector<MbdbRecord> mbdb_;
    ManifestFileIndex index_;
    bool details_ = false;
    bool lastLookupRan_ = true;
    ManifestProblem problem_ = ManifestProblem::kNone;
    std::ostream* messages_;
};
