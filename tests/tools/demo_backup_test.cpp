// The demo backup is a real device backup: every database in its manifest
// opens and holds the live rows it should, deleted messages still lie in the
// bytes of sms.db, and two runs write identical files.
#include "demo/demo_backup.h"
#include "demo/demo_apps.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folder_fingerprint.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

// A read-only connection, closed with the object.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const std::string& path) {
        opened_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    ~ReadOnlyDb() { sqlite3_close(db_); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;

    bool opened() const { return opened_; }
    // The first column of every row, as text; binds the given texts in order.
    std::vector<std::string> Column(const std::string& sql,
                                    const std::vector<std::string>& binds = {}) const {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return {"error: " + std::string(sqlite3_errmsg(db_))};
        for (size_t i = 0; i < binds.size(); ++i)
            sqlite3_bind_text(statement, static_cast<int>(i + 1), binds[i].c_str(), -1,
                              SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return values;
    }
    // The first column of the first row; "" without a row.
    std::string Text(const std::string& sql, const std::vector<std::string>& binds = {}) const {
        const std::vector<std::string> values = Column(sql, binds);
        return values.empty() ? std::string() : values.front();
    }

private:
    sqlite3* db_ = nullptr;
    bool opened_ = false;
};

struct ExpectedRows {
    const char* domain;
    const char* relativePath;
    const char* table;
    int liveRows;
};

// Live rows after the deletions each store received.
const ExpectedRows kExpectedRows[] = {
    {"HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", "ABPerson", 25},
    {"HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", "ABMultiValue", 34},
    {"HomeDomain", "Library/SMS/sms.db", "handle", 12},
    {"HomeDomain", "Library/SMS/sms.db", "chat", 11},
    {"HomeDomain", "Library/SMS/sms.db", "message", 260},
    {"HomeDomain", "Library/SMS/sms.db", "chat_message_join", 260},
    {"HomeDomain", "Library/CallHistoryDB/CallHistory.storedata", "ZCALLRECORD", 68},
    {"HomeDomain", "Library/Notes/notes.sqlite", "ZNOTE", 3},
    {"AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite", "ZICNOTEDATA", 4},
    {"HomeDomain", "Library/Calendar/Calendar.sqlitedb", "CalendarItem", 6},
    {"AppDomainGroup-group.com.apple.reminders", kDemoReminderStore, "ZREMCDREMINDER", 5},
    {"HomeDomain", "Library/Safari/History.db", "history_visits", 7},
    {"HomeDomain", "Library/Safari/Bookmarks.db", "bookmarks", 6},
    {"AppDomainGroup-group.net.whatsapp.WhatsApp.shared", "ChatStorage.sqlite", "ZWAMESSAGE", 9},
    {"AppDomainGroup-group.com.apple.VoiceMemos.shared", "Recordings/CloudRecordings.db", "ZCLOUDRECORDING", 3},
    {"CameraRollDomain", "Media/PhotoData/Photos.sqlite", "ZADDITIONALASSETATTRIBUTES", 2},
};

// Texts of messages deleted before the backup, from three conversations.
const char* const kDeletedTexts[] = {
    "明天下午三点在老地方见，别告诉别人",
    "周五的饭局取消了，改到下周二晚上七点",
    "The spare key is under the blue flower pot.",
};

class DemoBackup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        temp_ = new TempFolder;
        folder_ = WriteDemoBackup(temp_->Sub("first"));
    }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }

    static std::string StoredPath(const std::string& domain, const std::string& relativePath) {
        const ReadOnlyDb manifest(platform::JoinPath(folder_, "Manifest.db"));
        const std::string fileId = manifest.Text(
            "SELECT fileID FROM Files WHERE domain = ? AND relativePath = ? AND flags = 1",
            {domain, relativePath});
        if (fileId.size() != 40) return {};
        return platform::JoinPath(platform::JoinPath(folder_, fileId.substr(0, 2)), fileId);
    }

    static TempFolder* temp_;
    static std::string folder_;
};

TempFolder* DemoBackup::temp_ = nullptr;
std::string DemoBackup::folder_;

TEST_F(DemoBackup, IsABackupFolderNamedByTheUdid) {
    EXPECT_EQ(platform::FileNameOf(folder_), kDemoUdid);
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder_, "Info.plist")));
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder_, "Manifest.db")));
}

// The call store keeps its rows in its log alone: the manifest lists the log.
TEST_F(DemoBackup, TheCallStoreKeepsItsRowsInItsLog) {
    const std::string log = StoredPath("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata-wal");
    ASSERT_FALSE(log.empty());
    const ReadOnlyDb stub(StoredPath("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata"));
    EXPECT_EQ(stub.Text("SELECT count(*) FROM sqlite_master"), "0");
}

TEST_F(DemoBackup, EveryStoredDatabaseOpensReadOnlyAndIsIntact) {
    const ReadOnlyDb manifest(platform::JoinPath(folder_, "Manifest.db"));
    ASSERT_TRUE(manifest.opened());
    // Every stored file whose name says SQLite, by its stored name.
    const std::vector<std::string> fileIds = manifest.Column(
        "SELECT fileID FROM Files WHERE flags = 1 AND (relativePath LIKE '%.db' OR relativePath "
        "LIKE "
        "'%.sqlite' OR relativePath LIKE '%.sqlitedb' OR relativePath LIKE '%.storedata')");
    int databases = 0;
    for (const std::string& fileId : fileIds) {
        const ReadOnlyDb db(
            platform::JoinPath(platform::JoinPath(folder_, fileId.substr(0, 2)), fileId));
        EXPECT_TRUE(db.opened()) << fileId;
        EXPECT_EQ(db.Text("PRAGMA quick_check"), "ok") << fileId;
        ++databases;
    }
    EXPECT_EQ(databases, 12);
}

TEST_F(DemoBackup, DatabasesHoldTheirLiveRows) {
    for (const ExpectedRows& expected : kExpectedRows) {
        // A store whose log the manifest lists beside it is read with its
        // log, copied together under SQLite's names.
        std::string path = StoredPath(expected.domain, expected.relativePath);
        const std::string log = StoredPath(expected.domain, std::string(expected.relativePath) + "-wal");
        if (!log.empty()) {
            const std::string copy = temp_->Sub(platform::FileNameOf(expected.relativePath));
            std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(log, copy + "-wal", std::filesystem::copy_options::overwrite_existing);
            path = copy;
        }
        const ReadOnlyDb db(path);
        ASSERT_TRUE(db.opened()) << expected.relativePath;
        EXPECT_EQ(db.Text(std::string("SELECT count(*) FROM ") + expected.table),
                  std::to_string(expected.liveRows))
            << expected.relativePath << " " << expected.table;
    }
}

TEST_F(DemoBackup, DeletedMessagesStayInTheFileBytes) {
    const std::string path = StoredPath("HomeDomain", "Library/SMS/sms.db");
    std::string image;
    ASSERT_TRUE(platform::ReadWholeFile(path, image));
    const ReadOnlyDb db(path);
    for (const char* text : kDeletedTexts) {
        EXPECT_EQ(db.Text("SELECT count(*) FROM message WHERE text = ?", {text}), "0") << text;
        EXPECT_NE(image.find(text), std::string::npos) << text;
    }
}

TEST_F(DemoBackup, RepeatsItsBytesAndKeepsAnExistingFolder) {
    const std::string second = WriteDemoBackup(temp_->Sub("second"));
    const FolderFingerprint expected = FingerprintFolder(folder_);
    EXPECT_EQ(FingerprintFolder(second), expected);
    EXPECT_EQ(expected.count("Manifest.db"), 1u);

    EXPECT_THROW(WriteDemoBackup(temp_->Sub("second")), DemoFolderInUse);
    EXPECT_EQ(WriteDemoBackup(temp_->Sub("second"), true), second);
    EXPECT_EQ(FingerprintFolder(second), expected);
}

}  // namespace
