// The Reminders app's own stores (iOS 13 on): one Core Data store per
// account, Data-<UUID>.sqlite, whose reminder table is read by column name.
// A reminder the app holds for deletion (marked, not yet removed) and one
// carved from a deleted row are both deleted reminders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/calendar_record.h"

// The columns of the reminder table and the fields they fill.
const TableMap<DBITEM_CalendarFriend>& ReminderTableMap();

class CReminderStoreDB : public CDbSqlite {
public:
    CReminderStoreDB();
    ~CReminderStoreDB() override;

    std::string TableName(int tableIndex) override;
    // Mode 0 loads everything. 0 when the file does not open or its
    // reminder table cannot be read (problem() says why), else 1.
    int Open(const char* path, int mode) override;
    const std::string& problem() const { return problem_; }

    // The reminders read, live ones in reading order and deleted ones (held
    // for deletion or carved) after them; the list is handed over whole.
    std::vector<std::unique_ptr<DBITEM_CalendarFriend>> TakeReminders();

    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Carve();

    NoticeSink* notices_ = nullptr;
    std::string problem_;
    std::vector<std::unique_ptr<DBITEM_CalendarFriend>> live_;
    std::vector<std::unique_ptr<DBITEM_CalendarFriend>> carved_;
};
