#include "config/base_config.h"

#include <chrono>
#include <thread>

#include "platform/ini_file.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"

namespace {

constexpr const char* kSection = "Setting";

struct BaseKey {
    const char* name;
    const char* missingError;  // null: optional
};

const BaseKey kBaseKeys[] = {
    {"Brand", "ReadBaseCfg err 1"},   {"Version", "ReadBaseCfg err 2"}, {"language", "ReadBaseCfg err 3"},
    {"FontXml", nullptr},             {"Owner", nullptr},               {"Detail", nullptr},
};

}  // namespace

void WaitBeforeBaseRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }

std::string ReadBaseConfig(const std::string& appFolder, SettingsTable& settings,
                           const RetryWait& waitBeforeRetry) {
    const std::string path = platform::JoinPath(appFolder, kBaseConfigFileName);
    for (const BaseKey& key : kBaseKeys) {
        std::string value = platform::ReadIniString(path, kSection, key.name);
        if (value.empty() && key.missingError) {
            if (waitBeforeRetry) waitBeforeRetry();
            value = platform::ReadIniString(path, kSection, key.name);
            if (value.empty()) return key.missingError;
        }
        settings.Set(platform::Utf8ToWide(key.name), platform::Utf8ToWide(value));
    }
    return std::string();
}
