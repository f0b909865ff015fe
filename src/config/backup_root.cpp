#include "config/backup_root.h"

#include <filesystem>
#include <system_error>

#include "backup/storage_folder.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "config/user_settings_file.h"

namespace fs = std::filesystem;

namespace {

// Compared after resolving links and "..", so another spelling of the
// program's folder is caught too.
bool LiesInside(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(fs::u8path(path), error);
    if (error) return false;
    const fs::path outer = fs::weakly_canonical(fs::u8path(folder), error);
    if (error || outer.empty()) return false;
    auto part = inner.begin();
    for (const fs::path& level : outer) {
        if (level.empty()) continue;  // the trailing separator's empty level
        if (part == inner.end() || *part != level) return false;
        ++part;
    }
    return true;
}

}  // namespace

BackupRootChoice ResolveBackupRoot(const std::string& appFolder) {
    return ResolveBackupRoot(appFolder, platform::WritableDrives());
}

BackupRootChoice ResolveBackupRoot(const std::string& appFolder, const std::vector<platform::DriveSpace>& drives) {
    BackupRootChoice choice;
    const std::string configured = ReadStorageSetting("BackupPath");
    if (!configured.empty()) {
        const bool allowed = !LiesInside(configured, appFolder);
        if (allowed && !platform::DirectoryExists(configured)) {
            std::error_code error;
            fs::create_directories(fs::u8path(configured), error);
        }
        if (allowed && platform::DirectoryExists(configured)) {
            choice.root = configured;
            return choice;
        }
        choice.previous = configured;
        choice.changed = true;
    }
    choice.root = ChooseDefaultStorageFolder(UserSettingsPath(), StorageSectionName(), drives);
    if (choice.root.empty() || LiesInside(choice.root, appFolder)) {
        choice.root = platform::UserBackupsFolder();
        SaveBackupRoot(choice.root);
    }
    return choice;
}

bool SaveBackupRoot(const std::string& root) { return WriteStorageSetting("BackupPath", root); }
