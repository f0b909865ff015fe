#include "platform/disk_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/path_util.h"

namespace platform {
namespace {

// File systems that keep data on a disk; pseudo and memory file systems
// (proc, sysfs, tmpfs, ...) are no place for backups.
bool IsDiskFileSystem(const std::string& type) {
    static const char* const kTypes[] = {"ext2",  "ext3",   "ext4",    "xfs",     "btrfs", "vfat",
                                         "exfat", "ntfs",   "ntfs3",   "fuseblk", "overlay", "zfs",
                                         "f2fs",  "jfs",    "reiserfs", "hfsplus", "nilfs2", "msdos",
                                         "bcachefs", "nfs", "nfs4",    "cifs",    "smb3"};
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* known) { return type == known; });
}

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as \ooo.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char* digits = field.c_str() + i + 1;
            if (digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' &&
                digits[2] >= '0' && digits[2] <= '7') {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

std::vector<DriveSpace> WritableDrives() {
    std::vector<DriveSpace> drives;
    std::string mounts;
    if (!ReadWholeFile("/proc/self/mounts", mounts)) return drives;

    std::vector<dev_t> seen;
    std::istringstream lines(mounts);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) continue;
        if (!IsDiskFileSystem(type)) continue;
        mountPoint = UnescapeMountField(mountPoint);

        struct stat info;
        if (stat(mountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        // The same file system mounted twice (bind mounts) is one drive.
        if (std::find(seen.begin(), seen.end(), info.st_dev) != seen.end()) continue;
        if (access(mountPoint.c_str(), W_OK) != 0) continue;
        struct statvfs space;
        if (statvfs(mountPoint.c_str(), &space) != 0 || (space.f_flag & ST_RDONLY)) continue;
        seen.push_back(info.st_dev);
        drives.push_back({mountPoint, static_cast<uint64_t>(space.f_bavail) * space.f_frsize});
    }
    return drives;
}

}  // namespace platform
