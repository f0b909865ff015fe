#include "backup/backup_time_text.h"

#include <cstdio>

std::string BackupTimeText(const BackupTime& time) {
    if (time.empty()) return std::string();
    char text[96];  // room for any int fields, however wrong
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}
