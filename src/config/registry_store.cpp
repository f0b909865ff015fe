#include "config/registry_store.h"

#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/registry_location.h"

namespace {

std::string SectionPart(const std::wstring& configured, const char* fallback) {
    std::string part = platform::WideToUtf8(configured);
    // An ini section name cannot hold "]" or a line break, nor start or end with a blank.
    for (char& c : part)
        if (c == ']' || c == '[' || static_cast<unsigned char>(c) < 0x20) c = '_';
    const size_t first = part.find_first_not_of(" \t");
    if (first == std::string::npos) return fallback;
    return part.substr(first, part.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string RegistryFilePath() { return platform::JoinPath(platform::UserConfigFolder(), kRegistryFileName); }

std::string RegistrySectionName(const std::wstring& company, const std::wstring& localName) {
    return "SOFTWARE\\" + SectionPart(company, "Tarvenix") + "\\" + SectionPart(localName, "TarvenixIphone");
}

std::string ProcessRegistrySection() {
    const AppConfig& config = ProcessConfig();
    // Before the configuration is loaded there is nothing to ask (and no
    // reason to log a miss for each read).
    if (!config.IsLoaded()) return RegistrySectionName(std::wstring(), std::wstring());
    return RegistrySectionName(config.SoftConfigText(L"Company"), config.SoftConfigText(L"LocalName"));
}

std::string ReadRegistryValue(const std::string& name) {
    if (name.empty()) return std::string();
    return platform::ReadIniString(RegistryFilePath(), ProcessRegistrySection(), name);
}

bool WriteRegistryValue(const std::string& name, const std::string& value) {
    return platform::WriteIniString(RegistryFilePath(), ProcessRegistrySection(), name, value);
}
