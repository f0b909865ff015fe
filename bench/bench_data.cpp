#include "bench_data.h"

#include <cstdio>
#include <filesystem>

#include "app_database.h"
#include "backup/mbdb_file.h"
#include "platform/sha1.h"
#include "plist_writer.h"

namespace {

// Domains and folders in the proportions a device backup shows: a few system
// domains and many app containers with deep cache folders.
const char* const kDomains[] = {"HomeDomain", "MediaDomain", "CameraRollDomain", "RootDomain",
                                "SystemPreferencesDomain", "KeychainDomain", "WirelessDomain"};

std::string DomainOf(int i) {
    if (i % 3 == 0) return kDomains[i % 7];
    return "AppDomain-com.example.app" + std::to_string(i % 400);
}

std::string PathOf(int i) {
    char path[96];
    std::snprintf(path, sizeof path, "Library/Caches/%02x/%04x/file-%07d.dat", i % 251, i % 4099, i);
    return path;
}

}  // namespace

void EnsureBenchManifestDb(const std::string& folder, int rows) {
    const std::string path = folder + "/Manifest.db";
    if (std::filesystem::exists(path)) return;
    std::filesystem::create_directories(folder);
    AppDatabase db(path + ".part", "Manifest.sql");
    db.Exec("BEGIN;");
    for (int i = 0; i < rows; ++i) {
        std::string domain = DomainOf(i);
        std::string relative = PathOf(i);
        if (i == rows / 2) {
            domain = "HomeDomain";
            relative = "Library/SMS/sms.db";
        }
        MbFileFields fields;
        fields.birth = fields.lastModified = fields.lastStatusChange = 1500000000 + i;
        fields.size = i * 37 % 100000;
        fields.relativePath = relative;
        const std::string blob = WriteMbFileArchive(fields);
        db.Insert("Files", {"fileID", "domain", "relativePath", "flags", "file"},
                  {platform::Sha1Hex(domain + "-" + relative), domain, relative, int64_t{1},
                   std::vector<uint8_t>(blob.begin(), blob.end())});
    }
    db.Exec("COMMIT;");
    db.Close();
    std::filesystem::rename(path + ".part", path);
}

std::string MakeBenchMbdb(size_t bytes) {
    std::vector<MbdbRecord> records;
    size_t estimate = 6;
    for (int i = 0; estimate < bytes; ++i) {
        MbdbRecord record;
        record.domain = DomainOf(i);
        record.relativePath = PathOf(i);
        record.dataHash = std::string(20, static_cast<char>(i));
        record.mode = 0100644;
        record.inode = static_cast<uint64_t>(i);
        record.userId = record.groupId = 501;
        record.lastModified = record.lastAccessed = record.created = 1400000000u + static_cast<uint32_t>(i);
        record.size = static_cast<uint64_t>(i) * 37;
        record.protectionClass = 3;
        if (i % 10 == 0) record.properties = {{"com.apple.assetsd.UUID", std::string(36, 'a')}};
        estimate += 10 + record.domain.size() + record.relativePath.size() + 20 + 4 + 2 + 40 +
                    (record.properties.empty() ? 0 : 62);
        records.push_back(std::move(record));
    }
    return EncodeMbdb(records);
}
