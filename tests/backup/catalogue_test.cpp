/*
 * Tests BackupCatalogue, which scans a list of places for subfolders holding a non-empty
 * Info.plist and turns each one into a BackupInfo row with the device facts and a model name from
 * a DeviceModelTable. Fill scans only on its first call and returns false after that. Rows follow
 * the order of the places, and within a place they follow folder name order, as the expected lists
 * show. DefaultBackupPlaces builds the place list from a storage folder, the application's backup
 * folder and the MobileSync folder under XDG_DATA_HOME, without duplicates.
 */
#include "backup/backup_catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

using catalogue_test::EnvOverride;
using catalogue_test::Facts;
using catalogue_test::InfoPlistBinary;
using catalogue_test::InfoPlistXml;
using catalogue_test::MakeBackup;
using catalogue_test::WriteFile;

// Only two product types are known, so any other type tests the fallback to the product type
// itself.
const DeviceModelTable kModels(R"(<device type="iPhone10,3" value="iPhone X"/>)"
                               R"(<device type="iPhone7,2" value="iPhone 6"/>)");

std::vector<std::string> Folders(const BackupCatalogue& catalogue) {
    std::vector<std::string> folders;
    // Only the last path part is compared, so expectations do not depend on where the temporary
    // folder lies.
    for (const BackupInfo& row : catalogue.rows()) folders.push_back(platform::FileNameOf(row.folder));
    return folders;
}

class CatalogueTest : public ::testing::Test {
protected:
    // UTC is fixed so that the date of the default facts reads back as hour 12.
    void SetUp() override { env_.Set("TZ", "UTC"); }
    EnvOverride env_;
    TempFolder temp_;
};

TEST_F(CatalogueTest, ListsOnlySubfoldersWithANonEmptyInfoPlist) {
    const std::string place = temp_.path();
    Facts x;
    // The 100 extra bytes play no part here: Fill does not compute sizes, so every row starts at
    // -1.
    MakeBackup(temp_.Sub("b-xml"), InfoPlistXml(x), 100);
    Facts binary;
    binary.deviceName = "Binary Phone";
    binary.productType = "iPhone7,2";
    MakeBackup(temp_.Sub("a-binary"), InfoPlistBinary(binary));
    mkdir(temp_.Sub("c-no-plist").c_str(), 0755);
    WriteFile(temp_.Sub("c-no-plist/Manifest.db"), "x");
    // An Info.plist that exists but is empty is not enough.
    MakeBackup(temp_.Sub("d-empty-plist"), "");
    MakeBackup(temp_.Sub("e-unknown-model"), InfoPlistXml(Facts{"Odd", "iPhone99,9", "99.0", 0}));
    mkdir(temp_.Sub("f-plist-is-a-folder").c_str(), 0755);
    // A folder named Info.plist does not count as the plist.
    mkdir(temp_.Sub("f-plist-is-a-folder/Info.plist").c_str(), 0755);
    // A plist lying loose in the place, and not inside a subfolder, is not a backup.
    WriteFile(temp_.Sub("g-plain-file"), InfoPlistXml(x));
    mkdir(temp_.Sub("h-plist-is-a-pipe").c_str(), 0755);
    // A FIFO named Info.plist does not count either.
    ASSERT_EQ(mkfifo(temp_.Sub("h-plist-is-a-pipe/Info.plist").c_str(), 0600), 0);

    BackupCatalogue catalogue({place}, kModels);
    ASSERT_TRUE(catalogue.Fill());
    // Only three rows remain, in folder name order: a-binary comes first although b-xml was made
    // first.
    ASSERT_EQ(Folders(catalogue), (std::vector<std::string>{"a-binary", "b-xml", "e-unknown-model"}));

    const BackupInfo& fromBinary = catalogue.rows()[0];
    EXPECT_EQ(fromBinary.folder, temp_.Sub("a-binary"));
    EXPECT_EQ(fromBinary.deviceName, "Binary Phone");
    EXPECT_EQ(fromBinary.model, "iPhone 6");
    EXPECT_EQ(fromBinary.size, -1);

    const BackupInfo& fromXml = catalogue.rows()[1];
    // The default Facts read back from XML give these values.
    EXPECT_EQ(fromXml.deviceName, "Test iPhone");
    EXPECT_EQ(fromXml.systemVersion, "11.2");
    EXPECT_EQ(fromXml.productType, "iPhone10,3");
    EXPECT_EQ(fromXml.model, "iPhone X");
    EXPECT_EQ(fromXml.lastBackup.year, 2018);
    EXPECT_EQ(fromXml.lastBackup.hour, 12);

    const BackupInfo& unknown = catalogue.rows()[2];
    EXPECT_EQ(unknown.model, "iPhone99,9");  // shown as the product type itself
    EXPECT_EQ(unknown.systemVersion, "99.0");
}

TEST_F(CatalogueTest, FillsOnceAndScansPlacesInOrder) {
    MakeBackup(temp_.Sub("second"), InfoPlistXml(Facts{}));
    mkdir(temp_.Sub("second/z").c_str(), 0755);
    MakeBackup(temp_.Sub("second/z/2"), InfoPlistXml(Facts{}));
    mkdir(temp_.Sub("first").c_str(), 0755);
    MakeBackup(temp_.Sub("first/1"), InfoPlistXml(Facts{}));

    // A missing place and an empty place are skipped without making Fill fail. "second" is itself
    // a backup but is not a place, so only the backup inside second/z is found; "1" comes before
    // "2" because of the order of the places.
    BackupCatalogue catalogue({temp_.Sub("first"), temp_.Sub("missing"), "", temp_.Sub("second/z")}, kModels);
    EXPECT_FALSE(catalogue.filled());
    ASSERT_TRUE(catalogue.Fill());
    EXPECT_TRUE(catalogue.filled());
    EXPECT_EQ(Folders(catalogue), (std::vector<std::string>{"1", "2"}));

    // A backup that appears later is not picked up by a second fill.
    MakeBackup(temp_.Sub("first/0"), InfoPlistXml(Facts{}));
    // A second Fill returns false and leaves the rows as they were, so first/0 is not added even
    // though it would sort before "1".
    EXPECT_FALSE(catalogue.Fill());
    EXPECT_EQ(Folders(catalogue), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CatalogueTest, FollowsALinkedBackupFolder) {
    mkdir(temp_.Sub("place").c_str(), 0755);
    MakeBackup(temp_.Sub("elsewhere"), InfoPlistXml(Facts{}));
    ASSERT_EQ(symlink(temp_.Sub("elsewhere").c_str(), temp_.Sub("place/moved").c_str()), 0);
    // A link to a backup folder counts as that backup; a dangling link gives no row and no
    // failure.
    ASSERT_EQ(symlink(temp_.Sub("nowhere").c_str(), temp_.Sub("place/dangling").c_str()), 0);
    BackupCatalogue catalogue({temp_.Sub("place")}, kModels);
    catalogue.Fill();
    EXPECT_EQ(Folders(catalogue), (std::vector<std::string>{"moved"}));
}

TEST_F(CatalogueTest, DefaultPlacesSkipTheAppFolderWhenItIsTheStorageFolder) {
    // The application folder and the system place both depend on XDG_DATA_HOME, so it is pointed
    // inside the temporary folder.
    env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
    const std::string appBackup = platform::JoinPath(platform::ApplicationFolder(), "backup");
    const std::string system = temp_.Sub("data/Apple Computer/MobileSync/Backup");
    std::string upper = appBackup;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

    struct Case {
        std::string storage;
        std::vector<std::string> places;
    } const cases[] = {
        {"", {appBackup, system}},
        {"/srv/backups", {"/srv/backups", appBackup, system}},
        {"/srv/backups/", {"/srv/backups", appBackup, system}},
        {appBackup, {appBackup, system}},
        {appBackup + "/", {appBackup, system}},
        {upper, {upper, system}},
    };
    // An empty storage folder adds nothing and a trailing slash is dropped. A storage folder equal
    // to the app backup folder is listed only once; the upper-case copy also counts as equal, so
    // only that copy stays.
    for (const Case& c : cases) EXPECT_EQ(DefaultBackupPlaces(c.storage), c.places) << c.storage;
}

// The storage folder set to the application's own "backup" folder: each
// backup there shows once.
TEST_F(CatalogueTest, StorageFolderEqualToTheAppBackupFolderIsScannedOnce) {
    env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
    const std::string appBackup = platform::JoinPath(platform::ApplicationFolder(), "backup");
    // The test has to create and then remove the real app backup folder, so it skips when that
    // folder already exists or the app folder cannot be written, leaving data it did not make
    // alone.
    if (platform::PathExists(appBackup) || access(platform::ApplicationFolder().c_str(), W_OK) != 0)
        GTEST_SKIP() << "needs to create " << appBackup;
    struct Cleanup {
        std::string folder;
        // Removes the folder even when an assertion ends the test early; errors from the removal
        // are ignored.
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{appBackup};
    mkdir(appBackup.c_str(), 0755);
    MakeBackup(platform::JoinPath(appBackup, "only"), InfoPlistXml(Facts{}));

    BackupCatalogue catalogue(DefaultBackupPlaces(appBackup), kModels);
    catalogue.Fill();
    // DefaultBackupPlaces gave the folder only once, so its single backup gives a single row.
    EXPECT_EQ(Folders(catalogue), (std::vector<std::string>{"only"}));
}

TEST_F(CatalogueTest, SizeJobsReportEachRow) {
    MakeBackup(temp_.Sub("a"), InfoPlistXml(Facts{}), 2000);
    MakeBackup(temp_.Sub("b"), InfoPlistXml(Facts{}), 5000);
    BackupCatalogue catalogue({temp_.path()}, kModels);
    catalogue.Fill();
    ASSERT_EQ(catalogue.rows().size(), 2u);

    // Each expected total is the default XML plist plus the extra bytes passed to MakeBackup.
    const int64_t plist = static_cast<int64_t>(InfoPlistXml(Facts{}).size());
    std::vector<int64_t> bytes(2, -1);
    std::vector<std::string> texts(2);
    catalogue.StartSizeJobs([&](size_t row, int64_t total, const std::string& text) {
        bytes.at(row) = total;
        texts.at(row) = text;
    });
    // WaitForSizeJobs returns after both rows have reported, so the vectors can be read without a
    // lock.
    catalogue.WaitForSizeJobs();
    EXPECT_EQ(bytes[0], plist + 2000);
    EXPECT_EQ(bytes[1], plist + 5000);
    // With the plist added, 2000 bytes lie between 2 K and 3 K and round up to "3 K"; 5000 rounds
    // up to "6 K" in the same way.
    EXPECT_EQ(texts[0], "3 K");
    EXPECT_EQ(texts[1], "6 K");
}

}  // namespace
