// Why a backup folder did not open, and the language key that tells the user.
#pragma once

enum class ManifestProblem {
    kNone,
    kNoBackup,    // no such folder
    kUnreadable,  // Manifest.db or Manifest.mbdb is there but cannot be read
    kEncrypted,   // Manifest.plist says the backup is encrypted
};

// "NoBackupFound", "ManifestUnreadable" or "BackupEncrypted"; empty for kNone.
const wchar_t* ManifestProblemKey(ManifestProblem problem);
