// The calendar extractor: reads the items of Calendar.sqlitedb (events and,
// up to iOS 12, reminders), names each item's location, adds the items
// carved from deleted rows, and lists the items of its own kind.
//
// Reminders moved to stores of their own with iOS 13 (see
// reminder_store_db.h); those stores' reminders join this list through
// AddReminders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/calendar_record.h"
#include "model/base_item.h"

// The columns of the calendar item table and the fields they fill. Read by
// name: the table grew from 51 columns (iOS 6) to 71 (iOS 11) and more.
const TableMap<DBITEM_CalendarFriend>& CalendarItemMap();

// The times an item's columns gave it, settled once all are read: the start
// (or the creation when no start is stored), the end (or the last change),
// the completion, and whether the item holds wall-clock times.
void SettleCalendarTimes(DBITEM_CalendarFriend& item);

class CCalendarDB : public CDbSqlite {
public:
    enum TableIndex : int { kTableCalendarItem = 0, kTableLocation = 1 };

    // `kind`: kCalendarEventKind or kCalendarReminderKind.
    explicit CCalendarDB(int kind = kCalendarEventKind);
    ~CCalendarDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode 0 loads everything. 0 when the file does not open, else 1.
    int Open(const char* path, int mode) override;

    // Lists `reminders` (of another store) with this extractor's items:
    // live ones after the live items, deleted ones before everything. Only a
    // reminder extractor lists them.
    void AddReminders(std::vector<std::unique_ptr<DBITEM_CalendarFriend>> reminders);

    // The items of this extractor's kind, the carved ones first.
    const ItemList& Results() const { return shown_; }
    // Every item read, of both kinds (those of the other kind with
    // OtherKind -1).
    const ItemList& AllItems() const { return items_.Items(); }

    int kind() const { return kind_; }
    int carvedWidth() const { return CarvedWidth; }
    // Where notices about the store's layout go (may be null).
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Clear();
    void CarveItems();
    void ReadLocationTitles();
    void PlacePendingDeleted();
    void Remember(const DBITEM_CalendarFriend& item);
    void ListShown();

    int kind_;
    NoticeSink* notices_ = nullptr;
    ListedRecords<DBITEM_CalendarFriend> items_;
    ItemList shown_;
    KeyIndex<DBITEM_CalendarFriend, std::wstring> byKey_{CalendarKey};
    // Row ids and UUIDs of the live items. Neither is ever given to another
    // item (the row id counts up, the UUID is unique), so a carved row with
    // a known one is an older copy of a live item, not a deleted item.
    KeyIndex<DBITEM_CalendarFriend, int32_t> byRowId_{RowIdOf};
    KeyIndex<DBITEM_CalendarFriend, std::string_view> byUuid_{UuidOf};
    std::vector<std::unique_ptr<DBITEM_CalendarFriend>> PendingDeleted;
    int CarvedWidth = 0;

    static int32_t RowIdOf(const DBITEM_CalendarFriend& item) { return item.RowId; }
    static std::string_view UuidOf(const DBITEM_CalendarFriend& item) { return item.UUID; }
};
