// The places the program uses, mapped to Linux conventions (XDG base folders).
#pragma once

#include <string>

namespace platform {

// The folder of the running executable (holds devconf.xml, skin/, ...).
std::string ApplicationFolder();
// $XDG_DATA_HOME or ~/.local/share: stands for the Windows application-data folder.
std::string UserDataFolder();
// "<user data>/tarvenix/backups": new backups go here when no drive offers a
// folder, never beside the program. Not created here.
std::string UserBackupsFolder();
// $XDG_CONFIG_HOME or ~/.config, plus "/tarvenix".
std::string UserConfigFolder();
// $XDG_CACHE_HOME or ~/.cache, plus "/tarvenix".
std::string UserCacheFolder();
// $XDG_RUNTIME_DIR, else the temporary folder.
std::string RuntimeFolder();
// Our own scratch place: $TMPDIR (or /tmp) plus "/tarvenix-<uid>"; created on demand.
std::string ScratchFolder();
// "<user data>/Apple Computer/MobileSync/Backup": where device backups are kept.
std::string SystemBackupFolder();
// The user's documents folder: $XDG_DOCUMENTS_DIR, else the one named in the
// XDG user-dirs file, else ~/Documents. Not created here.
std::string DocumentsFolder();

}  // namespace platform
