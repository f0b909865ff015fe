// The folder under which new device backups are made: the user's
// "BackupPath" when it exists or can be created, else a default chosen and
// remembered here. It is never inside the program's folder, which may be
// read-only and is shared by every user.
#pragma once

#include <string>
#include <vector>

#include "platform/disk_space.h"

struct BackupRootChoice {
    std::string root;      // the folder to use; never empty
    std::string previous;  // the configured folder that could not be used, if any
    bool changed = false;  // `previous` was replaced: the user is told
};

// Reads "BackupPath" and applies the rule: empty -> the default folder;
// present -> used, created level by level when missing; still missing, or
// inside `appFolder` -> the default, remembering the old one. The default is
// a folder on the drive with the most free space; with no drive reporting
// free space (or one inside `appFolder`) it is platform::UserBackupsFolder().
// The default is saved.
BackupRootChoice ResolveBackupRoot(const std::string& appFolder);
// The same choosing among `drives`.
BackupRootChoice ResolveBackupRoot(const std::string& appFolder, const std::vector<platform::DriveSpace>& drives);

// Saves `root` as "BackupPath"; false when the settings cannot be written.
bool SaveBackupRoot(const std::string& root);
