// A store's "-wal" listed in the manifest beside it is applied to a private
// copy, so live rows only the log holds are read; the backup stays as it
// was. A folder named like a side file is left out, not fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "address_book_fixture.h"
#include "backup_builder.h"
#include "command_output.h"
#include "folder_fingerprint.h"
#include "platform/path_util.h"
#include "run_sandbox.h"

namespace {

constexpr const char* kAddressBook = "Library/AddressBook/AddressBook.sqlitedb";

// Runs the built program as a child process with analyse, the backup folder, the argument "4" and
// --json, and captures its result.
CommandOutput AnalyseContacts(const std::string& backup) {
    return RunProgram(TARVENIX_BINARY, {"analyse", backup, "4", "--json"});
}

// Collects the titles of the lines whose type is "item"; because the result is a set, a repeated
// title counts once.
std::set<std::string> ListedNames(const std::string& out) {
    std::set<std::string> names;
    for (const Json::Value& line : ParseJsonLines(out))
        if (line["type"].asString() == "item") names.insert(line["title"].asString());
    return names;
}

// An address book whose main file holds only the tables: its persons were
// written to the log after the last checkpoint, as a device leaves it.
void WriteAddressBookInLog(const std::string& path) {
    AppDatabaseOptions options;
    // WAL mode makes the store keep its changes in a separate "-wal" file.
    options.walMode = true;
    AddressBookFixture book(path, options);
    // Truncating the log first leaves the tables in the main file and an empty log, so the persons
    // added next exist only in the log.
    book.db().Exec("PRAGMA wal_checkpoint(TRUNCATE);");
    FixturePerson ada;
    ada.first = "Ada";
    ada.last = "Lovelace";
    book.AddMultiValue(book.AddPerson(ada), AddressBookFixture::kPhone, 0, "+8613800000001");
    FixturePerson alan;
    alan.first = "Alan";
    alan.last = "Turing";
    book.AddMultiValue(book.AddPerson(alan), AddressBookFixture::kPhone, 0, "+8613800000002");
    book.Close();
}

class StoreSideFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Points TARVENIX_APP_DIR at the folder that holds the binary under test.
        env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY));
        std::filesystem::create_directories(sandbox_.temp().Sub("made"));
        WriteAddressBookInLog(sandbox_.temp().Sub("made/AddressBook.sqlitedb"));
    }

    std::string Made(const std::string& suffix) {
        std::string contents;
        // Returns the bytes of the made store, or of its side file when a suffix such as "-wal" is
        // given.
        platform::ReadWholeFile(sandbox_.temp().Sub("made/AddressBook.sqlitedb" + suffix), contents);
        return contents;
    }

    RunSandbox sandbox_;
    EnvOverride env_;
};

TEST_F(StoreSideFiles, RowsOnlyInTheListedLogAreReadAndTheBackupStaysUntouched) {
    // An empty log would mean the persons had reached the main file, and the test would then prove
    // nothing.
    ASSERT_FALSE(Made("-wal").empty());
    BackupBuilder backup(sandbox_.temp().Sub("backup"), ManifestKind::Sqlite);
    backup.WriteInfoPlist(DeviceFacts{});
    backup.AddFile("HomeDomain", kAddressBook, Made(""));
    // The log is added under the store's path plus "-wal", so the manifest lists it beside the
    // store.
    backup.AddFile("HomeDomain", std::string(kAddressBook) + "-wal", Made("-wal"));
    backup.Finish();

    // Fingerprinting the folder before and after the run shows that applying the log changed
    // nothing in the backup folder.
    const FolderFingerprint before = FingerprintFolder(backup.folder());
    const CommandOutput run = AnalyseContacts(backup.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::set<std::string> names = ListedNames(run.out);
    EXPECT_EQ(names.size(), 2u) << run.out;
    for (const char* name : {"Ada", "Alan"}) {
        bool listed = false;
        // A title only has to contain the first name, since it may carry more of the person's
        // details.
        for (const std::string& title : names) listed = listed || title.find(name) != std::string::npos;
        EXPECT_TRUE(listed) << name << "\n" << run.out;
    }
    EXPECT_EQ(FingerprintFolder(backup.folder()), before);

    // Without its log the main file holds no person.
    BackupBuilder mainOnly(sandbox_.temp().Sub("main-only"), ManifestKind::Sqlite);
    mainOnly.WriteInfoPlist(DeviceFacts{});
    mainOnly.AddFile("HomeDomain", kAddressBook, Made(""));
    mainOnly.Finish();
    const CommandOutput without = AnalyseContacts(mainOnly.folder());
    ASSERT_EQ(without.code, 0) << without.err;
    EXPECT_TRUE(ListedNames(without.out).empty()) << without.out;
}

TEST_F(StoreSideFiles, AFolderNamedLikeASideFileIsLeftOutWithALogLine) {
    // The store itself written whole; beside it (plain folder) or at the
    // stored place of its listed "-wal" (manifest), a folder.
    std::filesystem::create_directories(sandbox_.temp().Sub("whole"));
    {
        // The inner scope ends the fixture's life before the file is read below, so the read sees
        // the finished store.
        AddressBookFixture book(sandbox_.temp().Sub("whole/AddressBook.sqlitedb"));
        FixturePerson grace;
        grace.first = "Grace";
        grace.last = "Hopper";
        book.AddMultiValue(book.AddPerson(grace), AddressBookFixture::kPhone, 0, "+8613800000003");
    }
    std::string whole;
    platform::ReadWholeFile(sandbox_.temp().Sub("whole/AddressBook.sqlitedb"), whole);

    for (const ManifestKind kind : {ManifestKind::PlainFolder, ManifestKind::Sqlite}) {
        const std::string name = kind == ManifestKind::Sqlite ? "listed" : "plain";
        SCOPED_TRACE(name);
        BackupBuilder backup(sandbox_.temp().Sub(name), kind);
        backup.WriteInfoPlist(DeviceFacts{});
        backup.AddFile("HomeDomain", kAddressBook, whole);
        // The side file's name follows the kind of backup: "-journal" beside the store in the
        // plain folder, and the listed "-wal" in the manifest backup.
        const std::string walName = std::string(kAddressBook) + (kind == ManifestKind::Sqlite ? "-wal" : "-journal");
        // Plan only gives the place where the file would be stored, and a folder is made there
        // instead of a file.
        const std::string folder = backup.Plan("HomeDomain", walName).storedPath;
        std::filesystem::create_directories(folder);
        // Only the manifest backup lists the side file; no content is added for it.
        if (kind == ManifestKind::Sqlite) backup.Register("HomeDomain", walName);
        backup.Finish();

        const CommandOutput run = AnalyseContacts(backup.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        // The store still loads, and its single person is listed.
        EXPECT_EQ(ListedNames(run.out).size(), 1u) << run.out;
        bool logged = false;
        // The run log must name the skipped folder together with the words "side file left out".
        for (const std::string& line : sandbox_.RunFileLines("log.txt"))
            logged = logged || (line.find("side file left out") != std::string::npos &&
                                line.find(folder) != std::string::npos);
        EXPECT_TRUE(logged) << folder;
    }
}

}  // namespace
