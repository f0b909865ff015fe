#include "config/backup_root.h"

#include <filesystem>
#include <system_error>

#include "backup/storage_folder.h"
#include "platform/path_util.h"
#include "config/user_settings_file.h"

namespace fs = std::filesystem;

BackupRootChoice ResolveBackupRoot(const std::string& appFolder) {
    BackupRootChoice choice;
    const std::string configured = ReadStorageSetting("BackupPath");
    if (!configured.empty()) {
        if (!platform::DirectoryExists(configured)) {
            std::error_code error;
            fs::create_directories(fs::u8path(configured), error);
        }
        if (platform::DirectoryExists(configured)) {
            choice.root = configured;
            return choice;
        }
        choice.previous = configured;
        choice.changed = true;
    }
    choice.root = ChooseDefaultStorageFolder(UserSettingsPath(), StorageSectionName());
    if (choice.root.empty()) {
        choice.root = platform::JoinPath(appFolder, "backup");
        SaveBackupRoot(choice.root);
    }
    return choice;
}

bool SaveBackupRoot(const std::string& root) { return WriteStorageSetting("BackupPath", root); }
