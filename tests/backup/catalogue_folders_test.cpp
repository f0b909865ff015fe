#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "backup/backup_folder_check.h"
#include "backup/storage_folder.h"
#include "catalogue_fixture.h"
#include "platform/ini_file.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

using catalogue_test::WriteFile;

void MakeFolders(const std::string& base, const std::string& relative) {
    std::string path = base;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        path += "/" + relative.substr(start, slash - start);
        mkdir(path.c_str(), 0755);
        start = slash + 1;
    }
}

TEST(IsBackupFolder, MarkersInTheFolderOrOneLevelDown) {
    struct Case {
        const char* name;
        std::vector<std::string> files;    // relative to the picked folder
        std::vector<std::string> folders;  // relative to the picked folder
        bool isBackup;
        bool holdsBackups;
    } const cases[] = {
        {"sqlite manifest", {"Manifest.db"}, {}, true, false},
        {"older manifest", {"Manifest.mbdb"}, {}, true, false},
        {"chat app settings", {"mmsetting.archive"}, {}, true, false},
        {"chat app contacts", {"DB/WCDB_Contact.sqlite"}, {"DB"}, true, false},
        {"marker that is a folder", {}, {"Manifest.db"}, true, false},
        {"backup one level down", {"0123abcd/Manifest.db"}, {"0123abcd"}, true, true},
        {"chat data one level down", {"wx/DB/WCDB_Contact.sqlite"}, {"wx", "wx/DB"}, true, true},
        {"two levels down is too deep", {"a/b/Manifest.db"}, {"a", "a/b"}, false, false},
        {"contacts database not in DB", {"WCDB_Contact.sqlite", "x/WCDB_Contact.sqlite"}, {"x"}, false, false},
        {"names are case sensitive", {"manifest.db", "MMSETTING.ARCHIVE"}, {}, false, false},
        {"other files", {"Info.plist", "Status.plist"}, {}, false, false},
        {"empty", {}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const std::string& folder : c.folders) MakeFolders(temp.path(), folder);
        for (const std::string& file : c.files) WriteFile(temp.Sub(file), "x");
        std::string held = "stale";
        EXPECT_EQ(IsBackupFolder(temp.path(), held), c.isBackup);
        EXPECT_EQ(held, c.holdsBackups ? temp.path() : "");
    }
    std::string held = "stale";
    EXPECT_FALSE(IsBackupFolder("/no/such/folder", held));
    EXPECT_EQ(held, "");
    EXPECT_FALSE(IsBackupFolder("", held));
}

TEST(StorageFolder, DriveWithTheMostWholeMebibytesWins) {
    const uint64_t MiB = 1024 * 1024;
    struct Case {
        const char* name;
        std::vector<platform::DriveSpace> drives;
        const char* picked;
    } const cases[] = {
        {"no drives", {}, ""},
        {"one drive", {{"/", 0}}, "/"},
        {"most free", {{"/", 5 * MiB}, {"/data", 9 * MiB}, {"/home", 7 * MiB}}, "/data"},
        {"tie: first wins", {{"/a", 3 * MiB}, {"/b", 3 * MiB}}, "/a"},
        {"bytes below a MiB do not count", {{"/a", 3 * MiB + 1}, {"/b", 3 * MiB + MiB - 1}}, "/a"},
        {"one more whole MiB counts", {{"/a", 3 * MiB + MiB - 1}, {"/b", 4 * MiB}}, "/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(PickStorageDrive(c.drives), c.picked) << c.name;
}

TEST(StorageFolder, ChosenFolderIsWrittenToTheSettings) {
    TempFolder temp;
    const std::string ini = temp.Sub("config/TarvenixIphone.ini");
    MakeFolders(temp.path(), "config");
    WriteFile(ini, "[Other]\nKeep=1\n");
    const std::string chosen = ChooseDefaultStorageFolder(ini, "Storage settings");
    const std::string expectedRoot = PickStorageDrive(platform::WritableDrives());
    if (expectedRoot.empty()) {
        EXPECT_EQ(chosen, "");
        EXPECT_EQ(platform::ReadIniString(ini, "Storage settings", "BackupPath", "none"), "none");
    } else {
        EXPECT_EQ(chosen, platform::JoinPath(expectedRoot, "IphoneBackups"));
        EXPECT_EQ(platform::ReadIniString(ini, "Storage settings", "BackupPath"), chosen);
    }
    EXPECT_EQ(platform::ReadIniString(ini, "Other", "Keep"), "1");
}

}  // namespace
