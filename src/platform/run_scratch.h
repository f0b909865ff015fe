// The private scratch folder of this run of the program, where decrypted
// stores and private database copies lie while they are read. It sits under
// ScratchFolder() as "run-<pid>-XXXXXX" (mode 0700), is made on first use and
// removed at exit. The process holds a lock on it while it lives, so that a
// later start can tell a folder a crash left behind from a running one's.
#pragma once

#include <string>

namespace platform {

// This run's folder; empty when it cannot be made.
std::string RunScratchFolder();

// Removes this run's folder and everything in it (also done at exit).
void RemoveRunScratch();

// Removes the scratch folders of earlier runs of this user that no live
// process holds; returns how many went. Called at start-up.
int SweepStaleRunScratch();

}  // namespace platform
