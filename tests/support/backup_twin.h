// A second backup of the same phone in another form: the files of a plain
// backup with a SQLite manifest, written again by BackupBuilder as a backup
// of the kind asked for, encrypted when asked. Reading both must give the
// same records.
#pragma once

#include <string>

#include "backup_builder.h"

// Writes the twin of `plainFolder` into `folder` (Info.plist copied) and
// returns `folder`. `how` null: not encrypted.
std::string WriteBackupTwin(const std::string& plainFolder, const std::string& folder, ManifestKind kind,
                            const BackupEncryption* how);
