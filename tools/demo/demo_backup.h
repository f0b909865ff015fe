// The demo backup: a complete, deterministic backup of one made-up iPhone
// (SQLite manifest), with live and deleted rows in the stores of contacts,
// messages, calls, notes, calendar, Safari, WhatsApp, voice memos and photos.
#pragma once

#include <stdexcept>
#include <string>

// The udid of the demo device; the backup folder is named after it.
extern const char* const kDemoUdid;

// Thrown when the backup folder already holds files and replacing them was
// not asked for.
class DemoFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// outputRoot/<udid>.
std::string DemoBackupFolder(const std::string& outputRoot);

// Writes the backup into DemoBackupFolder(outputRoot) and returns that folder.
// Refuses (DemoFolderInUse) a folder with content unless `replace` is set,
// in which case the folder is emptied first. Every run writes the same bytes.
std::string WriteDemoBackup(const std::string& outputRoot, bool replace = false);
