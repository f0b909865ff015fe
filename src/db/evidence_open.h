// How a database of a backup is opened without touching it. SQLite changes a
// database, or creates files beside it, when it must roll back a journal or
// read a write-ahead log. With neither beside the file we open it in place as
// immutable (no locks, no side files). With either, we copy the database and
// that file into a private folder and let SQLite do its work on the copy.
// A backup stores each file under a name of its own, so the side files of a
// database there are named by the caller; only regular files count.
#pragma once

#include <string>

namespace db {

// Where a database's side files lie; empty: beside it under SQLite's names.
struct SideFiles {
    std::string wal;      // the "-wal" file
    std::string journal;  // the "-journal" file
};

// The side files of `path` that are regular files: those `listed`, else
// those beside it. A folder or anything else under such a name is no side file.
SideFiles ExistingSideFiles(const std::string& path, const SideFiles& listed = {});

// True when `path` has a "-wal" or "-journal" (see ExistingSideFiles). A
// database whose header says WAL but has no "-wal" needs no copy: there are
// no frames to read, and an immutable open reads the file as it is.
bool NeedsPrivateCopy(const std::string& path, const SideFiles& listed = {});

// "file:<path>?mode=ro&immutable=1", the path percent-encoded where a URI
// would read it differently ('?', '#', '%', controls, non-ASCII bytes).
std::string ImmutableUri(const std::string& path);

}  // namespace db

// A private folder under platform::ScratchFolder() holding a copy of one
// database with its "-wal" or "-journal"; removed with everything in it when
// the object dies.
class ScratchCopy {
public:
    // Copies the database and its side files (see db::ExistingSideFiles).
    // Raises CppSQLite3Exception (SQLITE_CANTOPEN) when the copy cannot be made.
    explicit ScratchCopy(const std::string& databasePath, const db::SideFiles& listed = {});
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    const std::string& folder() const { return folder_; }
    // The copy of the database; its side files sit beside it under SQLite's names.
    const std::string& databasePath() const { return databasePath_; }

private:
    std::string folder_;
    std::string databasePath_;
};
