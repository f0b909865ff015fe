// Encrypted backups on the command line. The password comes from the file
// named with --password-file or from the TARVENIX_BACKUP_PASSWORD variable,
// never from an argument: arguments are visible to every user of the
// machine. It is used once, to derive the backup's keys, and then wiped.
#pragma once

#include <ostream>
#include <string>

constexpr const char kPasswordFileOption[] = "--password-file";
constexpr const char kPasswordVariable[] = "TARVENIX_BACKUP_PASSWORD";

// Unlocks `backupFolder` when it is encrypted and its keys are not kept yet,
// and keeps them for the rest of the run. `passwordFile` empty: the variable
// is read (and taken out of the environment, so no child inherits it).
// `progress`, when not null, shows the derivation's progress. True when
// there is nothing to unlock or it was unlocked; false with one line in
// `problem` (no password, a wrong one, a damaged keybag).
bool UnlockBackupForCommand(const std::string& backupFolder, const std::string& passwordFile, std::ostream* progress,
                            std::string& problem);
