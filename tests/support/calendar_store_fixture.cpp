#include "calendar_store_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "fixture_guid.h"

namespace {

std::vector<std::string> TableColumns(sqlite3* db, const char* table) {
    std::vector<std::string> columns;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return columns;
}

// 16 bytes of a UUID, unique per index.
std::vector<uint8_t> IdentifierBytes(int index) {
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0xA5;
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(12 + i)] = static_cast<uint8_t>(index >> (8 * (3 - i)));
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    return bytes;
}

}  // namespace

CalendarStoreFixture::CalendarStoreFixture(const std::string& path, const std::string& schemaFile,
                                           const std::string& tableSql, const AppDatabaseOptions& options)
    : db_(path, schemaFile, options) {
    if (!tableSql.empty()) db_.Exec(tableSql);
    columns_ = TableColumns(db_.handle(), "CalendarItem");
}

int64_t CalendarStoreFixture::AddItem(const FixtureCalendarItem& item) {
    const int number = items_++;
    int64_t location = 0;
    if (!item.location.empty())
        location = db_.Insert("Location", {"title", "address"}, {item.location, std::string("Street 1, Town")});
    const std::vector<std::pair<std::string, FixtureValue>> cells = {
        {"summary", item.summary},
        {"location_id", location},
        {"description", item.description},
        {"start_date", item.start},
        {"start_tz", item.startZone},
        {"end_date", item.end},
        {"end_tz", item.startZone},
        {"all_day", item.allDay},
        {"calendar_id", int64_t{1}},
        {"last_modified", item.lastModified},
        {"external_id", item.externalId},
        {"unique_identifier", FixtureGuid('U', number)},
        {"hidden", int64_t{0}},
        {"UUID", item.uuid.empty() ? FixtureGuid('E', number) : item.uuid},
        {"entity_type", item.entityType},
        {"priority", item.priority},
        {"completion_date", item.completion},
        {"creation_date", item.creation},
    };
    std::vector<std::string> columns;
    std::vector<FixtureValue> values;
    for (const auto& [column, value] : cells) {
        if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) continue;
        columns.push_back(column);
        values.push_back(value);
    }
    return db_.Insert("CalendarItem", columns, values);
}

void CalendarStoreFixture::AddFiller(int count) {
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixtureCalendarItem filler;
        filler.summary = kFillerSummary;
        filler.description = std::string("A filler event of the fixture");
        filler.start = 510000000.0 + 3600.0 * items_;
        filler.end = 510001800.0 + 3600.0 * items_;
        AddItem(filler);
    }
    db_.Exec("COMMIT;");
}

void CalendarStoreFixture::DeleteItem(int64_t rowId) {
    if (db_.Delete("CalendarItem", "ROWID = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no calendar item " + std::to_string(rowId));
}

ReminderStoreFixture::ReminderStoreFixture(const std::string& path, const AppDatabaseOptions& options)
    : db_(path, "Reminders_Data.sql", options) {}

int64_t ReminderStoreFixture::AddList(const std::string& name) {
    return db_.Insert("ZREMCDBASELIST", {"Z_ENT", "Z_OPT", "ZMARKEDFORDELETION", "ZNAME"},
                      {int64_t{12}, int64_t{1}, int64_t{0}, name});
}

int64_t ReminderStoreFixture::AddReminder(const FixtureReminder& reminder) {
    const int number = reminders_++;
    return db_.Insert(
        "ZREMCDREMINDER",
        {"Z_ENT", "Z_OPT", "ZACCOUNT", "ZALLDAY", "ZCKDIRTYFLAGS", "ZCOMPLETED", "ZFLAGGED", "ZLIST",
         "ZMARKEDFORDELETION", "ZPARENTREMINDER", "ZPRIORITY", "ZCOMPLETIONDATE", "ZCREATIONDATE",
         "ZDISPLAYDATEDATE", "ZDUEDATE", "ZLASTMODIFIEDDATE", "ZCKIDENTIFIER", "ZDACALENDARITEMUNIQUEIDENTIFIER",
         "ZNOTES", "ZTIMEZONE", "ZTITLE", "ZIDENTIFIER"},
        {kReminderEntity, int64_t{3}, int64_t{1}, reminder.allDay, int64_t{0}, reminder.completed, int64_t{0},
         reminder.list, reminder.markedForDeletion, nullptr, reminder.priority, reminder.completion,
         499000000.5 + number, reminder.due, reminder.due, 499500000.5 + number, FixtureGuid('K', number),
         FixtureGuid('D', number), reminder.notes,
         reminder.allDay ? FixtureValue(nullptr) : FixtureValue(std::string("Europe/Berlin")), reminder.title,
         IdentifierBytes(number)});
}

void ReminderStoreFixture::AddFiller(int count) {
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixtureReminder filler;
        filler.title = "Filler reminder";
        filler.notes = std::string("A filler reminder of the fixture");
        filler.due = 510000000.5 + 3600.0 * reminders_;
        AddReminder(filler);
    }
    db_.Exec("COMMIT;");
}

void ReminderStoreFixture::DeleteReminder(int64_t pk) {
    if (db_.Delete("ZREMCDREMINDER", "Z_PK = " + std::to_string(pk)) != 1)
        throw std::runtime_error("no reminder " + std::to_string(pk));
}
