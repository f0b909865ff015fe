// tarvenix analyse and export on the demo backup: the record list as JSON
// Lines, and the export of the window's export button into a given folder.
#include <gtest/gtest.h>
#include <json/writer.h>  // operator<< lets failures print the values

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "app_database.h"
#include "backup_builder.h"
#include "cli/commands.h"
#include "command_output.h"
#include "config/user_settings_file.h"
#include "demo/demo_backup.h"
#include "env_override.h"
#include "folder_fingerprint.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

class AnalyseExportCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempFolder;
        backup_ = WriteDemoBackup(root_->Sub("demo"));
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        // The configuration beside the built program; the user's folders in
        // a temporary home, so that "SavePath" is not written into the real one.
        env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY));
        env_.Set("HOME", home_.path());
        env_.Set("XDG_CONFIG_HOME", home_.Sub("config"));
        env_.Set("XDG_DATA_HOME", home_.Sub("data"));
        // A Chinese terminal unless a test says otherwise.
        env_.Set("LC_ALL", nullptr);
        env_.Set("LC_MESSAGES", nullptr);
        env_.Set("LANG", "zh_CN.UTF-8");
    }

    static TempFolder* root_;
    static std::string backup_;
    EnvOverride env_;
    TempFolder home_;
};

TempFolder* AnalyseExportCommand::root_ = nullptr;
std::string AnalyseExportCommand::backup_;

// Runs `work` with files limited to `bytes`: writes beyond fail with EFBIG
// (the signal that would end the process is ignored meanwhile).
template <class Work>
auto RunWithFileSizeLimit(rlim_t bytes, Work work) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    auto result = work();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return result;
}

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return SplitLines(text.str());
}

TEST_F(AnalyseExportCommand, MessagesAsPartnersFollowedByTheirItems) {
    const CommandOutput run = RunSubcommand(RunAnalyseCommand, {backup_, "ShortMessage", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<Json::Value> lines = ParseJsonLines(run.out);
    ASSERT_GT(lines.size(), 2u);

    const Json::Value& summary = lines.back();
    EXPECT_EQ(summary["type"].asString(), "summary");
    EXPECT_EQ(summary["page"].asInt(), 2);
    EXPECT_EQ(summary["partners"].asInt(), 12);
    EXPECT_EQ(summary["items"].asInt(), 300);
    EXPECT_EQ(summary["deleted"].asInt(), 40);

    // Conversations holding deleted messages come first; each partner line
    // is followed by as many items as it says, deleted ones first.
    EXPECT_TRUE(lines[0]["deleted"].asBool());
    size_t at = 0, deletedSeen = 0;
    bool liveSeen = false;
    while (at + 1 < lines.size()) {
        const Json::Value& partner = lines[at];
        ASSERT_EQ(partner["type"].asString(), "partner") << at;
        const int items = partner["items"].asInt();
        bool live = false;
        for (int i = 1; i <= items; ++i) {
            const Json::Value& item = lines[at + static_cast<size_t>(i)];
            ASSERT_EQ(item["type"].asString(), "item");
            EXPECT_EQ(item["partner"].asString(), partner["title"].asString());
            if (item["deleted"].asBool()) {
                EXPECT_FALSE(live) << "a deleted message after a live one";
                ++deletedSeen;
                // A carved message says where its bytes lie.
                EXPECT_GE(item["page"].asUInt(), 2u);
                EXPECT_GT(item["offset"].asUInt64(), 0u);
            } else {
                live = true;
                EXPECT_FALSE(item.isMember("page"));
            }
            for (const char* field : {"RowId", "Guid", "Text", "HandleId", "Account", "IsSent", "Partner"})
                EXPECT_TRUE(item["fields"].isMember(field)) << field;
            EXPECT_EQ(item["subtitle"].asString(), item["fields"]["Text"].asString());
            EXPECT_EQ(item["time_text"].asString().size(), 20u);
        }
        if (!partner["deleted"].asBool()) liveSeen = true;
        else
            EXPECT_FALSE(liveSeen) << "a conversation with deleted messages after one without";
        at += static_cast<size_t>(items) + 1;
    }
    EXPECT_EQ(deletedSeen, 40u);
}

TEST_F(AnalyseExportCommand, RecordsWithoutPartnerAreItemsOfTheirOwn) {
    const CommandOutput run = RunSubcommand(RunAnalyseCommand, {backup_, "3", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<Json::Value> lines = ParseJsonLines(run.out);
    ASSERT_EQ(lines.size(), 82u);
    EXPECT_TRUE(lines[0]["partner"].isNull());
    EXPECT_TRUE(lines[0]["deleted"].asBool());
    EXPECT_TRUE(lines[0]["fields"].isMember("ZADDRESS"));
    EXPECT_EQ(lines.back()["deleted"].asInt(), 13);  // one of them a short row, read back from the log
    EXPECT_EQ(lines.back()["partners"].asInt(), 0);
}

// The browser's entries by their own field names, a deleted visit with the
// address of its page; the export ends each line with the visit time.
TEST_F(AnalyseExportCommand, SafariEntriesGoOutWithTheirFieldsByName) {
    const CommandOutput run = RunSubcommand(RunAnalyseCommand, {backup_, "Safari", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<Json::Value> lines = ParseJsonLines(run.out);
    ASSERT_GE(lines.size(), 2u);
    size_t bookmarks = 0, deletedWithAddress = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const Json::Value& fields = lines[i]["fields"];
        for (const char* field : {"IsBookmark", "HistoryItemId", "RowId", "Title", "Url"})
            EXPECT_TRUE(fields.isMember(field)) << field;
        bookmarks += fields["IsBookmark"].asInt() == 1;
        deletedWithAddress += lines[i]["deleted"].asBool() && fields["IsBookmark"].asInt() == 0 &&
                              !fields["Url"].asString().empty();
        EXPECT_EQ(lines[i]["subtitle"].asString(), fields["Url"].asString());
    }
    EXPECT_EQ(bookmarks, 4u);  // the folders are no bookmarks
    EXPECT_GE(deletedWithAddress, 1u);
    EXPECT_EQ(lines.back()["items"].asUInt() + 1, lines.size());

    TempFolder out;
    const CommandOutput exported = RunSubcommand(RunExportCommand, {backup_, "Safari", "--out", out.path()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::vector<std::string> csv;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SplitLines(exported.out).at(0)))
        if (entry.path().extension() == ".csv") csv = FileLines(entry.path().string());
    ASSERT_EQ(csv.size(), lines.size());  // the header and every entry
    EXPECT_EQ(csv[0].rfind("标题,网址,访问时间,", 0), 0u) << csv[0];
    EXPECT_NE(std::find_if(csv.begin(), csv.end(),
                           [](const std::string& line) {
                               return line.rfind("百度一下，你就知道,https://www.baidu.com/,2017-", 0) == 0;
                           }),
              csv.end());
}

TEST_F(AnalyseExportCommand, ErrorsSayWhyInOneLine) {
    struct ErrorCase {
        CommandArgs args;
        int code;
        const char* says;
    };
    const ErrorCase cases[] = {
        {{backup_, "Nonsense"}, 2, "unknown category"},
        {{backup_, "18"}, 2, "unknown category"},
        {{backup_}, 2, "needs a backup folder and a category"},
        {{root_->Sub("missing"), "5"}, 1, "没有找到可用的备份"},
    };
    for (const ErrorCase& each : cases) {
        const CommandOutput run = RunSubcommand(RunAnalyseCommand, each.args);
        EXPECT_EQ(run.code, each.code) << run.err;
        EXPECT_NE(run.err.find(each.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(AnalyseExportCommand, TheLanguageFollowsTheUsersChoiceElseTheLocale) {
    struct LanguageCase {
        const char* lcAll;
        const char* lang;
        const char* chosen;  // saved by the window's language switch; null: none
        const char* says;
    };
    const LanguageCase cases[] = {
        {nullptr, nullptr, nullptr, "No usable backup"},
        {nullptr, "C.UTF-8", nullptr, "No usable backup"},
        {nullptr, "zh_CN.UTF-8", nullptr, "这个目录中没有找到可用的备份"},
        {"en_GB.UTF-8", "zh_CN.UTF-8", nullptr, "No usable backup"},
        {nullptr, "en_US.UTF-8", "CN", "这个目录中没有找到可用的备份"},
        {nullptr, "zh_CN.UTF-8", "EN", "No usable backup"},
    };
    for (const LanguageCase& each : cases) {
        SCOPED_TRACE(std::string(each.lang ? each.lang : "-") + " " + (each.chosen ? each.chosen : "-"));
        EnvOverride locale;
        locale.Set("LC_ALL", each.lcAll);
        locale.Set("LANG", each.lang);
        std::filesystem::remove(UserSettingsPath());
        if (each.chosen) {
            ASSERT_TRUE(WriteUserLanguage(each.chosen));
        }
        const std::string missing = root_->Sub("missing");
        const CommandOutput run = RunSubcommand(RunAnalyseCommand, {missing, "5"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.rfind("tarvenix analyse: " + missing + ": " + each.says, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Each reason a page stays empty is told apart: by a notice line before the
// summary, and by export's one error line.
TEST_F(AnalyseExportCommand, AnEmptyResultSaysWhyItIsEmpty) {
    TempFolder root;
    constexpr const char* kContacts = "Library/AddressBook/AddressBook.sqlitedb";
    auto build = [&](const std::string& name, const std::function<void(BackupBuilder&)>& add) {
        BackupBuilder backup(root.Sub(name), ManifestKind::Sqlite);
        backup.WriteInfoPlist(DeviceFacts{});
        add(backup);
        backup.Finish();
        return backup.folder();
    };
    std::string missingFile, unreadableFile;
    const std::string none = build("none", [](BackupBuilder&) {});
    const std::string missing = build("missing", [&](BackupBuilder& backup) {
        missingFile = backup.Register("HomeDomain", kContacts).storedPath;  // listed, never written
    });
    const std::string unreadable = build("unreadable", [&](BackupBuilder& backup) {
        std::string noise(8192, '\0');
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
        unreadableFile = backup.AddFile("HomeDomain", kContacts, noise).storedPath;  // as an encrypted file reads
    });
    struct EmptyCase {
        std::string backup;
        const char* category;
        const char* code;
        std::string file;
        const char* says;  // in export's error line
    };
    const EmptyCase cases[] = {
        {none, "4", "no_data", "", "没有找到此类数据"},
        {missing, "4", "file_missing", missingFile, "HomeDomain/Library/AddressBook/AddressBook.sqlitedb"},
        {unreadable, "4", "store_unreadable", unreadableFile, "not a database"},
        {backup_, "WhatsApp", "not_supported", "", "暂不支持"},
        {backup_, "0", "not_supported", "", "暂不支持"},
    };
    for (const EmptyCase& each : cases) {
        SCOPED_TRACE(each.code);
        const FolderFingerprint before = FingerprintFolder(each.backup);
        const CommandOutput run = RunSubcommand(RunAnalyseCommand, {each.backup, each.category, "--json"});
        ASSERT_EQ(run.code, 0) << run.err;
        // Notices of what was met come first; why the page is empty just before the summary.
        const std::vector<Json::Value> lines = ParseJsonLines(run.out);
        ASSERT_GE(lines.size(), 2u) << run.out;
        const Json::Value& why = lines[lines.size() - 2];
        EXPECT_EQ(why["type"].asString(), "notice");
        EXPECT_EQ(why["code"].asString(), each.code);
        EXPECT_EQ(why["file"].asString(), each.file);
        EXPECT_EQ(why.isMember("reason"), each.code == std::string("store_unreadable"));
        EXPECT_EQ(lines.back()["type"].asString(), "summary");
        EXPECT_EQ(lines.back()["items"].asInt(), 0);

        TempFolder out;
        const CommandOutput exported = RunSubcommand(RunExportCommand, {each.backup, each.category, "--out", out.path()});
        EXPECT_EQ(exported.code, 1);
        EXPECT_EQ(exported.out, "");
        EXPECT_NE(exported.err.find(each.says), std::string::npos) << exported.err;
        EXPECT_EQ(std::count(exported.err.begin(), exported.err.end(), '\n'), 1) << exported.err;
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
        EXPECT_EQ(FingerprintFolder(each.backup), before);
    }
}

// A folder that cannot be written fails the export, naming what failed,
// also for root: a regular file stands where a folder must be made, or the
// files may grow by a few bytes only (a full disk, as RLIMIT_FSIZE makes it).
TEST_F(AnalyseExportCommand, AnExportThatCannotWriteFailsNamingTheFile) {
    TempFolder out;
    std::ofstream(out.Sub("blocker")) << "a file, not a folder";
    const CommandOutput blocked = RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.Sub("blocker/inner")});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(blocked.err.rfind("tarvenix export: " + out.Sub("blocker/inner/"), 0), 0u) << blocked.err;
    EXPECT_NE(blocked.err.find(out.Sub("blocker") + " is not a folder"), std::string::npos) << blocked.err;
    EXPECT_EQ(std::count(blocked.err.begin(), blocked.err.end(), '\n'), 1) << blocked.err;

    const CommandOutput full = RunWithFileSizeLimit(4096, [&] {
        return RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.Sub("full")});
    });
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_NE(full.err.find(".csv: write: File too large"), std::string::npos) << full.err;
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    // No half file stands where a whole one would.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.Sub("full")))
        EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
}

TEST_F(AnalyseExportCommand, ExportWritesTheCategoryFilesIntoTheGivenFolder) {
    TempFolder out;
    const CommandOutput run = RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.path()});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string folder = SplitLines(run.out).at(0);
    EXPECT_EQ(folder.rfind(out.path() + "/", 0), 0u) << folder;
    std::vector<std::string> csv, html;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".csv") csv.push_back(entry.path().string());
        if (entry.path().extension() == ".html") html.push_back(entry.path().string());
    }
    ASSERT_EQ(csv.size(), 1u);
    ASSERT_EQ(html.size(), 1u);
    const std::vector<std::string> lines = FileLines(csv[0]);
    ASSERT_EQ(lines.size(), 301u);  // the header and every message
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("10086,") == 0; }),
              18);
    std::ifstream page(html[0]);
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_NE(text.str().find("FF6100"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(platform::JoinPath(platform::FolderOf(html[0]), "image/DeleteFlag.png")));
    // Nothing was written beside the backup.
    EXPECT_EQ(folder.find(backup_), std::string::npos);
}

TEST_F(AnalyseExportCommand, ExportOfChosenEntriesOnly) {
    TempFolder out;
    const CommandOutput run = RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.path(), "--select", "0"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string folder = SplitLines(run.out).at(0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".csv") {
            EXPECT_EQ(FileLines(entry.path().string()).size(), 19u);
        }

    const CommandOutput beyond = RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.path(), "--select", "99"});
    EXPECT_EQ(beyond.code, 2);
    EXPECT_NE(beyond.err.find("no entry 99"), std::string::npos) << beyond.err;
    const CommandOutput noFolder = RunSubcommand(RunExportCommand, {backup_, "5"});
    EXPECT_EQ(noFolder.code, 2);
    // A list with a stray comma is refused, as the carve command's page list is.
    for (const char* list : {"0,", ",0", "0,,1", "-1"}) {
        const CommandOutput malformed =
            RunSubcommand(RunExportCommand, {backup_, "5", "--out", out.path(), "--select", list});
        EXPECT_EQ(malformed.code, 2) << list;
    }
}

TEST_F(AnalyseExportCommand, NeverExportsIntoTheBackup) {
    for (const std::string& inside : {backup_, backup_ + "/out", backup_ + "/../" + platform::FileNameOf(backup_)}) {
        const CommandOutput run = RunSubcommand(RunExportCommand, {backup_, "5", "--out", inside});
        EXPECT_EQ(run.code, 1) << inside;
        EXPECT_NE(run.err.find("备份之内"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(backup_ + "/out"));
    for (const auto& entry : std::filesystem::directory_iterator(backup_))
        EXPECT_TRUE(entry.path().filename() != "Demo iPhone") << entry.path();
}

TEST_F(AnalyseExportCommand, AStoreWhoseLayoutIsNotRecognisedIsNamedNotSilentlyEmpty) {
    TempFolder root;
    BackupBuilder backup(root.Sub("odd"), ManifestKind::Sqlite);
    backup.WriteInfoPlist(DeviceFacts{});
    const std::string stored = backup.Plan("HomeDomain", "Library/SMS/sms.db").storedPath;
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    {
        // A message table without the columns that tell sent from received
        // and whom it was with: no message can be read from it.
        AppDatabase db(stored, "");
        db.Exec("CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT);"
                "CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT);"
                "INSERT INTO handle VALUES (1, '+8613800000001');"
                "INSERT INTO message VALUES (1, 'G-1', 'hello');");
    }
    backup.Register("HomeDomain", "Library/SMS/sms.db");
    backup.Finish();

    const CommandOutput json = RunSubcommand(RunAnalyseCommand, {backup.folder(), "5", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const std::vector<Json::Value> lines = ParseJsonLines(json.out);
    ASSERT_EQ(lines.size(), 3u) << json.out;  // the notice, why the page is empty, the summary
    EXPECT_EQ(lines[0]["type"].asString(), "notice");
    EXPECT_EQ(lines[0]["code"].asString(), "layout_not_recognised");
    EXPECT_EQ(lines[0]["table"].asString(), "message");
    EXPECT_NE(lines[0]["file"].asString().find(backup.folder()), std::string::npos);
    EXPECT_EQ(lines[0]["columns"].size(), 3u);
    ASSERT_EQ(lines[0]["missing"].size(), 2u);
    EXPECT_EQ(lines[0]["missing"][1].asString(), "is_sent");
    // The page is empty because the store could not be read, not for want of data.
    EXPECT_EQ(lines[1]["code"].asString(), "store_unreadable");
    EXPECT_EQ(lines[1]["file"].asString(), lines[0]["file"].asString());
    EXPECT_EQ(lines[1]["reason"].asString(), "table message lacks columns handle_id, is_sent");
    EXPECT_EQ(lines[2]["type"].asString(), "summary");

    const CommandOutput plain = RunSubcommand(RunAnalyseCommand, {backup.folder(), "5"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_NE(plain.err.find("layout_not_recognised"), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("lacks handle_id is_sent"), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("table message lacks columns handle_id, is_sent"), std::string::npos) << plain.err;
}

// A store SQLite refuses is carved, not given up on: what its pages hold is
// listed, marked as from a damaged store, with a notice naming the file and
// SQLite's reason. The backup stays as it was.
TEST_F(AnalyseExportCommand, ADamagedStoreGivesWhatItsPagesHold) {
    struct Damage {
        const char* label;
        std::function<void(std::string& image)> apply;
    };
    const Damage damages[] = {
        {"first page zeroed: no header, no schema",
         [](std::string& image) { std::fill(image.begin(), image.begin() + 4096, '\0'); }},
        {"a page of the message table overwritten midway",
         [](std::string& image) {
             for (size_t at = 5 * 4096; at < 6 * 4096; ++at) image[at] = static_cast<char>(0xA5 ^ (at * 7));
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        TempFolder root;
        BackupBuilder backup(root.Sub("damaged"), ManifestKind::Sqlite);
        backup.WriteInfoPlist(DeviceFacts{});
        const std::string stored = backup.Plan("HomeDomain", "Library/SMS/sms.db").storedPath;
        std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
        {
            AppDatabase db(stored, "sms_ios14.sql");
            db.Exec("INSERT INTO handle (ROWID, id, service) VALUES (1, '+8613800000001', 'SMS');");
            db.Exec("BEGIN;");
            for (int i = 0; i < 120; ++i)
                db.Insert("message", {"guid", "text", "handle_id", "account_guid", "date", "date_read", "is_sent"},
                          {"G" + std::string(35 - std::to_string(i).size(), '0') + std::to_string(i),
                           "message number " + std::to_string(i), int64_t{1},
                           "B" + std::string(35 - std::to_string(i).size(), '0') + std::to_string(i),
                           int64_t{650000000000000000} + i, int64_t{0}, int64_t{i % 2}});
            db.Exec("COMMIT;");
        }
        std::string image;
        ASSERT_TRUE(platform::ReadWholeFile(stored, image));
        ASSERT_GT(image.size(), 6u * 4096);
        damage.apply(image);
        std::ofstream(stored, std::ios::binary | std::ios::trunc).write(image.data(), static_cast<std::streamsize>(image.size()));
        backup.Register("HomeDomain", "Library/SMS/sms.db");
        backup.Finish();
        const FolderFingerprint before = FingerprintFolder(backup.folder());

        const CommandOutput run = RunSubcommand(RunAnalyseCommand, {backup.folder(), "5", "--json"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(FingerprintFolder(backup.folder()), before);
        size_t notices = 0, fromPages = 0;
        for (const Json::Value& line : ParseJsonLines(run.out)) {
            if (line["type"] == "notice") {
                EXPECT_EQ(line["code"].asString(), "store_damaged") << line;
                EXPECT_FALSE(line["reason"].asString().empty()) << line;
                EXPECT_NE(line["file"].asString().find(backup.folder()), std::string::npos) << line;
                ++notices;
            }
            if (line["type"] == "item" && line["source"] == "damaged_store") {
                EXPECT_EQ(line["subtitle"].asString().rfind("message number ", 0), 0u) << line;
                ++fromPages;
            }
        }
        EXPECT_GE(notices, 1u) << run.out;
        // The rows of the pages left whole: most of the 120.
        EXPECT_GE(fromPages, 60u) << run.out;
    }
}

}  // namespace
