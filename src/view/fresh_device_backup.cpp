#include "view/fresh_device_backup.h"

#include <filesystem>
#include <system_error>

#include "platform/path_util.h"

namespace fs = std::filesystem;

bool IsFreshDeviceBackup(const std::string& folder, std::chrono::system_clock::time_point now) {
    std::string manifest = platform::JoinPath(folder, "Manifest.db");
    if (!platform::FileExists(manifest)) manifest = platform::JoinPath(folder, "Manifest.mbdb");
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(fs::u8path(manifest), error);
    if (error) return false;
    // file_time_type's clock has no portable conversion in C++17: measure
    // both against its own now().
    const auto fileNow = fs::file_time_type::clock::now();
    const auto age = std::chrono::duration_cast<std::chrono::seconds>((fileNow - written) +
                                                                      (now - std::chrono::system_clock::now()));
    const long long seconds = age.count();
    return seconds >= 0 && seconds < 86400 && (seconds / 3600) * 60 + (seconds % 3600) / 60 <= 60;
}
