// Builds real SQLite files of app databases from the iOS schema texts in
// tests/fixtures/schemas: rows inserted, some deleted with secure_delete off
// and no vacuum, so their bytes stay in the file's free space.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// The text of tests/fixtures/schemas/<name>, e.g. "sms.sql". Throws
// std::runtime_error when it cannot be read.
std::string LoadSchemaText(const std::string& name);

using FixtureValue = std::variant<std::nullptr_t, int64_t, double, std::string, std::vector<uint8_t>>;

struct AppDatabaseOptions {
    int pageSize = 4096;
    bool walMode = false;   // journal_mode=WAL, left in WAL after Close (no checkpoint)
    bool autoVacuum = false;
};

class AppDatabase {
public:
    // Creates `path` (replacing an existing file) and runs the schema text;
    // an empty name leaves the tables to the caller.
    AppDatabase(const std::string& path, const std::string& schemaName,
                const AppDatabaseOptions& options = {});
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    void Exec(const std::string& sql);
    // INSERT INTO table (columns...) VALUES (?...); returns the new rowid.
    int64_t Insert(const std::string& table, const std::vector<std::string>& columns,
                   const std::vector<FixtureValue>& values);
    // DELETE with a WHERE clause; returns the number of rows deleted.
    int Delete(const std::string& table, const std::string& whereClause);
    // Closes the file; in WAL mode the -wal file stays beside it.
    void Close();

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};
