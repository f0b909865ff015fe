#include "backup/backup_folder_check.h"

#include <dirent.h>

#include <cstring>
#include <memory>

#include "platform/path_util.h"

namespace {

// The last two mark a plain folder of chat-app data, opened later as such.
const char* const kBackupMarkers[] = {"Manifest.db", "Manifest.mbdb", "mmsetting.archive", "DB/WCDB_Contact.sqlite"};

bool HasBackupMarker(const std::string& folder) {
    for (const char* marker : kBackupMarkers)
        if (platform::PathExists(platform::JoinPath(folder, marker))) return true;
    return false;
}

}  // namespace

bool IsBackupFolder(const std::string& folder, std::string& heldBackupsFolder) {
    heldBackupsFolder.clear();
    if (folder.empty()) return false;
    if (HasBackupMarker(folder)) return true;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string child = platform::JoinPath(folder, entry->d_name);
        if (platform::DirectoryExists(child) && HasBackupMarker(child)) {
            heldBackupsFolder = folder;
            return true;
        }
    }
    return false;
}
