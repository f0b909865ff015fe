// One row of the backup catalogue: the facts the backup list shows.
#pragma once

#include <cstdint>
#include <string>

// A calendar time in local time; all zero when unknown.
struct BackupTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool empty() const { return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0; }
};

struct BackupInfo {
    std::string folder;         // the backup folder, a subfolder of a scanned place
    std::string deviceName;     // UTF-8
    BackupTime lastBackup;      // local time
    std::string systemVersion;  // e.g. "11.2"
    std::string productType;    // e.g. "iPhone10,3", as the backup names the device
    std::string model;          // the model name for productType, or productType itself
    int64_t size = -1;          // bytes below the folder; -1 until computed
    bool encrypted = false;     // Manifest.plist says so; its stores cannot be read
};
