// tarvenix list: one line per backup, plain or JSON Lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <json/reader.h>

#include <sstream>
#include <string>
#include <vector>

#include "../backup/catalogue_fixture.h"
#include "cli/commands.h"
#include "command_output.h"
#include "platform/ini_file.h"
#include "temp_folder.h"

namespace {

using catalogue_test::EnvOverride;
using catalogue_test::Facts;
using catalogue_test::InfoPlistBinary;
using catalogue_test::InfoPlistXml;
using catalogue_test::MakeBackup;

// Runs the list subcommand in-process and captures its exit code and both output streams.
CommandOutput List(const CommandArgs& args) { return RunSubcommand(RunListCommand, args); }

class ListCommandTest : public ::testing::Test {
protected:
    // With TZ fixed to UTC, the last_backup texts below are the same on every machine.
    void SetUp() override { env_.Set("TZ", "UTC"); }
    EnvOverride env_;
    TempFolder temp_;
};

TEST_F(ListCommandTest, JsonLinesDescribeEachBackup) {
    const std::string root = temp_.Sub("root");
    mkdir(root.c_str(), 0755);
    Facts binary;
    binary.deviceName = "\xE5\xB0\x8F\xE6\x98\x8E\xE7\x9A\x84 iPhone";  // "小明的 iPhone"
    binary.productType = "iPhone99,1";
    binary.productVersion = "18.0";
    binary.lastBackup = 1700000000;  // 2023-11-14 22:13:20 UTC
    // The 3000 passed here is counted in the reported size together with the Info.plist bytes, as
    // binarySize below shows.
    MakeBackup(root + "/aaaa", InfoPlistBinary(binary), 3000);
    MakeBackup(root + "/bbbb", InfoPlistXml(Facts{}), 10);
    // An Info.plist holding an empty dictionary still makes a backup; it gives the row with empty
    // fields that is checked last.
    MakeBackup(root + "/cccc", "<plist><dict></dict></plist>");
    mkdir((root + "/dddd").c_str(), 0755);  // no Info.plist: not a backup

    const CommandOutput run = List({"--root", root, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<Json::Value> rows = ParseJsonLines(run.out);
    // There are three rows because the folder without an Info.plist is skipped; they come in the
    // order aaaa, bbbb, cccc.
    ASSERT_EQ(rows.size(), 3u) << run.out;

    const Json::Value& first = rows[0];
    EXPECT_EQ(first["folder"].asString(), root + "/aaaa");
    EXPECT_EQ(first["device_name"].asString(), binary.deviceName);
    EXPECT_EQ(first["last_backup"].asString(), "2023-11-14 22:13:20");
    EXPECT_EQ(first["system_version"].asString(), "18.0");
    EXPECT_EQ(first["model"].asString(), "iPhone99,1");
    const int64_t binarySize = static_cast<int64_t>(InfoPlistBinary(binary).size()) + 3000;
    EXPECT_EQ(first["size"].asInt64(), binarySize);
    // A total a little over 3000 bytes is shown in K, not in bytes.
    EXPECT_EQ(first["size_text"].asString(), "4 K");

    const Json::Value& second = rows[1];
    EXPECT_EQ(second["device_name"].asString(), "Test iPhone");
    // The XML form written from default Facts gives its default name and time.
    EXPECT_EQ(second["last_backup"].asString(), "2018-01-01 12:00:00");
    EXPECT_EQ(second["size"].asInt64(), static_cast<int64_t>(InfoPlistXml(Facts{}).size()) + 10);

    const Json::Value& empty = rows[2];
    EXPECT_EQ(empty["device_name"].asString(), "");
    EXPECT_EQ(empty["last_backup"].asString(), "");
    EXPECT_EQ(empty["model"].asString(), "");
    // The Info.plist "<plist><dict></dict></plist>" is 28 bytes and nothing is added to it, so the
    // size stays below a K and is shown in bytes.
    EXPECT_EQ(empty["size_text"].asString(), "28 B");
    // Every key is written even when its value is empty, so a reader always finds the same set of
    // fields.
    for (const char* key : {"folder", "device_name", "last_backup", "system_version", "model", "size", "size_text"})
        EXPECT_TRUE(empty.isMember(key)) << key;
}

// One tab-separated line per backup: name, model, version, time, size, folder.
TEST_F(ListCommandTest, PlainLinesAndSeveralRoots) {
    mkdir(temp_.Sub("one").c_str(), 0755);
    mkdir(temp_.Sub("two").c_str(), 0755);
    Facts unlisted;
    unlisted.productType = "iPhone99,9";
    MakeBackup(temp_.Sub("one/x"), InfoPlistXml(unlisted));
    // The device name holds a tab and a newline, which would break the tab-separated line if they
    // were printed as they are.
    const std::string bare = "<key>Device Name</key><string>Bare\tName\n</string>";
    MakeBackup(temp_.Sub("two/y"), bare);

    // Both the separate "--root X" form and the joined "--root=X" form are accepted.
    const CommandOutput run = List({"--root", temp_.Sub("two"), "--root=" + temp_.Sub("one")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // Roots in the order given.
    EXPECT_EQ(lines[0], "Bare Name \t-\t-\t-\t" + std::to_string(bare.size()) + " B\t" + temp_.Sub("two/y"));
    // A product type the program does not know is printed as it is in the model column.
    EXPECT_EQ(lines[1], "Test iPhone\tiPhone99,9\t11.2\t2018-01-01 12:00:00\t" +
                            std::to_string(InfoPlistXml(unlisted).size()) + " B\t" + temp_.Sub("one/x"));
}

TEST_F(ListCommandTest, NoBackupsNoLines) {
    // A root with no backups and a root that does not exist both give exit 0 and no output at all.
    for (const CommandArgs& args : {CommandArgs{"--root", temp_.path()}, CommandArgs{"--root", temp_.Sub("none"), "--json"}}) {
        const CommandOutput run = List(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ListCommandTest, UsageErrorsExitTwoWithOneLine) {
    // Each case is a usage error: --root without a value, with an empty value, or as the last
    // word; an unknown option; a stray argument; and an empty joined value.
    const CommandArgs cases[] = {{"--root"}, {"--json", "--root"}, {"--root", ""}, {"--bogus"}, {"stray"}, {"--root="}};
    for (const CommandArgs& args : cases) {
        const CommandOutput run = List(args);
        EXPECT_EQ(run.code, 2) << args.size();
        EXPECT_EQ(run.out, "");
        // The usage error is a single line of text.
        EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
    }
}

// Without --root: the storage folder from the user's settings (whatever the
// section is called), then the system's device-backup folder.
TEST_F(ListCommandTest, DefaultPlacesComeFromTheSettings) {
    // Both XDG variables point into the temp folder, so the command reads the settings file and
    // the system backup folder made below.
    env_.Set("XDG_CONFIG_HOME", temp_.Sub("config"));
    env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
    const std::string storage = temp_.Sub("storage");
    mkdir(storage.c_str(), 0755);
    MakeBackup(storage + "/stored", InfoPlistXml(Facts{}));
    // The settings file sits in the tarvenix folder under XDG_CONFIG_HOME, and its BackupPath
    // names the storage folder.
    ASSERT_TRUE(platform::WriteIniString(temp_.Sub("config/tarvenix/TarvenixIphone.ini"),
                                         "\xE5\xAD\x98\xE5\x82\xA8\xE8\xAE\xBE\xE7\xBD\xAE", "BackupPath", storage));
    const std::string system = temp_.Sub("data/Apple Computer/MobileSync/Backup");
    // Each level is made in turn because mkdir does not create missing parents.
    for (const std::string& part : {temp_.Sub("data"), temp_.Sub("data/Apple Computer"),
                                    temp_.Sub("data/Apple Computer/MobileSync"), system})
        mkdir(part.c_str(), 0755);
    MakeBackup(system + "/synced", InfoPlistXml(Facts{}));

    const CommandOutput run = List({"--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> ours;
    for (const Json::Value& row : ParseJsonLines(run.out)) {
        const std::string folder = row["folder"].asString();
        // Only folders under the temp folder are kept, so backups found in other places on the
        // machine do not change the comparison.
        if (folder.compare(0, temp_.path().size(), temp_.path()) == 0) ours.push_back(folder);
    }
    // The storage folder's backup comes before the system folder's backup.
    EXPECT_EQ(ours, (std::vector<std::string>{storage + "/stored", system + "/synced"}));
}

}  // namespace
