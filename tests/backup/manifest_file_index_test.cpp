// The manifest's lookups answered from memory give exactly the rows, in the
// same order, that the LIKE query over the Files table gives; device names
// holding "_" or "%" find only themselves.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <tuple>
#include <vector>

#include "backup/manifest_index.h"
#include "backup_builder.h"
#include "categories/store_lookup.h"
#include "platform/text_codec.h"
#include "temp_folder.h"

namespace {

using FoundRow = std::tuple<std::string, std::string, std::string>;  // fileID, domain, relativePath

// The answer of the SQL the index stands in for.
std::vector<FoundRow> AnswerOfSql(const std::string& manifestPath, const std::string& domainPattern,
                                  const std::string& pathPattern) {
    std::vector<FoundRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(manifestPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "Select fileID, domain, relativePath From Files WHERE domain LIKE ?1 ESCAPE '\\'"
                       " and flags=1 and relativePath LIKE '%' || ?2 ESCAPE '\\' ORDER BY rowid;",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, domainPattern.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, pathPattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        rows.emplace_back(text(0), text(1), text(2));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::vector<FoundRow> AnswerOfIndex(CFileListDB& manifest, const std::string& domainPattern,
                                    const std::string& pathPattern) {
    RecordList records;
    EXPECT_TRUE(manifest.Lookup(domainPattern, pathPattern, records));
    std::vector<FoundRow> rows;
    for (const auto& item : records) {
        const auto& file = static_cast<const DBITEM_FileList&>(*item);
        rows.emplace_back(file.fileId, file.domain, platform::WideToUtf8(file.relativePath));
    }
    return rows;
}

void AddVariedFiles(BackupBuilder& builder) {
    builder.AddDirectory("HomeDomain", "Library/SMS");
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "a");
    builder.AddFile("MediaDomain", "Library/SMS/Attachments/sms.db", "b");
    builder.AddFile("homedomain", "Library/SMS/SMS.DB", "c");
    builder.AddFile("HomeDomain", "Library/SMS/sms.db-wal", "d");
    builder.AddFile("AppDomain-com.apple.mobilesafari", "Library/Safari/History.db", "e");
    builder.AddFile("AppDomainGroup-group.com.apple.mobilesafari", "Library/Safari/Bookmarks.db", "f");
    builder.AddFile("MediaDomain", "Media/Recordings/Audio/one.m4a", "g");
    builder.AddFile("MediaDomain", "Media/Audio", "h");
    builder.AddFile("AppDomain-com.tencent.xin", "Documents/0123abcd/Audio/1.aud", "i");
    builder.AddFile("HomeDomain", "Library/axb.db", "j");
    builder.AddFile("HomeDomain", "Library/a_b.db", "k");
    builder.AddFile("HomeDomain", "Library/1000.db", "l");
    builder.AddFile("HomeDomain", "Library/100%.db", "m");
    builder.AddFile("HomeDomain", "Library/back\\slash.db", "n");
    builder.AddFile("HomeDomain", "Library/\xE7\x9F\xAD\xE4\xBF\xA1.db", "o");
    builder.AddFile("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG", "p");
    builder.AddFile("", "Library/nodomain.db", "q");
}

TEST(ManifestFileIndex, AnswersAsTheSqlQueryDoes) {
    TempFolder folder;
    BackupBuilder builder(folder.Sub("backup"), ManifestKind::Sqlite);
    AddVariedFiles(builder);
    builder.Finish();
    const std::string manifestPath = folder.Sub("backup/Manifest.db");
    {
        // Rows a lookup never gives: a NULL domain or path.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(manifestPath.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO Files VALUES ('aa11', NULL, 'Library/null.db', 1, NULL);"
                               "INSERT INTO Files VALUES ('aa12', 'HomeDomain', NULL, 1, NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    CFileListDB manifest;
    ASSERT_EQ(manifest.Open(folder.Sub("backup")), 1);

    const std::pair<const char*, const char*> patterns[] = {
        {"%", "%"},
        {"%", ""},
        {"HomeDomain", "/sms.db"},
        {"%", "/sms.db"},
        {"%Domain", "/SMS.db"},
        {"HomeDomain", "sms.db%"},
        {"%.apple.mobilesafari", "%"},
        {"%.apple.mobilesafari", "/History.db"},
        {"%", "%/Audio/%"},
        {"%", "/Audio"},
        {"%.tencent.xin", "0123abcd/%.aud"},
        {"%", ".db"},
        {"Home%", "/a_b.db"},
        {"Home%", "/a\\_b.db"},
        {"%", "/100%.db"},
        {"%", "/100\\%.db"},
        {"%", "back\\\\slash.db"},
        {"%", "/\xE7\x9F\xAD\xE4\xBF\xA1.db"},
        {"%", "/__.db"},
        {"Camera_ollDomain", "IMG\\_0001.jpg"},
        {"", "%"},
        {"%", "\\"},
        {"Home\\", "%"},
        {"nobody", "%"},
        {"%' or '1'='1", "%"},
    };
    for (const auto& [domain, path] : patterns)
        EXPECT_EQ(AnswerOfIndex(manifest, domain, path), AnswerOfSql(manifestPath, domain, path))
            << domain << " " << path;
}

class StoreNames : public ::testing::TestWithParam<ManifestKind> {};

TEST_P(StoreNames, ANameHoldingWildcardCharactersFindsOnlyItself) {
    TempFolder folder;
    BackupBuilder builder(folder.Sub("backup"), GetParam());
    AddVariedFiles(builder);
    builder.Finish();
    CFileListDB manifest;
    ASSERT_EQ(manifest.Open(folder.Sub("backup")), 1);
    // Each decoy comes first in the manifest: a wildcard match would find it.
    const std::pair<const char*, const char*> cases[] = {
        {"/a_b.db", "Library/a_b.db"},
        {"/100%.db", "Library/100%.db"},
        {"/back\\slash.db", "Library/back\\slash.db"},
    };
    for (const auto& [devicePath, relativePath] : cases) {
        const StoreLookup found = FindStore(manifest, kHomeDomain, devicePath);
        EXPECT_TRUE(found.ran);
        EXPECT_EQ(found.path, builder.Plan("HomeDomain", relativePath).storedPath) << devicePath;
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, StoreNames, ::testing::Values(ManifestKind::Sqlite, ManifestKind::Mbdb),
                         [](const auto& param) { return param.param == ManifestKind::Sqlite ? "Sqlite" : "Mbdb"; });

}  // namespace
