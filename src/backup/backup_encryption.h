// Whether a backup is encrypted: its Manifest.plist (XML or binary) says so
// with "IsEncrypted" true. Such a backup's stores cannot be read without the
// password, so it is recognised and refused rather than read as garbage.
#pragma once

#include <string>

// False when Manifest.plist is missing, unreadable, or does not say true.
bool BackupIsEncrypted(const std::string& backupFolder);
