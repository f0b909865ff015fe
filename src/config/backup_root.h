// The folder under which new device backups are made: the user's
// "BackupPath" when it exists or can be created, else a default chosen and
// remembered here.
#pragma once

#include <string>

struct BackupRootChoice {
    std::string root;      // the folder to use; never empty
    std::string previous;  // the configured folder that could not be used, if any
    bool changed = false;  // `previous` was replaced: the user is told
};

// Reads "BackupPath" and applies the rule: empty -> the default folder;
// present -> used, created level by level when missing; still missing -> the
// default, remembering the old one. With no default (no drive reports free
// space) the root becomes "<appFolder>/backup", which is saved.
BackupRootChoice ResolveBackupRoot(const std::string& appFolder);

// Saves `root` as "BackupPath"; false when the settings cannot be written.
bool SaveBackupRoot(const std::string& root);
