#include "backup/storage_folder.h"

#include "platform/ini_file.h"
#include "platform/path_util.h"

std::string PickStorageDrive(const std::vector<platform::DriveSpace>& drives) {
    constexpr uint64_t kMiB = 1024 * 1024;
    const platform::DriveSpace* best = nullptr;
    for (const platform::DriveSpace& drive : drives)
        if (!best || drive.freeBytes / kMiB > best->freeBytes / kMiB) best = &drive;
    return best ? best->root : std::string();
}

std::string ChooseDefaultStorageFolder(const std::string& iniPath, const std::string& sectionName) {
    return ChooseDefaultStorageFolder(iniPath, sectionName, platform::WritableDrives());
}

std::string ChooseDefaultStorageFolder(const std::string& iniPath, const std::string& sectionName,
                                       const std::vector<platform::DriveSpace>& drives) {
    const std::string root = PickStorageDrive(drives);
    if (root.empty()) return root;
    const std::string folder = platform::JoinPath(root, "IphoneBackups");
    platform::WriteIniString(iniPath, sectionName, "BackupPath", folder);
    return folder;
}
