/*
 * Checks the run counter, which keeps the number of runs as one printable character and steps it
 * by one each run, first as a pure function on the stored text and then through the registry value
 * RunNum.
 */
#include "runtime/run_counter.h"

#include <gtest/gtest.h>

#include "run_sandbox.h"
#include "config/registry_store.h"

namespace {

struct CounterCase {
    const char* stored;
    unsigned runNumber;
    const char* next;
};

// The run number is the stored character minus '0' plus one: "9" is 57, 57 - 48 + 1 gives run 10
// and the next value 58, ':'. A value below '0', past '~' or longer than one byte counts as no
// value.
TEST(RunCounter, StepsOneCharacterPerRun) {
    const CounterCase cases[] = {
        {"", 1, "1"},      // first run
        {"1", 2, "2"},
        {"9", 10, ":"},    // the character after '9'
        {"}", 78, "~"},
        {"~", 79, "~"},    // stays at the last printable character
        {"0", 1, "1"},
        {"/", 1, "1"},     // never written by us: as if absent
        {"\x7f", 1, "1"},
        {"\xc3\xa9", 1, "1"},
    };
    for (const CounterCase& each : cases) {
        const RunCounterStep step = StepRunCounter(each.stored);
        EXPECT_EQ(step.runNumber, each.runNumber) << "stored: " << each.stored;
        EXPECT_EQ(step.nextValue, each.next) << "stored: " << each.stored;
    }
}

// Writing "9" by hand shows the next run is read from the stored value, not from a count held in
// memory.
TEST(RunCounter, CountsThroughTheRegistryStore) {
    RunSandbox sandbox;
    EXPECT_EQ(CountThisRun(), 1u);
    EXPECT_EQ(ReadRegistryValue("RunNum"), "1");
    EXPECT_EQ(CountThisRun(), 2u);
    ASSERT_TRUE(WriteRegistryValue("RunNum", "9"));
    EXPECT_EQ(CountThisRun(), 10u);
    EXPECT_EQ(ReadRegistryValue("RunNum"), ":");
}

}  // namespace
