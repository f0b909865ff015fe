// The manifest's lookups answered from memory, for both manifest kinds, give
// exactly the rows, in the same order, that the LIKE query over the Files
// table gives; device names holding "_" or "%" find only themselves.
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
    // The path pattern gets a leading '%', so it matches the end of relativePath. Backslash
    // escapes '_' and '%', only rows with flags 1 are kept, and rowid order is the order the index
    // has to match. SQLite's LIKE ignores ASCII case, so the index must ignore it too.
    sqlite3_prepare_v2(db,
                       "Select fileID, domain, relativePath From Files WHERE domain LIKE ?1 ESCAPE '\\'"
                       " and flags=1 and relativePath LIKE '%' || ?2 ESCAPE '\\' ORDER BY rowid;",
                       -1, &statement, nullptr);
    // Both patterns are bound as parameters, so any quotes in them are compared as text and never
    // change the query.
    sqlite3_bind_text(statement, 1, domainPattern.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, pathPattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            // A NULL column becomes an empty string, though a NULL domain or path never matches
            // LIKE in any case.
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
    // Every pattern here is expected to get an answer from the index, even an empty one.
    EXPECT_TRUE(manifest.Lookup(domainPattern, pathPattern, records));
    std::vector<FoundRow> rows;
    for (const auto& item : records) {
        const auto& file = static_cast<const DBITEM_FileList&>(*item);
        // The index holds relativePath as wide text, so it is turned back into UTF-8 to compare
        // with SQLite's text.
        rows.emplace_back(file.fileId, file.domain, platform::WideToUtf8(file.relativePath));
    }
    return rows;
}

// Domains differing in case only, names holding "_", "%" and a backslash, a name
// that is also a folder's, text beyond ASCII and an empty domain.
constexpr std::pair<const char*, const char*> kVariedFiles[] = {
    {"HomeDomain", "Library/SMS/sms.db"},
    {"MediaDomain", "Library/SMS/Attachments/sms.db"},
    {"homedomain", "Library/SMS/SMS.DB"},
    {"HomeDomain", "Library/SMS/sms.db-wal"},
    {"AppDomain-com.apple.mobilesafari", "Library/Safari/History.db"},
    {"AppDomainGroup-group.com.apple.mobilesafari", "Library/Safari/Bookmarks.db"},
    {"MediaDomain", "Media/Recordings/Audio/one.m4a"},
    {"MediaDomain", "Media/Audio"},
    {"AppDomain-com.tencent.xin", "Documents/0123abcd/Audio/1.aud"},
    {"HomeDomain", "Library/axb.db"},
    {"HomeDomain", "Library/a_b.db"},
    {"HomeDomain", "Library/1000.db"},
    {"HomeDomain", "Library/100%.db"},
    {"HomeDomain", "Library/back\\slash.db"},
    {"HomeDomain", "Library/\xE7\x9F\xAD\xE4\xBF\xA1.db"},
    {"CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG"},
    {"", "Library/nodomain.db"},
};

void AddVariedFiles(BackupBuilder& builder) {
    // The SMS folder is added as a folder entry, which lookups must not return as a file.
    builder.AddDirectory("HomeDomain", "Library/SMS");
    // Each file's contents are its own relative path, so every file holds different data.
    for (const auto& [domain, relativePath] : kVariedFiles) builder.AddFile(domain, relativePath, relativePath);
}

// The same files under each manifest kind, and a Manifest.db of them as the
// reference the SQL answers from.
class VariedBackup : public ::testing::TestWithParam<ManifestKind> {
protected:
    void SetUp() override {
        // Whatever the parameter, the reference is a SQLite manifest, so the SQL query has a Files
        // table to read.
        BackupBuilder reference(folder_.Sub("reference"), ManifestKind::Sqlite);
        AddVariedFiles(reference);
        reference.Finish();
        // Rows a lookup never gives: a NULL domain or path.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(ReferenceManifest().c_str(), &db), SQLITE_OK);
        // The two NULL rows go into the reference only. Because the backup under test lacks them,
        // matching answers show that the SQL leaves them out too.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO Files VALUES ('aa11', NULL, 'Library/null.db', 1, NULL);"
                               "INSERT INTO Files VALUES ('aa12', 'HomeDomain', NULL, 1, NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);

        BackupBuilder backup(folder_.Sub("backup"), GetParam());
        AddVariedFiles(backup);
        backup.Finish();
        ASSERT_EQ(manifest_.Open(folder_.Sub("backup")), 1);
    }

    std::string ReferenceManifest() const { return folder_.Sub("reference/Manifest.db"); }
    std::string StoredPath(const std::string& relativePath) const {
        // Asks a builder for the same folder and kind where a HomeDomain file with this relative
        // path is stored, to compare with what FindStore returns.
        return BackupBuilder(folder_.Sub("backup"), GetParam()).Plan("HomeDomain", relativePath).storedPath;
    }

    TempFolder folder_;
    CFileListDB manifest_;
};

TEST_P(VariedBackup, AnswersAsTheSqlQueryDoes) {
    // The cases cover domains that differ only in case, escaped and bare '_' and '%', an escaped
    // backslash, non-ASCII text, an empty domain pattern, a lone trailing backslash and text
    // holding quotes.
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
        EXPECT_EQ(AnswerOfIndex(manifest_, domain, path), AnswerOfSql(ReferenceManifest(), domain, path))
            << domain << " " << path;
}

TEST_P(VariedBackup, ANameHoldingWildcardCharactersFindsOnlyItself) {
    // Each decoy comes first in the manifest: a wildcard match would find it.
    const std::pair<const char*, const char*> cases[] = {
        {"/a_b.db", "Library/a_b.db"},
        {"/100%.db", "Library/100%.db"},
        {"/back\\slash.db", "Library/back\\slash.db"},
    };
    for (const auto& [devicePath, relativePath] : cases) {
        // The device path goes in as written. The decoy listed earlier, such as axb.db for a_b.db
        // or 1000.db for 100%.db, would come back if '_' or '%' acted as a wildcard.
        const StoreLookup found = FindStore(manifest_, kHomeDomain, devicePath);
        EXPECT_TRUE(found.ran);
        EXPECT_EQ(found.path, StoredPath(relativePath)) << devicePath;
    }
}

// Runs every VariedBackup test once for each manifest kind, named Sqlite or Mbdb in the output.
INSTANTIATE_TEST_SUITE_P(Manifest, VariedBackup, ::testing::Values(ManifestKind::Sqlite, ManifestKind::Mbdb),
                         [](const auto& param) { return param.param == ManifestKind::Sqlite ? "Sqlite" : "Mbdb"; });

}  // namespace
