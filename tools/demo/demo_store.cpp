#include "demo/demo_store.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

// A log's header holds salts SQLite draws at random: from a fixed seed, the
// demo backup comes out the same bytes every time.
const AppDatabaseOptions& Seeded(const AppDatabaseOptions& options) {
    if (options.walMode) sqlite3_test_control(SQLITE_TESTCTRL_PRNG_SEED, 0x7A2E, static_cast<sqlite3*>(nullptr));
    return options;
}

std::string PreparedPath(const BackupBuilder& builder, const std::string& domain,
                         const std::string& relativePath) {
    const std::string path = builder.Plan(domain, relativePath).storedPath;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

}  // namespace

StoredDatabase::StoredDatabase(BackupBuilder& builder, std::string domain, std::string relativePath,
                               const std::string& schemaName, const AppDatabaseOptions& options)
    : builder_(builder),
      domain_(std::move(domain)),
      relativePath_(std::move(relativePath)),
      db_(PreparedPath(builder, domain_, relativePath_), schemaName, Seeded(options)),
      wal_(options.walMode) {
    if (wal_) db_.Exec("PRAGMA wal_autocheckpoint = 0;");
    db_.Exec("BEGIN;");
}

int64_t StoredDatabase::Put(const std::string& table, std::initializer_list<Field> fields) {
    return Put(table, std::vector<Field>(fields));
}

int64_t StoredDatabase::Put(const std::string& table, const std::vector<Field>& fields) {
    std::vector<std::string> columns;
    std::vector<FixtureValue> values;
    for (const Field& field : fields) {
        columns.emplace_back(field.column);
        values.push_back(field.cell.value);
    }
    return db_.Insert(table, columns, values);
}

int StoredDatabase::Delete(const std::string& table, const std::string& whereClause) {
    if (!deleting_) {
        db_.Exec("COMMIT; BEGIN;");
        deleting_ = true;
    }
    return db_.Delete(table, whereClause);
}

void StoredDatabase::Finish() {
    db_.Exec("COMMIT;");
    db_.Close();
    builder_.Register(domain_, relativePath_, kStoredFileTime);
    if (!wal_) return;
    // The log lies beside the file under SQLite's name; the backup keeps it
    // under a name of its own.
    const std::string logPath = relativePath_ + "-wal";
    const std::string stored = builder_.Plan(domain_, logPath).storedPath;
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    std::filesystem::rename(db_.path() + "-wal", stored);
    builder_.Register(domain_, logPath, kStoredFileTime);
}

int64_t AppleSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970-01-01 of a proleptic Gregorian date (the era-based method).
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = int64_t{era} * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second - kAppleEpochInUnix;
}

std::string RowIdsIn(const std::string& column, const std::vector<int64_t>& ids) {
    std::string clause = column + " IN (";
    for (size_t i = 0; i < ids.size(); ++i) clause += (i ? "," : "") + std::to_string(ids[i]);
    return clause + ")";
}
