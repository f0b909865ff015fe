/*
 * Reads and writes the user's ini file in the user configuration folder. Storage paths go in a
 * section named by the current language text of "StorageConfig", and the language choice goes in
 * the fixed "Setting" section.
 */
#include "config/user_settings_file.h"

#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/language_text.h"

std::string UserSettingsPath() { return platform::JoinPath(platform::UserConfigFolder(), kUserSettingsFileName); }

// The section follows the loaded language, so a value written under one language is read back only
// while the "StorageConfig" text is the same.
std::string StorageSectionName() { return platform::WideToUtf8(LanguageText(L"StorageConfig")); }

std::string ReadStorageSetting(const std::string& key) {
    return platform::ReadIniString(UserSettingsPath(), StorageSectionName(), key);
}

bool WriteStorageSetting(const std::string& key, const std::string& value) {
    return platform::WriteIniString(UserSettingsPath(), StorageSectionName(), key, value);
}

std::string ReadUserLanguage() { return platform::ReadIniString(UserSettingsPath(), "Setting", "language"); }

bool WriteUserLanguage(const std::string& code) {
    return platform::WriteIniString(UserSettingsPath(), "Setting", "language", code);
}
