// Runs tarvenix_process_probe as a child process (environment inherited) and
// reports how it ended.
#pragma once

#include <string>
#include <vector>

#include "child_run.h"

using ProbeEnd = ChildEnd;

// `stderrPath`: where the child's stderr goes (empty: /dev/null).
inline ProbeEnd RunShellProbe(const std::vector<std::string>& args, const std::string& stderrPath = "") {
    return RunChild(TARVENIX_PROCESS_PROBE, args, "", stderrPath);
}
