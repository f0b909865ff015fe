// The Reminders app's own stores (iOS 13 on) over a real Core Data store of
// the fixture schema: live reminders, those the app holds for deletion and
// those carved from deleted rows, each listed once, deleted ones first.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "calendar_store_fixture.h"
#include "extract/system/calendar_db.h"
#include "extract/system/reminder_store_db.h"
#include "temp_folder.h"

namespace {

constexpr double kUnix2001 = 978307200;

const DBITEM_CalendarFriend& Entry(const BaseItem* item) { return dynamic_cast<const DBITEM_CalendarFriend&>(*item); }

struct ReminderCase {
    const char* title;
    FixtureValue due;  // seconds since 2001, or NULL
    int64_t completed;
    int64_t marked;    // held for deletion by the app
    bool removed;      // its row deleted
    int deleted;       // as listed
    double time;       // as listed, seconds since 1970
};

TEST(ReminderStore, LiveHeldAndCarvedRemindersOnce) {
    const ReminderCase cases[] = {
        {"Pay bills", 500000000.5, 0, 0, false, 0, kUnix2001 + 500000000.5},
        {"Book flights", 500000100.0, 1, 0, false, 0, kUnix2001 + 500000100.0},
        {"Old idea", nullptr, 0, 1, false, 1, 0},
        {"Return parcel, blue box", 500002000.25, 0, 0, true, 1, kUnix2001 + 500002000.25},
        {"Call grandma", nullptr, 0, 0, true, 1, 0},  // undated
    };
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "in a write-ahead log" : "in the file");
        TempFolder folder;
        const std::string path = folder.Sub("Data-7C1E59A4-2B3D-4E5F-8A9B-0C1D2E3F4A5B.sqlite");
        {
            AppDatabaseOptions options;
            options.walMode = wal;
            ReminderStoreFixture store(path, options);
            const int64_t list = store.AddList("Home");
            store.AddFiller(10);
            std::vector<int64_t> removed;
            for (const ReminderCase& each : cases) {
                FixtureReminder reminder;
                reminder.title = each.title;
                reminder.notes = std::string("Notes, of ") + each.title;
                reminder.due = each.due;
                reminder.completed = each.completed;
                reminder.completion = each.completed ? FixtureValue(500000200.0) : FixtureValue(nullptr);
                reminder.markedForDeletion = each.marked;
                reminder.priority = 1;
                reminder.list = list;
                const int64_t pk = store.AddReminder(reminder);
                if (each.removed) removed.push_back(pk);
                store.AddFiller(1);
            }
            store.AddFiller(10);
            for (int64_t pk : removed) store.DeleteReminder(pk);
        }
        CReminderStoreDB store;
        ASSERT_EQ(store.Open(path.c_str(), 0), 1) << store.problem();
        store.Close();
        CCalendarDB list(kCalendarReminderKind);
        list.AddReminders(store.TakeReminders());

        const ItemList& items = list.Results();
        size_t fillers = 0;
        bool liveSeen = false;
        for (const BaseItem* item : items) {
            fillers += Entry(item).Summary == L"Filler reminder";
            if (!item->deleted) liveSeen = true;
            EXPECT_FALSE(liveSeen && item->deleted) << "a deleted reminder after a live one";
        }
        EXPECT_EQ(fillers, 10u + std::size(cases) + 10u);
        for (const BaseItem* item : items)
            EXPECT_FALSE(Entry(item).Summary == L"Filler reminder" && item->deleted) << Entry(item).UUID;
        for (const ReminderCase& each : cases) {
            SCOPED_TRACE(each.title);
            std::vector<const DBITEM_CalendarFriend*> found;
            for (const BaseItem* item : items)
                if (Entry(item).Summary == std::wstring(each.title, each.title + std::strlen(each.title)))
                    found.push_back(&Entry(item));
            ASSERT_EQ(found.size(), 1u);
            const DBITEM_CalendarFriend& reminder = *found[0];
            EXPECT_EQ(reminder.deleted, each.deleted);
            EXPECT_EQ(reminder.time, each.time);
            EXPECT_EQ(reminder.IsCompleted(), each.completed != 0);
            EXPECT_EQ(reminder.Priority, 1);
            EXPECT_TRUE(reminder.IsReminder());
            EXPECT_EQ(reminder.Description, L"Notes, of " + reminder.Summary);
            // Carved ones say where they lay; a held one is a live row.
            EXPECT_EQ(reminder.carvedPage != 0, each.removed);
            EXPECT_EQ(reminder.UUID.size(), 36u);
        }
    }
}

}  // namespace
