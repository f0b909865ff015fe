#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "env_override.h"
#include "platform/path_util.h"
#include "probe_process.h"
#include "run_sandbox.h"
#include "runtime/crash_stamp.h"

namespace {

struct StampCase {
    int64_t utcSeconds;
    int64_t offsetSeconds;
    const char* reportName;
    const char* logLine;
};

TEST(CrashStamp, NamesTheReportAndTheLogLineWithoutPadding) {
    const StampCase cases[] = {
        {1680512707, 0, "43957.dmp", "9:5:7 dexception\n"},           // 2023-04-03 09:05:07 UTC
        {1680512707, 8 * 3600, "431757.dmp", "17:5:7 dexception\n"},  // same moment, UTC+8
        {1704067199, 0, "1231235959.dmp", "23:59:59 dexception\n"},   // 2023-12-31 23:59:59
        {1704067199, 1, "11000.dmp", "0:0:0 dexception\n"},           // one second later: new year
        {1709164800, 0, "229000.dmp", "0:0:0 dexception\n"},          // 2024-02-29, a leap day
        {0, -3600, "12312300.dmp", "23:0:0 dexception\n"},            // before 1970 locally
    };
    for (const StampCase& each : cases) {
        const CrashStamp stamp = CrashStampAt(each.utcSeconds, each.offsetSeconds);
        char name[32], line[32];
        ASSERT_GT(FormatCrashReportName(stamp, name, sizeof name), 0u);
        ASSERT_GT(FormatCrashLogLine(stamp, line, sizeof line), 0u);
        EXPECT_STREQ(name, each.reportName) << each.utcSeconds;
        EXPECT_STREQ(line, each.logLine) << each.utcSeconds;
    }
    char tooSmall[5];
    EXPECT_EQ(FormatCrashReportName(CrashStampAt(1704067199, 0), tooSmall, sizeof tooSmall), 0u);
}

TEST(CrashStamp, AgreesWithTheCalendarOverCenturies) {
    for (int64_t seconds = -2208988800; seconds < 4102444800; seconds += 86400 * 37 + 3671) {
        const time_t when = static_cast<time_t>(seconds);
        struct tm expected;
        ASSERT_TRUE(gmtime_r(&when, &expected));
        const CrashStamp stamp = CrashStampAt(seconds, 0);
        ASSERT_EQ(stamp.year, expected.tm_year + 1900) << seconds;
        ASSERT_EQ(stamp.month, expected.tm_mon + 1) << seconds;
        ASSERT_EQ(stamp.day, expected.tm_mday) << seconds;
        ASSERT_EQ(stamp.hour, expected.tm_hour) << seconds;
        ASSERT_EQ(stamp.minute, expected.tm_min) << seconds;
        ASSERT_EQ(stamp.second, expected.tm_sec) << seconds;
    }
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

struct CrashCase {
    const char* mode;
    int signal;
    const char* signalName;
    const char* frame;   // a function that must show in the backtrace
    const char* detail;  // a further line the report must hold
};

TEST(CrashReport, AChildThatDiesLeavesAReportALogLineAndAFailureStatus) {
    const CrashCase cases[] = {
        {"segv", SIGSEGV, "SIGSEGV", "ProbeWriteThroughNull", "address: 0x0\n"},
        {"abort", SIGABRT, "SIGABRT", "ProbeAbort", "backtrace:\n"},
        {"stack-overflow", SIGSEGV, "SIGSEGV", "ProbeRecurseDeeply", "backtrace:\n"},
        {"uncaught-exception", SIGABRT, "SIGABRT", "ProbeThrowUncaught",
         "reason: uncaught exception: probe failure\n"},
        {"pure-virtual", SIGABRT, "SIGABRT", "CallArea", "reason: std::terminate without an active exception"},
    };
    // In a sanitizer build the sanitizer's own fault handlers would report
    // first; the probe must meet ours, as a release build does.
    EnvOverride env;
    env.Set("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_abort=0:use_sigaltstack=0");
    for (const CrashCase& each : cases) {
        SCOPED_TRACE(each.mode);
        RunSandbox sandbox;
        const ProbeEnd end = RunShellProbe({each.mode});
        ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
        EXPECT_EQ(end.exitCode, 128 + each.signal);

        std::vector<std::string> reports;
        for (const std::string& name : FilesIn(sandbox.RunFolderPath()))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0) reports.push_back(name);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(std::regex_match(reports[0], std::regex(R"([1-9]\d{4,9}\.dmp)"))) << reports[0];

        std::string report;
        ASSERT_TRUE(platform::ReadWholeFile(platform::JoinPath(sandbox.RunFolderPath(), reports[0]), report));
        EXPECT_NE(report.find("signal: " + std::to_string(each.signal) + " " + each.signalName + "\n"),
                  std::string::npos) << report;
        EXPECT_TRUE(std::regex_search(report, std::regex(R"(\nthread: [1-9]\d*\n)"))) << report;
        EXPECT_NE(report.find(each.detail), std::string::npos) << report;
        EXPECT_NE(report.find(each.frame), std::string::npos) << report;

        const std::vector<std::string> log = sandbox.RunFileLines("log.txt");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(\d{1,2}:\d{1,2}:\d{1,2} dexception)"))) << log[0];
    }
}

TEST(FatalExit, ReportsTheExceptionRecordsTheRunAndEndsWithTheCode) {
    RunSandbox sandbox;
    const ProbeEnd end = RunShellProbe({"fatal-exit"});
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 7);
    EXPECT_EQ(sandbox.RunFileLines("log.txt"), std::vector<std::string>{"event 1: Exception: probe fatal"});
    const std::vector<std::string> records = sandbox.RunFileLines("RunInfo.txt");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(std::regex_match(records[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d 1)"))) << records[0];
}

}  // namespace
