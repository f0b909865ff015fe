// Databases of a backup are evidence: reading them must leave their folder
// exactly as it was, while still giving the rows a journal or WAL holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/db_sqlite.h"
#include "db/evidence_open.h"
#include "db/sqlite_db.h"
#include "db/sqlite_exception.h"
#include "folder_fingerprint.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/run_scratch.h"
#include "sqlite_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Contents and modification times: equal snapshots mean nothing in the folder
// was written, created or removed.
struct Snapshot {
    FolderFingerprint contents;
    std::map<std::string, int64_t> modified;
    bool operator==(const Snapshot& other) const {
        return contents == other.contents && modified == other.modified;
    }
};

std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) {
    for (const auto& [name, print] : snapshot.contents)
        out << "\n  " << name << " " << print;
    return out;
}

Snapshot Take(const std::string& folder) {
    Snapshot snapshot;
    snapshot.contents = FingerprintFolder(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        snapshot.modified[entry.path().filename().string()] =
            int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    }
    return snapshot;
}

bool IsEmptyOrAbsent(const std::string& folder) {
    std::error_code ignored;
    return !fs::exists(folder, ignored) || fs::is_empty(folder, ignored);
}

// Points the scratch area (and so every private copy) into the test's own
// folder, where leftovers can be seen.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        fs::create_directories(folder);
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpdir() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

const char kSchema[] = "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT, pad BLOB);";

std::string InsertRows(const std::string& prefix, int count, int padBytes) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
           ") INSERT INTO t(v, pad) SELECT '" + prefix + "' || i, zeroblob(" + std::to_string(padBytes) +
           ") FROM n;";
}

std::vector<std::string> Values(const std::string& prefix, int count) {
    std::vector<std::string> values;
    for (int i = 1; i <= count; ++i)
        values.push_back(prefix + std::to_string(i));
    return values;
}

std::vector<std::string> ReadValues(CppSQLite3DB& db) {
    std::vector<std::string> values;
    for (CppSQLite3Query q = db.execQuery("SELECT v FROM t ORDER BY id;"); !q.eof(); q.nextRow())
        values.push_back(q.getStringField(0));
    return values;
}

int64_t SizeOf(const std::string& path) { return platform::FileSize(path); }

// Each builder leaves one database at `db` as a device would have left it,
// using `work` for its writer, and returns the rows a reader must see.
using Builder = std::vector<std::string> (*)(const std::string& work, const std::string& db);

std::vector<std::string> BuildRollback(const std::string&, const std::string& db) {
    dbtest::MakeDatabase(db, std::string(kSchema) + InsertRows("live-", 20, 100));
    return Values("live-", 20);
}

// A writer that crashed mid-transaction: its changes already spilled into the
// file, the original pages only in the hot journal.
std::vector<std::string> BuildHotJournal(const std::string& work, const std::string& db) {
    const std::string source = platform::JoinPath(work, "writer.db");
    dbtest::Writer writer(source);
    writer.Exec("PRAGMA journal_mode=DELETE; PRAGMA cache_size=10;");
    writer.Exec(std::string(kSchema) + InsertRows("live-", 20, 500));
    const std::string committed = dbtest::ReadBytes(source);
    writer.Exec("BEGIN; DELETE FROM t;" + InsertRows("junk-", 300, 2000));
    dbtest::CopyBytes(source, db);
    dbtest::CopyBytes(source + "-journal", db + "-journal");
    writer.Exec("ROLLBACK;");
    EXPECT_NE(dbtest::ReadBytes(db), committed) << "the transaction never reached the file";
    return Values("live-", 20);
}

// Committed rows that live only in the log: the writer is caught before it
// checkpoints.
std::vector<std::string> BuildWalFrames(const std::string& work, const std::string& db, bool withShm) {
    const std::string source = platform::JoinPath(work, "writer.db");
    dbtest::Writer writer(source);
    writer.Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    writer.Exec(std::string(kSchema) + InsertRows("live-", 30, 300));
    writer.Exec("DELETE FROM t WHERE id > 25;");
    dbtest::CopyBytes(source, db);
    dbtest::CopyBytes(source + "-wal", db + "-wal");
    if (withShm)
        dbtest::CopyBytes(source + "-shm", db + "-shm");
    EXPECT_GT(SizeOf(db + "-wal"), 32) << "no frames in the log";
    return Values("live-", 25);
}

std::vector<std::string> BuildWalWithoutShm(const std::string& work, const std::string& db) {
    return BuildWalFrames(work, db, false);
}

std::vector<std::string> BuildWalWithStaleShm(const std::string& work, const std::string& db) {
    return BuildWalFrames(work, db, true);
}

// Closed cleanly in WAL mode: the header still says WAL, the log is gone.
std::vector<std::string> BuildWalHeaderOnly(const std::string&, const std::string& db) {
    dbtest::MakeDatabase(db, "PRAGMA journal_mode=WAL;" + std::string(kSchema) + InsertRows("live-", 12, 100));
    const std::string bytes = dbtest::ReadBytes(db);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[19], 2);
    EXPECT_FALSE(platform::PathExists(db + "-wal"));
    return Values("live-", 12);
}

// journal_mode=TRUNCATE leaves an empty journal behind.
std::vector<std::string> BuildWithEmptyJournal(const std::string& work, const std::string& db) {
    auto rows = BuildRollback(work, db);
    dbtest::WriteBytes(db + "-journal", "");
    return rows;
}

struct EvidenceCase {
    const char* label;
    const char* fileName;
    Builder build;
    bool readsCopy;
};

const EvidenceCase kCases[] = {
    {"rollback database", "plain.db", BuildRollback, false},
    {"hot journal of a crashed writer", "crashed.db", BuildHotJournal, true},
    {"WAL frames without -shm", "wal.db", BuildWalWithoutShm, true},
    {"WAL frames with a stale -shm", "walshm.db", BuildWalWithStaleShm, true},
    {"WAL header without -wal", "walclean.db", BuildWalHeaderOnly, false},
    {"leftover empty journal", "truncated.db", BuildWithEmptyJournal, true},
    {"URI characters in the name", "we?ird #1 100%25.db", BuildRollback, false},
    {"Latin-1 bytes in the name", "caf\xE9.db", BuildRollback, false},
    {"UTF-8 name with WAL frames", "caf\xC3\xA9 \xE6\x97\xA5.db", BuildWalWithoutShm, true},
};

class EvidenceOpen : public ::testing::Test {
protected:
    // A fresh work, evidence and scratch folder per case.
    struct Place {
        std::string work, evidence, scratch, db;
    };
    Place Prepare(const EvidenceCase& c, int n) {
        const std::string base = root_.Sub("case" + std::to_string(n));
        Place place{base + "/work", base + "/evidence", base + "/scratch", ""};
        fs::create_directories(place.work);
        fs::create_directories(place.evidence);
        fs::create_directories(place.scratch);
        place.db = platform::JoinPath(place.evidence, c.fileName);
        return place;
    }

    TempFolder root_;
};

TEST_F(EvidenceOpen, ReadsLiveRowsAndLeavesTheFolderAsItWas) {
    int n = 0;
    for (const EvidenceCase& c : kCases) {
        SCOPED_TRACE(c.label);
        const Place place = Prepare(c, n++);
        const ScopedTmpdir tmpdir(place.scratch);
        const std::vector<std::string> expected = c.build(place.work, place.db);
        const Snapshot before = Take(place.evidence);

        std::string copyFolder;
        {
            CppSQLite3DB db;
            db.open(place.db);
            EXPECT_EQ(db.readsPrivateCopy(), c.readsCopy);
            EXPECT_EQ(ReadValues(db), expected);
            // While open, too: SQLite makes its side files at open and drops them at close.
            EXPECT_EQ(Take(place.evidence), before);
            copyFolder = db.privateCopyFolder();
            if (c.readsCopy) {
                EXPECT_EQ(copyFolder.rfind(platform::RunScratchFolder() + "/", 0), 0u) << copyFolder;
            }
            db.close();
        }
        EXPECT_EQ(Take(place.evidence), before);
        EXPECT_TRUE(IsEmptyOrAbsent(platform::RunScratchFolder())) << "private copy left behind";
    }
}

// Run `check` as a user who cannot write the folder; returns its exit code,
// or -1 when no such user can be had. As root a folder's mode means nothing,
// so a child gives up root first.
template <typename Check>
int RunWithoutWriteAccess(Check&& check) {
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(77);
        int code = 3;
        try {
            code = check();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status) == 77 ? -1 : WEXITSTATUS(status);
}

TEST_F(EvidenceOpen, ReadsFromAFolderItCannotWrite) {
    fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    int n = 0;
    for (const EvidenceCase& c : kCases) {
        SCOPED_TRACE(c.label);
        const Place place = Prepare(c, n++);
        const std::vector<std::string> expected = c.build(place.work, place.db);
        fs::permissions(fs::path(place.evidence).parent_path(), fs::perms::owner_all | fs::perms::group_exec |
                                                                  fs::perms::others_exec);
        for (const auto& entry : fs::directory_iterator(place.evidence))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(place.evidence, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);  // 0555
        fs::permissions(place.scratch, fs::perms::all);
        const ScopedTmpdir tmpdir(place.scratch);
        const Snapshot before = Take(place.evidence);

        const int result = RunWithoutWriteAccess([&] {
            CppSQLite3DB db;
            db.open(place.db);
            if (ReadValues(db) != expected)
                return 1;
            db.close();
            return IsEmptyOrAbsent(platform::RunScratchFolder()) ? 0 : 2;
        });
        if (result == -1)
            GTEST_SKIP() << "no unprivileged user to run as";
        EXPECT_EQ(result, 0) << "1: wrong rows, 2: private copy left, 3: raised";
        EXPECT_EQ(Take(place.evidence), before);
    }
}

TEST_F(EvidenceOpen, ScratchCopyIsPrivateAndRemovedWithItsOwner) {
    const EvidenceCase& wal = kCases[2];
    const Place place = Prepare(wal, 0);
    const ScopedTmpdir tmpdir(place.scratch);
    wal.build(place.work, place.db);

    std::string folder;
    {
        const ScratchCopy copy(place.db);
        folder = copy.folder();
        EXPECT_EQ(platform::FolderOf(copy.databasePath()), folder + "/");
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(dbtest::ReadBytes(copy.databasePath()), dbtest::ReadBytes(place.db));
        EXPECT_EQ(dbtest::ReadBytes(copy.databasePath() + "-wal"), dbtest::ReadBytes(place.db + "-wal"));
        EXPECT_FALSE(platform::PathExists(copy.databasePath() + "-shm"));
    }
    EXPECT_FALSE(platform::PathExists(folder));

    try {
        const ScratchCopy missing(platform::JoinPath(place.evidence, "absent.db"));
        ADD_FAILURE() << "a missing database was copied";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.errorCode(), SQLITE_CANTOPEN);
    }
    EXPECT_TRUE(IsEmptyOrAbsent(platform::RunScratchFolder()));
}

// The extractor base reads evidence the same way and lets go of the copy when closed.
TEST_F(EvidenceOpen, ExtractorClosesItsPrivateCopy) {
    struct Probe : CDbSqlite {
        std::string TableName(int) override { return "t"; }
        std::string copyFolder() const { return db_ ? db_->privateCopyFolder() : std::string(); }
    };
    const EvidenceCase& hot = kCases[1];
    const Place place = Prepare(hot, 0);
    const ScopedTmpdir tmpdir(place.scratch);
    hot.build(place.work, place.db);
    const Snapshot before = Take(place.evidence);

    Probe probe;
    ASSERT_EQ(probe.Open(place.db.c_str(), 0), 1);
    RecordList tables;
    probe.ListTables("t", tables);
    EXPECT_EQ(tables.size(), 1u);
    const std::string folder = probe.copyFolder();
    EXPECT_TRUE(platform::DirectoryExists(folder));
    probe.Close();
    EXPECT_FALSE(platform::PathExists(folder));
    EXPECT_EQ(Take(place.evidence), before);
}

TEST(ImmutableUri, EncodesWhatAUriWouldReadDifferently) {
    struct Case {
        const char* path;
        const char* uri;
    };
    const Case cases[] = {
        {"/data/sms.db", "file:///data/sms.db?mode=ro&immutable=1"},
        {"backup/sms.db", "file:backup/sms.db?mode=ro&immutable=1"},
        {"/a?b#c%d e.db", "file:///a%3Fb%23c%25d e.db?mode=ro&immutable=1"},
        {"/caf\xC3\xA9\xE9.db", "file:///caf%C3%A9%E9.db?mode=ro&immutable=1"},
        {"//server/x.db", "file:////server/x.db?mode=ro&immutable=1"},
        {"/tab\there", "file:///tab%09here?mode=ro&immutable=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::ImmutableUri(c.path), c.uri);
}

}  // namespace
