// A damaged manifest run through the real program: standard output of a
// --json command keeps to JSON lines; the manifest's own messages go to
// standard error and the run log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup_builder.h"
#include "command_output.h"
#include "env_override.h"
#include "platform/path_util.h"
#include "run_sandbox.h"

namespace {

// analyse with --json; export into a folder of `out`.
std::vector<std::string> CommandLine(const std::string& command, const std::string& backup, TempFolder& out) {
    if (command == "analyse") return {command, backup, "5", "--json"};
    return {command, backup, "5", "--out", out.Sub("export")};
}

bool AnyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class DamagedManifestCommand : public ::testing::Test {
protected:
    void SetUp() override { env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY)); }

    RunSandbox sandbox_;
    EnvOverride env_;
};

TEST_F(DamagedManifestCommand, ParseMessagesLeaveStandardOutputToJsonLines) {
    BackupBuilder backup(sandbox_.temp().Sub("old"), ManifestKind::Mbdb);
    backup.WriteInfoPlist(DeviceFacts{});
    backup.AddFile("HomeDomain", "Library/Notes/notes.sqlite", "not a store");
    backup.Finish();
    // A record cut short after the good one. With no store to read, export
    // ends with nothing exported; what counts is where the message went.
    std::ofstream(platform::JoinPath(backup.folder(), "Manifest.mbdb"), std::ios::app | std::ios::binary)
        << std::string("\x00\x0aHomeDo", 8);

    TempFolder out;
    for (const std::string command : {"analyse", "export"}) {
        SCOPED_TRACE(command);
        const CommandOutput run = RunProgram(TARVENIX_BINARY, CommandLine(command, backup.folder(), out));
        if (command == "analyse") {
            EXPECT_EQ(run.code, 0) << run.err;
            const std::vector<Json::Value> lines = ParseJsonLines(run.out);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back()["type"].asString(), "summary");
        }
        EXPECT_EQ(run.out.find("Unable to"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("Unable to parse record at offset 0x"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(AnyLineHolds(sandbox_.RunFileLines("log.txt"), "manifest: Unable to parse record at offset 0x"));
}

TEST_F(DamagedManifestCommand, AManifestThatCannotBeReadEndsTheRunWithOneLine) {
    struct BrokenCase {
        const char* name;
        const char* manifest;  // written with `contents`, or made a folder when null
        const char* contents;
        const char* says;      // besides the language text
    };
    const BrokenCase cases[] = {
        {"db-folder", "Manifest.db", nullptr, ""},
        {"db-not-a-database", "Manifest.db", "ZZZZ not a database ZZZZ", ""},
        {"mbdb-wrong-magic", "Manifest.mbdb", "garbage", "Unable to identify this filetype"},
        {"mbdb-folder", "Manifest.mbdb", nullptr, ""},
    };
    TempFolder out;
    EnvOverride locale;  // an English terminal
    locale.Set("LC_ALL", nullptr);
    locale.Set("LANG", "C.UTF-8");
    for (const BrokenCase& c : cases) {
        const std::string backup = sandbox_.temp().Sub(c.name);
        std::filesystem::create_directories(backup);
        if (c.contents)
            std::ofstream(platform::JoinPath(backup, c.manifest)) << c.contents;
        else
            std::filesystem::create_directories(platform::JoinPath(backup, c.manifest));
        for (const std::string command : {"analyse", "export"}) {
            const CommandOutput run = RunProgram(TARVENIX_BINARY, CommandLine(command, backup, out));
            SCOPED_TRACE(std::string(c.name) + " " + command + ": " + run.err);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
            EXPECT_EQ(run.err.find("tarvenix " + command + ": " + backup +
                                   ": The file list of this backup is damaged or cannot be read."),
                      0u);
            EXPECT_NE(run.err.find(c.says), std::string::npos);
        }
    }
}

}  // namespace
