// tarvenix config [--show]: loads the configuration as the program does at
// start and prints what it found; --show first lists where each configuration
// file is looked for and whether it is there.
#include <string>

#include "cli/commands.h"
#include "cli/config_folder.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/base_config.h"
#include "config/language_files.h"
#include "config/registry_location.h"
#include "config/user_settings_file.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix config [--show]";
constexpr const char* kLanguageCodes[] = {"CN", "EN"};

void PrintFile(std::ostream& out, const std::string& name, const std::string& path) {
    out << name << ": " << (platform::FileExists(path) ? path : "not found (" + path + ")") << '\n';
}

void PrintFiles(std::ostream& out, const std::string& folder) {
    out << "application folder: " << folder << '\n';
    PrintFile(out, kBaseConfigFileName, platform::JoinPath(folder, kBaseConfigFileName));
    PrintFile(out, kRecoveryFileName, platform::JoinPath(folder, kRecoveryFileName));
    for (const char* code : kLanguageCodes) {
        PrintFile(out, std::string(code) + ".txt", LanguageFilePath(folder, code));
        PrintFile(out, std::string(code) + "_ext.txt", LanguageExtensionPath(folder, code));
    }
    PrintFile(out, kUserSettingsFileName, UserSettingsPath());
    PrintFile(out, kRegistryFileName, RegistryFilePath());
}

}  // namespace

int RunConfigCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    bool show = false;
    for (const std::string& arg : args) {
        if (arg == "--show") {
            show = true;
        } else {
            err << "tarvenix config: unexpected argument '" << arg << "'; " << kUsage << '\n';
            return 2;
        }
    }
    const std::string folder = CommandConfigFolder();
    if (show) PrintFiles(out, folder);

    AppConfig& config = ProcessConfig();
    const std::string error = config.Load(folder);
    if (!error.empty()) {
        err << "tarvenix config: " << error << '\n';
        return 1;
    }
    out << "brand: " << platform::WideToUtf8(config.Setting(L"Brand")) << '\n'
        << "version: " << platform::WideToUtf8(config.Setting(L"Version")) << '\n'
        << "language: " << config.LanguageCode() << '\n'
        << "language keys: " << config.Language().Size() << '\n';
    return 0;
}
