#include "folder_fingerprint.h"

#include <filesystem>

#include "platform/path_util.h"
#include "platform/sha1.h"

namespace fs = std::filesystem;

FolderFingerprint FingerprintFolder(const std::string& folder) {
    FolderFingerprint fingerprint;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            fingerprint[relative] = "link:" + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            fingerprint[relative] = "dir";
        } else {
            std::string contents;
            platform::ReadWholeFile(entry.path().string(), contents);
            fingerprint[relative] = std::to_string(contents.size()) + ":" + platform::Sha1Hex(contents);
        }
    }
    return fingerprint;
}
