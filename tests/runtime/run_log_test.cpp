/*
 * Checks the files a run leaves in its private folder under the user data folder: the log, which
 * takes one line per call, the run records with their local time and kind, and the usage events,
 * which go to the log and to a sink while one is set. Also checks the layout of the start line and
 * that the memory status of this machine can be read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "run_sandbox.h"
#include "runtime/run_folder.h"
#include "runtime/run_log_line.h"
#include "runtime/run_record.h"
#include "runtime/usage_event.h"
#include "runtime/usage_start_line.h"

namespace {

using Lines = std::vector<std::string>;

// The run folder must be readable by its owner only, mode 0700.
TEST(RunFolder, IsCreatedPrivateUnderTheUserDataFolder) {
    RunSandbox sandbox;
    EXPECT_EQ(RunFolder(), sandbox.RunFolderPath());
    struct stat info;
    ASSERT_EQ(stat(sandbox.RunFolderPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(RunFolderFile("log.txt"), sandbox.RunFolderPath() + "/log.txt");
}

TEST(RunLog, AppendsOneLineEachAndKeepsLineBreaksInsideALine) {
    RunSandbox sandbox;
    AppendRunLogLine("****** Get soft cfg failed: V1 web:");
    // Each line break inside the text becomes a blank, so one call always yields one line and no
    // text can start a line of its own.
    AppendRunLogLine("device name\nevent 0: forged\r");
    EXPECT_EQ(sandbox.RunFileLines("log.txt"),
              (Lines{"****** Get soft cfg failed: V1 web:", "device name event 0: forged "}));
}

// Under /proc the folder cannot be made, so RunFolder gives an empty path; the three writes below
// must then return without throwing or crashing.
TEST(RunLog, AnUnwritableRunFolderLosesTheLineQuietly) {
    RunSandbox sandbox;
    EnvOverride env;
    env.Set("XDG_DATA_HOME", "/proc/no-such-folder");
    EXPECT_EQ(RunFolder(), "");
    AppendRunLogLine("lost");
    AppendRunRecord(kRunRecordStart);
    ReportUsageEvent(3, "lost");
}

TEST(RunRecord, StartAndFatalExitLinesCarryTheLocalTime) {
    RunSandbox sandbox;
    AppendRunRecord(kRunRecordStart);
    AppendRunRecord(kRunRecordFatalExit);
    const Lines lines = sandbox.RunFileLines("RunInfo.txt");
    ASSERT_EQ(lines.size(), 2u);
    // A local time to the second, then the kind: 0 for a start, 1 for a fatal exit.
    const std::regex shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} ([01]))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, shape)) << lines[0];
    EXPECT_EQ(match[1], "0");
    ASSERT_TRUE(std::regex_match(lines[1], match, shape)) << lines[1];
    EXPECT_EQ(match[1], "1");
}

TEST(UsageEvent, UiTextsAreFramedAndEveryEventIsLoggedAndHandedToTheSink) {
    RunSandbox sandbox;
    EXPECT_EQ(FramedUsageText("Backup Data Start"), "IPHONE:Backup Data Start");

    std::vector<std::pair<int, std::string>> sent;
    SetUsageEventSink([&](int code, const std::string& text) { sent.emplace_back(code, text); });
    ReportUsageEvent(5, FramedUsageText("click Recovery btn"));
    // After the sink is cleared events are still logged but reach no sink, so only event 5 is
    // sent.
    SetUsageEventSink(nullptr);
    ReportUsageEvent(11, FramedUsageText("Analysis Data End"));

    EXPECT_EQ(sandbox.RunFileLines("log.txt"),
              (Lines{"event 5: IPHONE:click Recovery btn", "event 11: IPHONE:Analysis Data End"}));
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{5, "IPHONE:click Recovery btn"}}));
}

TEST(UsageStartLine, FollowsTheStartLayoutWithAndWithoutMemory) {
    UsageStartFacts facts;
    facts.runNumber = 10;
    // The three parts are uppercased and joined with '-'.
    facts.installationTag = InstallationTag("own", "v2", "ab");
    facts.fileVersion = "1.0.0.25";
    facts.buildNumber = 25;
    facts.osDescription = "6.1.64";
    facts.runIdentifier = "48213";
    EXPECT_EQ(facts.installationTag, "OWN-V2-AB");
    EXPECT_EQ(UsageStartLine(facts), "10 1 OWN-V2-AB ver: 1.0.0.25   Svn: 25   OS: 6.1.64   ID: 48213");
    // Memory is given in MiB and appended as "   AllMem: ... FreeMem: ..." only once it is set.
    facts.memory = MemoryStatus{15872, 9001};
    EXPECT_EQ(UsageStartLine(facts),
              "10 1 OWN-V2-AB ver: 1.0.0.25   Svn: 25   OS: 6.1.64   ID: 48213   AllMem: 15872 FreeMem: 9001");
}

// Reads the real machine, so only bounds are checked: some total memory, and no more available
// than the total.
TEST(UsageStartLine, MemoryStatusOfThisMachineIsPlausible) {
    const std::optional<MemoryStatus> status = ReadMemoryStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->totalMiB, 0u);
    EXPECT_LE(status->availableMiB, status->totalMiB);
}

}  // namespace
