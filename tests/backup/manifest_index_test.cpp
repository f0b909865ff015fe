// The manifest index answers domain and path patterns alike for the SQLite
// manifest and the older binary one, finds files in plain folders, and never
// changes the backup it reads.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "backup/manifest_index.h"
#include "backup_builder.h"
#include "folder_fingerprint.h"
#include "platform/text_codec.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Views a record as the file-list item these tests expect it to be.
const DBITEM_FileList& File(const std::unique_ptr<BaseItem>& item) {
    return static_cast<const DBITEM_FileList&>(*item);
}

// A set ignores order and duplicates, so comparisons here look only at which paths were found.
std::set<std::string> RelativePaths(const RecordList& records) {
    std::set<std::string> paths;
    for (const auto& item : records) paths.insert(platform::WideToUtf8(File(item).relativePath));
    return paths;
}

// One small device: the same files whatever the manifest kind.
void AddDeviceFiles(BackupBuilder& builder) {
    builder.AddDirectory("HomeDomain", "Library/SMS");
    // Only sms.db gets a fixed time, which is checked later as birth, lastModified and time; its
    // contents are 8 bytes long.
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "messages", 1500000000);
    builder.AddFile("HomeDomain", "Library/SMS/sms.db-wal", "wal");
    // The lower-case domain checks that domain patterns ignore case.
    builder.AddFile("homedomain", "Library/Notes/notes.sqlite", "notes");
    builder.AddFile("AppDomain-com.apple.mobilesafari", "Library/Safari/History.db", "history");
    builder.AddFile("MediaDomain", "Media/Recordings/Audio/one.m4a", "m4a");
    builder.AddFile("AppDomain-com.tencent.xin", "Documents/0123abcd/DB/MM.sqlite", "mm");
    // Quotes in the domain and the path check that patterns are matched as plain text.
    builder.AddFile("App'Domain", "Library/it's.db", "quoted");
}

class ManifestKinds : public ::testing::TestWithParam<ManifestKind> {
protected:
    void SetUp() override {
        BackupBuilder builder(folder_.Sub("backup"), GetParam());
        AddDeviceFiles(builder);
        builder.Finish();
        // Before every test the same device files are built under the kind the parameter names.
        ASSERT_EQ(manifest_.Open(folder_.Sub("backup")), 1);
    }
    TempFolder folder_;
    CFileListDB manifest_;
};

struct LookupCase {
    const char* domain;
    const char* path;
    std::set<std::string> expected;
};

TEST_P(ManifestKinds, PatternsMatchAlikeInBothManifests) {
    // A path pattern matches the end of relativePath, so /sms.db leaves out sms.db-wal, and /SMS
    // reaches only the folder entry, which gives nothing.
    const LookupCase cases[] = {
        {"HomeDomain", "/sms.db", {"Library/SMS/sms.db"}},  // not sms.db-wal
        {"HomeDomain", "/notes.sqlite", {"Library/Notes/notes.sqlite"}},  // domain ignores case
        {"%.apple.mobilesafari", "Library/Safari/History.db", {"Library/Safari/History.db"}},
        {"%MediaDomain%", "/Audio/%", {"Media/Recordings/Audio/one.m4a"}},
        {"%.tencent.xin", "0123abcd/%.sqlite", {"Documents/0123abcd/DB/MM.sqlite"}},
        {"%HomeDomain", "/sms.db", {"Library/SMS/sms.db"}},
        {"HomeDomain", "/SMS", {}},  // a folder entry is not a file
        {"Home'Domain", "/sms.db", {}},
        {"App'Domain", "/it's.db", {"Library/it's.db"}},
        {"%' or '1'='1", "%", {}},
    };
    for (const LookupCase& c : cases) {
        RecordList records;
        // Lookup returns true even when nothing matches, and an empty set is then expected.
        EXPECT_TRUE(manifest_.Lookup(c.domain, c.path, records)) << c.domain << " " << c.path;
        EXPECT_EQ(RelativePaths(records), c.expected) << c.domain << " " << c.path;
    }
}

TEST_P(ManifestKinds, StoredPathsNameTheFilesBySha1) {
    std::vector<std::string> paths;
    EXPECT_EQ(manifest_.FindFiles("/sms.db", "HomeDomain", true, paths), 1);
    ASSERT_EQ(paths.size(), 1u);
    const std::string id = "3d0d7e5fb2ce288813306e4d4636395e047a3d28";
    // The SQLite layout stores each file in a subfolder named after the first two characters of
    // its ID, while the older layout keeps the files flat in the backup folder.
    const std::string expected = GetParam() == ManifestKind::Sqlite
                                     ? folder_.Sub("backup") + "/3d/" + id
                                     : folder_.Sub("backup") + "/" + id;
    EXPECT_EQ(paths[0], expected);
    std::string contents;
    // Reading the stored file back shows that the path leads to the real contents.
    std::ifstream(paths[0]) >> contents;
    EXPECT_EQ(contents, "messages");

    RecordList records;
    EXPECT_EQ(manifest_.FindFileRecords(true, "/sms.db", "HomeDomain", true, records), 1);
    const DBITEM_FileList& file = File(records[0]);
    EXPECT_EQ(file.fileId, id);
    // 8 is the length of "messages".
    EXPECT_EQ(file.size, 8);
    EXPECT_EQ(file.birth, 1500000000);
    EXPECT_EQ(file.lastModified, 1500000000);
    EXPECT_EQ(file.fileName, L"sms.db");
    // time holds the same instant as a double.
    EXPECT_EQ(file.time, 1500000000.0);
}

TEST_P(ManifestKinds, ReadingNeverChangesTheBackup) {
    const FolderFingerprint before = FingerprintFolder(folder_.Sub("backup"));
    // Opening twice shows that a later Open also leaves the folder unchanged, not only the first.
    for (int i = 0; i < 2; ++i) {
        CFileListDB again;
        ASSERT_EQ(again.Open(folder_.Sub("backup")), 1);
        RecordList records;
        again.FindFileRecords(true, "%", "%", true, records);
        // Seven files were added; the SMS folder entry is not counted.
        EXPECT_EQ(records.size(), 7u);
        again.Close();
    }
    // The fixture's own manifest is closed too before the fingerprint is taken, so any change made
    // on close would show.
    manifest_.Close();
    EXPECT_EQ(FingerprintFolder(folder_.Sub("backup")), before);
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestKinds,
                         ::testing::Values(ManifestKind::Sqlite, ManifestKind::Mbdb),
                         [](const auto& param) {
                             return param.param == ManifestKind::Sqlite ? "Sqlite" : "Mbdb";
                         });

TEST(ManifestIndex, RecognisesTheKindOfAFolder) {
    TempFolder folder;
    BackupBuilder both(folder.Sub("both"), ManifestKind::Sqlite);
    both.Finish();
    // With both manifests present the SQLite one is chosen; this Manifest.mbdb is only four
    // letters of text, not a real mbdb.
    std::ofstream(folder.Sub("both/Manifest.mbdb")) << "mbdb";
    BackupBuilder older(folder.Sub("older"), ManifestKind::Mbdb);
    older.Finish();
    // A folder with neither manifest opens as a plain folder.
    fs::create_directories(folder.Sub("plain"));

    const std::pair<const char*, int> cases[] = {
        {"both", kManifestSqlite}, {"older", kManifestMbdb}, {"plain", kManifestFolder}};
    for (const auto& [name, kind] : cases) {
        CFileListDB manifest;
        EXPECT_EQ(manifest.Open(folder.Sub(name)), 1) << name;
        EXPECT_EQ(manifest.kind(), kind) << name;
    }
}

TEST(ManifestIndex, FileIdsThatAreNoHexNeverLeaveTheBackup) {
    TempFolder folder;
    BackupBuilder builder(folder.Sub("backup"), ManifestKind::Sqlite);
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "x");
    builder.Finish();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.Sub("backup/Manifest.db").c_str(), &db), SQLITE_OK);
    // Adds a row whose file ID is a relative path leading outside the backup folder.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO Files VALUES ('../../../etc/passwd', 'HomeDomain', "
                           "'Library/SMS/evil.db', 1, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    CFileListDB manifest;
    ASSERT_EQ(manifest.Open(folder.Sub("backup")), 1);
    // An ID like this gives no stored path at all.
    EXPECT_EQ(manifest.StoredPath("../../../etc/passwd"), "");
    RecordList records;
    // The "%" pattern would also match evil.db, yet only the real file comes back, so the row with
    // the non-hex ID is dropped.
    EXPECT_EQ(manifest.FindFileRecords(false, "%", "HomeDomain", true, records), 1);
    EXPECT_EQ(RelativePaths(records), std::set<std::string>{"Library/SMS/sms.db"});
}

TEST(ManifestIndex, AManifestThatCannotBeReadIsAnErrorNotAPlainFolder) {
    TempFolder folder;
    struct BrokenCase {
        const char* name;
        const char* manifest;  // written with `contents`, or made a folder when null
        const char* contents;
    };
    const BrokenCase cases[] = {
        {"db-not-a-database", "Manifest.db", "ZZZZ not a database ZZZZ"},
        {"db-empty", "Manifest.db", ""},
        {"db-folder", "Manifest.db", nullptr},
        {"mbdb-wrong-magic", "Manifest.mbdb", "garbage"},
        {"mbdb-empty", "Manifest.mbdb", ""},
        {"mbdb-folder", "Manifest.mbdb", nullptr},
    };
    for (const BrokenCase& c : cases) {
        const std::string backup = folder.Sub(c.name);
        fs::create_directories(backup);
        if (c.contents)
            std::ofstream(backup + "/" + c.manifest) << c.contents;
        else
            fs::create_directories(backup + "/" + c.manifest);
        CFileListDB manifest;
        std::ostringstream messages;
        // The manifest writes its messages to this stream, which the test does not examine.
        manifest.setMessageStream(&messages);
        // Open returns 0 for each broken manifest and must not fall back to treating the folder as
        // plain, which would hide that the manifest exists but cannot be read.
        EXPECT_EQ(manifest.Open(backup), 0) << c.name;
        EXPECT_EQ(manifest.problem(), ManifestProblem::kUnreadable) << c.name;
        EXPECT_NE(manifest.kind(), kManifestFolder) << c.name;
    }
    CFileListDB missing;
    // A folder that does not exist is reported as a different problem from an unreadable manifest.
    EXPECT_EQ(missing.Open(folder.Sub("missing")), 0);
    EXPECT_EQ(missing.problem(), ManifestProblem::kNoBackup);
}

TEST(ManifestIndex, PlainFolderIsSearchedOnDisk) {
    TempFolder folder;
    BackupBuilder builder(folder.Sub("plain"), ManifestKind::PlainFolder);
    builder.AddFile("", "Documents/0123abcd/DB/MM.sqlite", "mm");
    builder.AddFile("", "Documents/0123abcd/DB/WCDB_Contact.sqlite", "contacts");
    builder.AddFile("", "Documents/0123abcd/Audio/1.aud", "a");
    // A link from Documents back to itself: the walk must neither loop nor find files twice.
    fs::create_directory_symlink(folder.Sub("plain/Documents"), folder.Sub("plain/Documents/loop"));
    const std::string root = folder.Sub("plain");

    CFileListDB manifest;
    ASSERT_EQ(manifest.Open(root), 1);
    EXPECT_EQ(manifest.kind(), kManifestFolder);
    RecordList none;
    // A plain folder has no index, so Lookup answers false.
    EXPECT_FALSE(manifest.Lookup("%", "%", none));

    // Backslashes in a pattern act as path separators and a doubled slash still matches; /MM finds
    // nothing because the name at the end must match whole. The results are full paths on disk.
    const std::pair<const char*, std::set<std::string>> cases[] = {
        {"\\DB\\WCDB_Contact.sqlite", {root + "/Documents/0123abcd/DB/WCDB_Contact.sqlite"}},
        {"%.sqlite",
         {root + "/Documents/0123abcd/DB/MM.sqlite", root + "/Documents/0123abcd/DB/WCDB_Contact.sqlite"}},
        {"Audio//%", {root + "/Documents/0123abcd/Audio/1.aud"}},
        {"/MM", {}},
    };
    for (const auto& [pattern, expected] : cases) {
        std::vector<std::string> paths;
        // The returned count has to equal the number of distinct paths, so a file found twice
        // through the loop link would fail here.
        EXPECT_EQ(manifest.FindFiles(pattern, "%", true, paths), static_cast<int>(expected.size()));
        EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected) << pattern;
    }
    RecordList all;
    // An empty pattern with the first argument false lists all three files, and each size comes
    // from the file on disk.
    EXPECT_EQ(manifest.FindFileRecords(false, "", "%", true, all), 3);
    for (const auto& item : all) EXPECT_GT(File(item).size, 0);

    std::vector<std::string> exact;
    // With the third argument false, an absolute path is checked as it stands, and a path that is
    // missing gives 0.
    EXPECT_EQ(manifest.FindFiles(root + "/Documents/0123abcd/Audio/1.aud", "%", false, exact), 1);
    EXPECT_EQ(manifest.FindFiles(root + "/Documents/missing", "%", false, exact), 0);
}

}  // namespace
