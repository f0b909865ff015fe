// Tells whether a folder the user picked is a backup, or a folder that holds
// backups one level down.
#pragma once

#include <string>

// True when the folder holds "Manifest.db", "Manifest.mbdb",
// "mmsetting.archive" or "DB/WCDB_Contact.sqlite" (tested in that order); then
// `heldBackupsFolder` is cleared. Otherwise each direct subfolder is tested for
// the same names; when one matches, `heldBackupsFolder` is set to `folder`
// (it holds backups) and the result is true. False when nothing matches.
bool IsBackupFolder(const std::string& folder, std::string& heldBackupsFolder);
