// Calendar stores (Calendar.sqlitedb) built from the real schema texts of the
// calendar item table, and stores of the Reminders app (Data-<UUID>.sqlite)
// from the reminder table's fixture schema; items deleted with their bytes
// left in the file, among filler items so that no deletion empties the
// table's last page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app_database.h"

struct FixtureCalendarItem {
    std::string summary;
    FixtureValue description = nullptr;
    // Seconds since 2001. A whole number is stored as an integer, one with a
    // fraction as a double; NULL for an undated reminder.
    FixtureValue start = 500000000.0;
    FixtureValue end = 500003600.0;
    FixtureValue startZone = std::string("Europe/Berlin");
    int64_t allDay = 0;
    FixtureValue entityType = int64_t{2};
    int64_t priority = 0;
    FixtureValue completion = nullptr;
    FixtureValue creation = 499000000.0;
    FixtureValue lastModified = 499500000.0;
    std::string location;  // empty: none
    FixtureValue externalId = nullptr;  // NULL, as local calendars leave it
    std::string uuid;  // empty: a fresh one
};

class CalendarStoreFixture {
public:
    // One of the calendar schema files ("Calendar.sql", "Calendar_67col.sql",
    // "Calendar_71col.sql"), or an empty name with `tableSql` creating a
    // calendar item table (and a Location table) of another shape.
    CalendarStoreFixture(const std::string& path, const std::string& schemaFile, const std::string& tableSql = "",
                         const AppDatabaseOptions& options = {});

    // Returns the item's ROWID. Columns the table lacks are left out.
    int64_t AddItem(const FixtureCalendarItem& item);
    void AddFiller(int count);
    void DeleteItem(int64_t rowId);
    void Exec(const std::string& sql) { db_.Exec(sql); }
    void Close() { db_.Close(); }

    static constexpr const char* kFillerSummary = "Filler";

private:
    AppDatabase db_;
    std::vector<std::string> columns_;
    int items_ = 0;
};

struct FixtureReminder {
    std::string title;
    FixtureValue notes = nullptr;
    int64_t completed = 0;
    FixtureValue completion = nullptr;
    FixtureValue due = nullptr;  // seconds since 2001; NULL: undated
    int64_t allDay = 0;
    int64_t priority = 0;
    int64_t markedForDeletion = 0;
    int64_t list = 0;
};

class ReminderStoreFixture {
public:
    static constexpr int64_t kReminderEntity = 31;  // as Z_PRIMARYKEY of the fixture schema says

    explicit ReminderStoreFixture(const std::string& path, const AppDatabaseOptions& options = {});

    int64_t AddList(const std::string& name);
    // Returns the reminder's Z_PK.
    int64_t AddReminder(const FixtureReminder& reminder);
    void AddFiller(int count);
    void DeleteReminder(int64_t pk);
    void Close() { db_.Close(); }

private:
    AppDatabase db_;
    int reminders_ = 0;
};
