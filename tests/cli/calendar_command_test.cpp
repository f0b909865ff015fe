// "Calendar" and "Reminder" through tarvenix analyse and export on a built
// backup: the calendar store's events and reminders, and the reminders of the
// Reminders app's own stores (one per account), live, held for deletion and
// carved; a store that does not open or lacks the reminder table is left out
// with a run-log line while the others are still read.
#include <gtest/gtest.h>
#include <json/writer.h>  // operator<< lets failures print the values

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app_database.h"
#include "backup_builder.h"
#include "calendar_store_fixture.h"
#include "cli/commands.h"
#include "command_output.h"
#include "folder_fingerprint.h"
#include "platform/path_util.h"
#include "run_sandbox.h"
#include "temp_folder.h"

namespace {

constexpr const char* kReminderDomain = "AppDomainGroup-group.com.apple.reminders";

// Where the backup stores that device file, its folder made, so that a
// database can be built in place.
std::string PlannedPath(const BackupBuilder& backup, const std::string& domain, const std::string& path) {
    const std::string stored = backup.Plan(domain, path).storedPath;
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    return stored;
}

class CalendarCommand : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY));
        env_.Set("HOME", sandbox_.temp().path());
        env_.Set("LC_ALL", nullptr);
        env_.Set("LC_MESSAGES", nullptr);
        env_.Set("LANG", "en_US.UTF-8");
    }

    // A backup of that manifest kind with the stores above.
    void Build(ManifestKind kind) {
        BackupBuilder backup(root_.Sub("backup" + std::to_string(static_cast<int>(kind))), kind);
        backup.WriteInfoPlist(DeviceFacts{});
        {
            CalendarStoreFixture store(PlannedPath(backup, "HomeDomain", "Library/Calendar/Calendar.sqlitedb"),
                                       "Calendar.sql");
            FixtureCalendarItem standup;
            standup.summary = "Standup";
            store.AddItem(standup);
            FixtureCalendarItem legacy;
            legacy.summary = "Renew passport";
            legacy.entityType = int64_t{3};
            store.AddItem(legacy);
            store.Close();
            backup.Register("HomeDomain", "Library/Calendar/Calendar.sqlitedb");
        }
        AddReminderStore(backup, "Data-7C1E59A4-2B3D-4E5F-8A9B-0C1D2E3F4A5B.sqlite", {"Pay bills", "Call grandma"});
        // Not a database: as an encrypted or truncated file reads.
        std::string noise(8192, '\0');
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
        backup.AddFile(kReminderDomain, "Container_v1/Stores/Data-00000000-BROKEN.sqlite", noise);
        {  // A database without the reminder table.
            const char* path = "Container_v1/Stores/Data-11111111-NOTABLE.sqlite";
            AppDatabase other(PlannedPath(backup, kReminderDomain, path), "");
            other.Exec("CREATE TABLE ZREMCDOBJECT (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR)");
            other.Close();
            backup.Register(kReminderDomain, path);
        }
        AddReminderStore(backup, "Data-9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A.sqlite", {"Water plants"});
        backup.Finish();
        folder_ = backup.folder();
    }

    // A store whose first reminder stays live and whose second is deleted.
    static void AddReminderStore(BackupBuilder& backup, const std::string& name,
                                 const std::vector<std::string>& titles) {
        const std::string path = "Container_v1/Stores/" + name;
        ReminderStoreFixture store(PlannedPath(backup, kReminderDomain, path));
        store.AddFiller(8);
        std::vector<int64_t> rows;
        for (const std::string& title : titles) {
            FixtureReminder reminder;
            reminder.title = title;
            reminder.notes = std::string("Note of ") + title;
            rows.push_back(store.AddReminder(reminder));
            store.AddFiller(1);
        }
        store.AddFiller(8);
        if (rows.size() > 1) store.DeleteReminder(rows[1]);
        store.Close();
        backup.Register(kReminderDomain, path);
    }

    // Title -> deleted, of the items `analyse` lists.
    std::map<std::string, bool> Listed(const char* category, std::vector<Json::Value>* items = nullptr) {
        const CommandOutput run = RunSubcommand(RunAnalyseCommand, {folder_, category, "--json"});
        EXPECT_EQ(run.code, 0) << run.err;
        std::map<std::string, bool> listed;
        for (const Json::Value& line : ParseJsonLines(run.out)) {
            if (line["type"].asString() != "item" && line["type"].asString() != "partner") continue;
            if (line["title"].asString().rfind("Filler", 0) == 0) continue;
            listed[line["title"].asString()] = line["deleted"].asBool();
            if (items) items->push_back(line);
        }
        return listed;
    }

    RunSandbox sandbox_;
    EnvOverride env_;
    TempFolder root_;
    std::string folder_;
};

TEST_F(CalendarCommand, RemindersOfEveryStoreBesideTheOlderOnes) {
    for (const ManifestKind kind : {ManifestKind::Sqlite, ManifestKind::Mbdb, ManifestKind::PlainFolder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Build(kind);
        const FolderFingerprint before = FingerprintFolder(folder_);
        std::vector<Json::Value> items;
        const std::map<std::string, bool> reminders = Listed("Reminder", &items);
        EXPECT_EQ(reminders, (std::map<std::string, bool>{
                                 {"Renew passport", false}, {"Pay bills", false}, {"Call grandma", true},
                                 {"Water plants", false}}));
        for (const Json::Value& item : items)
            for (const char* field : {"Summary", "Description", "Priority", "CompletionDate", "EntityType", "UUID"})
                EXPECT_TRUE(item["fields"].isMember(field)) << field << item;
        EXPECT_EQ(Listed("Calendar"), (std::map<std::string, bool>{{"Standup", false}}));

        // The two stores that could not be read are named in the run log.
        const std::vector<std::string> log = sandbox_.RunFileLines("log.txt");
        for (const char* name : {"Data-00000000-BROKEN.sqlite", "Data-11111111-NOTABLE.sqlite"}) {
            const auto found = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
                return line.rfind("reminder store left out: ", 0) == 0 && line.find(name) != std::string::npos;
            });
            EXPECT_NE(found, log.end()) << name;
        }
        EXPECT_EQ(FingerprintFolder(folder_), before);
    }
}

TEST_F(CalendarCommand, ExportWritesTheRemindersTable) {
    Build(ManifestKind::Sqlite);
    TempFolder out;
    const CommandOutput run = RunSubcommand(RunExportCommand, {folder_, "Reminder", "--out", out.path()});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string folder = SplitLines(run.out).at(0);
    std::string csv;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".csv") csv = entry.path().string();
    ASSERT_FALSE(csv.empty());
    std::ifstream in(csv, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = SplitLines(text.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Title,Type,Status,Time,Location,Priority,Notes"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Call grandma,Reminder,", 0) == 0 && line.find("\"Note of Call grandma\"") != std::string::npos;
    })) << text.str();
}

}  // namespace
