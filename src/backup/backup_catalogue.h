// The backups present on this machine: one row per backup folder found in the
// scanned places, with the facts of its Info.plist and, later, its size. The
// backup list window fills its "itunes_list" rows from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backup/backup_info.h"
#include "backup/device_model_table.h"
#include "backup/folder_size_jobs.h"

// The usual places, in scan order: the configured storage folder (empty:
// none), "backup" in the application folder unless it is the storage folder
// (ignoring case), and the system's device-backup folder.
std::vector<std::string> DefaultBackupPlaces(const std::string& storageFolder);

// Reads one backup folder into a row. False when the folder does not exist or
// has no non-empty Info.plist; the size stays -1.
bool ReadBackupFolder(const std::string& folder, const DeviceModelTable& models, BackupInfo& row);

class BackupCatalogue {
public:
    // Scans `places` (DefaultBackupPlaces(...) or folders the caller names).
    // `models` must outlive the catalogue.
    explicit BackupCatalogue(std::vector<std::string> places,
                             const DeviceModelTable& models = AppDeviceModelTable());
    ~BackupCatalogue();
    BackupCatalogue(const BackupCatalogue&) = delete;
    BackupCatalogue& operator=(const BackupCatalogue&) = delete;

    const std::vector<std::string>& places() const { return places_; }

    // Adds a row for each subfolder of each place that holds a backup, in
    // place order and by name within a place. Runs once per catalogue: later
    // calls change nothing and return false.
    bool Fill();
    bool filled() const { return done_; }
    const std::vector<BackupInfo>& rows() const { return rows_; }

    // Starts one size job per row; `callback(row, bytes, text)` runs on the
    // job's thread. Jobs already started are not started again.
    void StartSizeJobs(FolderSizeJobs::Callback callback);
    // Blocks until the size jobs have reported.
    void WaitForSizeJobs();

private:
    std::vector<std::string> places_;
    const DeviceModelTable& models_;
    bool done_ = false;
    std::vector<BackupInfo> rows_;
    std::unique_ptr<FolderSizeJobs> sizeJobs_;
};
