// Address books (AddressBook.sqlitedb) built from the real schema text:
// persons with their multi-values and the rows of the full-text search
// table, some deleted with their bytes left in the file. Person rows are
// made longer than 128 bytes, as real ones are: a shorter freed cell loses
// the byte the carver starts its parse at. Filler persons keep deletions off
// the last page of each table.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app_database.h"

struct FixturePerson {
    // Empty texts are stored as NULL.
    std::string first;
    std::string last;
    std::string middle;
    std::string nickname;
    std::string organization;
    std::string firstPhonetic;
    std::string jobTitle;
    std::string note;
    int64_t modificationDate = 500000500;  // seconds since 2001
};

// The texts of one person's row in the search table.
struct FixtureSearchRow {
    std::string first;
    std::string last;
    std::string phone;  // every number of the person, blank-separated
    std::string email;
    std::string address;
    std::string url;
};

class AddressBookFixture {
public:
    // Multi-value properties.
    static constexpr int64_t kPhone = 3;
    static constexpr int64_t kEmail = 4;
    static constexpr int64_t kAddress = 5;
    static constexpr int64_t kUrl = 22;

    explicit AddressBookFixture(const std::string& path, const AppDatabaseOptions& options = {});

    // Returns the person's ROWID.
    int64_t AddPerson(const FixturePerson& person);
    // Returns the multi-value's UID. A label is stored once in
    // ABMultiValueLabel and named by its row id, as the phone does; an
    // empty one is stored as NULL.
    int64_t AddMultiValue(int64_t personRowId, int64_t property, int64_t identifier, const std::string& value,
                          const std::string& label = "");
    void AddMultiValueEntry(int64_t multiValueUid, int64_t key, const std::string& value);
    void AddSearchRow(int64_t personRowId, const FixtureSearchRow& row);
    // `count` persons, each with one phone and its search row.
    void AddFiller(int count);
    void DeletePerson(int64_t rowId);
    void DeleteSearchRow(int64_t personRowId);
    void Close() { db_.Close(); }

    AppDatabase& db() { return db_; }

private:
    AppDatabase db_;
    int persons_ = 0;
    int multiValues_ = 0;
    std::map<std::string, int64_t> labels_;  // label text -> its row id
};
