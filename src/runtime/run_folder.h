// The per-user folder of the program's own traces: "log.txt", "RunInfo.txt"
// and crash reports. The folder of the binary may be read-only on Linux, so
// these live under the user's data folder instead.
#pragma once

#include <string>

// "<user data>/tarvenix" ($XDG_DATA_HOME or ~/.local/share); created on demand
// (private to the user). Empty when it cannot be created.
std::string RunFolder();

// RunFolder() + "/" + name; empty when the folder cannot be created.
std::string RunFolderFile(const std::string& name);
