// The configuration of the program, loaded once at start: the settings of
// "Base.dat", the software configuration and the language table carried by
// "Recovery.dat" and the language files, all from one application folder.
#pragma once

#include <string>

#include "config/base_config.h"
#include "config/language_table.h"
#include "config/settings_table.h"
#include "config/soft_config.h"

constexpr const char* kRecoveryFileName = "Recovery.dat";

class AppConfig {
public:
    AppConfig() = default;
    explicit AppConfig(SoftConfig::MissLog softConfigMissLog);
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Loads everything from `appFolder`, in the language the user chose
    // (the user's settings file) when its files load, else in the one
    // "Base.dat" names. Returns "" on success, else the
    // error text: "ReadBaseCfg err 1".."3" (Base.dat), "GetSoftCfgFromFile
    // err 1" (Recovery.dat unreadable), "... err 2" (not an archive once
    // unscrambled), "... err 4" (no "<Brand>/VerCfg.txt"), "... err 5" (the
    // language cannot be loaded). Nothing changes on failure.
    std::string Load(const std::string& appFolder, const RetryWait& waitBeforeRetry = WaitBeforeBaseRetry);

    // The language switch: reloads only the language table, for `code`, from
    // the loaded folder; entries the new files lack keep their values. On
    // success `code` becomes the "language" setting; on failure nothing
    // changes.
    bool SwitchLanguage(const std::string& code);

    bool IsLoaded() const { return loaded_; }
    const std::string& Folder() const { return folder_; }
    // The "language" setting, "CN" when empty.
    std::string LanguageCode() const;

    std::wstring Setting(const std::wstring& key) const { return settings_.Get(key); }
    std::wstring SoftConfigText(const std::wstring& key) const { return softConfig_.Text(key); }
    std::wstring Text(const std::wstring& key) const { return language_.Text(key); }
    const LanguageTable& Language() const { return language_; }
    const SoftConfig& Software() const { return softConfig_; }

private:
    bool loaded_ = false;
    std::string folder_;
    SettingsTable settings_;
    SoftConfig softConfig_;
    LanguageTable language_;
};

// The configuration of this process; LanguageText and the other lookups read it.
AppConfig& ProcessConfig();
// Loads ProcessConfig() from the program's own folder, as at start-up; "" or
// the error text.
std::string LoadProcessConfiguration();
