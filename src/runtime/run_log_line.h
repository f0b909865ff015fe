// The run log "log.txt" in the run folder: one line per call, appended.
#pragma once

#include <string>

// Appends `line` and a line break to the run log; a run log that cannot be
// written loses the line quietly (logging never stops the program).
void AppendRunLogLine(const std::string& line);
