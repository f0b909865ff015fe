/*
 * Runs the bookkeeping of a run start and end inside a sandbox folder and reads back the two files
 * it writes. Two starts with the same facts are numbered 1 and 2, each adds one line to
 * RunInfo.txt and one start event to log.txt, and the end adds only an event carrying the run
 * identifier.
 */
#include "runtime/run_bookkeeping.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_sandbox.h"
#include "runtime/run_identity.h"

namespace {

TEST(RunBookkeeping, StartCountsRecordsAndReportsEndReportsTheIdentifier) {
    RunSandbox sandbox;
    RunStartFacts facts;
    facts.installationTag = "OWN-V2-AB";
    facts.fileVersion = "0.1.0";
    facts.buildNumber = 3;
    EXPECT_EQ(RecordRunStart(facts), 1u);
    EXPECT_EQ(RecordRunStart(facts), 2u);
    RecordRunEnd();

    const std::vector<std::string> records = sandbox.RunFileLines("RunInfo.txt");
    ASSERT_EQ(records.size(), 2u);
    // The end writes no record of its own, so two starts leave two lines, each ending in the start
    // marker 0.
    for (const std::string& record : records) EXPECT_EQ(record.substr(record.size() - 2), " 0");

    const std::vector<std::string> log = sandbox.RunFileLines("log.txt");
    ASSERT_EQ(log.size(), 3u);
    // The log line holds the run number and then the start text, which begins with a fixed 1: the
    // first start reads "event 0: 1 1 OWN-V2-AB ver: 0.1.0 ...". Only the first line is matched in
    // full, memory figures included; the second is checked by its prefix.
    const std::string start = "1 OWN-V2-AB ver: 0.1.0   Svn: 3   OS: " + OsDescription() + "   ID: " + RunIdentifier();
    EXPECT_TRUE(std::regex_match(log[0], std::regex("event 0: 1 " + start + R"(   AllMem: \d+ FreeMem: \d+)")))
        << log[0];
    EXPECT_EQ(log[1].rfind("event 0: 2 " + start, 0), 0u) << log[1];
    EXPECT_EQ(log[2], "event 1: ID: " + RunIdentifier());
}

}  // namespace
