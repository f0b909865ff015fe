// "TarvenixIphone.ini", the user's settings: the backup root "BackupPath" and
// the last export folder "SavePath" in the section named by the language text
// of "StorageConfig", the chosen language in "Setting", and the packaging
// folders in sections of their own. It
// lives in the user's configuration folder, never beside the program, whose
// folder may be read-only and is shared by every user.
#pragma once

#include <string>

constexpr const char* kUserSettingsFileName = "TarvenixIphone.ini";

std::string UserSettingsPath();

// The language text of "StorageConfig"; empty while the language table lacks
// it, and then reads and writes use the empty section alike.
std::string StorageSectionName();

// "BackupPath" or "SavePath"; empty when unset.
std::string ReadStorageSetting(const std::string& key);
bool WriteStorageSetting(const std::string& key, const std::string& value);

// The language the user chose with the language switch ("CN", "EN"); empty
// when none was chosen (the shipped Base.dat's then holds).
std::string ReadUserLanguage();
bool WriteUserLanguage(const std::string& code);
