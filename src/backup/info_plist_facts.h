// The few facts the backup list shows, read from a backup's Info.plist
// without a full property-list parse when it is XML text.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_info.h"

struct InfoPlistFacts {
    std::string deviceName;      // UTF-8
    BackupTime lastBackup;       // local time; all zero when absent
    std::string productVersion;
    std::string productType;
};

// XML text is searched for the key tags; a binary property list ("bplist00")
// is decoded instead. Absent keys and undecodable input leave fields empty.
InfoPlistFacts ReadInfoPlistFacts(std::string_view content);

// UTC seconds since 1970 as local calendar time; all zero when not representable.
BackupTime LocalBackupTime(int64_t utcSeconds);
