// Calendar and reminders: the items of Calendar.sqlitedb, events under
// "Calendar" and reminders under "Reminder", with the reminders of the
// Reminders app's own stores (one per account, iOS 13 on) beside the older
// ones; and their export rows, events and reminders each in their own columns.
#include <memory>
#include <utility>
#include <vector>

#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/store_lookup.h"
#include "extract/system/calendar_db.h"
#include "extract/system/record_time_text.h"
#include "extract/system/reminder_store_db.h"
#include "model/analysis_notice.h"
#include "runtime/run_log_line.h"

namespace {

constexpr const char* kReminderDomain = "AppDomainGroup-group.com.apple.reminders";

struct CalendarStores : CategoryStores {
    std::unique_ptr<CCalendarDB> calendar;
};

// The calendar store's items of `kind`, read into `stores`. False when the
// stores cannot be looked up at all.
bool ReadCalendarStore(CFileListDB& manifest, int kind, AnalysisEvents& events, CategoryResult& result,
                       CalendarStores& stores) {
    const StoreLookup store = FindStore(manifest, kHomeDomain, "/Calendar.sqlitedb");
    if (!store.ran) return false;
    NoteMissingStore(store, result);
    NoteUndecryptableStore(store, result);
    stores.calendar = std::make_unique<CCalendarDB>(kind);
    if (store.readable()) ReadStore(*stores.calendar, store, events, result);
    return true;
}

bool AnalyseEvents(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    auto stores = std::make_unique<CalendarStores>();
    if (!ReadCalendarStore(manifest, kCalendarEventKind, events, result, *stores)) return false;
    result.records = &stores->calendar->Results();
    result.stores = std::move(stores);
    return true;
}

// Each store of the Reminders app, read on its own: one that does not open
// or lacks the reminder table is left out with a run-log line, and the
// others are still read.
void ReadReminderStores(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result, CCalendarDB& list) {
    for (const StoreLookup& store : FindStoresByName(manifest, kReminderDomain, "Container_v1/Stores", "Data-", ".sqlite")) {
        if (!store.readable()) continue;  // the lookup's run-log line says why
        CReminderStoreDB reminders;
        reminders.SetNotices(&events);
        reminders.SetSideFiles(store.sides);
        const bool read = reminders.Open(store.path.c_str(), 0) != 0;
        reminders.Close();
        if (!read) {
            AppendRunLogLine("reminder store left out: " + (store.listed.empty() ? store.path : store.listed) + ": " +
                             reminders.problem());
            continue;
        }
        if (result.databasePath.empty()) result.databasePath = store.path;
        list.AddReminders(reminders.TakeReminders());
    }
}

bool AnalyseReminders(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    auto stores = std::make_unique<CalendarStores>();
    if (!ReadCalendarStore(manifest, kCalendarReminderKind, events, result, *stores)) return false;
    ReadReminderStores(manifest, events, result, *stores->calendar);
    result.records = &stores->calendar->Results();
    result.stores = std::move(stores);
    return true;
}

// A time of `item` as an export field: a wall-clock time as stored, any
// other by the common time rule.
ExportField TimeField(const DBITEM_CalendarFriend& item, double unixSeconds, ExportRowTexts& texts, size_t column) {
    if (!item.wallClock) return ExportField::DateTime(unixSeconds);
    return texts.Text(column, WallClockDateTimeText(unixSeconds));
}

constexpr ExportColumn kEventColumns[] = {
    {"title", ExportQuoting::kWhenNeeded}, {"start", ExportQuoting::kWhenNeeded},
    {"end", ExportQuoting::kWhenNeeded},   {"location", ExportQuoting::kWhenNeeded},
    {"notes", ExportQuoting::kAlways},
};
constexpr ExportTable kEventTable = MakeExportTable(L"ExportHeadCalendar", kEventColumns);

void EventRow(const DBITEM_CalendarFriend& event, ExportRowTexts& texts, ExportRow& row) {
    row.Start(event.deleted != 0);
    row.Add(texts.Text(0, event.Summary));
    row.Add(TimeField(event, event.time, texts, 1));
    row.Add(TimeField(event, event.EndDate, texts, 2));
    row.Add(texts.Text(3, event.LocationTitle));
    row.Add(texts.Text(4, event.Description));
}

constexpr ExportColumn kReminderColumns[] = {
    {"title", ExportQuoting::kWhenNeeded},    {"type", ExportQuoting::kWhenNeeded},
    {"status", ExportQuoting::kWhenNeeded},   {"time", ExportQuoting::kWhenNeeded},
    {"location", ExportQuoting::kWhenNeeded}, {"priority", ExportQuoting::kWhenNeeded},
    {"notes", ExportQuoting::kAlways},
};
constexpr ExportTable kReminderTable = MakeExportTable(L"ExportHeadRemind", kReminderColumns);

void ReminderRow(const DBITEM_CalendarFriend& reminder, ExportRowTexts& texts, ExportRow& row) {
    row.Start(reminder.deleted != 0);
    row.Add(texts.Text(0, reminder.Summary));
    row.Add(ExportField::LanguageKey(L"Remind"));
    row.Add(ExportField::LanguageKey(reminder.IsCompleted() ? L"Completed" : L"Incomplete"));
    row.Add(TimeField(reminder, reminder.time, texts, 3));
    row.Add(texts.Text(4, reminder.LocationTitle));
    row.Add(ExportField::LanguageKey(reminder.Priority == 1 ? L"High" : L"Normal"));
    row.Add(texts.Text(6, reminder.Description));
}

void ExportEvents(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_CalendarFriend>(writer, kEventTable, selected, EventRow);
}

void ExportReminders(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_CalendarFriend>(writer, kReminderTable, selected, ReminderRow);
}

}  // namespace

const CategoryExtraction& CalendarExtraction() {
    static const CategoryExtraction extraction{AnalyseEvents, ExportEvents};
    return extraction;
}

const CategoryExtraction& ReminderExtraction() {
    static const CategoryExtraction extraction{AnalyseReminders, ExportReminders};
    return extraction;
}
