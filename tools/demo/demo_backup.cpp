#include "demo/demo_backup.h"

#include <filesystem>

#include "backup_builder.h"
#include "demo/demo_apps.h"
#include "platform/path_util.h"

namespace fs = std::filesystem;

const char* const kDemoUdid = "7a1c9e04b2f85d6031ac4e97f0b28d5c16e3a9f4";

namespace {

constexpr int64_t kLastBackupDate = 1692523800;  // 2023-08-20 09:30:00 UTC

// Folders of the device that hold the stored files, as the manifest lists them.
const char* const kDirectories[][2] = {
    {"HomeDomain", "Library/AddressBook"},
    {"HomeDomain", "Library/SMS"},
    {"HomeDomain", "Library/CallHistoryDB"},
    {"HomeDomain", "Library/Calendar"},
    {"HomeDomain", "Library/Notes"},
    {"HomeDomain", "Library/Safari"},
    {"AppDomain-com.apple.mobilesafari", "Library/Safari"},
    {"MediaDomain", "Media/Recordings"},
    {"CameraRollDomain", "Media/DCIM/100APPLE"},
    {"CameraRollDomain", "Media/PhotoData"},
};

bool HasContent(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && !fs::is_empty(folder, error);
}

}  // namespace

std::string DemoBackupFolder(const std::string& outputRoot) {
    return platform::JoinPath(outputRoot, kDemoUdid);
}

std::string WriteDemoBackup(const std::string& outputRoot, bool replace) {
    const std::string folder = DemoBackupFolder(outputRoot);
    if (fs::exists(folder) && !fs::is_directory(folder))
        throw std::runtime_error("not a folder: " + folder);
    if (HasContent(folder)) {
        if (!replace) throw DemoFolderInUse("backup folder already has content: " + folder);
        fs::remove_all(folder);
    }

    BackupBuilder builder(folder, ManifestKind::Sqlite);
    DeviceFacts facts;
    facts.deviceName = "Demo iPhone";
    facts.productType = "iPhone14,2";
    facts.productVersion = "16.6";
    facts.lastBackupDate = kLastBackupDate;
    facts.udid = kDemoUdid;
    builder.WriteInfoPlist(facts, InfoPlistForm::Xml);

    for (const auto& directory : kDirectories) builder.AddDirectory(directory[0], directory[1]);
    WriteDemoContacts(builder);
    WriteDemoMessages(builder);
    WriteDemoCalls(builder);
    WriteDemoNotes(builder);
    WriteDemoNoteStore(builder);
    WriteDemoCalendar(builder);
    WriteDemoReminders(builder);
    WriteDemoSafari(builder);
    WriteDemoWhatsApp(builder);
    WriteDemoVoiceMemos(builder);
    WriteDemoPhotos(builder);
    builder.Finish();
    return folder;
}
