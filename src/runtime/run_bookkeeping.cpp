/*
 * Writes the bookkeeping of a run. At the start it counts the run, appends the start record and
 * reports usage event 0 with the start line; at a normal end it reports event 1 and audits the
 * process allocator.
 */
#include "runtime/run_bookkeeping.h"

#include "runtime/checked_allocator.h"
#include "runtime/run_counter.h"
#include "runtime/run_identity.h"
#include "runtime/run_record.h"
#include "runtime/usage_event.h"
#include "runtime/usage_start_line.h"

unsigned RecordRunStart(const RunStartFacts& facts) {
    // The counter is stepped first because the run number it returns goes into the start line.
    const unsigned runNumber = CountThisRun();
    AppendRunRecord(kRunRecordStart);

    UsageStartFacts start;
    start.runNumber = runNumber;
    start.installationTag = facts.installationTag;
    start.fileVersion = facts.fileVersion;
    start.buildNumber = facts.buildNumber;
    start.osDescription = OsDescription();
    start.runIdentifier = RunIdentifier();
    // ReadMemoryStatus may give nothing, and the start line then leaves out its memory part.
    start.memory = ReadMemoryStatus();
    ReportUsageEvent(0, UsageStartLine(start));
    return runNumber;
}

void RecordRunEnd() {
    ReportUsageEvent(1, "ID: " + RunIdentifier());
    ProcessAllocator().Audit();
}
