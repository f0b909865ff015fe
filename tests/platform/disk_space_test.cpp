#include "platform/disk_space.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace {

TEST(DiskSpace, ListsEachWritableFileSystemOnce) {
    const std::vector<platform::DriveSpace> drives = platform::WritableDrives();
    std::set<dev_t> devices;
    for (const platform::DriveSpace& drive : drives) {
        SCOPED_TRACE(drive.root);
        struct stat info;
        ASSERT_EQ(stat(drive.root.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(access(drive.root.c_str(), W_OK), 0);
        EXPECT_TRUE(devices.insert(info.st_dev).second) << "listed twice";
    }
    // /proc is mounted on every Linux machine and is no disk.
    for (const platform::DriveSpace& drive : drives) EXPECT_NE(drive.root, "/proc");
}

}  // namespace
