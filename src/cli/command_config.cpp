#include "cli/command_config.h"

#include <cstdlib>
#include <string>

#include "cli/config_folder.h"
#include "config/app_config.h"
#include "config/user_settings_file.h"

std::string LocaleLanguage() {
    // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '\0') return std::string(value).rfind("zh", 0) == 0 ? "CN" : "EN";
    }
    return "EN";
}

std::string CommandLanguage() {
    const std::string chosen = ReadUserLanguage();
    return chosen.empty() ? LocaleLanguage() : chosen;
}

bool LoadCommandConfiguration(const char* command, std::ostream& err) {
    AppConfig& config = ProcessConfig();
    if (!config.IsLoaded()) {
        const std::string error = config.Load(CommandConfigFolder());
        if (!error.empty()) {
            err << "tarvenix " << command << ": the configuration does not load: " << error << '\n';
            return false;
        }
    }
    // A terminal reads the user's language: the one chosen in the window, else
    // the locale's. A language whose files are missing keeps the loaded one.
    const std::string language = CommandLanguage();
    if (language != config.LanguageCode()) config.SwitchLanguage(language);
    return true;
}
