// Free space of the mount points the user can write to: the stand-in for the
// Windows logical drives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DriveSpace {
    std::string root;        // mount point, e.g. "/" or "/home"
    uint64_t freeBytes = 0;  // available to an unprivileged user
};

// Real (disk-backed) mount points the current user may write to, in mount order.
std::vector<DriveSpace> WritableDrives();

}  // namespace platform
