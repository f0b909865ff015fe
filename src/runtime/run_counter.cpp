/*
 * Keeps the run count as a single character in the registry value "RunNum". StepRunCounter turns a
 * stored value into this run's number and the next value, and CountThisRun reads, steps and writes
 * it back.
 */
#include "runtime/run_counter.h"

#include "config/registry_store.h"

namespace {
constexpr char kRunCounterName[] = "RunNum";
constexpr unsigned char kFirstCount = '0';
constexpr unsigned char kLastCount = '~';
}  // namespace

RunCounterStep StepRunCounter(const std::string& stored) {
    const unsigned char count = stored.empty() ? 0 : static_cast<unsigned char>(stored[0]);
    // An empty value gives code 0, which falls below '0' and so counts as the first run.
    if (count < kFirstCount || count > kLastCount) return {1, "1"};
    const char next = static_cast<char>(count < kLastCount ? count + 1 : count);
    // '0' has code 48: stored "1" (49) gives run 2 and stores "2", and stored "~" gives run 79 and
    // stores "~" again, so the count stops at 79.
    return {static_cast<unsigned>(count) - 47, std::string(1, next)};
}

unsigned CountThisRun() {
    const RunCounterStep step = StepRunCounter(ReadRegistryValue(kRunCounterName));
    WriteRegistryValue(kRunCounterName, step.nextValue);
    return step.runNumber;
}
