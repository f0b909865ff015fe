// The total size of the files below a folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Sums the sizes of all regular files below `folder`. The folder itself may be
// a link (backups are often moved elsewhere and linked back); links inside it
// are not followed, and unreadable entries are skipped. Returns -1 when the
// folder cannot be opened or when `cancel` was set during the walk.
int64_t FolderSize(const std::string& folder, const std::atomic<bool>* cancel = nullptr);
