#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

std::string Slurp(const std::string& path) {
    std::string contents;
    platform::ReadWholeFile(path, contents);
    return contents;
}

void Spit(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    TempFolder temp;
    const std::string ini = temp.Sub("settings.ini");
    Spit(ini,
         "top=ignored\n"
         "; a comment\n"
         "[Setting]\n"
         "  Lang = EN  \n"
         "Quoted=\"  spaced  \"\n"
         "Count=42abc\n"
         "Word=abc\n"
         "[Other]\n"
         "Lang=CN\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } const cases[] = {
        {"Setting", "Lang", "EN"},
        {"SETTING", "lang", "EN"},          // case does not matter
        {"Setting", "Quoted", "  spaced  "},  // one pair of quotes goes, the blanks inside stay
        {"Other", "Lang", "CN"},
        {"Setting", "top", "fallback"},     // lines before any section belong to none
        {"Setting", "Missing", "fallback"},
        {"Missing", "Lang", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ReadIniString(ini, c.section, c.key, "fallback"), c.expected) << c.section << '/' << c.key;

    EXPECT_EQ(platform::ReadIniInt(ini, "Setting", "Count", 7), 42);
    EXPECT_EQ(platform::ReadIniInt(ini, "Setting", "Word", 7), 0);
    EXPECT_EQ(platform::ReadIniInt(ini, "Setting", "Missing", 7), 7);
    EXPECT_EQ(platform::ReadIniString(temp.Sub("none.ini"), "Setting", "Lang", "fb"), "fb");
    EXPECT_EQ(platform::ReadIniSectionNames(ini), (std::vector<std::string>{"Setting", "Other"}));
    EXPECT_TRUE(platform::ReadIniSectionNames(temp.Sub("none.ini")).empty());
}

TEST(IniFile, WriteCreatesFoldersAndReadsBack) {
    TempFolder temp;
    const std::string ini = temp.Sub("deep/er/TarvenixIphone.ini");
    ASSERT_TRUE(platform::WriteIniString(ini, "Storage", "BackupPath", "/mnt/data/IphoneBackups"));
    EXPECT_EQ(platform::ReadIniString(ini, "Storage", "BackupPath"), "/mnt/data/IphoneBackups");
    EXPECT_EQ(Slurp(ini), "[Storage]\nBackupPath=/mnt/data/IphoneBackups\n");
}

TEST(IniFile, WriteKeepsEveryOtherLine) {
    TempFolder temp;
    const std::string ini = temp.Sub("settings.ini");
    Spit(ini,
         "; kept comment\n"
         "[A]\n"
         "BackupPath=/old\n"
         "SavePath = /save\n"
         "\n"
         "[B]\n"
         "BackupPath=/b\n");

    // Overwrite in place, matching the section and key ignoring case.
    ASSERT_TRUE(platform::WriteIniString(ini, "a", "backuppath", "/new"));
    // A new key goes after the section's last line, before the blank line.
    ASSERT_TRUE(platform::WriteIniString(ini, "A", "Lang", "EN"));
    // A new section goes at the end.
    ASSERT_TRUE(platform::WriteIniString(ini, "C", "Key", "v"));
    EXPECT_EQ(Slurp(ini),
              "; kept comment\n"
              "[A]\n"
              "backuppath=/new\n"
              "SavePath = /save\n"
              "Lang=EN\n"
              "\n"
              "[B]\n"
              "BackupPath=/b\n"
              "[C]\n"
              "Key=v\n");
    EXPECT_EQ(platform::ReadIniString(ini, "B", "BackupPath"), "/b");
}

TEST(IniFile, WriteKeepsCrLfLineEndsAndByteOrderMark) {
    TempFolder temp;
    const std::string ini = temp.Sub("settings.ini");
    Spit(ini, "\xEF\xBB\xBF[A]\r\nKey=1\r\n");
    EXPECT_EQ(platform::ReadIniString(ini, "A", "Key"), "1");
    ASSERT_TRUE(platform::WriteIniString(ini, "A", "Key", "2"));
    EXPECT_EQ(Slurp(ini), "\xEF\xBB\xBF[A]\r\nKey=2\r\n");
}

TEST(IniFile, WriteRefusesTextThatWouldBreakTheFile) {
    TempFolder temp;
    const std::string ini = temp.Sub("settings.ini");
    EXPECT_FALSE(platform::WriteIniString(ini, "A", "Key", "two\nlines"));
    EXPECT_FALSE(platform::WriteIniString(ini, "A", "K=ey", "v"));
    EXPECT_FALSE(platform::WriteIniString(ini, "A]", "Key", "v"));
    EXPECT_FALSE(platform::WriteIniString(ini, "A", "", "v"));
    EXPECT_FALSE(platform::PathExists(ini));
    // A folder where the file should be cannot be written.
    EXPECT_FALSE(platform::WriteIniString(temp.path(), "A", "Key", "v"));
}

}  // namespace
