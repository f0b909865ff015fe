// What the program records when a run starts and when it ends normally.
#pragma once

#include <string>

// The start facts only the configuration knows.
struct RunStartFacts {
    std::string installationTag;  // InstallationTag(Owner, Version, Detail)
    std::string fileVersion;      // the program's version text
    unsigned buildNumber = 0;     // its build part
};

// Counts the run ("RunNum"), appends run record 0 and reports usage event 0
// with the start line; returns the run number.
unsigned RecordRunStart(const RunStartFacts& facts);

// Reports usage event 1 "ID: <run identifier>" and audits the checked
// allocator.
void RecordRunEnd();
