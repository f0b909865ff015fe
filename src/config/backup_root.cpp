#include "config/backup_root.h"

#include <filesystem>
#include <system_error>

#include "backup/storage_folder.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "config/user_settings_file.h"

namespace fs = std::filesystem;

BackupRootChoice ResolveBackupRoot(const std::string& appFolder) {
    return ResolveBackupRoot(appFolder, platform::WritableDrives());
}

BackupRootChoice ResolveBackupRoot(const std::string& appFolder, const std::vector<platform::DriveSpace>& drives) {
    BackupRootChoice choice;
    const std::string configured = ReadStorageSetting("BackupPath");
    if (!configured.empty()) {
        const bool allowed = !platform::IsInsideFolder(configured, appFolder);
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
    if (choice.root.empty() || platform::IsInsideFolder(choice.root, appFolder)) {
        choice.root = platform::UserBackupsFolder();
        SaveBackupRoot(choice.root);
    }
    return choice;
}

bool SaveBackupRoot(const std::string& root) { return WriteStorageSetting("BackupPath", root); }
