#include "config/app_config.h"

#include <vector>

#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/language_files.h"
#include "config/recovery_archive.h"
#include "config/recovery_scramble.h"
#include "config/user_settings_file.h"

namespace {

// Reads, unscrambles and opens the archive; "" or the error text.
std::string OpenRecoveryArchive(const std::string& appFolder, RecoveryArchive& archive) {
    std::string bytes;
    if (!RecoveryArchive::ReadFile(platform::JoinPath(appFolder, kRecoveryFileName), bytes))
        return "GetSoftCfgFromFile err 1";
    ScrambleRecoveryBytes(bytes);
    if (!archive.Open(std::move(bytes))) return "GetSoftCfgFromFile err 2";
    return std::string();
}

std::string CodeOrDefault(const std::wstring& setting) {
    return setting.empty() ? std::string("CN") : platform::WideToUtf8(setting);
}

}  // namespace

AppConfig::AppConfig(SoftConfig::MissLog softConfigMissLog) : softConfig_(std::move(softConfigMissLog)) {}

std::string AppConfig::Load(const std::string& appFolder, const RetryWait& waitBeforeRetry) {
    SettingsTable settings;
    if (std::string error = ReadBaseConfig(appFolder, settings, waitBeforeRetry); !error.empty()) return error;

    RecoveryArchive archive;
    if (std::string error = OpenRecoveryArchive(appFolder, archive); !error.empty()) return error;

    std::string verCfg;
    if (!archive.ReadEntry(platform::WideToUtf8(settings.Get(L"Brand")) + "/VerCfg.txt", verCfg))
        return "GetSoftCfgFromFile err 4";

    std::vector<KeyedLine> languageEntries;
    const std::string chosen = ReadUserLanguage();
    if (IsValidLanguageCode(chosen) && ReadLanguageEntries(archive, chosen, appFolder, languageEntries))
        settings.Set(L"language", platform::Utf8ToWide(chosen));
    else if (!ReadLanguageEntries(archive, CodeOrDefault(settings.Get(L"language")), appFolder, languageEntries))
        return "GetSoftCfgFromFile err 5";

    softConfig_.Load(settings.Get(L"Version"), verCfg);
    settings_ = std::move(settings);
    language_.Merge(languageEntries);
    folder_ = appFolder;
    loaded_ = true;
    return std::string();
}

bool AppConfig::SwitchLanguage(const std::string& code) {
    if (!loaded_) return false;
    RecoveryArchive archive;
    std::vector<KeyedLine> entries;
    if (!OpenRecoveryArchive(folder_, archive).empty() || !ReadLanguageEntries(archive, code, folder_, entries))
        return false;
    settings_.Set(L"language", platform::Utf8ToWide(code));
    language_.Merge(entries);
    return true;
}

std::string AppConfig::LanguageCode() const { return CodeOrDefault(settings_.Get(L"language")); }

AppConfig& ProcessConfig() {
    static AppConfig config;
    return config;
}

std::string LoadProcessConfiguration() { return ProcessConfig().Load(platform::ApplicationFolder()); }
