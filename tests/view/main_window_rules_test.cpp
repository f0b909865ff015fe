// Rules of the main window that need no window: language text fields, the
// backup root, and when a device backup is fresh enough to use.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "env_override.h"
#include "platform/ini_file.h"
#include "config/backup_root.h"
#include "view/fresh_device_backup.h"
#include "config/text_fields.h"
#include "config/user_settings_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

TEST(TextFields, FillInOrderAndLeaveTheRestAlone) {
    const struct {
        const wchar_t* pattern;
        std::initializer_list<std::wstring> values;
        const wchar_t* expected;
    } cases[] = {
        {L"Scanning %s...", {L"Messages"}, L"Scanning Messages..."},
        {L"%s cannot be used. Now %s.", {L"/a", L"/b"}, L"/a cannot be used. Now /b."},
        {L"Selected %d of %d", {L"3"}, L"Selected 3 of "},  // a missing value leaves the field empty
        {L"100%% sure %x", {L"unused"}, L"100% sure %x"},
        {L"%s", {L"%s%d"}, L"%s%d"},  // values are never read as patterns
        {L"ends with %", {}, L"ends with %"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillTextFields(c.pattern, c.values), c.expected) << c.pattern;
}

class BackupRootTest : public ::testing::Test {
protected:
    BackupRootTest() {
        env_.Set("XDG_CONFIG_HOME", temp_.Sub("config"));
        env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
    }
    TempFolder temp_;
    EnvOverride env_;
};

TEST_F(BackupRootTest, ConfiguredFolderIsUsedAndCreatedWhenMissing) {
    const std::string existing = temp_.Sub("existing");
    fs::create_directories(existing);
    ASSERT_TRUE(SaveBackupRoot(existing));
    BackupRootChoice choice = ResolveBackupRoot(temp_.Sub("app"));
    EXPECT_EQ(choice.root, existing);
    EXPECT_FALSE(choice.changed);

    const std::string missing = temp_.Sub("new/levels/deep");
    ASSERT_TRUE(SaveBackupRoot(missing));
    choice = ResolveBackupRoot(temp_.Sub("app"));
    EXPECT_EQ(choice.root, missing);
    EXPECT_TRUE(fs::is_directory(missing));
    EXPECT_FALSE(choice.changed);
}

TEST_F(BackupRootTest, UnusableFolderIsReplacedAndRemembered) {
    // A level of the configured path is a file: the folder cannot be made.
    std::ofstream(temp_.Sub("blocker")) << "x";
    const std::string unusable = temp_.Sub("blocker/backups");
    ASSERT_TRUE(SaveBackupRoot(unusable));
    const BackupRootChoice choice = ResolveBackupRoot(temp_.Sub("app"));
    EXPECT_TRUE(choice.changed);
    EXPECT_EQ(choice.previous, unusable);
    EXPECT_FALSE(choice.root.empty());
    EXPECT_NE(choice.root, unusable);
    // Whatever was chosen is what the settings now hold.
    EXPECT_EQ(ReadStorageSetting("BackupPath"), choice.root);
}

TEST_F(BackupRootTest, TheProgramsFolderIsNeverTheRoot) {
    const std::string app = temp_.Sub("app");
    fs::create_directories(app);
    const std::string userBackups = temp_.Sub("data/tarvenix/backups");
    const struct {
        const char* name;
        std::string configured;  // empty: nothing saved
        std::vector<platform::DriveSpace> drives;
        bool changed;
    } cases[] = {
        {"no drive reports its space", "", {}, false},
        {"the setting of an older copy", app + "/backup", {}, true},
        {"another spelling of it", app + "/../app/./backup", {}, true},
        {"the roomiest drive is the program's", "", {{app, 1u << 30}}, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveBackupRoot(c.configured));
        fs::permissions(app, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        const BackupRootChoice choice = ResolveBackupRoot(app, c.drives);
        fs::permissions(app, fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_EQ(choice.root, userBackups) << c.name;
        EXPECT_EQ(choice.changed, c.changed) << c.name;
        EXPECT_EQ(ReadStorageSetting("BackupPath"), userBackups) << c.name;
        EXPECT_TRUE(fs::is_empty(app)) << c.name;
    }
    // Saved, the user's folder is used from then on and made when missing.
    const BackupRootChoice next = ResolveBackupRoot(app, {});
    EXPECT_EQ(next.root, userBackups);
    EXPECT_FALSE(next.changed);
    EXPECT_TRUE(fs::is_directory(userBackups));
    EXPECT_TRUE(fs::is_empty(app));
}

TEST(FreshDeviceBackup, AnHourDecides) {
    TempFolder folder;
    EXPECT_FALSE(IsFreshDeviceBackup(folder.path()));  // no manifest at all
    std::ofstream(folder.Sub("Manifest.db")) << "x";
    const auto now = std::chrono::system_clock::now();
    const struct {
        std::chrono::seconds age;
        bool fresh;
    } cases[] = {
        {std::chrono::minutes(59), true},  {std::chrono::minutes(60) + std::chrono::seconds(59), true},
        {std::chrono::minutes(61), false}, {std::chrono::hours(24) + std::chrono::minutes(5), false},
        {-std::chrono::minutes(5), false},  // written in the future: the clock is not to be trusted
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFreshDeviceBackup(folder.path(), now + c.age), c.fresh) << c.age.count() << " s";
}
