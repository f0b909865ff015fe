// The calendar extractor over real calendar stores of every table width:
// events and reminders, live and carved from deleted rows, read by column
// name; wall-clock times of all-day and floating items; the export lines
// and the data view's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar_store_fixture.h"
#include "categories/category_registry.h"
#include "extract/system/calendar_db.h"
#include "model/analysis_notice.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "recording_export_writer.h"
#include "run_sandbox.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"
#include "view/row_content.h"

namespace {

constexpr double kUnix2001 = 978307200;

const DBITEM_CalendarFriend& Entry(const BaseItem* item) { return dynamic_cast<const DBITEM_CalendarFriend&>(*item); }

// The entries titled `summary` among `items`.
std::vector<const DBITEM_CalendarFriend*> Titled(const ItemList& items, const std::wstring& summary) {
    std::vector<const DBITEM_CalendarFriend*> found;
    for (const BaseItem* item : items)
        if (Entry(item).Summary == summary) found.push_back(&Entry(item));
    return found;
}

struct RecordingNotices : NoticeSink {
    void Notice(const AnalysisNotice& notice) override { notices.push_back(notice); }
    std::vector<AnalysisNotice> notices;
};

// A calendar item table of another release: no kind, priority or completion
// columns, and two columns no release known here has.
constexpr const char* kTableWithoutKinds =
    "CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, summary TEXT, location_id INTEGER,"
    " description TEXT, start_date REAL, start_tz TEXT, end_date REAL, all_day INTEGER, last_modified REAL,"
    " external_id TEXT, UUID TEXT, creation_date REAL, later_flag INTEGER, later_note TEXT);"
    "CREATE TABLE Location (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, address TEXT);";

struct Layout {
    const char* schema;
    const char* tableSql;
    int width;
    bool kinds;  // the table says which items are reminders
};
const Layout kLayouts[] = {
    {"Calendar_67col.sql", "", 67, true},
    {"Calendar.sql", "", 68, true},
    {"Calendar_71col.sql", "", 71, true},
    {"", kTableWithoutKinds, 14, false},
};

TEST(CalendarDB, EveryLayoutByNameLiveAndCarved) {
    UseProductLanguage();
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.width);
        TempFolder folder;
        const std::string path = folder.Sub("Calendar.sqlitedb");
        {
            CalendarStoreFixture store(path, layout.schema, layout.tableSql);
            store.AddFiller(12);
            FixtureCalendarItem meeting;
            meeting.summary = "Team sync";
            meeting.description = std::string("Agenda first");
            meeting.location = "Room 4";
            meeting.externalId = std::string("A1B2.ics");
            store.AddItem(meeting);
            FixtureCalendarItem imported;  // a current store may leave the kind NULL
            imported.summary = "Imported event";
            imported.entityType = nullptr;
            store.AddItem(imported);
            FixtureCalendarItem milk;
            milk.summary = "Buy milk";
            milk.entityType = int64_t{3};
            milk.start = nullptr;
            milk.end = nullptr;
            store.AddItem(milk);
            FixtureCalendarItem dentist;  // a start with a fraction is stored as a double
            dentist.summary = "Dentist";
            dentist.description = std::string("Bring the card");
            dentist.start = 500000000.25;
            dentist.end = 500003600.75;
            const int64_t doomedEvent = store.AddItem(dentist);
            store.AddFiller(1);
            FixtureCalendarItem plumber;  // undated, as most reminders are
            plumber.summary = "Call the plumber";
            plumber.entityType = int64_t{3};
            plumber.start = nullptr;
            plumber.end = nullptr;
            const int64_t doomedReminder = store.AddItem(plumber);
            store.AddFiller(12);
            store.DeleteItem(doomedEvent);
            store.DeleteItem(doomedReminder);
        }
        CCalendarDB events(kCalendarEventKind);
        ASSERT_EQ(events.Open(path.c_str(), 0), 1);
        events.Close();
        CCalendarDB reminders(kCalendarReminderKind);
        ASSERT_EQ(reminders.Open(path.c_str(), 0), 1);
        reminders.Close();
        EXPECT_EQ(events.carvedWidth(), layout.width);

        // Each live item once; the carved ones first.
        const auto meeting = Titled(events.Results(), L"Team sync");
        ASSERT_EQ(meeting.size(), 1u);
        EXPECT_EQ(meeting[0]->deleted, 0);
        EXPECT_EQ(meeting[0]->LocationTitle, L"Room 4");
        EXPECT_EQ(meeting[0]->Description, L"Agenda first");
        EXPECT_EQ(meeting[0]->time, kUnix2001 + 500000000.0);
        EXPECT_EQ(meeting[0]->EndDate, kUnix2001 + 500003600.0);
        EXPECT_EQ(Titled(events.Results(), L"Imported event").size(), 1u);
        EXPECT_EQ(Titled(events.Results(), L"Filler").size(), 25u);

        const auto dentist = Titled(events.Results(), L"Dentist");
        ASSERT_EQ(dentist.size(), 1u);
        EXPECT_EQ(dentist[0]->deleted, 1);
        EXPECT_EQ(events.Results().front()->deleted, 1);
        EXPECT_EQ(dentist[0]->time, kUnix2001 + 500000000.25);
        EXPECT_EQ(dentist[0]->EndDate, kUnix2001 + 500003600.75);
        EXPECT_EQ(dentist[0]->Description, L"Bring the card");
        EXPECT_GT(dentist[0]->carvedPage, 0u);

        // Reminders list under their own kind only where the table tells them
        // apart; without that every item is an event.
        const ItemList& remindersShown = layout.kinds ? reminders.Results() : events.Results();
        const auto milk = Titled(remindersShown, L"Buy milk");
        ASSERT_EQ(milk.size(), 1u);
        EXPECT_EQ(milk[0]->deleted, 0);
        EXPECT_EQ(milk[0]->time, kUnix2001 + 499000000.0);  // no start: its creation
        const auto plumber = Titled(remindersShown, L"Call the plumber");
        ASSERT_EQ(plumber.size(), 1u);
        EXPECT_EQ(plumber[0]->deleted, 1);
        if (layout.kinds) {
            EXPECT_TRUE(Titled(events.Results(), L"Buy milk").empty());
            EXPECT_TRUE(Titled(reminders.Results(), L"Team sync").empty());
            EXPECT_EQ(reminders.Results().size(), 2u);
            // The other kind stays read, marked as such.
            EXPECT_EQ(events.AllItems().size(), events.Results().size() + 2);
        }
    }
}

TEST(CalendarDB, ATableWithoutTitlesIsSkippedWithANotice) {
    RunSandbox sandbox;
    TempFolder folder;
    const std::string path = folder.Sub("Calendar.sqlitedb");
    {
        CalendarStoreFixture store(
            path, "", "CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY, title TEXT, start_date REAL);");
        store.Exec("INSERT INTO CalendarItem (title, start_date) VALUES ('Renamed column', 500000000)");
    }
    RecordingNotices notices;
    CCalendarDB events;
    events.SetNotices(&notices);
    ASSERT_EQ(events.Open(path.c_str(), 0), 1);
    events.Close();
    EXPECT_TRUE(events.Results().empty());
    ASSERT_FALSE(notices.notices.empty());
    EXPECT_EQ(notices.notices[0].code, "layout_not_recognised");
    EXPECT_EQ(notices.notices[0].missing, std::vector<std::string>{"summary"});
    const std::vector<std::string> log = sandbox.RunFileLines("log.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("table CalendarItem lacks summary"), std::string::npos) << log[0];
}

TEST(CalendarDB, RecurringMeetingsAndOlderCopiesOfLiveItems) {
    TempFolder folder;
    const std::string path = folder.Sub("Calendar.sqlitedb");
    {
        CalendarStoreFixture store(path, "Calendar.sql");
        store.AddFiller(12);
        // Occurrences of one meeting: the same title and start, each its own
        // UUID and end (a moved occurrence ends later).
        FixtureCalendarItem weekly;
        weekly.summary = "Weekly planning with the whole team";
        weekly.start = 500000000.5;
        weekly.end = 500003600.5;
        store.AddItem(weekly);
        std::vector<int64_t> doomed;
        for (double end : {500003600.5, 500007200.5}) {
            weekly.end = end;
            doomed.push_back(store.AddItem(weekly));
            store.AddFiller(1);
        }
        // A live item edited since: its older text lies in free space too.
        FixtureCalendarItem edited;
        edited.summary = "Flight LH 400";
        edited.uuid = "9D1C8E2A-0000-4000-8000-0000000000AA";
        const int64_t editedRow = store.AddItem(edited);
        store.AddFiller(12);
        for (int64_t row : doomed) store.DeleteItem(row);
        store.Exec("UPDATE CalendarItem SET summary = 'Flight LH 400, seat 12A, with a much longer note than before'"
                   " WHERE ROWID = " + std::to_string(editedRow));
    }
    CCalendarDB events;
    ASSERT_EQ(events.Open(path.c_str(), 0), 1);
    events.Close();
    const auto weekly = Titled(events.Results(), L"Weekly planning with the whole team");
    ASSERT_EQ(weekly.size(), 3u);
    EXPECT_EQ(weekly[0]->deleted + weekly[1]->deleted + weekly[2]->deleted, 2);
    EXPECT_NE(weekly[0]->UUID, weekly[1]->UUID);
    EXPECT_TRUE(Titled(events.Results(), L"Flight LH 400").empty());
    EXPECT_EQ(Titled(events.Results(), L"Flight LH 400, seat 12A, with a much longer note than before").size(), 1u);
}

// 2024-06-01 00:00:00 as a clock reads it, counted as if in UTC.
constexpr double kJuneFirst2024 = 1717200000 - kUnix2001;

struct ClockCase {
    const char* summary;
    int64_t allDay;
    const char* zone;
    double start;        // seconds since 2001
    const wchar_t* shown;  // in Los Angeles
};
const ClockCase kClockCases[] = {
    {"Holiday", 1, "_float", kJuneFirst2024, L"2024-06-01 00:00:00 "},
    {"Floating breakfast", 0, "_float", kJuneFirst2024 + 9.5 * 3600, L"2024-06-01 09:30:00 "},
    // A time of a zone is an instant: shown in the local zone.
    {"Call with Berlin", 0, "Europe/Berlin", kJuneFirst2024 + 16 * 3600, L"2024-06-01 09:00:00 "},
};

TEST(CalendarDB, AllDayAndFloatingItemsShowTheirClockTimeWestOfUtc) {
    UseProductLanguage("EN");
    ScopedTimeZone losAngeles("PST8PDT,M3.2.0,M11.1.0");
    TempFolder folder;
    const std::string path = folder.Sub("Calendar.sqlitedb");
    {
        CalendarStoreFixture store(path, "Calendar_71col.sql");
        for (const ClockCase& each : kClockCases) {
            FixtureCalendarItem item;
            item.summary = each.summary;
            item.allDay = each.allDay;
            item.startZone = std::string(each.zone);
            item.start = each.start;
            item.end = each.start + 86400;
            store.AddItem(item);
        }
    }
    CCalendarDB events;
    ASSERT_EQ(events.Open(path.c_str(), 0), 1);
    events.Close();
    ASSERT_EQ(events.Results().size(), std::size(kClockCases));
    for (size_t i = 0; i < std::size(kClockCases); ++i) {
        const ClockCase& each = kClockCases[i];
        SCOPED_TRACE(each.summary);
        const BaseItem& item = *events.Results()[i];
        const RowContent list = PartnerRowContent(kCategoryCalendar, item);
        EXPECT_EQ(*list.Text("IText_time_l_memo"), each.shown);
        const RowContent card = ItemRowContent(kCategoryCalendar, item);
        EXPECT_EQ(card.layout, "Item_Calendar.xml");
        EXPECT_EQ(*card.Text("val_timestart"), each.shown);

        RecordingExportWriter writer;
        Category(kCategoryCalendar).extraction->exportRows(writer, {events.Results()[i]});
        ASSERT_EQ(writer.rows.size(), 1u);
        EXPECT_EQ(writer.rows[0].text.rfind(platform::Utf8ToWide(each.summary) + L",", 0), 0u);
        EXPECT_NE(writer.rows[0].text.find(L"," + std::wstring(each.shown) + L","), std::wstring::npos)
            << writer.rows[0].text;
    }
}

TEST(CalendarDB, ExportLinesKeepCommasInsideTheirFields) {
    UseProductLanguage("EN");
    ScopedTimeZone utc("UTC");
    TempFolder folder;
    const std::string path = folder.Sub("Calendar.sqlitedb");
    {
        CalendarStoreFixture store(path, "Calendar.sql");
        FixtureCalendarItem lunch;
        lunch.summary = "Lunch, with Ann";
        lunch.description = std::string("Bring a, b and \"c\"");
        lunch.location = "Cafe Nord, Main St";
        lunch.end = nullptr;  // no end: the last change stands in
        store.AddItem(lunch);
        FixtureCalendarItem rent;
        rent.summary = "Pay rent, March";
        rent.entityType = int64_t{3};
        rent.priority = 1;
        rent.completion = 500100000.0;
        store.AddItem(rent);
        FixtureCalendarItem plants;
        plants.summary = "Water plants";
        plants.entityType = int64_t{3};
        plants.priority = 5;
        plants.start = nullptr;
        plants.creation = nullptr;
        store.AddItem(plants);
    }
    const struct {
        int kind;
        int category;
        std::wstring header;
        std::vector<std::wstring> lines;
    } cases[] = {
        {kCalendarEventKind,
         kCategoryCalendar,
         L"Title,Starts,Ends,Location,Notes\r\n",
         {L"\"Lunch， with Ann\",2016-11-05 00:53:20 ,2016-10-30 06:00:00 ,\"Cafe Nord， Main St\","
          L"\"Bring a， b and \"\"c\"\"\"\r\n"}},
        {kCalendarReminderKind,
         kCategoryReminders,
         L"Title,Type,Status,Time,Location,Priority,Notes\r\n",
         {L"\"Pay rent， March\",Reminder,Completed,2016-11-05 00:53:20 ,,High,\"\"\r\n",
          L"Water plants,Reminder,Not completed,,,Normal,\"\"\r\n"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.kind);
        CCalendarDB extractor(each.kind);
        ASSERT_EQ(extractor.Open(path.c_str(), 0), 1);
        extractor.Close();
        const std::vector<BaseItem*> selected(extractor.Results().begin(), extractor.Results().end());
        RecordingExportWriter writer;
        Category(each.category).extraction->exportRows(writer, selected);
        EXPECT_EQ(writer.header, each.header);
        EXPECT_EQ(writer.Texts(), each.lines);
    }
}

TEST(CalendarDB, ReminderCardsSayStatePriorityAndAMissingDate) {
    UseProductLanguage("EN");
    DBITEM_CalendarFriend done;
    done.Summary = L"Pay rent";
    done.EntityType = kCalendarReminderKind;
    done.CompletionDate = kUnix2001 + 500100000.0;
    done.Priority = 1;
    done.time = kUnix2001 + 500000000.0;
    DBITEM_CalendarFriend open;
    open.Summary = L"Water plants";
    open.EntityType = kCalendarReminderKind;
    open.Priority = 5;
    const struct {
        const DBITEM_CalendarFriend* reminder;
        const wchar_t* status;
        const wchar_t* priority;
        bool dated;
    } cases[] = {{&done, L"Completed", L"High", true}, {&open, L"Not completed", L"Normal", false}};
    for (const auto& each : cases) {
        const RowContent card = ItemRowContent(kCategoryReminders, *each.reminder);
        EXPECT_EQ(card.layout, "Item_Remind.xml");
        EXPECT_EQ(*card.Text("status"), L"Status:");
        EXPECT_EQ(*card.Text("val_status"), each.status);
        EXPECT_EQ(*card.Text("priority"), L"Priority:");
        EXPECT_EQ(*card.Text("val_priority"), each.priority);
        EXPECT_EQ(*card.Text("IText_time") == L"Unknown date", !each.dated);
        const RowContent list = PartnerRowContent(kCategoryReminders, *each.reminder);
        EXPECT_EQ(list.layout, "Item_Memo_L.xml");
        EXPECT_EQ(*list.Text("IText_id"), each.reminder->Summary);
    }
}

}  // namespace
