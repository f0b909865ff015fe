// Building one app database where the backup stores it: the file is created
// at its stored path from the app's schema, filled inside one transaction,
// then closed and entered in the manifest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app_database.h"
#include "backup_builder.h"

// The iOS stores count seconds since 2001-01-01 00:00:00 UTC.
constexpr int64_t kAppleEpochInUnix = 978307200;
constexpr int64_t kStart2017 = 504921600;  // 2017-01-01 00:00:00 UTC, seconds since 2001
// Modification time of every stored file, seconds since 1970.
constexpr int64_t kStoredFileTime = 1692520000;

// Seconds since 2001 of a UTC calendar time.
int64_t AppleSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// One value of a row; converts from the literal types the writers use.
struct Cell {
    Cell(std::nullptr_t) : value(nullptr) {}
    Cell(int number) : value(int64_t{number}) {}
    Cell(int64_t number) : value(number) {}
    Cell(double number) : value(number) {}
    Cell(const char* text)
        : value(text ? FixtureValue(std::string(text)) : FixtureValue(nullptr)) {}
    Cell(std::string text) : value(std::move(text)) {}
    Cell(std::vector<uint8_t> blob) : value(std::move(blob)) {}
    FixtureValue value;
};

struct Field {
    const char* column;
    Cell cell;
};

class StoredDatabase {
public:
    StoredDatabase(BackupBuilder& builder, std::string domain, std::string relativePath,
                   const std::string& schemaName, const AppDatabaseOptions& options = {});

    // INSERT of the named columns; returns the new rowid.
    int64_t Put(const std::string& table, std::initializer_list<Field> fields);
    int64_t Put(const std::string& table, const std::vector<Field>& fields);
    // Deletes in a transaction of its own, after the rows were committed, as
    // a later edit on the phone would.
    int Delete(const std::string& table, const std::string& whereClause);
    // Commits, closes and records the file in the manifest; a store in WAL
    // mode keeps its rows in its "-wal", never checkpointed, which the
    // manifest lists as a file of its own, as a backup of such a store does.
    void Finish();

private:
    BackupBuilder& builder_;
    std::string domain_;
    std::string relativePath_;
    AppDatabase db_;
    bool wal_ = false;
    bool deleting_ = false;
};

// "ROWID IN (1,2,3)" for a list of row ids.
std::string RowIdsIn(const std::string& column, const std::vector<int64_t>& ids);
