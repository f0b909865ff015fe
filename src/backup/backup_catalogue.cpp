#include "backup/backup_catalogue.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "backup/backup_encryption.h"
#include "backup/info_plist_facts.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"

namespace {

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == platform::kPathSeparator) path.pop_back();
    return path;
}

std::vector<std::string> SubfolderNames(const std::string& place) {
    std::vector<std::string> names;
    DIR* dir = opendir(place.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> DefaultBackupPlaces(const std::string& storageFolder) {
    std::vector<std::string> places;
    const std::string storage = WithoutTrailingSeparators(storageFolder);
    if (!storage.empty()) places.push_back(storage);
    const std::string appBackup = platform::JoinPath(platform::ApplicationFolder(), "backup");
    if (!platform::EqualsIgnoreCase(appBackup, storage)) places.push_back(appBackup);
    places.push_back(platform::SystemBackupFolder());
    return places;
}

bool ReadBackupFolder(const std::string& folder, const DeviceModelTable& models, BackupInfo& row) {
    if (!platform::DirectoryExists(folder)) return false;
    std::string content;
    if (!platform::ReadWholeFile(platform::JoinPath(folder, "Info.plist"), content) || content.empty())
        return false;
    const InfoPlistFacts facts = ReadInfoPlistFacts(content);
    row = BackupInfo{};
    row.folder = folder;
    row.deviceName = facts.deviceName;
    row.lastBackup = facts.lastBackup;
    row.systemVersion = facts.productVersion;
    row.productType = facts.productType;
    row.model = models.ModelName(facts.productType);
    row.encrypted = BackupIsEncrypted(folder);
    return true;
}

BackupCatalogue::BackupCatalogue(std::vector<std::string> places, const DeviceModelTable& models)
    : places_(std::move(places)), models_(models) {}

BackupCatalogue::~BackupCatalogue() = default;  // the size jobs cancel and join

bool BackupCatalogue::Fill() {
    if (done_) return false;
    done_ = true;
    for (const std::string& place : places_) {
        if (place.empty()) continue;
        for (const std::string& name : SubfolderNames(place)) {
            BackupInfo row;
            if (ReadBackupFolder(platform::JoinPath(place, name), models_, row)) rows_.push_back(std::move(row));
        }
    }
    return true;
}

void BackupCatalogue::StartSizeJobs(FolderSizeJobs::Callback callback) {
    if (sizeJobs_) return;
    sizeJobs_ = std::make_unique<FolderSizeJobs>(std::move(callback));
    for (size_t row = 0; row < rows_.size(); ++row) sizeJobs_->Start(row, rows_[row].folder);
}

void BackupCatalogue::WaitForSizeJobs() {
    if (sizeJobs_) sizeJobs_->Wait();
}
