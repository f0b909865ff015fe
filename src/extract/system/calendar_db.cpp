#include "extract/system/calendar_db.h"

#include <utility>

#include "model/time_text.h"
#include "platform/text_codec.h"

namespace {

using Item = DBITEM_CalendarFriend;

// A stored time as seconds since 2001; NULL and texts read as 0. The row's
// times stay so until SettleCalendarTimes makes them the item's times.
double Since2001(const StoredValue& value) {
    return value.kind == StoredValue::kInteger || value.kind == StoredValue::kReal ? Real(value) : 0;
}

double UnixTimeOrNone(double since2001) {
    return since2001 > 0 ? since2001 + static_cast<double>(kAppleEpochOffset) : 0;
}

void SetDescription(Item& item, const StoredValue& value) {
    item.Description = WideText(value);
    item.DescriptionUtf8 = platform::WideToUtf8(item.Description);
}

}  // namespace

const TableMap<DBITEM_CalendarFriend>& CalendarItemMap() {
    static const TableMap<Item> map = {
        "CalendarItem",
        {
            {"ROWID", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.RowId = Integer32(v); }},
            // Without a title column this is not the item table the phone writes.
            {"summary", ColumnUse::kKey, [](Item& i, const StoredValue& v) { i.Summary = WideText(v); }},
            {"location_id", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.LocationId = Integer32(v); }},
            {"description", ColumnUse::kOptional, SetDescription},
            {"start_date", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.time = Since2001(v); }},
            {"start_tz", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.StartZone = Utf8Text(v); }},
            {"end_date", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.EndDate = Since2001(v); }},
            {"all_day", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.wallClock = Integer(v) == 1; }},
            {"last_modified", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.LastModified = Since2001(v); }},
            {"UUID", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.UUID = Utf8Text(v); }},
            {"unique_identifier", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.UniqueIdentifier = Utf8Text(v); }},
            {"entity_type", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.EntityType = Integer32(v); }},
            {"priority", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.Priority = Integer32(v); }},
            {"completion_date", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.CompletionDate = Since2001(v); }},
            {"creation_date", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.CreationDate = Since2001(v); }},
        },
        // A carved row is an item when it has a title or notes.
        [](const Item& i) { return !i.Summary.empty() || !i.Description.empty(); },
    };
    return map;
}

void SettleCalendarTimes(DBITEM_CalendarFriend& item) {
    // A floating item keeps its clock reading in whatever zone the phone is.
    if (item.StartZone == "_float") item.wallClock = true;
    item.time = UnixTimeOrNone(item.time > 0 ? item.time : item.CreationDate);
    item.EndDate = UnixTimeOrNone(item.EndDate > 0 ? item.EndDate : item.LastModified);
    item.CompletionDate = UnixTimeOrNone(item.CompletionDate);
    item.CreationDate = UnixTimeOrNone(item.CreationDate);
    item.LastModified = UnixTimeOrNone(item.LastModified);
}

CCalendarDB::CCalendarDB(int kind) : kind_(kind) {}

CCalendarDB::~CCalendarDB() = default;

std::string CCalendarDB::TableName(int tableIndex) {
    if (mode_ != 0) return std::string();
    if (tableIndex == kTableCalendarItem) return "CalendarItem";
    if (tableIndex == kTableLocation) return "Location";
    return std::string();
}

void CCalendarDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (tableIndex != kTableCalendarItem && tableIndex != kTableLocation) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CCalendarDB::Clear() {
    items_.Clear();
    shown_.clear();
    byKey_.Release();
    byRowId_.Release();
    byUuid_.Release();
    PendingDeleted.clear();
    CarvedWidth = 0;
}

int CCalendarDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    const TableMap<Item>& map = CalendarItemMap();
    CarvedWidth = static_cast<int>(ReadTableLayout(*this, map.table).size());
    ReadLiveRows(*this, map, notices_, [this](std::unique_ptr<Item> item) {
        SettleCalendarTimes(*item);
        items_.AddLive(std::move(item));
    });
    ReadLocationTitles();
    for (BaseItem* item : items_.Items()) {
        const auto& live = *static_cast<const Item*>(item);
        Remember(live);
        byRowId_.Add(live);
        if (!live.UUID.empty()) byUuid_.Add(live);
    }
    CarveItems();
    PlacePendingDeleted();
    ListShown();
    return 1;
}

void CCalendarDB::ReadLocationTitles() {
    for (BaseItem* listed : items_.Items()) {
        auto& item = *static_cast<Item*>(listed);
        if (item.LocationId == 0) continue;
        // A failing lookup (no such table or row) leaves the title empty.
        ForEachRow(
            "SELECT title FROM Location WHERE ROWID = ?",
            [&](CppSQLite3Query& query) { item.LocationTitle = platform::Utf8ToWide(query.getStringField(0)); },
            SqlParams{int64_t{item.LocationId}});
    }
}

void CCalendarDB::CarveItems() {
    const TableMap<Item>& map = CalendarItemMap();
    const int rowId = MappedColumn(map, "ROWID");
    const int uuid = MappedColumn(map, "UUID");
    // Older copies of live items (by row id or UUID) are not built at all.
    const auto known = [&](const StoredValue* values) {
        const StoredValue& id = values[rowId];
        if (id.kind == StoredValue::kInteger && id.integer > 0 && byRowId_.Contains(static_cast<int32_t>(id.integer)))
            return true;
        const StoredValue& guid = values[uuid];
        return guid.kind == StoredValue::kText && !guid.bytes.empty() && byUuid_.Contains(guid.bytes);
    };
    ReadCarvedRows(*this, map, notices_, known, [this](std::unique_ptr<Item> item) {
        // A row rebuilt from a freed cell lost its row id.
        if (item->inferred) item->RowId = -1;
        SettleCalendarTimes(*item);
        PendingDeleted.push_back(std::move(item));
    });
}

void CCalendarDB::Remember(const DBITEM_CalendarFriend& item) { byKey_.Add(item); }

void CCalendarDB::PlacePendingDeleted() {
    items_.PlaceDeleted(PendingDeleted, [this](const Item& item) {
        if (byKey_.Contains(item)) return false;  // a live or already placed copy
        Remember(item);
        return true;
    });
    byKey_.Release();
    byRowId_.Release();
    byUuid_.Release();
}

void CCalendarDB::AddReminders(std::vector<std::unique_ptr<DBITEM_CalendarFriend>> reminders) {
    for (auto reminder = reminders.rbegin(); reminder != reminders.rend(); ++reminder)
        if ((*reminder)->deleted) items_.AddFirst(std::move(*reminder));
    for (std::unique_ptr<Item>& reminder : reminders)
        if (reminder) items_.AddLive(std::move(reminder));
    ListShown();
}

void CCalendarDB::ListShown() {
    shown_.clear();
    for (BaseItem* listed : items_.Items()) {
        auto& item = *static_cast<Item*>(listed);
        // Only reminders are reminders: an item whose kind the store left
        // NULL (seen on iOS 14) or gave an unknown value is an event.
        const bool reminder = item.IsReminder();
        item.OtherKind = reminder == (kind_ == kCalendarReminderKind) ? 0 : -1;
        if (item.OtherKind == 0) shown_.push_back(&item);
    }
}
