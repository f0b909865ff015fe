// The backup list's date text of a backup's last backup time.
#pragma once

#include <string>

#include "backup/backup_info.h"

// "YYYY-MM-DD hh:mm:ss"; empty when the time is unknown.
std::string BackupTimeText(const BackupTime& time);
