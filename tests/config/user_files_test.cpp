// The per-user files: the registry stand-in and the user settings file live
// in the user's configuration folder, never beside the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"
#include "run_sandbox.h"
#include "config/registry_location.h"
#include "config/registry_store.h"
#include "config/user_settings_file.h"

namespace {

struct SectionCase {
    const wchar_t* company;
    const wchar_t* localName;
    const char* section;
};

TEST(RegistrySection, NamesTheCompanyAndProductAndNeverComesOutEmpty) {
    const SectionCase cases[] = {
        {L"Tarvenix", L"TarvenixIphone", "SOFTWARE\\Tarvenix\\TarvenixIphone"},
        {L"", L"", "SOFTWARE\\Tarvenix\\TarvenixIphone"},
        {L"Acme", L"  ", "SOFTWARE\\Acme\\TarvenixIphone"},
        {L" Acme ", L"Tool", "SOFTWARE\\Acme\\Tool"},
        {L"Ac]me", L"T[o]\nol", "SOFTWARE\\Ac_me\\T_o__ol"},
        {L"公司", L"工具", "SOFTWARE\\公司\\工具"},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(RegistrySectionName(c.company, c.localName), c.section);
    }
}

TEST(RegistryStore, ValuesRoundTripThroughTheUsersRegistryFile) {
    RunSandbox sandbox;
    EXPECT_EQ(RegistryFilePath(), sandbox.temp().Sub("config/tarvenix/registry.ini"));
    EXPECT_EQ(ReadRegistryValue("RunNum"), "");
    ASSERT_TRUE(WriteRegistryValue("RunNum", "3"));
    EXPECT_EQ(ReadRegistryValue("RunNum"), "3");
    EXPECT_EQ(platform::ReadIniString(RegistryFilePath(), ProcessRegistrySection(), "RunNum"), "3");
    EXPECT_EQ(ReadRegistryValue(""), "");
    EXPECT_FALSE(WriteRegistryValue("Bad\nName", "x"));
}

TEST(UserSettingsFile, StorageFoldersRoundTripInTheUsersConfigurationFolder) {
    RunSandbox sandbox;
    EXPECT_EQ(UserSettingsPath(), sandbox.temp().Sub("config/tarvenix/TarvenixIphone.ini"));
    EXPECT_EQ(ReadStorageSetting("BackupPath"), "");
    ASSERT_TRUE(WriteStorageSetting("BackupPath", "/media/backups/IphoneBackups"));
    ASSERT_TRUE(WriteStorageSetting("SavePath", "/home/me/Recovered"));
    EXPECT_EQ(ReadStorageSetting("BackupPath"), "/media/backups/IphoneBackups");
    EXPECT_EQ(ReadStorageSetting("SavePath"), "/home/me/Recovered");
    EXPECT_EQ(platform::ReadIniString(UserSettingsPath(), StorageSectionName(), "SavePath"), "/home/me/Recovered");
}

}  // namespace
