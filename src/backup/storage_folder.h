// The default folder for new backups: "IphoneBackups" on the writable drive
// with the most free space, remembered in the user's settings.
#pragma once

#include <string>
#include <vector>

#include "platform/disk_space.h"

// The root of the drive with the most free space in whole MiB; the first one
// wins a tie. Empty when there is no drive.
std::string PickStorageDrive(const std::vector<platform::DriveSpace>& drives);

// Picks among platform::WritableDrives(), writes the folder as "BackupPath"
// into the ini file under `sectionName` (the language text of the storage
// settings, looked up by the caller) and returns it. Nothing is written and
// the result is empty when no drive reports its free space.
std::string ChooseDefaultStorageFolder(const std::string& iniPath, const std::string& sectionName);
// The same among the given drives.
std::string ChooseDefaultStorageFolder(const std::string& iniPath, const std::string& sectionName,
                                       const std::vector<platform::DriveSpace>& drives);
